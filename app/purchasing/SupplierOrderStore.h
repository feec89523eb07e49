#pragma once

#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace purchasing {

// The states of a supplier order: pending until a purchase receives it, then received for good.
inline constexpr auto kOrderPending = "en_attente";
inline constexpr auto kOrderReceived = "recue";

// One line of a supplier order with its product as it is now.
struct SupplierOrderLine
{
    qint64 productId = 0;
    QString code; // "" when the product no longer exists
    QString nom = QStringLiteral("-");
    QString unite;
    double quantite = 0;
    double prix_achat = 0; // the expected unit price
};

// A supplier order as listSupplierOrders reads it.
struct SupplierOrder
{
    qint64 id = 0;
    QString num;
    QString date;                     // the stored text
    std::optional<qint64> supplierId; // none: ordered without a supplier
    QString supplierName;             // "" without a supplier, or when it no longer exists
    QString etat = QString::fromLatin1(kOrderPending);
    std::vector<SupplierOrderLine> lines; // in line order
};

// One line handed to createSupplierOrder.
struct OrderLineValues
{
    qint64 productId = 0;
    double quantity = 0;
    double price = 0;
};

// The sum of quantity x price over the order's lines.
double orderEstimatedTotal(const SupplierOrder &order);
// How many of the orders are still pending.
qint64 pendingOrdersCount(const std::vector<SupplierOrder> &orders);
// A line no order may hold: a quantity of 0 or less, or a quantity or price that is not a finite
// number.
bool isInvalidOrderLine(const OrderLineValues &line);

// Every order, newest first (the higher id first on the same date), with its supplier's name and
// its lines. Throws DatabaseError.
std::vector<SupplierOrder> listSupplierOrders(core::SqlRunner &db);
// "BC" and the highest order id plus one, at least six digits. Throws DatabaseError.
QString nextOrderNumber(core::SqlRunner &db);

// A new pending order with its lines, in one transaction; lines are checked before anything is
// written. Answers the new order's id on success.
std::pair<core::OperationResult, std::optional<qint64>>
createSupplierOrder(core::SqlRunner &db, const QString &date, std::optional<qint64> supplierId,
                    const std::vector<OrderLineValues> &lines, const QString &num);
// Only a pending order can be deleted, with its lines.
core::OperationResult deleteSupplierOrder(core::SqlRunner &db, qint64 id);

// Marks a pending order received by the purchase; false when no pending order has that id (already
// received, or gone), and then nothing changes. Runs inside the purchase's own transaction, so that
// a saved purchase never stands beside an order still pending. Throws DatabaseError.
bool markOrderReceived(core::SqlRunner &db, qint64 orderId, qint64 purchaseId);

} // namespace purchasing
