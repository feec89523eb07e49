/*
 * Reads and writes the suppliers and works out what the shop owes them. The balance is one SQL
 * expression put into both the list and the single reading, so the two cannot disagree. Saving and
 * deleting answer a message key instead of a value, after checks that run before any write.
 * Statements and payments go to the shared accounts code, with kSupplierAccount telling it which
 * tables and columns to use.
 */
#include "purchasing/SupplierStore.h"

#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"

namespace purchasing {

// These names must match the database's tables and columns. The cash sign is negative because
// paying a supplier empties the till: a payment of 50 counts as -50 there.
const accounts::PartyAccount kSupplierAccount{
    .partyTable = "fournisseurs",
    .partyAlias = "f",
    .partyKey = "id_fournisseur",
    .voucherTable = "achats",
    .voucherAlias = "a",
    .voucherFlag = "achat",
    .lineTable = "achats_details",
    .lineAlias = "ad3",
    .lineVoucherKey = "id_achat",
    .linePrice = "prix_achat",
    .paymentTable = "versements_fournisseurs",
    .paymentAlias = "vf",
    .ledgerKind = "versement_fournisseur",
    .cashSign = -1,
};

namespace {

// What the shop owes supplier f: its purchase lines at their purchase price, minus what was paid
// on those purchases, minus its separate payments.
constexpr auto kSupplierBalanceSql =
    "COALESCE((SELECT SUM(ad6.prix_achat * ad6.quantite) FROM achats a6 JOIN achats_details ad6 "
    "ON ad6.id_achat = a6.id WHERE a6.id_fournisseur = f.id), 0) - COALESCE((SELECT "
    "SUM(a7.versement) FROM achats a7 WHERE a7.id_fournisseur = f.id), 0) - COALESCE((SELECT "
    "SUM(vf.montant) FROM versements_fournisseurs vf WHERE vf.id_fournisseur = f.id), 0)";
// Count and total are subqueries of their own, not joins, so that a purchase with three lines
// still counts once. The inner COALESCE makes a purchase without lines worth 0.
constexpr auto kListSuppliersSql =
    "SELECT f.*, (SELECT COUNT(*) FROM achats a WHERE a.id_fournisseur = f.id) AS nb, (SELECT "
    "COALESCE(SUM(COALESCE((SELECT SUM(ad3.prix_achat * ad3.quantite) FROM achats_details ad3 "
    "WHERE ad3.id_achat = a.id), 0)), 0) FROM achats a WHERE a.id_fournisseur = f.id) AS total, "
    "{balance} AS credit FROM fournisseurs f ORDER BY f.nom COLLATE NOCASE ASC";
// The table must be called f here as in the list, because the balance expression refers to f.id.
constexpr auto kOneBalanceSql = "SELECT {balance} AS credit FROM fournisseurs f WHERE f.id = :id";

// A statement with the balance expression in place of "{balance}".
QString withBalance(const char *statement)
{
    // Example of the balance: purchase lines worth 300, 100 paid on the purchases and 50 paid
    // separately leave 300 - 100 - 50 = 150 owed to the supplier.
    return core::sqlText(statement).replace(QLatin1String("{balance}"),
                                            core::sqlText(kSupplierBalanceSql));
}

constexpr auto kUpdateSupplierSql =
    "UPDATE fournisseurs SET nom = :nom, telephone = :telephone, adresse = :adresse WHERE id = :id";
constexpr auto kInsertSupplierSql =
    "INSERT INTO fournisseurs (nom, telephone, adresse) VALUES (:nom, :telephone, :adresse)";
constexpr auto kCountPurchasesSql = "SELECT COUNT(*) FROM achats WHERE id_fournisseur = :id";
constexpr auto kDeletePaymentsSql =
    "DELETE FROM versements_fournisseurs WHERE id_fournisseur = :id";
constexpr auto kDeleteSupplierSql = "DELETE FROM fournisseurs WHERE id = :id";

core::SqlParams idParam(qint64 id)
{
    return {{QStringLiteral("id"), id}};
}

} // namespace

const QString &listSuppliersStatement()
{
    // Built at the first call and kept; the language makes that first call safe even from two
    // threads at once.
    static const QString sql = withBalance(kListSuppliersSql);
    return sql;
}

std::vector<SupplierSummary> listSuppliersWithBalance(core::SqlRunner &db)
{
    core::RowReader rows(db, listSuppliersStatement());
    // Columns are looked up by name once, before the loop, so the order of the columns in f.* does
    // not matter.
    const int id = rows.column("id");
    const int nom = rows.column("nom");
    const int telephone = rows.column("telephone");
    const int adresse = rows.column("adresse");
    const int nb = rows.column("nb");
    const int total = rows.column("total");
    const int credit = rows.column("credit");
    std::vector<SupplierSummary> suppliers;
    while (rows.next()) {
        // A NULL text is read as an empty one and a NULL number as 0.
        suppliers.push_back({.id = rows.id(id),
                             .nom = rows.text(nom).value_or(QString()),
                             .telephone = rows.text(telephone).value_or(QString()),
                             .adresse = rows.text(adresse).value_or(QString()),
                             .purchaseCount = rows.integer(nb).value_or(0),
                             .purchaseTotal = rows.number(total).value_or(0),
                             .balance = rows.number(credit).value_or(0)});
    }
    return suppliers;
}

const QString &supplierBalanceStatement()
{
    static const QString sql = withBalance(kOneBalanceSql);
    return sql;
}

double supplierBalance(core::SqlRunner &db, qint64 id)
{
    // An unknown id yields no row, hence no number, hence 0. A caller cannot tell that from a
    // settled account.
    return core::readNumber(db.queryScalar(supplierBalanceStatement(), idParam(id))).value_or(0);
}

std::optional<QString> validateSupplierForm(const SupplierFormData &form)
{
    // A name of blanks only counts as missing. The name is judged before the telephone, and only
    // the first error is answered.
    if (form.nom.trimmed().isEmpty()) {
        return QStringLiteral("four_err_nom");
    }
    if (!core::isValidTelephone(form.telephone)) {
        return QStringLiteral("cli_err_telephone");
    }
    return std::nullopt;
}

core::OperationResult saveSupplier(core::SqlRunner &db, qint64 id, const SupplierFormData &form)
{
    // The form is judged again here whatever the dialog did, so no caller can store a supplier
    // without a name.
    if (const auto error = validateSupplierForm(form)) {
        return core::OperationResult{false, *error};
    }
    return core::answerDatabaseFailure("users_err_db", [&] {
        // Empty texts stay empty texts, never NULL.
        core::SqlParams params{{QStringLiteral("nom"), form.nom.trimmed()},
                               {QStringLiteral("telephone"), form.telephone.trimmed()},
                               {QStringLiteral("adresse"), form.adresse.trimmed()}};
        // 0 is the id of a supplier not stored yet.
        if (id == 0) {
            db.executeSql(core::sqlText(kInsertSupplierSql), params);
            return core::OperationResult::of(true, "four_ok_ajoute");
        }
        // Added only now, since the insert statement has no ":id" to bind.
        params.insert(QStringLiteral("id"), id);
        // SQLite counts a matched row as changed even when its values stay the same, so 0 means
        // that the supplier no longer exists, not that nothing was edited.
        if (db.executeSql(core::sqlText(kUpdateSupplierSql), params).changes == 0) {
            return core::OperationResult::of(false, "four_err_introuvable");
        }
        return core::OperationResult::of(true, "four_ok_modifie");
    });
}

core::SqlResult deleteSupplierTransaction(core::SqlRunner &tx, qint64 id)
{
    // The number of payments removed is dropped: a supplier without payments is a normal case.
    tx.executeSql(core::sqlText(kDeletePaymentsSql), idParam(id));
    return tx.executeSql(core::sqlText(kDeleteSupplierSql), idParam(id));
}

core::OperationResult deleteSupplier(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        const auto purchases =
            core::readInteger(db.queryScalar(core::sqlText(kCountPurchasesSql), idParam(id)));
        // Past this test the supplier has no purchases, so its balance is just minus its separate
        // payments. A single payment of 50 gives -50 and is refused below, while payments that add
        // up to zero let the deletion through.
        if (purchases.value_or(0) > 0) {
            return core::OperationResult::of(false, "four_err_achats");
        }
        // In cents: payments that settle each other in decimals may leave 5.5e-17, which is zero.
        if (core::moneySign(supplierBalance(db, id)) != 0) {
            return core::OperationResult::of(false, "four_err_credit");
        }
        // Its payments go without ledger rows: the cash they took stays in the till's history.
        const core::SqlResult deleted = core::runInTransaction(
            db, [id](core::SqlRunner &tx) { return deleteSupplierTransaction(tx, id); });
        // No changed row means that the supplier was already gone when the transaction ran.
        return deleted.changes > 0 ? core::OperationResult::of(true, "four_ok_supprime")
                                   : core::OperationResult::of(false, "four_err_introuvable");
    });
}

