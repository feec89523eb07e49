#pragma once

#include "core/db/Database.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace purchasing {

struct SupplierOrder;

// A product as the purchase voucher offers it.
struct PurchaseProduct
{
    qint64 id = 0;
    QString code;
    QString nom;
    QString unite;
    double stock = 0;
    // The lowest price it was ever bought at, else its catalogue purchase price.
    double meilleur = 0;
};

struct PurchaseDetailLine
{
    PurchaseProduct product;
    double prix_achat = 0;
    double quantite = 0;
};

// A stored purchase with its lines, in line order; lines whose product is gone are left out.
struct PurchaseDetail
{
    qint64 id = 0;
    QString num;
    QString date; // the stored text
    qint64 supplierId = 0;
    QString supplierName; // "" when the supplier no longer exists
    double versement = 0;
    std::vector<PurchaseDetailLine> lines;
};

// One row of the purchase history.
struct PurchaseSummary
{
    qint64 id = 0;
    QString num;
    QString date;
    QString supplierName = QStringLiteral("-"); // "-" when the supplier no longer exists
    qint64 lineCount = 0;
    double total = 0;
    double versement = 0;
};

// One line of a purchase being saved.
struct PurchaseLineValues
{
    qint64 productId = 0;
    double price = 0;
    double quantity = 0;
};

// A purchase as the voucher saves it.
struct PurchaseDraft
{
    QString date;             // the stored form
    std::optional<qint64> id; // none: a new purchase
    qint64 supplierId = 0;
    std::vector<PurchaseLineValues> lines;
    QString num; // as typed; stored trimmed
    double payment = 0;
    // The pending supplier order this purchase receives; it is marked received in the same
    // transaction.
    std::optional<qint64> receivedOrderId;
};

// What a save or a deletion answers: the result, the purchase's id after a save, and the product
// the stock guard stopped on (the screen names it after the message).
struct PurchaseOutcome
{
    core::OperationResult result;
    std::optional<qint64> id;
    QString productName;
};

// The refusal of the stock guard inside a purchase's transaction; it rolls the transaction back.
class StockShortage final : public std::exception
{
public:
    explicit StockShortage(QString productName) : m_productName(std::move(productName)) {}
    const QString &productName() const { return m_productName; }
    const char *what() const noexcept override { return "stock shortage"; }

private:
    QString m_productName;
};

// Product id -> stock, in the order the database returned the products.
using StockMap = std::vector<std::pair<qint64, double>>;

// Every product with its stock and best price, by name ignoring case. Throws DatabaseError.
std::vector<PurchaseProduct> productsForPurchase(core::SqlRunner &db);
const QString &productsForPurchaseStatement();
// "BA" and the highest purchase id plus one, at least six digits. Throws DatabaseError.
QString nextPurchaseNumber(core::SqlRunner &db);
// The supplier order being received, or none. Throws DatabaseError.
std::optional<SupplierOrder> findSupplierOrder(core::SqlRunner &db, qint64 orderId);
// None when the purchase does not exist. Throws DatabaseError.
std::optional<PurchaseDetail> loadPurchaseDetail(core::SqlRunner &db, qint64 id);

// Saves a new or edited purchase, its lines and its cash-ledger movement in one transaction. A
// number that another purchase has is refused before anything is written; an edit that would
// leave a product's stock negative and lower than before is refused and rolled back.
PurchaseOutcome savePurchase(core::SqlRunner &db, const PurchaseDraft &draft);
// Deletes a purchase and its lines with the same stock guard, writing back its payment.
PurchaseOutcome deletePurchase(core::SqlRunner &db, qint64 id);

// The purchase history, newest first; days (yyyy-MM-dd) are inclusive, none leaves that side
// open. Throws DatabaseError.
std::vector<PurchaseSummary> listPurchases(core::SqlRunner &db, const std::optional<QString> &du,
                                           const std::optional<QString> &au);
const QString &listPurchasesStatement();

// The stock of each existing product of ids, in one statement; on the transaction's runner it sees
// the changes not yet committed.
StockMap stockOf(core::SqlRunner &db, const std::vector<qint64> &ids);
// Throws StockShortage naming the first product whose stock is now below 0 and lower than in
// before. Stocks within 1e-9 of each other, or of 0, count as equal: sums of decimal quantities
// leave such remainders.
void checkStockNotWorse(core::SqlRunner &db, const StockMap &before);

} // namespace purchasing
