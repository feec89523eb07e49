/*
 * Shows the loaded clients as cards, filters them in memory and opens the form, the statement or
 * the deletion of one. The loader hands the result of listClients to setClients, which stores it,
 * refreshes the total and calls filterChanged. That writes m_state.shown, a list of indexes into
 * m_state.clients, and clientCard goes through it to find the client of a row. The two vectors
 * therefore have to match whenever a card is drawn.
 */
#include "sales/ClientsScreen.h"

#include "catalogue/RankBadge.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"
#include "core/ui/Theme.h"
#include "sales/ClientFormDialog.h"
#include "sales/ClientStatementDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sales {
namespace {

namespace palette = core::palette;

// The rank tag: the rank's name and level, or the first sale price for a client without rank.
QString rankTagText(const Client &client)
{
    // A client without rank also has level 1 from the SELECT, so this label agrees with the colour
    // that clientCard takes from niveau.
    if (client.rang.isEmpty()) {
        return core::tr("rang_niveau_1");
    }
    // Isolated: a Latin rank name keeps its order, parentheses included, inside an Arabic line.
    return u'\u2068' + client.rang + QStringLiteral(" (") + QString::number(client.niveau) +
           QStringLiteral(")\u2069");
}

QString avatarLetter(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

} // namespace

QStringList clientSearchFields(const Client &client)
{
    return {client.nom, client.telephone, client.adresse, client.rang};
}

bool hasCredit(const Client &client)
{
    // Without the rounding to cents, a remainder such as 5.5e-17 on a settled account would make
    // the client a debtor.
    return core::moneySign(client.credit) > 0;
}

double totalCredit(const std::vector<Client> &clients)
{
    double total = 0;
    for (const Client &client : clients) {
        // Clients whom the shop owes are left out, not set off against the others: credits of 120,
        // -50 and 30 give 150, not 100.
        if (hasCredit(client)) {
            total += client.credit;
        }
    }
    return total;
}

ClientsScreen::ClientsScreen(QWidget *parent) : core::ListScreen(QStringLiteral("clients"), parent)
{
    setState(m_state);
    setObjectName(QStringLiteral("clientsScreen"));
    setTitleKey("menu_clients");
    setHeading(QStringLiteral("people"), "cli_titre", QStringLiteral("clientsHeading"));

    auto *totalLine = new QWidget;
    auto *totalRow = new QHBoxLayout(totalLine);
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->setSpacing(0);
    auto *totalLabel = new QLabel;
    totalLabel->setProperty("look", QStringLiteral("help"));
    core::onRetranslate(totalLabel, [totalLabel] {
        totalLabel->setText(core::tr("cli_total_credit") + core::labelColon());
    });
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalCreditText"));
    m_total->setTextFormat(Qt::PlainText);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    totalRow->addWidget(totalLabel);
    totalRow->addWidget(m_total);
    totalRow->addStretch();
    addHeaderFigures(totalLine);

    addSearchField("cli_recherche");
    m_creditChip = addChip(QStringLiteral("creditChip"));
    m_creditChip->setIcon(
        core::materialIcon(QStringLiteral("account_balance_wallet"), palette::kInkSoft, 18));
    core::bindText(m_creditChip, "cli_avec_credit");
    // The chip flips the flag and the rows are filtered again from the loaded clients, without a
    // new database read.
    connect(m_creditChip, &QPushButton::toggled, this, [this](bool on) {
        m_state.withCreditOnly = on;
        filterChanged();
    });
    setRows(QStringLiteral("clientList"), "cli_aucun",
            [this](int index) { return clientCard(index); });
    setAddButton(QStringLiteral("addClientButton"), "cli_ajouter",
                 [this] { openClientForm(std::nullopt); });
    floatingButton()->setIcon(
        core::materialIcon(QStringLiteral("person_add"), palette::kOnPrimary, 22));
    // The first function runs with the database and does not touch the screen; the second receives
    // its result and updates the screen. clientSearchFields supplies the texts that the search
    // compares.
    setLoader<std::vector<Client>>(
        [](core::SqlRunner &db) { return listClients(db); },
        [this](std::vector<Client> clients) { setClients(std::move(clients)); },
        &clientSearchFields);
    // The list is still empty, so this shows a total of zero and gives the header a figure until
    // the clients arrive.
    showTotal();
    reload();
}

void ClientsScreen::setClients(std::vector<Client> clients)
{
    // Replaced before anything is worked out from it. The indexes in m_state.shown still belong to
    // the former list, which may have been longer, until filterChanged rewrites them.
    m_state.clients = std::move(clients);
    showTotal();
    filterChanged();
}

void ClientsScreen::filterChanged()
{
    // The search keys were made with the load; the chip keeps, among the matches, the clients
    // who owe.
    m_state.shown = m_state.withCreditOnly ? searchMatchesKeeping(m_state.clients, &hasCredit)
                                           : searchMatches();
    showRows();
}

void ClientsScreen::showTotal()
{
    // Over every loaded client, whatever the search and the chip keep.
    m_state.totalCredit = totalCredit(m_state.clients);
    m_total->setText(accounts::balanceText(m_state.totalCredit));
    // Text and tone are taken from the same figure, so the colour follows the total after a load
    // and after a deletion.
    core::setStyleProperty(m_total, "tone", core::balanceTone(m_state.totalCredit));
}

QString ClientsScreen::totalText() const
{
    return m_total->text();
}

std::vector<Client> ClientsScreen::shownClients() const
{
    return core::rowsAt(m_state.clients, m_state.shown);
}

core::RecordCard ClientsScreen::clientCard(int index)
{
    core::RecordCard card;
    // An index outside the rows gets an empty card, since m_state.shown would otherwise be read
    // out of bounds.
    if (index < 0 || index >= rowCount()) {
        return card;
    }
    // Goes from row to client in two steps: with shown holding 4 and 7, row 1 is the client at
    // position 7 of the loaded list.
    const Client &client =
        m_state.clients[static_cast<std::size_t>(m_state.shown[static_cast<std::size_t>(index)])];
    const QColor level = catalogue::levelColour(client.niveau);
    card.leading = {core::cardAvatar(avatarLetter(client.nom), level)};
    // The name and the rank keep their own order inside a line of the other direction.
    card.title = {core::cardText(u'\u2068' + client.nom + u'\u2069', {}, QFont::DemiBold),
                  core::cardChip(rankTagText(client), level)};
    // Collects the parts that are filled in, so a client with neither telephone nor address gets
    // no subtitle and no stray separator.
    QStringList parts;
    if (!client.telephone.isEmpty()) {
        parts << core::isolateNumber(client.telephone);
    }
    if (!client.adresse.isEmpty()) {
        parts << u'\u2068' + client.adresse + u'\u2069';
    }
    if (!parts.isEmpty()) {
        card.subtitle = {core::cardText(core::joinedLine(parts), palette::kMuted)};
    }
    card.trailing = {accounts::balancePiece(client.credit)};
    // The actions capture client by copy. The reference above points into m_state.clients and
    // would dangle once a reload replaces that vector while a card is still on screen.
    card.actions = {
        accounts::statementAction([this, client] { openClientStatement(client); }),
        core::editAction([this, client] { openClientForm(client); }),
        core::deleteAction([this, client] { confirmAndDeleteClient(client); }),
    };
    return card;
}

void ClientsScreen::openClientForm(const std::optional<Client> &client)
{
    openForm([this, &client] {
        const std::optional<ClientFormAnswer> saved = ClientFormDialog::ask(this, client);
        // The key alone is passed on, as this screen has no use for the saved id. None stands for
        // a cancelled form.
        return saved ? std::optional(saved->key) : std::nullopt;
    });
}

void ClientsScreen::openClientStatement(const Client &client)
{
    // Payments made in the dialog change the client's credit and the total, so the list is read
    // again when showOver answers true.
    if (accounts::AccountStatementDialog::showOver(new ClientStatementDialog(client, this))) {
        reload();
    }
}

void ClientsScreen::confirmAndDeleteClient(const Client &client)
{
    // Copied out so that neither function below refers to client after this call has returned.
    const qint64 id = client.id;
    confirmAndDelete(
        "cli_confirmer_suppr", client.nom,
        [id](core::SqlRunner &db) { return deleteClient(db, id); },
        [this, id] {
            // The loaded credit may be older than the zero balance that deleteClient found in the
            // database, so the total is worked out again over the clients that remain.
            removeLoadedRow(m_state.clients, id);
            showTotal();
        });
}

} // namespace sales
