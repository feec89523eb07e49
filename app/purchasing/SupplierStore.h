#pragma once

#include "accounts/PartyAccount.h"
#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchasing {

// The suppliers' accounts: purchases at their purchase price, payments to a supplier taking cash
// out of the till.
extern const accounts::PartyAccount kSupplierAccount;

// One supplier with its purchases and what the shop owes it, computed from its purchase lines,
// what was paid on those purchases and its separate payments (never stored; no initial balance).
struct SupplierSummary
{
    qint64 id = 0;
    QString nom{};
    QString telephone{};
    QString adresse{};
    qint64 purchaseCount = 0;
    double purchaseTotal = 0; // its purchase lines at their purchase price
    double balance = 0;       // above zero the shop owes the supplier, below the supplier owes it
};

// The supplier form's texts exactly as typed; only validateSupplierForm judges them.
struct SupplierFormData
{
    QString nom{};
    QString telephone{};
    QString adresse{};
};

using SupplierStatementLine = accounts::AccountLine;

// Every supplier with its purchase count, purchase total and balance, by name ignoring case.
// Throws DatabaseError.
std::vector<SupplierSummary> listSuppliersWithBalance(core::SqlRunner &db);
// The statement listSuppliersWithBalance runs.
const QString &listSuppliersStatement();
// What the shop owes the supplier now; 0 for an unknown supplier. Throws DatabaseError.
double supplierBalance(core::SqlRunner &db, qint64 id);
// The statement supplierBalance runs (":id").
const QString &supplierBalanceStatement();

// The key of the form's first error ("four_err_nom", "cli_err_telephone"), or none.
std::optional<QString> validateSupplierForm(const SupplierFormData &form);
// Creates (id 0) or changes a supplier after validating the form; the texts are stored trimmed.
core::OperationResult saveSupplier(core::SqlRunner &db, qint64 id, const SupplierFormData &form);
// Refused while the supplier has purchases ("four_err_achats"), then while its balance is not
// settled in cents ("four_err_credit"); removes its payments with it (their ledger rows stay).
// Its supplier orders stay, without a supplier name.
core::OperationResult deleteSupplier(core::SqlRunner &db, qint64 id);
// The statements of the deletion, run inside its transaction: the supplier's payments, then the
// supplier itself, whose result is answered (no changed row: it was already gone).
core::SqlResult deleteSupplierTransaction(core::SqlRunner &tx, qint64 id);

// The supplier's purchases and payments, newest first, with the balance after each. Throws.
std::vector<SupplierStatementLine> supplierStatement(core::SqlRunner &db, qint64 supplierId,
                                                     double currentBalance);
std::optional<core::TextRow> readSupplierPayment(core::SqlRunner &db, qint64 paymentId);
// Each writes the payment and its "versement_fournisseur" ledger row (minus what leaves the till)
// in one transaction.
core::OperationResult addSupplierPayment(core::SqlRunner &db, qint64 supplierId,
                                         const QString &amountText, const QString &note);
core::OperationResult updateSupplierPayment(core::SqlRunner &db, qint64 paymentId,
                                            const QString &amountText, const QString &note);
core::OperationResult deleteSupplierPayment(core::SqlRunner &db, qint64 paymentId);

} // namespace purchasing
