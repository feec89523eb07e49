/*
 * Lets the user pick one of three movement types, type details and an amount, and records them as
 * one ledger row. The chosen type is held in m_type; setChargeType keeps the button group, the
 * label of the details and the error line in step with it. A save request runs submitAddCharge,
 * which copies the inputs and passes them to addCashCharge, where they are checked.
 */
#include "cashbook/AddChargeDialog.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/FieldText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cashbook {
namespace {

struct TypeChoice
{
    ChargeType type;
    const char *objectName;
    const char *labelKey;
};

// The array order is the order on screen. The enum value, cast to int, becomes the button's id, so
// a type may appear only once.
const TypeChoice kTypeChoices[] = {
    {ChargeType::Charge, "chargeTypeCharge", "mvt_charge"},
    {ChargeType::Apport, "chargeTypeApport", "bal_apport"},
    {ChargeType::Retrait, "chargeTypeRetrait", "bal_retrait"},
};

} // namespace

AddChargeDialog::AddChargeDialog(QWidget *parent) : core::FormDialog(false, parent)
{
    setObjectName(QStringLiteral("addChargeDialog"));
    setTitleKeys("bal_ajouter_charge", "bal_ajouter_charge");
    setAddIcon(QStringLiteral("remove_circle_outline"));
    setFormWidth(400);

    // One choice of three, always one selected.
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_types = new QButtonGroup(this);
    for (const TypeChoice &choice : kTypeChoices) {
        auto *button = new QPushButton;
        button->setObjectName(QString::fromLatin1(choice.objectName));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setProperty("look", QStringLiteral("outlined"));
        core::bindText(button, choice.labelKey);
        button->setChecked(choice.type == m_type);
        m_types->addButton(button, static_cast<int>(choice.type));
        segments->addWidget(button, 1);
    }
    // idClicked follows the user's clicks, not setChecked, so the setChecked call in setChargeType
    // does not come back here.
    connect(m_types, &QButtonGroup::idClicked, this,
            [this](int id) { setChargeType(static_cast<ChargeType>(id)); });
    fieldsLayout()->addLayout(segments);

    m_details = core::textField("detailsEdit", 255);
    // Enter saves from the amount, the last field, once everything is typed.
    core::keepEnterInField(m_details);
    QWidget *details = core::labelledField("bal_charge_details", m_details);
    // labelledField hands back the wrapper, so the label is looked up among its direct children
    // for setChargeType to rebind.
    m_detailsLabel = details->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    fieldsLayout()->addWidget(details);
    m_amount = core::priceField("amountEdit");
    fieldsLayout()->addWidget(core::labelledField("vers_montant", m_amount));
    showErrorAfterFields();
    setSaveIcon(QStringLiteral("save"));

    connect(this, &core::FormDialog::saveRequested, this, &AddChargeDialog::submitAddCharge);
}

std::optional<QString> AddChargeDialog::ask(QWidget *parent)
{
    return FormDialog::ask(new AddChargeDialog(parent));
}

void AddChargeDialog::setChargeType(ChargeType type)
{
    m_type = type;
    m_types->button(static_cast<int>(type))->setChecked(true);
    // Only a charge needs its details; for the other two types the field is a plain note.
    core::bindText(m_detailsLabel, type == ChargeType::Charge ? "bal_charge_details" : "vers_note");
    showErrorKey(QString());
}

void AddChargeDialog::submitAddCharge()
{
    // Copied into locals because the lambda captures values and so reads no widget when it runs.
    const QString amount = m_amount->text();
    const QString details = m_details->text();
    const ChargeType type = m_type;
    saveOnDatabase([amount, details, type](core::SqlRunner &db) {
        return addCashCharge(db, amount, details, type);
    });
}

void AddChargeDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_details->setFocus(Qt::OtherFocusReason);
}

} // namespace cashbook
