#include "purchasing/PurchaseStore.h"

#include "catalogue/ProductStore.h"
#include "catalogue/StoredValues.h"
#include "purchasing/SupplierOrderStore.h"
#include "purchasing/VoucherNumber.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace purchasing {

namespace {

// The lowest price a product was ever bought at, whatever the purchase; its catalogue price when it
// was never bought.
constexpr auto kBestPriceColumn =
    "COALESCE((SELECT MIN(ad2.prix_achat) FROM achats_details ad2 WHERE ad2.id_produit = p.id), "
    "p.prix_achat) AS meilleur";

const QString &productsSql()
{
    static const QString sql = QStringLiteral("SELECT p.id, p.code, p.nom, p.unite, ") +
                               catalogue::stockExpression + QStringLiteral(" AS stock, ") +
                               QLatin1String(kBestPriceColumn) +
                               QStringLiteral(" FROM produits p ORDER BY p.nom COLLATE NOCASE ASC");
    return sql;
}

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

constexpr auto kDetailSql = "SELECT a.*, f.nom AS fournisseur FROM achats a LEFT JOIN fournisseurs "
                            "f ON f.id = a.id_fournisseur WHERE a.id = :id";
constexpr auto kListSql =
    "SELECT a.id, a.num, a.`date`, f.nom AS fournisseur, "
    "COALESCE((SELECT SUM(ad3.prix_achat * ad3.quantite) FROM achats_details ad3 "
    "WHERE ad3.id_achat = a.id), 0) AS total, "
    "(SELECT COUNT(*) FROM achats_details ad4 WHERE ad4.id_achat = a.id) AS nb, a.versement "
    "FROM achats a LEFT JOIN fournisseurs f ON f.id = a.id_fournisseur "
    "WHERE (:du IS NULL OR substr(a.`date`, 1, 10) >= :du) "
    "AND (:au IS NULL OR substr(a.`date`, 1, 10) <= :au) "
    "ORDER BY a.`date` DESC, a.id DESC";
constexpr auto kNextIdSql = "SELECT COALESCE(MAX(id), 0) + 1 FROM achats";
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
    const char *key;
};

qint64 strictId(const core::TextRow &row, const QString &column = QStringLiteral("id"))
{
    const auto text = row.value(column);
    const auto id = catalogue::readInteger(text);
    if (!id) {
        throw core::DatabaseError(QStringLiteral("Identifiant illisible : ") +
                                  text.value_or(QString()));
    }
    return *id;
}

double number(const core::TextRow &row, const char *column)
{
    return catalogue::readNumber(row.value(QString::fromLatin1(column))).value_or(0);
}

double number(const std::optional<QString> &text)
{
    return catalogue::readNumber(text).value_or(0);
}

PurchaseProduct purchaseProduct(const core::TextRow &row)
{
    PurchaseProduct product;
    product.id = strictId(row);
    product.code = row.text(QStringLiteral("code"));
    product.nom = row.text(QStringLiteral("nom"));
    product.unite = row.text(QStringLiteral("unite"));
    product.stock = number(row, "stock");
    product.meilleur = number(row, "meilleur");
    return product;
}

void addOnce(std::vector<qint64> &ids, qint64 id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

// A number, price or payment that is not a finite number can only come from a fault upstream; it is
// refused before anything is read or written.
const char *nonFiniteValueKey(const PurchaseDraft &draft)
{
    for (const PurchaseLineValues &line : draft.lines) {
        if (!std::isfinite(line.price)) {
            return "achat_err_prix";
        }
        if (!std::isfinite(line.quantity)) {
            return "achat_err_quantite";
        }
    }
    return std::isfinite(draft.payment) ? nullptr : "vente_err_versement";
}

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
    StockMap before;
    if (!draft.id) {
        id = tx.executeSql(core::sqlText(kInsertSql), voucher).lastInsertId;
        tx.recordCashMovement(QStringLiteral("achat"), num, -draft.payment);
    } else {
        id = *draft.id;
        const core::SqlParams byId{{QStringLiteral("id"), id}};
        // Products taken off the voucher lose stock too: the guard covers them.
        for (const core::TextRow &row : tx.selectRows(core::sqlText(kLineProductsSql), byId)) {
            addOnce(productIds, strictId(row, QStringLiteral("id_produit")));
        }
        before = stockOf(tx, productIds);
        const double storedPayment = number(tx.queryScalar(core::sqlText(kStoredPaymentSql), byId));
        core::SqlParams update = voucher;
        update.insert(QStringLiteral("id"), id);
        // A voucher deleted meanwhile must not come back as lines without their voucher.
        if (tx.executeSql(core::sqlText(kUpdateSql), update).changes == 0) {
            throw core::DatabaseError(QStringLiteral("introuvable"));
        }
        tx.executeSql(core::sqlText(kDeleteLinesSql), byId);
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
    if (draft.receivedOrderId && !markOrderReceived(tx, *draft.receivedOrderId, id)) {
        const auto exists = tx.queryScalar(core::sqlText(kOrderExistsSql),
                                           {{QStringLiteral("id"), *draft.receivedOrderId}});
        throw Refusal{catalogue::readInteger(exists).value_or(0) > 0 ? "cmd_deja_recue"
                                                                     : "cmd_err_introuvable"};
    }
    return id;
}

void deletePurchaseTransaction(core::SqlRunner &tx, qint64 id)
{
    const core::SqlParams byId{{QStringLiteral("id"), id}};
    std::vector<qint64> productIds;
    for (const core::TextRow &row : tx.selectRows(core::sqlText(kLineProductsSql), byId)) {
        addOnce(productIds, strictId(row, QStringLiteral("id_produit")));
    }
    const StockMap before = stockOf(tx, productIds);
    const auto stored = tx.queryFirstRow(core::sqlText(kStoredNumberSql), byId);
    tx.executeSql(core::sqlText(kDeleteLinesSql), byId);
    if (tx.executeSql(core::sqlText(kDeleteSql), byId).changes == 0) {
        throw core::DatabaseError(QStringLiteral("introuvable"));
    }
    checkStockNotWorse(tx, before);
    const QString num = stored ? stored->text(QStringLiteral("num")) : QString();
    const double payment = stored ? number(*stored, "versement") : 0;
    tx.recordCashMovement(QStringLiteral("achat"), num + QStringLiteral(" (suppression)"), payment);
}

} // namespace

