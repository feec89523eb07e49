/*
 * Fills a form from an existing client or from blanks, lets the user edit it and saves it through
 * saveClientWithId. The constructor builds the fields first and asks for the ranks last. The
 * chosen rank is held in m_rankId and not in the combo box, because fillRanks empties and refills
 * the box when the ranks arrive and when the language changes. A save copies the fields, validates
 * the copy and hands it to the database work; the answer then either finishes the form or leaves
 * it open with an error key.
 */
#include "sales/ClientFormDialog.h"

#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/ScannerKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace sales {
namespace {

constexpr int kFormWidth = 460;

} // namespace

ClientFormDialog::ClientFormDialog(const std::optional<Client> &client, QWidget *parent)
    : core::FormDialog(client.has_value(), parent), m_client(client)
{
    setObjectName(QStringLiteral("clientFormDialog"));
    setTitleKeys("cli_ajouter", "cli_modifier_titre");
    setAddIcon(QStringLiteral("person_add"));
    setFormWidth(kFormWidth);

    const Client shown = client.value_or(Client{});
    const core::ContactFields contact =
        core::addContactFields(fieldsLayout(), "cli_nom", QStringLiteral("person"), shown.nom,
                               shown.telephone, shown.adresse);
    m_name = contact.name;
    m_phone = contact.phone;
    m_address = contact.address;
    m_rank = new QComboBox;
    m_rank->setObjectName(QStringLiteral("rankCombo"));
    m_initialBalance = core::textField("initialBalanceEdit");
    m_initialBalance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    core::guardAmountField(m_initialBalance);

    if (client) {
        // Set before loadClientRanks is called, so that its answer has a rank to check, and so
        // that a failed load still saves the client with the rank it had.
        m_rankId = client->idRang;
        // Exactly 0 is "nothing owed before": the field stays empty.
        if (client->soldeInitial != 0) {
            m_initialBalance->setText(core::formatDecimal(client->soldeInitial));
        }
    }

    fieldsLayout()->addWidget(core::labelledField("cli_rang", m_rank, "cli_rang_aide"));
    fieldsLayout()->addWidget(
        core::labelledField("cli_solde_initial", m_initialBalance, "cli_solde_initial_aide"));

    core::onRetranslate(m_rank, [this] { fillRanks(); });
    // Qt emits activated for a choice made by the user, not for clear or setCurrentIndex, so
    // refilling the box leaves m_rankId alone. The first entry was added without data: its
    // QVariant is invalid and the rank becomes none.
    connect(m_rank, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_rank->itemData(index);
        m_rankId = id.isValid() ? std::optional(id.toLongLong()) : std::nullopt;
    });
    connect(this, &core::FormDialog::saveRequested, this, &ClientFormDialog::submitClientForm);
    loadClientRanks();
}

std::optional<ClientFormAnswer> ClientFormDialog::ask(QWidget *parent,
                                                      const std::optional<Client> &client)
{
    auto *dialog = new ClientFormDialog(client, parent);
    // Filled when saved is emitted, so the answer below is built from this local and does not read
    // the dialog after FormDialog::ask has returned.
    qint64 savedId = 0;
    connect(dialog, &core::FormDialog::saved, dialog,
            [dialog, &savedId] { savedId = dialog->savedClientId(); });
    const std::optional<QString> key = FormDialog::ask(dialog);
    if (!key) {
        return std::nullopt;
    }
    return ClientFormAnswer{*key, savedId};
}

void ClientFormDialog::loadClientRanks()
{
    core::runOnDatabase(
        this, [](core::SqlRunner &db) { return catalogue::listRanks(db); },
        [this](std::vector<catalogue::ClientRank> ranks) {
            m_ranks = std::move(ranks);
            // A rank that is no longer listed is no rank.
            if (m_rankId && std::none_of(m_ranks.begin(), m_ranks.end(),
                                         [this](const catalogue::ClientRank &rank) {
                                             return rank.id == *m_rankId;
                                         })) {
                m_rankId.reset();
            }
            fillRanks();
        },
        // Without the ranks only "Sans rang" is offered, but the client keeps its own rank.
        [this](const QString &) { showErrorKey(QStringLiteral("users_err_db")); });
}

void ClientFormDialog::fillRanks()
{
    m_rank->clear();
    m_rank->addItem(core::tr("cli_sans_rang"));
    for (const catalogue::ClientRank &rank : m_ranks) {
        m_rank->addItem(
            rank.nom + QStringLiteral(" - ") +
                core::tr(QStringLiteral("rang_niveau_") + QString::number(rank.niveauPrix)),
            rank.id);
    }
    // findData answers -1 for a rank that is not in the box, as happens while m_ranks is still
    // empty. max turns that into row 0, the entry without rank, and m_rankId keeps its value.
    m_rank->setCurrentIndex(m_rankId ? std::max(0, m_rank->findData(*m_rankId)) : 0);
}

ClientFormData ClientFormDialog::formData() const
{
    return ClientFormData{m_name->text(), m_phone->text(), m_address->toPlainText(), m_rankId,
                          m_initialBalance->text()};
}

void ClientFormDialog::submitClientForm()
{
    // A second submit during a running save would insert a new client twice.
    if (isSaving()) {
        return;
    }
    const ClientFormData form = formData();
    if (const auto error = validateClientForm(form)) {
        showErrorKey(*error);
        return;
    }
    setSaving(true);
    showErrorKey(QString());
    // 0 asks saveClientWithId for an insert, any other id for an update of that row.
    const qint64 id = m_client ? m_client->id : 0;
    // id and form are captured by value, so the database work does not touch the widgets.
    core::runOnDatabase(
        this, [id, form](core::SqlRunner &db) { return saveClientWithId(db, id, form); },
        [this](const SavedClient &saved) {
            if (saved.result.ok) {
                // Set ahead of finish, so that a handler of saved finds the new id through
                // savedClientId.
                m_savedId = saved.id;
                finish(saved.result.key);
                return;
            }
            // Without this the early return at the top of submitClientForm would block the next
            // try.
            setSaving(false);
            showErrorKey(saved.result.key);
        },
        [this](const QString &) {
            setSaving(false);
            showErrorKey(QStringLiteral("users_err_db"));
        });
}

void ClientFormDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace sales
