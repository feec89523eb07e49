#pragma once

#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace accounts {

// Where the account of one kind of party lives, and how its payments move the till. A client and a
// supplier keep their accounts the same way (vouchers with an amount paid on them, separate
// payments, a balance walked back from today's), so their statements and payments are one piece of
// code over two descriptions. The words are table and column names, never user text.
struct PartyAccount
{
    const char *partyTable;     // "clients"
    const char *partyAlias;     // "cl"
    const char *partyKey;       // "id_client": the party's id in its vouchers and its payments
    const char *voucherTable;   // "ventes"
    const char *voucherAlias;   // "v"
    const char *voucherFlag;    // "vente": the statement's first column, 1 for a voucher row
    const char *lineTable;      // "ventes_details"
    const char *lineAlias;      // "vd2"
    const char *lineVoucherKey; // "id_vente"
    const char *linePrice;      // "prix_vente": the price a voucher's total is counted at
    const char *paymentTable;   // "versements"
    const char *paymentAlias;   // "ve"
    const char *ledgerKind;     // "versement_client"
    // +1 when a payment brings cash into the till (a client paying), -1 when it takes cash out
    // (the shop paying a supplier).
    int cashSign;
};

// One row of an account statement: a voucher or a separate payment.
struct AccountLine
{
    bool isVoucher = false; // a sale for a client, a purchase for a supplier; else a payment
    qint64 id = 0;
    QString date;      // the stored text, "" when null
    QString label;     // the voucher number, or the payment's note ("" without one)
    double amount = 0; // the voucher's total, or the payment's amount
    double paid = 0;   // what was paid on the voucher; 0 for a payment
    double balanceAfter = 0;
};

// "vers_err_montant" unless the text reads as an amount above zero (in cents), else none.
std::optional<QString> validatePaymentAmount(const QString &amountText);

// The party's vouchers and payments, newest first (at one date the payment before the voucher,
// then the higher id first), each with the balance just after it, walked back from the current
// balance the caller gives. Throws DatabaseError.
std::vector<AccountLine> accountStatement(core::SqlRunner &db, const PartyAccount &party,
                                          qint64 partyId, double currentBalance);
// The statement accountStatement runs for this party.
QString accountStatementSql(const PartyAccount &party);

// The payment's stored amount, note and party name ("montant", "note", "nom"), or none. Run inside
// the transaction of the change. Throws DatabaseError.
std::optional<core::TextRow> readAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                                qint64 paymentId);

// Each writes the payment and its cash-ledger row in one transaction, or nothing: a refused amount
// gives "vers_err_montant", a database failure or a payment that is gone "users_err_db".
core::OperationResult addAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                        qint64 partyId, const QString &amountText,
                                        const QString &note);
core::OperationResult updateAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                           qint64 paymentId, const QString &amountText,
                                           const QString &note);
core::OperationResult deleteAccountPayment(core::SqlRunner &db, const PartyAccount &party,
                                           qint64 paymentId);

} // namespace accounts
