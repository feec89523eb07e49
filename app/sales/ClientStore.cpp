#include "sales/ClientStore.h"

#include "catalogue/StoredValues.h"
#include "core/text/Format.h"

#include <QRegularExpression>

#include <climits>

namespace sales {

const PartyAccount kClientAccount{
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

using catalogue::readInteger;
using catalogue::readNumber;

// What a client owes: its initial balance, plus its sale lines at their stored price, minus what
// was paid on those sales, minus its separate payments.
constexpr auto kClientSelectSql =
    "SELECT cl.*, r.nom AS rang, COALESCE(r.niveau_prix, 1) AS niveau, cl.solde_initial + "
    "COALESCE((SELECT SUM(vd4.prix_vente * vd4.quantite) FROM ventes v4 JOIN ventes_details vd4 "
    "ON vd4.id_vente = v4.id WHERE v4.id_client = cl.id), 0) - COALESCE((SELECT SUM(v5.versement) "
    "FROM ventes v5 WHERE v5.id_client = cl.id), 0) - COALESCE((SELECT SUM(ve.montant) FROM "
    "versements ve WHERE ve.id_client = cl.id), 0) AS credit, (SELECT COUNT(*) FROM ventes v WHERE "
    "v.id_client = cl.id) AS nb_ventes FROM clients cl LEFT JOIN rangs r ON r.id = cl.id_rang";
constexpr auto kUpdateClientSql =
    "UPDATE clients SET nom = :nom, telephone = :telephone, adresse = :adresse, id_rang = "
    ":id_rang, solde_initial = :solde_initial WHERE id = :id";
constexpr auto kInsertClientSql =
    "INSERT INTO clients (nom, telephone, adresse, id_rang, solde_initial) VALUES (:nom, "
    ":telephone, :adresse, :id_rang, :solde_initial)";
constexpr auto kDeleteClientPaymentsSql = "DELETE FROM versements WHERE id_client = :id";
constexpr auto kDeleteClientSql = "DELETE FROM clients WHERE id = :id";

const QString &getClientStatement()
{
    static const QString sql = QString::fromUtf8(kClientSelectSql) + u" WHERE cl.id = :id";
    return sql;
}

Client clientFromRow(const core::TextRow &row)
{
    Client client;
    const auto id = readInteger(row.value(QStringLiteral("id")));
    if (!id) {
        throw core::DatabaseError(QStringLiteral("Identifiant illisible : ") +
                                  row.text(QStringLiteral("id")));
    }
    client.id = *id;
    client.nom = row.text(QStringLiteral("nom"));
    client.telephone = row.text(QStringLiteral("telephone"));
    client.adresse = row.text(QStringLiteral("adresse"));
    client.idRang = readInteger(row.value(QStringLiteral("id_rang")));
    client.rang = row.text(QStringLiteral("rang"));
    const auto level = readInteger(row.value(QStringLiteral("niveau")));
    client.niveau = level && *level >= INT_MIN && *level <= INT_MAX ? static_cast<int>(*level) : 1;
    client.soldeInitial = readNumber(row.value(QStringLiteral("solde_initial"))).value_or(0);
    client.credit = readNumber(row.value(QStringLiteral("credit"))).value_or(0);
    client.nbVentes = readInteger(row.value(QStringLiteral("nb_ventes"))).value_or(0);
    return client;
}

core::OperationResult answeringDatabaseErrors(const auto &operation)
{
    try {
        return operation();
    } catch (const core::DatabaseError &) {
        return core::OperationResult::of(false, "users_err_db");
    }
}

} // namespace

const QString &listClientsStatement()
{
    static const QString sql =
        QString::fromUtf8(kClientSelectSql) + u" ORDER BY cl.nom COLLATE NOCASE ASC";
    return sql;
}

std::vector<Client> listClients(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(listClientsStatement());
    std::vector<Client> clients;
    clients.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        clients.push_back(clientFromRow(row));
    }
    return clients;
}

std::optional<Client> getClient(core::SqlRunner &db, qint64 id)
{
    const auto row = db.queryFirstRow(getClientStatement(), {{QStringLiteral("id"), id}});
    if (!row) {
        return std::nullopt;
    }
    return clientFromRow(*row);
}

