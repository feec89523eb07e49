#include "catalogue/ClientRankFormDialog.h"

#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {
namespace {

QLabel *fieldLabel(const char *key, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(parent);
    core::bindText(label, key);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ClientRankFormDialog::ClientRankFormDialog(const std::optional<ClientRank> &rank, QWidget *parent)
    : core::FormDialog(rank.has_value(), parent), m_rank(rank)
{
    setObjectName(QStringLiteral("clientRankFormDialog"));
    setTitleKeys("rang_ajouter", "rang_modifier_titre");
    setFixedWidth(400);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setMaxLength(255);
    m_name->setText(rank ? rank->nom : QString());

    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("levelField"));
    for (int level = 1; level <= 3; ++level) {
        m_level->addItem(QString(), level);
    }
    core::onRetranslate(m_level, [this] {
        for (int i = 0; i < m_level->count(); ++i) {
            m_level->setItemText(i, core::tr(QStringLiteral("rang_niveau_") +
                                             QString::number(m_level->itemData(i).toInt())));
        }
    });
    // A stored level outside 1 to 3 shows as level 1, the price such a rank's clients pay.
    m_level->setCurrentIndex(qMax(0, m_level->findData(rank ? rank->niveauPrix : 1)));

    QVBoxLayout *fields = fieldsLayout();
    fields->addWidget(fieldLabel("rang_nom", m_name, this));
    fields->addWidget(m_name);
    fields->addSpacing(4);
    fields->addWidget(fieldLabel("rang_niveau", m_level, this));
    fields->addWidget(m_level);

    connect(this, &core::FormDialog::saveRequested, this,
            &ClientRankFormDialog::submitClientRankForm);
    connect(m_name, &QLineEdit::returnPressed, this, &ClientRankFormDialog::submitClientRankForm);
}

std::optional<QString> ClientRankFormDialog::ask(QWidget *parent,
                                                 const std::optional<ClientRank> &rank)
{
    QPointer<ClientRankFormDialog> dialog = new ClientRankFormDialog(rank, parent);
    dialog->exec();
    if (!dialog) {
        return std::nullopt; // closed with its window
    }
    const std::optional<QString> key = dialog->resultKey();
    delete dialog;
    return key;
}

void ClientRankFormDialog::submitClientRankForm()
{
    if (isSaving()) {
        return;
    }
    setSaving(true);
    showErrorKey(QString());
    const qint64 id = m_rank ? m_rank->id : 0;
    const QString name = m_name->text();
    const int level = m_level->currentData().toInt();
    core::runOnDatabase(
        this, [id, name, level](core::SqlRunner &db) { return saveRank(db, id, name, level); },
        [this](const core::OperationResult &saved) {
            if (saved.ok) {
                m_resultKey = saved.key;
                setSaving(false);
                accept();
                return;
            }
            setSaving(false);
            showErrorKey(saved.key);
        },
        [this](const QString &) {
            setSaving(false);
            showErrorKey(QStringLiteral("users_err_db"));
        });
}

void ClientRankFormDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace catalogue