// The balance is the caller's: it is passed on as given and not read again here, so it should be a
// recent one.
std::vector<SupplierStatementLine> supplierStatement(core::SqlRunner &db, qint64 supplierId,
                                                     double currentBalance)
{
    return accounts::accountStatement(db, kSupplierAccount, supplierId, currentBalance);
}

std::optional<core::TextRow> readSupplierPayment(core::SqlRunner &db, qint64 paymentId)
{
    return accounts::readAccountPayment(db, kSupplierAccount, paymentId);
}

// The amount goes on as typed; nothing is judged on this side.
core::OperationResult addSupplierPayment(core::SqlRunner &db, qint64 supplierId,
                                         const QString &amountText, const QString &note)
{
    return accounts::addAccountPayment(db, kSupplierAccount, supplierId, amountText, note);
}

// The payment's own id is enough to find it, so no supplier is passed, here or for a deletion.
core::OperationResult updateSupplierPayment(core::SqlRunner &db, qint64 paymentId,
                                            const QString &amountText, const QString &note)
{
    return accounts::updateAccountPayment(db, kSupplierAccount, paymentId, amountText, note);
}

core::OperationResult deleteSupplierPayment(core::SqlRunner &db, qint64 paymentId)
{
    return accounts::deleteAccountPayment(db, kSupplierAccount, paymentId);
}

} // namespace purchasing
