/*
 * Reads purchases from the database and saves or deletes them together with their lines, stock
 * check and cash movement. savePurchase and deletePurchase run their work in one transaction and
 * turn refusals into message keys; the reading functions let database errors through. An edit or
 * deletion notes the stock of the products concerned, changes the rows, then compares, so that
 * order must be kept. Refusals inside a transaction are exceptions, because only leaving that way
 * undoes what was already written.
 */
#include "purchasing/PurchaseStore.h"

#include "catalogue/ProductStore.h"
#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"
#include "purchasing/SupplierOrderStore.h"
#include "vouchers/VoucherLine.h"

#include <QStringList>

#include <algorithm>

namespace purchasing {

namespace {

// The lowest price a product was ever bought at, whatever the purchase; its catalogue price when it
// was never bought.
constexpr auto kBestPriceColumn =
    "COALESCE((SELECT MIN(ad2.prix_achat) FROM achats_details ad2 WHERE ad2.id_produit = p.id), "
    "p.prix_achat) AS meilleur";

// Built on the first call and then kept, so the returned reference stays valid. The table must
// keep the alias p, which kBestPriceColumn refers to.
const QString &productsSql()
{
    static const QString sql = QStringLiteral("SELECT p.id, p.code, p.nom, p.unite, ") +
                               catalogue::stockExpression + QStringLiteral(" AS stock, ") +
                               QLatin1String(kBestPriceColumn) +
                               QStringLiteral(" FROM produits p ORDER BY p.nom COLLATE NOCASE ASC");
    return sql;
}

// Gives the product columns the same names as productsSql, so ProductColumns can read both. The
// plain JOIN drops lines whose product is gone, and ordering by ad.id returns the lines in the
// order of their ids.
const QString &detailLinesSql()
{
    static const QString sql =
        QStringLiteral("SELECT ad.prix_achat, ad.quantite, p.id, p.code, p.nom, p.unite, ") +
        catalogue::stockExpression + QStringLiteral(" AS stock, ") +
        QLatin1String(kBestPriceColumn) +
        QStringLiteral(" FROM achats_details ad JOIN produits p ON p.id = ad.id_produit "
                       "WHERE ad.id_achat = :id ORDER BY ad.id");
    return sql;
}

// The LEFT JOIN keeps a purchase whose supplier is gone; its "fournisseur" is then null.
constexpr auto kDetailSql = "SELECT a.*, f.nom AS fournisseur FROM achats a LEFT JOIN fournisseurs "
                            "f ON f.id = a.id_fournisseur WHERE a.id = :id";
// Total and line count come from subqueries, so a purchase without lines is still listed, with 0
// for both. Comparing just the first ten characters of the date keeps purchases of the last day in
// the period even when a time follows the day. The id settles the order of equal dates.
constexpr auto kListSql =
    "SELECT a.id, a.num, a.`date`, f.nom AS fournisseur, "
    "COALESCE((SELECT SUM(ad3.prix_achat * ad3.quantite) FROM achats_details ad3 "
    "WHERE ad3.id_achat = a.id), 0) AS total, "
    "(SELECT COUNT(*) FROM achats_details ad4 WHERE ad4.id_achat = a.id) AS nb, a.versement "
    "FROM achats a LEFT JOIN fournisseurs f ON f.id = a.id_fournisseur "
    "WHERE (:du IS NULL OR substr(a.`date`, 1, 10) >= :du) "
    "AND (:au IS NULL OR substr(a.`date`, 1, 10) <= :au) "
    "ORDER BY a.`date` DESC, a.id DESC";
// An empty table gives 0 + 1 = 1; a highest id of 41 gives 42.
constexpr auto kNextIdSql = "SELECT COALESCE(MAX(id), 0) + 1 FROM achats";
// The purchase being edited is left out, or keeping its own number would be refused as a
// duplicate.
constexpr auto kNumberUsedSql = "SELECT COUNT(*) FROM achats WHERE num = :num AND id <> :id";
constexpr auto kInsertSql = "INSERT INTO achats (num, `date`, id_fournisseur, versement) VALUES "
                            "(:num, :date, :f, :ve)";
constexpr auto kLineProductsSql = "SELECT id_produit FROM achats_details WHERE id_achat = :id";
constexpr auto kStoredPaymentSql = "SELECT versement FROM achats WHERE id = :id";
constexpr auto kUpdateSql = "UPDATE achats SET num = :num, `date` = :date, id_fournisseur = :f, "
                            "versement = :ve WHERE id = :id";
constexpr auto kDeleteLinesSql = "DELETE FROM achats_details WHERE id_achat = :id";
constexpr auto kInsertLineSql = "INSERT INTO achats_details (id_achat, id_produit, prix_achat, "
                                "quantite) VALUES (:a, :p, :prix, :q)";
constexpr auto kStoredNumberSql = "SELECT num, versement FROM achats WHERE id = :id";
constexpr auto kDeleteSql = "DELETE FROM achats WHERE id = :id";
constexpr auto kProductNameSql = "SELECT nom FROM produits WHERE id = :id";
constexpr auto kOrderExistsSql = "SELECT COUNT(*) FROM commandes WHERE id = :id";

// Sums of decimal quantities leave remainders such as -5.5e-17 where the stock is exactly 0.
constexpr double kStockTolerance = 1e-9;

// A refusal that ends a purchase's transaction with one of the fixed keys.
struct Refusal
{
    // Not owned: it must point to text that outlives the exception, such as the string literals
    // used here.
    const char *key;
};

// Missing or unreadable text counts as 0.
double number(const std::optional<QString> &text)
{
    return core::readNumber(text).value_or(0);
}

// The columns of a product as the voucher offers it, in a statement that reads them.
class ProductColumns
{
public:
    // Looks the columns up by name once, so that read can use their positions for each row. The
    // statement must provide all six names.
    explicit ProductColumns(const core::RowReader &rows)
        : m_id(rows.column("id")), m_code(rows.column("code")), m_nom(rows.column("nom")),
          m_unite(rows.column("unite")), m_stock(rows.column("stock")),
          m_meilleur(rows.column("meilleur"))
    {}

