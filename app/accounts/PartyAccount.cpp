/*
 * Reads a party's statement and adds, changes or deletes its payments, with one set of SQL for
 * every kind of party. The statements are templates that partySql fills with the tables and
 * columns named in a PartyAccount. The three changes go through writePayment, which runs the
 * payment's row and its cash movement in one transaction, so that neither is kept without the
 * other. An entered amount is validated before that transaction starts. Balances after each row
 * are not read from the database but counted back from the current balance.
 */
#include "accounts/PartyAccount.h"

#include "core/base/Clock.h"
#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"

#include <QLatin1String>

#include <functional>
#include <utility>

namespace accounts {
namespace {

// A statement of the party's, its names written as {placeholders}.
QString partySql(const PartyAccount &party, const char *statement)
{
    // SQL cannot bind table and column names as parameters, so they are written into the text;
    // ids, amounts and notes are bound as values. The braces belong to the search text, so {line}
    // does not match inside {lines} or {lineKey}, and the order of the pairs is free.
    const std::pair<QLatin1String, const char *> names[] = {
        {QLatin1String("{parties}"), party.partyTable},
        {QLatin1String("{party}"), party.partyAlias},
        {QLatin1String("{key}"), party.partyKey},
        {QLatin1String("{vouchers}"), party.voucherTable},
        {QLatin1String("{voucher}"), party.voucherAlias},
        {QLatin1String("{flag}"), party.voucherFlag},
        {QLatin1String("{lines}"), party.lineTable},
        {QLatin1String("{line}"), party.lineAlias},
        {QLatin1String("{lineKey}"), party.lineVoucherKey},
        {QLatin1String("{price}"), party.linePrice},
        {QLatin1String("{payments}"), party.paymentTable},
        {QLatin1String("{payment}"), party.paymentAlias},
    };
    QString sql = QString::fromUtf8(statement);
    for (const auto &[placeholder, name] : names) {
        sql.replace(placeholder, QLatin1String(name));
    }
    return sql;
}

// The parameter takes its name from the column: with a partyKey of client_id, :{key} becomes
// :client_id. addAccountPayment has to bind the value under that same name.
constexpr auto kPaymentInsertSql = "INSERT INTO {payments} ({key}, `date`, montant, note) VALUES "
                                   "(:{key}, :date, :montant, :note)";
constexpr auto kPartyNameSql = "SELECT nom FROM {parties} WHERE id = :id";
// The LEFT JOIN still returns a payment whose party is gone, with a null name.
constexpr auto kPaymentReadSql =
    "SELECT {payment}.montant, {payment}.note, {party}.nom FROM {payments} {payment} LEFT JOIN "
    "{parties} {party} ON {party}.id = {payment}.{key} WHERE {payment}.id = :id";
// The date is left alone, so a changed payment keeps its date in the statement.
constexpr auto kPaymentUpdateSql =
    "UPDATE {payments} SET montant = :montant, note = :note WHERE id = :id";
constexpr auto kPaymentDeleteSql = "DELETE FROM {payments} WHERE id = :id";
// The party's vouchers with their totals, then its payments; at one date the payment comes first.
constexpr auto kStatementSql =
    "SELECT 1 AS {flag}, {voucher}.id, {voucher}.`date`, {voucher}.num AS libelle, "
    "COALESCE((SELECT SUM({line}.{price} * {line}.quantite) FROM {lines} {line} WHERE "
    "{line}.{lineKey} = {voucher}.id), 0) AS montant, {voucher}.versement FROM {vouchers} "
    "{voucher} WHERE {voucher}.{key} = :id UNION ALL SELECT 0, {payment}.id, {payment}.`date`, "
    "COALESCE({payment}.note, ''), {payment}.montant, 0 FROM {payments} {payment} WHERE "
    "{payment}.{key} = :id ORDER BY 3 DESC, 1 ASC, 2 DESC";

// A cleaned note, NULL when nothing is left of it.
QVariant storedNote(const QString &note)
{
    // The statement reads a NULL note back as an empty text, so the dialog sees no difference
    // between a missing note and an empty one.
    const QString cleaned = core::cleanLineText(note);
    return cleaned.isEmpty() ? QVariant() : QVariant(cleaned);
}

// Writes one change of a payment and its ledger row in one transaction, answering okKey.
core::OperationResult writePayment(core::SqlRunner &db, const char *okKey,
                                   const std::function<void(core::SqlRunner &)> &change)
{
    // The transaction is inside the failure handler, so an exception thrown by change leaves the
    // transaction before it is turned into an answer. The success key is returned only once
    // runInTransaction has come back normally.
    return core::answerDatabaseFailure("users_err_db", [&] {
        core::runInTransaction(db, change);
        return core::OperationResult::of(true, okKey);
    });
}

// Raised inside a transaction when the payment to change is gone, so nothing of the change stays.
[[noreturn]] void paymentGone()
{
    throw core::DatabaseError(QStringLiteral("introuvable"));
}

} // namespace

std::optional<QString> validatePaymentAmount(const QString &amountText)
{
    // No value means the amount is accepted: it parses and is above zero. The add and update
    // functions rely on this when they dereference parseAmount afterwards without a check.
    const auto amount = core::parseAmount(amountText);
    if (!amount || core::moneySign(*amount) <= 0) {
        return core::amountRefusalKey(amountText, "vers_err_montant");
    }
    return std::nullopt;
}

QString accountStatementSql(const PartyAccount &party)
{
    return partySql(party, kStatementSql);
}

std::vector<AccountLine> accountStatement(core::SqlRunner &db, const PartyAccount &party,
                                          qint64 partyId, double currentBalance)
{
    // The columns by position: the first one is named after the party's vouchers.
    core::RowReader rows(db, accountStatementSql(party), {{QStringLiteral("id"), partyId}});
    std::vector<AccountLine> lines;
    // The newest row keeps this balance unchanged; the subtraction below starts with the second
    // row.
    double balance = currentBalance;
    while (rows.next()) {
        AccountLine line;
        line.isVoucher = rows.text(0) == QStringLiteral("1");
        line.id = rows.id(1);
        line.date = rows.text(2).value_or(QString());
        line.label = rows.text(3).value_or(QString());
        line.amount = rows.number(4).value_or(0);
        line.paid = rows.number(5).value_or(0);
        // Newest first: each older row's balance is the newer one's before the newer row happened.
        if (!lines.empty()) {
            // A voucher raised the balance by its unpaid part and a payment lowered it by its
            // amount, so going back undoes that. With a balance of 100, a newest payment of 50 and
            // before it a voucher of 200 with 50 paid, the payment row shows 100 and the voucher
            // row 100 + 50 = 150. A row older than the voucher would show 150 - (200 - 50) = 0.
            const AccountLine &newer = lines.back();
            balance -= newer.isVoucher ? newer.amount - newer.paid : -newer.amount;
        }
        line.balanceAfter = balance;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<core::TextRow> readAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                                qint64 paymentId)
{
    return db.queryFirstRow(partySql(party, kPaymentReadSql), {{QStringLiteral("id"), paymentId}});
}

core::OperationResult addAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                        qint64 partyId, const QString &amountText,
                                        const QString &note)
{
    // A refused amount is answered with its message key before the database is touched.
    if (const auto error = validatePaymentAmount(amountText)) {
        return core::OperationResult{false, *error};
    }
    const double montant = core::roundToCents(*core::parseAmount(amountText));
    return writePayment(db, "vers_ok_ajoute", [&](core::SqlRunner &tx) {
        tx.executeSql(partySql(party, kPaymentInsertSql),
                      {{QLatin1String(party.partyKey), partyId},
                       {QStringLiteral("date"), core::formatDateTime(core::now())},
                       {QStringLiteral("montant"), montant},
                       {QStringLiteral("note"), storedNote(note)}});
        const QString name =
            tx.queryScalar(partySql(party, kPartyNameSql), {{QStringLiteral("id"), partyId}})
                .value_or(QString());
        // cashSign gives the movement its direction: a payment of 150 is recorded as 150 with a
        // sign of 1 and as -150 with a sign of -1.
        tx.recordCashMovement(QLatin1String(party.ledgerKind),
                              core::joinNote(name, core::cleanLineText(note)),
                              party.cashSign * montant);
    });
}

core::OperationResult updateAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                           qint64 paymentId, const QString &amountText,
                                           const QString &note)
{
    if (const auto error = validatePaymentAmount(amountText)) {
        return core::OperationResult{false, *error};
    }
    const double montant = core::roundToCents(*core::parseAmount(amountText));
    return writePayment(db, "vers_ok_modifie", [&](core::SqlRunner &tx) {
        // Read before the update, which overwrites the old amount needed for the difference below.
        const auto old = readAccountPayment(tx, party, paymentId);
        const core::SqlResult updated = tx.executeSql(partySql(party, kPaymentUpdateSql),
                                                      {{QStringLiteral("montant"), montant},
                                                       {QStringLiteral("note"), storedNote(note)},
                                                       {QStringLiteral("id"), paymentId}});
        // No row changed means the payment was deleted in the meantime. The exception ends the
        // transaction before any cash movement is recorded.
        if (updated.changes == 0) {
            paymentGone();
        }
        const QString name = old ? old->text(QStringLiteral("nom")) : QString();
        const double oldMontant =
            old ? core::readNumber(old->value(QStringLiteral("montant"))).value_or(0) : 0;
        // Only the difference is recorded, as the first amount has its own movement: with a sign
        // of 1, changing 100 to 80 records -20, and changing only the note passes 0.
        tx.recordCashMovement(QLatin1String(party.ledgerKind),
                              core::joinNote(name, core::cleanLineText(note)) +
                                  QStringLiteral(" (modification)"),
                              party.cashSign * (montant - oldMontant));
    });
}

core::OperationResult deleteAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                           qint64 paymentId)
{
    return writePayment(db, "vers_ok_supprime", [&](core::SqlRunner &tx) {
        // The name, note and amount must be read first, since the ledger row needs them and the
        // delete removes them.
        const auto old = readAccountPayment(tx, party, paymentId);
        if (tx.executeSql(partySql(party, kPaymentDeleteSql), {{QStringLiteral("id"), paymentId}})
                .changes == 0) {
            paymentGone();
        }
        const QString name = old ? old->text(QStringLiteral("nom")) : QString();
        const auto oldNote = old ? old->value(QStringLiteral("note")) : std::nullopt;
        const double oldMontant =
            old ? core::readNumber(old->value(QStringLiteral("montant"))).value_or(0) : 0;
        // Reverses the whole amount as it last stood: after 100 was changed to 80, the movements
        // are 100, -20 and now -80, which add up to 0.
        tx.recordCashMovement(QLatin1String(party.ledgerKind),
                              core::joinNote(name, oldNote) + QStringLiteral(" (suppression)"),
                              -party.cashSign * oldMontant);
    });
}

} // namespace accounts
