/*
 * Asks for the cash counted in the till and previews how far it is from the balance given at
 * opening. Each edit of the count runs showDifference, which uses the same countDifference as the
 * store, so the preview and the record follow one rule. Saving passes only the typed texts to
 * adjustCash, which reads the balance afresh; the recorded difference can therefore differ from
 * the one shown if the ledger has moved.
 */
#include "cashbook/AdjustCashDialog.h"

#include "cashbook/CashBookStore.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/FieldText.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace cashbook {

AdjustCashDialog::AdjustCashDialog(double balance, QWidget *parent)
    : core::FormDialog(false, parent), m_balance(balance)
{
    setObjectName(QStringLiteral("adjustCashDialog"));
    setTitleKeys("bal_ajuster", "bal_ajuster");
    setAddIcon(QStringLiteral("calculate"));
    setFormWidth(400);

    auto *help = new core::WrappedLabel;
    help->setObjectName(QStringLiteral("adjustHelp"));
    help->setProperty("look", QStringLiteral("help"));
    core::bindText(help, "bal_ajuster_aide");
    fieldsLayout()->addWidget(help);

    m_balanceLine = new QLabel;
    m_balanceLine->setObjectName(QStringLiteral("balanceLine"));
    m_balanceLine->setProperty("look", QStringLiteral("amount"));
    fieldsLayout()->addWidget(m_balanceLine);

    m_counted = core::priceField("countedEdit");
    fieldsLayout()->addWidget(core::labelledField("bal_compte", m_counted));
    m_note = core::textField("noteEdit", 255);
    // Enter saves from the counted amount; the note is only a note.
    core::keepEnterInField(m_note);
    fieldsLayout()->addWidget(core::labelledField("vers_note", m_note));

    m_difference = new QLabel;
    m_difference->setObjectName(QStringLiteral("differenceLine"));
    m_difference->setProperty("look", QStringLiteral("amount"));
    fieldsLayout()->addWidget(m_difference);
    showErrorAfterFields();
    setSaveIcon(QStringLiteral("save"));

    connect(m_counted, &QLineEdit::textChanged, this, &AdjustCashDialog::showDifference);
    connect(this, &core::FormDialog::saveRequested, this, &AdjustCashDialog::submitAdjustCash);
    // Both lines are joined from translated words and formatted money, so a language change has to
    // rebuild them whole. This callback is the only writer of the balance line.
    core::onRetranslate(this, [this] {
        core::setDirectedText(m_balanceLine, core::tr("bal_solde") + core::labelColon() +
                                                 core::formatMoneyDisplay(m_balance));
        showDifference();
    });
}

std::optional<QString> AdjustCashDialog::ask(QWidget *parent, double balance)
{
    return FormDialog::ask(new AdjustCashDialog(balance, parent));
}

void AdjustCashDialog::showDifference()
{
    // What the count would record, to the cent: a till right to the cent shows 0 in green.
    const std::optional<double> difference = countDifference(m_counted->text(), m_balance);
    // Text that does not read as an amount, such as an empty field, hides the line and clears the
    // description, so no stale difference remains.
    m_difference->setVisible(difference.has_value());
    if (!difference) {
        m_counted->setAccessibleDescription(QString());
        return;
    }
    // Holds its own copy of the number and translates when called, so it does not depend on this
    // call's locals.
    const auto differenceText = [difference = *difference]() -> QString {
        return core::tr("bal_ecart") + core::labelColon() +
               core::formatSignedMoneyDisplay(difference);
    };
    const QString shown = differenceText();
    core::setDirectedText(m_difference, shown);
    // The field being typed in describes itself with the difference, and a screen reader hears it
    // change with each keystroke, as the eye sees the line under the fields change.
    m_counted->setAccessibleDescription(shown);
    // A language change also comes through here; without the focus on the field nothing is
    // announced.
    if (m_counted->hasFocus()) {
        core::announce(this, differenceText);
    }
    // With a balance of 120.50, a count of 118 gives -2.50 in the danger tone; 0 and above take
    // the success tone.
    core::setStyleProperty(m_difference, "tone",
                           core::moneySign(*difference) < 0 ? QStringLiteral("danger")
                                                            : QStringLiteral("success"));
}

void AdjustCashDialog::submitAdjustCash()
{
    const QString counted = m_counted->text();
    const QString note = m_note->text();
    saveOnDatabase([counted, note](core::SqlRunner &db) { return adjustCash(db, counted, note); });
}

void AdjustCashDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_counted->setFocus(Qt::OtherFocusReason);
}

} // namespace cashbook