    PurchaseProduct read(const core::RowReader &rows)
    {
        return {rows.id(m_id),
                rows.text(m_code).value_or(QString()),
                rows.text(m_nom).value_or(QString()),
                rows.sharedText(m_unite, m_units).value_or(QString()),
                catalogue::roundStock(rows.number(m_stock).value_or(0)),
                rows.number(m_meilleur).value_or(0)};
    }

private:
    int m_id, m_code, m_nom, m_unite, m_stock, m_meilleur;
    // One holder for the whole read, handed to sharedText with each unit; this is why read cannot
    // be const.
    core::RowReader::SharedTexts m_units;
};

// Keeps the order of first appearance: 7, 3, 7 becomes 7, 3. A purchase may have several lines for
// one product, whose stock needs checking once.
void addOnce(std::vector<qint64> &ids, qint64 id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

// Adds the products of the stored lines of a purchase.
void addLineProducts(core::SqlRunner &db, qint64 id, std::vector<qint64> &ids)
{
    // Reads the stored lines, so it has to run before they are deleted.
    core::RowReader rows(db, core::sqlText(kLineProductsSql), {{QStringLiteral("id"), id}});
    while (rows.next()) {
        addOnce(ids, rows.id(0));
    }
}

// Writes a new or edited purchase and returns its id; the caller must run it inside a transaction.
// An edit replaces all lines instead of matching old with new ones. Any exception on the way, from
// the stock check or from the order being received, must undo the voucher, its lines and the cash
// movement together.
qint64 savePurchaseTransaction(core::SqlRunner &tx, const PurchaseDraft &draft, const QString &num)
{
    std::vector<qint64> productIds;
    for (const PurchaseLineValues &line : draft.lines) {
        addOnce(productIds, line.productId);
    }
    const core::SqlParams voucher{{QStringLiteral("num"), num},
                                  {QStringLiteral("date"), draft.date},
                                  {QStringLiteral("f"), draft.supplierId},
                                  {QStringLiteral("ve"), draft.payment}};
    qint64 id = 0;
    // Stays empty for a new purchase, which has no earlier stock to compare with.
    StockMap before;
    if (!draft.id) {
        id = tx.executeSql(core::sqlText(kInsertSql), voucher).lastInsertId;
        // Money paid leaves the cash: a payment of 150 is recorded as -150.
        tx.recordCashMovement(QStringLiteral("achat"), num, -draft.payment);
    } else {
        id = *draft.id;
        const core::SqlParams byId{{QStringLiteral("id"), id}};
        // Products taken off the voucher lose stock too: the guard covers them.
        addLineProducts(tx, id, productIds);
        // Taken before the lines change, for the union of the products in the draft and in the
        // stored lines.
        before = stockOf(tx, productIds);
        // Read before the update overwrites it; the cash movement below needs the old amount.
        const double storedPayment = number(tx.queryScalar(core::sqlText(kStoredPaymentSql), byId));
        core::SqlParams update = voucher;
        update.insert(QStringLiteral("id"), id);
        // A voucher deleted meanwhile must not come back as lines without their voucher.
        if (tx.executeSql(core::sqlText(kUpdateSql), update).changes == 0) {
            throw core::DatabaseError(QStringLiteral("introuvable"));
        }
        tx.executeSql(core::sqlText(kDeleteLinesSql), byId);
        // Records just the difference: raising a payment from 100 to 150 gives -50, lowering it to
        // 80 gives +20.
        tx.recordCashMovement(QStringLiteral("achat"), num + QStringLiteral(" (modification)"),
                              storedPayment - draft.payment);
    }
    for (const PurchaseLineValues &line : draft.lines) {
        tx.executeSql(core::sqlText(kInsertLineSql), {{QStringLiteral("a"), id},
                                                      {QStringLiteral("p"), line.productId},
                                                      {QStringLiteral("prix"), line.price},
                                                      {QStringLiteral("q"), line.quantity}});
    }
    // A new purchase only adds stock.
    if (draft.id) {
        checkStockNotWorse(tx, before);
    }
    // Comes after the voucher is written because the order is marked with the purchase's id.
    if (draft.receivedOrderId && !markOrderReceived(tx, *draft.receivedOrderId, id)) {
        // Finds out why the order could not be marked: if it still exists the answer is
        // "cmd_deja_recue", otherwise "cmd_err_introuvable". Throwing, not returning, takes back
        // the purchase written above.
        const auto exists = tx.queryScalar(core::sqlText(kOrderExistsSql),
                                           {{QStringLiteral("id"), *draft.receivedOrderId}});
        throw Refusal{core::readInteger(exists).value_or(0) > 0 ? "cmd_deja_recue"
                                                                : "cmd_err_introuvable"};
    }
    return id;
}

// Removes a purchase with its lines, checks the stock and records the payment as coming back.
// Products, stock, number and payment are all read first, as the rows that hold them are gone
// afterwards.
void deletePurchaseTransaction(core::SqlRunner &tx, qint64 id)
{
    const core::SqlParams byId{{QStringLiteral("id"), id}};
    std::vector<qint64> productIds;
    addLineProducts(tx, id, productIds);
    const StockMap before = stockOf(tx, productIds);
    const auto stored = tx.queryFirstRow(core::sqlText(kStoredNumberSql), byId);
    tx.executeSql(core::sqlText(kDeleteLinesSql), byId);
    // By now the lines are already deleted; when no voucher goes with them, the exception undoes
    // that too.
    if (tx.executeSql(core::sqlText(kDeleteSql), byId).changes == 0) {
        throw core::DatabaseError(QStringLiteral("introuvable"));
    }
    // Runs on the transaction's own runner, so it sees the stock without the deleted lines.
    checkStockNotWorse(tx, before);
    const QString num = stored ? stored->text(QStringLiteral("num")) : QString();
    const double payment = stored ? number(stored->value(QStringLiteral("versement"))) : 0;
    // The opposite sign of a new purchase: a payment of 150 comes back as +150.
    tx.recordCashMovement(QStringLiteral("achat"), num + QStringLiteral(" (suppression)"), payment);
}

} // namespace

const QString &productsForPurchaseStatement()
{
    return productsSql();
}

std::vector<PurchaseProduct> productsForPurchase(core::SqlRunner &db)
{
    core::RowReader rows(db, productsSql());
    ProductColumns columns(rows);
    std::vector<PurchaseProduct> products;
    // Just a size hint; the list follows the rows actually read.
    products.reserve(catalogue::productCount(db));
    while (rows.next()) {
        products.push_back(columns.read(rows));
    }
    return products;
}

// With a highest id of 41 the number is BA000042. It is a proposal and reserves nothing:
// savePurchase checks the number again.
QString nextPurchaseNumber(core::SqlRunner &db)
{
    return core::voucherNumber(
        "BA", core::readInteger(db.queryScalar(core::sqlText(kNextIdSql))).value_or(1));
}

// Searches the full list of orders for the id. The match can be moved out because the list is
// local. The header only declares SupplierOrder, so callers that use the result need
// SupplierOrderStore.h.
std::optional<SupplierOrder> findSupplierOrder(core::SqlRunner &db, qint64 orderId)
{
    std::vector<SupplierOrder> orders = listSupplierOrders(db);
    const auto found = std::find_if(orders.begin(), orders.end(), [&](const SupplierOrder &order) {
        return order.id == orderId;
    });
    if (found == orders.end()) {
        return std::nullopt;
    }
    return std::move(*found);
}

std::optional<PurchaseDetail> loadPurchaseDetail(core::SqlRunner &db, qint64 id)
{
    const core::SqlParams byId{{QStringLiteral("id"), id}};
    const auto voucher = db.queryFirstRow(core::sqlText(kDetailSql), byId);
    if (!voucher) {
        return std::nullopt;
    }
    PurchaseDetail detail;
    detail.id = id;
    detail.num = voucher->text(QStringLiteral("num"));
    detail.date = voucher->text(QStringLiteral("date"));
    // The id stored in the purchase itself, kept even when the supplier row no longer exists.
    detail.supplierId =
        core::readInteger(voucher->value(QStringLiteral("id_fournisseur"))).value_or(0);
    detail.supplierName = voucher->text(QStringLiteral("fournisseur"));
    detail.versement = number(voucher->value(QStringLiteral("versement")));
    core::RowReader rows(db, detailLinesSql(), byId);
    ProductColumns columns(rows);
    const int price = rows.column("prix_achat");
    const int quantity = rows.column("quantite");
    while (rows.next()) {
        detail.lines.push_back({columns.read(rows), rows.number(price).value_or(0),
                                rows.number(quantity).value_or(0)});
    }
    return detail;
}

// Refuses non-finite numbers before touching the database, then a number already in use, then runs
// the transaction. StockShortage and Refusal become their own keys here, while a DatabaseError
// leaves the lambda for answerDatabaseFailure.
PurchaseOutcome savePurchase(core::SqlRunner &db, const PurchaseDraft &draft)
{
    PurchaseOutcome outcome;
    if (const auto key =
            vouchers::nonFiniteValueKey(draft.lines, "achat_err_prix", draft.payment)) {
        outcome.result = core::OperationResult{false, *key};
        return outcome;
    }
    // The cleaned number serves both the duplicate check and the stored row; checking the typed
    // text could miss a match.
    const QString num = core::cleanLineText(draft.num);
    outcome.result = core::answerDatabaseFailure("users_err_db", [&] {
        // Checked before the transaction and not again inside it.
        const auto used = db.queryScalar(
            core::sqlText(kNumberUsedSql),
            {{QStringLiteral("num"), num}, {QStringLiteral("id"), draft.id.value_or(0)}});
        if (core::readInteger(used).value_or(0) > 0) {
            return core::OperationResult::of(false, "achat_err_num_existe");
        }
        try {
            // The id is set only once the transaction has succeeded, so a refused save leaves it
            // empty. The handlers stand outside runInTransaction so that the exception passes
            // through it first and rolls the work back.
            outcome.id = core::runInTransaction(
                db, [&](core::SqlRunner &tx) { return savePurchaseTransaction(tx, draft, num); });
        } catch (const StockShortage &shortage) {
            outcome.productName = shortage.productName();
            return core::OperationResult::of(false, "achat_err_stock");
        } catch (const Refusal &refusal) {
            return core::OperationResult::of(false, refusal.key);
        }
        return core::OperationResult::of(true, draft.id ? "achat_ok_modifie" : "achat_ok_ajoute");
    });
    return outcome;
}

// Deletes in one transaction and maps a stock refusal to the key meant for deletions, along with
// the product's name. The outcome's id is never set.
PurchaseOutcome deletePurchase(core::SqlRunner &db, qint64 id)
{
    PurchaseOutcome outcome;
    outcome.result = core::answerDatabaseFailure("users_err_db", [&] {
        try {
            core::runInTransaction(db,
                                   [&](core::SqlRunner &tx) { deletePurchaseTransaction(tx, id); });
        } catch (const StockShortage &shortage) {
            outcome.productName = shortage.productName();
            return core::OperationResult::of(false, "achat_err_stock_suppr");
        }
        return core::OperationResult::of(true, "achat_ok_supprime");
    });
    return outcome;
}

// Shared by listPurchases and the history screen's readPurchases: a change to its parameters or
// column names must be followed in both.
const QString &listPurchasesStatement()
{
    static const QString sql = core::sqlText(kListSql);
    return sql;
}

std::vector<PurchaseSummary> listPurchases(core::SqlRunner &db, const std::optional<QString> &du,
                                           const std::optional<QString> &au)
{
    // An absent day is bound as null, which leaves that side of the period open.
    core::RowReader rows(db, listPurchasesStatement(),
                         {{QStringLiteral("du"), du ? *du : QVariant()},
                          {QStringLiteral("au"), au ? *au : QVariant()}});
    const int id = rows.column("id");
    const int num = rows.column("num");
    const int date = rows.column("date");
    const int supplier = rows.column("fournisseur");
    const int lineCount = rows.column("nb");
    const int total = rows.column("total");
    const int versement = rows.column("versement");
    core::RowReader::SharedTexts suppliers;
    std::vector<PurchaseSummary> purchases;
    while (rows.next()) {
        PurchaseSummary summary;
        summary.id = rows.id(id);
        summary.num = rows.text(num).value_or(QString());
        summary.date = rows.text(date).value_or(QString());
        // A null supplier falls back to the "-" that PurchaseSummary starts with.
        summary.supplierName = rows.sharedText(supplier, suppliers).value_or(summary.supplierName);
        summary.lineCount = rows.integer(lineCount).value_or(0);
        summary.total = rows.number(total).value_or(0);
        summary.versement = rows.number(versement).value_or(0);
        purchases.push_back(std::move(summary));
    }
    return purchases;
}

StockMap stockOf(core::SqlRunner &db, const std::vector<qint64> &ids)
{
    // Without ids the list would be written as "IN ()", so no statement is run.
    if (ids.empty()) {
        return {};
    }
    // Ids are whole numbers written by us, never user text: the list is safe to write out.
    QStringList written;
    written.reserve(static_cast<qsizetype>(ids.size()));
    for (const qint64 id : ids) {
        written.append(QString::number(id));
    }
    // Ids 3 and 8 give "IN (3,8)". A product that no longer exists yields no entry, and no order
    // is set, so look entries up by id, not by position.
    const QString sql = QStringLiteral("SELECT p.id, ") + catalogue::stockExpression +
                        QStringLiteral(" AS stock FROM produits p WHERE p.id IN (") +
                        written.join(QLatin1Char(',')) + QLatin1Char(')');
    core::RowReader rows(db, sql);
    StockMap stocks;
    while (rows.next()) {
        stocks.emplace_back(rows.id(0), rows.number(1).value_or(0));
    }
    return stocks;
}

// Reads the present stock of the products in before and stops at the first one that became worse.
// Call it after the changes, on the same transaction's runner, or it compares the old stock with
// itself.
void checkStockNotWorse(core::SqlRunner &db, const StockMap &before)
{
    std::vector<qint64> ids;
    ids.reserve(before.size());
    for (const auto &[id, stock] : before) {
        ids.push_back(id);
    }
    for (const auto &[id, after] : stockOf(db, ids)) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [id = id](const auto &entry) { return entry.first == id; });
        const double previous = was == before.end() ? 0 : was->second;
        // Both conditions must hold: 5 to -2 is refused, while -4 to -2 passes, so a product
        // already below zero does not block an edit that improves it or leaves it alone. A
        // remainder of -5.5e-17 counts as 0.
        if (after < -kStockTolerance && after < previous - kStockTolerance) {
            const auto name =
                db.queryScalar(core::sqlText(kProductNameSql), {{QStringLiteral("id"), id}});
            throw StockShortage(name.value_or(QString()));
        }
    }
}

} // namespace purchasing
