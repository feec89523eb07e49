/*
 * Reads and writes the clients in SQL and works out what each one owes. listClients and getClient
 * complete one shared SELECT with an ORDER BY or a WHERE, so both get the credit by the same sum,
 * and readClients turns the rows into Client values. A save goes from validateClientForm through
 * clientFormToMap to an INSERT or an UPDATE, while deleteClient reads the client again before it
 * removes anything. The statement and payment functions pass kClientAccount on to the shared
 * accounts code.
 */
#include "sales/ClientStore.h"

#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"

#include <climits>

namespace sales {

// Tells the shared accounts code which tables, aliases and columns make up a client's account.
// kClientSelectSql sums the same ventes, ventes_details and versements tables under names of its
// own, so a renamed table or column has to be changed in both. A cashSign of +1 marks payments
// that bring cash in.
const accounts::PartyAccount kClientAccount{
    .partyTable = "clients",
    .partyAlias = "cl",
    .partyKey = "id_client",
    .voucherTable = "ventes",
    .voucherAlias = "v",
    .voucherFlag = "vente",
    .lineTable = "ventes_details",
    .lineAlias = "vd2",
    .lineVoucherKey = "id_vente",
    .linePrice = "prix_vente",
    .paymentTable = "versements",
    .paymentAlias = "ve",
    .ledgerKind = "versement_client",
    .cashSign = +1,
};

namespace {

// What a client owes: its initial balance, plus its sale lines at their stored price, minus what
// was paid on those sales, minus its separate payments.
constexpr auto kClientSelectSql =
    "SELECT cl.*, r.nom AS rang, COALESCE(r.niveau_prix, 1) AS niveau, cl.solde_initial + "
    "COALESCE((SELECT SUM(vd4.prix_vente * vd4.quantite) FROM ventes v4 JOIN ventes_details vd4 "
    "ON vd4.id_vente = v4.id WHERE v4.id_client = cl.id), 0) - COALESCE((SELECT SUM(v5.versement) "
    "FROM ventes v5 WHERE v5.id_client = cl.id), 0) - COALESCE((SELECT SUM(ve.montant) FROM "
    "versements ve WHERE ve.id_client = cl.id), 0) AS credit, (SELECT COUNT(*) FROM ventes v WHERE "
    "v.id_client = cl.id) AS nb_ventes FROM clients cl LEFT JOIN rangs r ON r.id = cl.id_rang";
// Takes the five parameters of clientFormToMap plus id. The INSERT below takes the five alone and
// leaves the id to the database.
constexpr auto kUpdateClientSql =
    "UPDATE clients SET nom = :nom, telephone = :telephone, adresse = :adresse, id_rang = "
    ":id_rang, solde_initial = :solde_initial WHERE id = :id";
constexpr auto kInsertClientSql =
    "INSERT INTO clients (nom, telephone, adresse, id_rang, solde_initial) VALUES (:nom, "
    ":telephone, :adresse, :id_rang, :solde_initial)";
constexpr auto kDeleteClientPaymentsSql = "DELETE FROM versements WHERE id_client = :id";
constexpr auto kDeleteClientSql = "DELETE FROM clients WHERE id = :id";

// Every client that the statement answers, in its order.
std::vector<Client> readClients(core::SqlRunner &db, const QString &sql,
                                const core::SqlParams &params = {})
{
    core::RowReader rows(db, sql, params);
    // Columns are found by name once, before the loop, so their order in cl.* does not matter.
    const int id = rows.column("id");
    const int nom = rows.column("nom");
    const int telephone = rows.column("telephone");
    const int adresse = rows.column("adresse");
    const int idRang = rows.column("id_rang");
    const int rang = rows.column("rang");
    const int niveau = rows.column("niveau");
    const int soldeInitial = rows.column("solde_initial");
    const int credit = rows.column("credit");
    const int nbVentes = rows.column("nb_ventes");
    // One holder for the whole read, since many clients can carry the same rank name.
    core::RowReader::SharedTexts ranks;
    std::vector<Client> clients;
    while (rows.next()) {
        Client client;
        client.id = rows.id(id);
        client.nom = rows.text(nom).value_or(QString());
        client.telephone = rows.text(telephone).value_or(QString());
        client.adresse = rows.text(adresse).value_or(QString());
        client.idRang = rows.integer(idRang);
        client.rang = rows.sharedText(rang, ranks).value_or(QString());
        const auto level = rows.integer(niveau);
        // Casting an integer outside the range of int would change its value, so such a level
        // counts as 1, as a missing one does.
        client.niveau =
            level && *level >= INT_MIN && *level <= INT_MAX ? static_cast<int>(*level) : 1;
        client.soldeInitial = rows.number(soldeInitial).value_or(0);
        // Summed by the SELECT: an initial balance of 100, sales of 250 with 200 paid on them and
        // separate payments of 30 give 100 + 250 - 200 - 30 = 120 owed.
        client.credit = rows.number(credit).value_or(0);
        client.nbVentes = rows.integer(nbVentes).value_or(0);
        clients.push_back(std::move(client));
    }
    return clients;
}

} // namespace

const QString &getClientStatement()
{
    // Built on the first call and kept, so the returned reference stays valid. The id is written
    // cl.id because the joined rangs table has an id column too.
    static const QString sql = QString::fromUtf8(kClientSelectSql) + u" WHERE cl.id = :id";
    return sql;
}

const QString &listClientsStatement()
{
    static const QString sql =
        QString::fromUtf8(kClientSelectSql) + u" ORDER BY cl.nom COLLATE NOCASE ASC";
    return sql;
}

std::vector<Client> listClients(core::SqlRunner &db)
{
    return readClients(db, listClientsStatement());
}

std::optional<Client> getClient(core::SqlRunner &db, qint64 id)
{
    std::vector<Client> found = readClients(db, getClientStatement(), {{QStringLiteral("id"), id}});
    if (found.empty()) {
        return std::nullopt;
    }
    // found is a local about to be destroyed, so its row is moved out instead of copied.
    return std::move(found.front());
}

std::optional<QString> validateClientForm(const ClientFormData &form)
{
    // Judged after the same cleaning that clientFormToMap applies, so a name that would be stored
    // empty is refused here.
    if (core::cleanLineText(form.nom).isEmpty()) {
        return QStringLiteral("cli_err_nom");
    }
    if (!core::isValidTelephone(form.telephone)) {
        return QStringLiteral("cli_err_telephone");
    }
    // A blank balance is accepted and clientFormToMap stores it as 0; other text has to parse as
    // an amount.
    if (!form.initialBalanceText.trimmed().isEmpty() &&
        !core::parseAmount(form.initialBalanceText)) {
        return core::amountRefusalKey(form.initialBalanceText, "cli_err_solde");
    }
    return std::nullopt;
}

core::SqlParams clientFormToMap(const ClientFormData &form)
{
    const bool noBalance = form.initialBalanceText.trimmed().isEmpty();
    // The form holds raw text, so it is cleaned here on its way to the database. No rank travels
    // as an invalid QVariant, and the balance is rounded to cents. value_or(0) is not needed for a
    // valid form, whose balance is blank or parses.
    return core::SqlParams{
        {QStringLiteral("nom"), core::cleanLineText(form.nom)},
        {QStringLiteral("telephone"), core::cleanLineText(form.telephone)},
        {QStringLiteral("adresse"), core::cleanMultiLineText(form.adresse)},
        {QStringLiteral("id_rang"), form.rankId ? QVariant(*form.rankId) : QVariant()},
        {QStringLiteral("solde_initial"),
         noBalance ? 0.0
                   : core::roundToCents(core::parseAmount(form.initialBalanceText).value_or(0))},
    };
}

SavedClient saveClientWithId(core::SqlRunner &db, qint64 id, const ClientFormData &form)
{
    // Checked here as well as in the dialog, because clientFormToMap would quietly turn an
    // unreadable balance into 0.
    if (const auto error = validateClientForm(form)) {
        return {core::OperationResult{false, *error}, 0};
    }
    SavedClient saved;
    saved.result = core::answerDatabaseFailure("users_err_db", [&] {
        core::SqlParams params = clientFormToMap(form);
        if (id == 0) {
            saved.id = db.executeSql(core::sqlText(kInsertClientSql), params).lastInsertId;
            return core::OperationResult::of(true, "cli_ok_ajoute");
        }
        params.insert(QStringLiteral("id"), id);
        // SQLite counts a matched row as changed even when its values stay the same. Zero
        // therefore means that no row has this id, and saving an untouched form still succeeds.
        if (db.executeSql(core::sqlText(kUpdateClientSql), params).changes == 0) {
            return core::OperationResult::of(false, "cli_err_introuvable");
        }
        saved.id = id;
        return core::OperationResult::of(true, "cli_ok_modifie");
    });
    // Keeps the id and the result in step: whichever way the lambda ended, a refused or failed
    // save answers 0.
    if (!saved.result.ok) {
        saved.id = 0;
    }
    return saved;
}

core::OperationResult saveClient(core::SqlRunner &db, qint64 id, const ClientFormData &form)
{
    return saveClientWithId(db, id, form).result;
}

core::OperationResult deleteClient(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        // Read again from the database, because the caller's copy may be older than the latest
        // sale or payment.
        const auto client = getClient(db, id);
        if (!client) {
            return core::OperationResult::of(false, "cli_err_introuvable");
        }
        // In cents: a balance settled by decimal payments may be left at 5.5e-17, which is zero.
        if (core::moneySign(client->credit) != 0) {
            return core::OperationResult::of(false, "cli_err_credit");
        }
        // A zero balance does not rule out sales: one sale of 80 with 80 paid on it passes the
        // check above, but its row still refers to the client.
        if (client->nbVentes > 0) {
            return core::OperationResult::of(false, "cli_err_ventes");
        }
        // Its payments go without ledger rows: the cash they brought stays in the till's history.
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            // A client can get here with payments, for example 50 owed at the start and 50 paid
            // since. They are deleted before the client they refer to, and the transaction keeps a
            // failure between the two statements from removing the payments alone.
            const core::SqlParams params{{QStringLiteral("id"), id}};
            tx.executeSql(core::sqlText(kDeleteClientPaymentsSql), params);
            tx.executeSql(core::sqlText(kDeleteClientSql), params);
        });
        return core::OperationResult::of(true, "cli_ok_supprime");
    });
}

// currentBalance is passed on as given and is not read from the database here, so the caller
// answers for its being up to date.
std::vector<ClientStatementLine> clientStatement(core::SqlRunner &db, qint64 clientId,
                                                 double currentBalance)
{
    return accounts::accountStatement(db, kClientAccount, clientId, currentBalance);
}

std::optional<core::TextRow> readClientPayment(core::SqlRunner &db, qint64 paymentId)
{
    return accounts::readAccountPayment(db, kClientAccount, paymentId);
}

// The amount goes on as typed text; nothing is parsed or checked at this level.
core::OperationResult addClientPayment(core::SqlRunner &db, qint64 clientId,
                                       const QString &amountText, const QString &note)
{
    return accounts::addAccountPayment(db, kClientAccount, clientId, amountText, note);
}

core::OperationResult updateClientPayment(core::SqlRunner &db, qint64 paymentId,
                                          const QString &amountText, const QString &note)
{
    return accounts::updateAccountPayment(db, kClientAccount, paymentId, amountText, note);
}

core::OperationResult deleteClientPayment(core::SqlRunner &db, qint64 paymentId)
{
    return accounts::deleteAccountPayment(db, kClientAccount, paymentId);
}

} // namespace sales