std::optional<QString> validateClientForm(const ClientFormData &form)
{
    if (form.nom.trimmed().isEmpty()) {
        return QStringLiteral("cli_err_nom");
    }
    static const QRegularExpression telephonePattern(QStringLiteral("^\\+?[0-9 .\\-/]{6,30}$"));
    const QString telephone = form.telephone.trimmed();
    if (!telephone.isEmpty() && !telephonePattern.match(telephone).hasMatch()) {
        return QStringLiteral("cli_err_telephone");
    }
    if (!form.initialBalanceText.trimmed().isEmpty() &&
        !core::parseAmount(form.initialBalanceText)) {
        return QStringLiteral("cli_err_solde");
    }
    return std::nullopt;
}

core::SqlParams clientFormToMap(const ClientFormData &form)
{
    const bool noBalance = form.initialBalanceText.trimmed().isEmpty();
    return core::SqlParams{
        {QStringLiteral("nom"), form.nom.trimmed()},
        {QStringLiteral("telephone"), form.telephone.trimmed()},
        {QStringLiteral("adresse"), form.adresse.trimmed()},
        {QStringLiteral("id_rang"), form.rankId ? QVariant(*form.rankId) : QVariant()},
        {QStringLiteral("solde_initial"),
         noBalance ? 0.0 : core::parseAmount(form.initialBalanceText).value_or(0)},
    };
}

core::OperationResult saveClient(core::SqlRunner &db, qint64 id, const ClientFormData &form)
{
    if (const auto error = validateClientForm(form)) {
        return core::OperationResult{false, *error};
    }
    return answeringDatabaseErrors([&] {
        core::SqlParams params = clientFormToMap(form);
        if (id == 0) {
            db.executeSql(core::sqlText(kInsertClientSql), params);
            return core::OperationResult::of(true, "cli_ok_ajoute");
        }
        params.insert(QStringLiteral("id"), id);
        if (db.executeSql(core::sqlText(kUpdateClientSql), params).changes == 0) {
            return core::OperationResult::of(false, "cli_err_introuvable");
        }
        return core::OperationResult::of(true, "cli_ok_modifie");
    });
}

core::OperationResult deleteClient(core::SqlRunner &db, qint64 id)
{
    return answeringDatabaseErrors([&] {
        const auto client = getClient(db, id);
        if (!client) {
            return core::OperationResult::of(false, "cli_err_introuvable");
        }
        // In cents: a balance settled by decimal payments may be left at 5.5e-17, which is zero.
        if (core::moneySign(client->credit) != 0) {
            return core::OperationResult::of(false, "cli_err_credit");
        }
        if (client->nbVentes > 0) {
            return core::OperationResult::of(false, "cli_err_ventes");
        }
        // Its payments go without ledger rows: the cash they brought stays in the till's history.
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            const core::SqlParams params{{QStringLiteral("id"), id}};
            tx.executeSql(core::sqlText(kDeleteClientPaymentsSql), params);
            tx.executeSql(core::sqlText(kDeleteClientSql), params);
        });
        return core::OperationResult::of(true, "cli_ok_supprime");
    });
}

std::vector<ClientStatementLine> clientStatement(core::SqlRunner &db, qint64 clientId,
                                                 double currentBalance)
{
    return accountStatement(db, kClientAccount, clientId, currentBalance);
}

std::optional<core::TextRow> readClientPayment(core::SqlRunner &db, qint64 paymentId)
{
    return readAccountPayment(db, kClientAccount, paymentId);
}

core::OperationResult addClientPayment(core::SqlRunner &db, qint64 clientId,
                                       const QString &amountText, const QString &note)
{
    return addAccountPayment(db, kClientAccount, clientId, amountText, note);
}

core::OperationResult updateClientPayment(core::SqlRunner &db, qint64 paymentId,
                                          const QString &amountText, const QString &note)
{
    return updateAccountPayment(db, kClientAccount, paymentId, amountText, note);
}

core::OperationResult deleteClientPayment(core::SqlRunner &db, qint64 paymentId)
{
    return deleteAccountPayment(db, kClientAccount, paymentId);
}

} // namespace sales