const QString &productsForPurchaseStatement()
{
    return productsSql();
}

std::vector<PurchaseProduct> productsForPurchase(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(productsSql());
    std::vector<PurchaseProduct> products;
    products.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        products.push_back(purchaseProduct(row));
    }
    return products;
}

QString nextPurchaseNumber(core::SqlRunner &db)
{
    return voucherNumber("BA", db.queryScalar(core::sqlText(kNextIdSql)));
}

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
    detail.supplierId =
        catalogue::readInteger(voucher->value(QStringLiteral("id_fournisseur"))).value_or(0);
    detail.supplierName = voucher->text(QStringLiteral("fournisseur"));
    detail.versement = number(*voucher, "versement");
    for (const core::TextRow &row : db.selectRows(detailLinesSql(), byId)) {
        detail.lines.push_back(
            {purchaseProduct(row), number(row, "prix_achat"), number(row, "quantite")});
    }
    return detail;
}

PurchaseOutcome savePurchase(core::SqlRunner &db, const PurchaseDraft &draft)
{
    if (const char *key = nonFiniteValueKey(draft)) {
        return {core::OperationResult::of(false, key), std::nullopt, {}};
    }
    const QString num = draft.num.trimmed();
    try {
        const auto used = db.queryScalar(
            core::sqlText(kNumberUsedSql),
            {{QStringLiteral("num"), num}, {QStringLiteral("id"), draft.id.value_or(0)}});
        if (catalogue::readInteger(used).value_or(0) > 0) {
            return {core::OperationResult::of(false, "achat_err_num_existe"), std::nullopt, {}};
        }
        const qint64 id = core::runInTransaction(
            db, [&](core::SqlRunner &tx) { return savePurchaseTransaction(tx, draft, num); });
        return {core::OperationResult::of(true, draft.id ? "achat_ok_modifie" : "achat_ok_ajoute"),
                id,
                {}};
    } catch (const StockShortage &shortage) {
        return {core::OperationResult::of(false, "achat_err_stock"), std::nullopt,
                shortage.productName()};
    } catch (const Refusal &refusal) {
        return {core::OperationResult::of(false, refusal.key), std::nullopt, {}};
    } catch (const core::DatabaseError &) {
        return {core::OperationResult::of(false, "users_err_db"), std::nullopt, {}};
    }
}

PurchaseOutcome deletePurchase(core::SqlRunner &db, qint64 id)
{
    try {
        core::runInTransaction(db, [&](core::SqlRunner &tx) { deletePurchaseTransaction(tx, id); });
        return {core::OperationResult::of(true, "achat_ok_supprime"), std::nullopt, {}};
    } catch (const StockShortage &shortage) {
        return {core::OperationResult::of(false, "achat_err_stock_suppr"), std::nullopt,
                shortage.productName()};
    } catch (const core::DatabaseError &) {
        return {core::OperationResult::of(false, "users_err_db"), std::nullopt, {}};
    }
}

const QString &listPurchasesStatement()
{
    static const QString sql = core::sqlText(kListSql);
    return sql;
}

std::vector<PurchaseSummary> listPurchases(core::SqlRunner &db, const std::optional<QString> &du,
                                           const std::optional<QString> &au)
{
    const core::TextRows rows =
        db.selectRows(listPurchasesStatement(), {{QStringLiteral("du"), du ? *du : QVariant()},
                                                 {QStringLiteral("au"), au ? *au : QVariant()}});
    std::vector<PurchaseSummary> purchases;
    purchases.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        PurchaseSummary summary;
        summary.id = strictId(row);
        summary.num = row.text(QStringLiteral("num"));
        summary.date = row.text(QStringLiteral("date"));
        summary.supplierName =
            row.value(QStringLiteral("fournisseur")).value_or(summary.supplierName);
        summary.lineCount = catalogue::readInteger(row.value(QStringLiteral("nb"))).value_or(0);
        summary.total = number(row, "total");
        summary.versement = number(row, "versement");
        purchases.push_back(std::move(summary));
    }
    return purchases;
}

StockMap stockOf(core::SqlRunner &db, const std::vector<qint64> &ids)
{
    if (ids.empty()) {
        return {};
    }
    // Ids are whole numbers written by us, never user text: the list is safe to write out.
    QStringList written;
    written.reserve(static_cast<qsizetype>(ids.size()));
    for (const qint64 id : ids) {
        written.append(QString::number(id));
    }
    const QString sql = QStringLiteral("SELECT p.id, ") + catalogue::stockExpression +
                        QStringLiteral(" AS stock FROM produits p WHERE p.id IN (") +
                        written.join(QLatin1Char(',')) + QLatin1Char(')');
    StockMap stocks;
    for (const core::TextRow &row : db.selectRows(sql)) {
        stocks.emplace_back(strictId(row), number(row, "stock"));
    }
    return stocks;
}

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
        if (after < -kStockTolerance && after < previous - kStockTolerance) {
            const auto name =
                db.queryScalar(core::sqlText(kProductNameSql), {{QStringLiteral("id"), id}});
            throw StockShortage(name.value_or(QString()));
        }
    }
}

} // namespace purchasing
