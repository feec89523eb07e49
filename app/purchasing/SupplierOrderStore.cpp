#include "purchasing/SupplierOrderStore.h"

#include "catalogue/StoredValues.h"
#include "purchasing/VoucherNumber.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace purchasing {

namespace {

constexpr auto kListOrdersSql =
    "SELECT c.*, f.nom AS fournisseur FROM commandes c LEFT JOIN fournisseurs f ON "
    "f.id = c.id_fournisseur ORDER BY c.`date` DESC, c.id DESC";
constexpr auto kListLinesSql =
    "SELECT cd.id_commande, cd.id_produit, cd.quantite, cd.prix_achat, p.code, p.nom, p.unite "
    "FROM commandes_details cd LEFT JOIN produits p ON p.id = cd.id_produit ORDER BY cd.id";
constexpr auto kNextIdSql = "SELECT COALESCE(MAX(id), 0) + 1 FROM commandes";
constexpr auto kInsertOrderSql =
    "INSERT INTO commandes (num, `date`, id_fournisseur) VALUES (:num, :date, :f)";
constexpr auto kInsertLineSql =
    "INSERT INTO commandes_details (id_commande, id_produit, quantite, prix_achat) VALUES (:c, "
    ":p, :q, :pa)";
constexpr auto kOrderStateSql = "SELECT etat FROM commandes WHERE id = :id";
constexpr auto kDeleteLinesSql = "DELETE FROM commandes_details WHERE id_commande = :id";
constexpr auto kDeleteOrderSql = "DELETE FROM commandes WHERE id = :id";
// Only a pending order is received, so that two purchases can never receive the same order.
constexpr auto kMarkReceivedSql =
    "UPDATE commandes SET etat = 'recue', id_achat = :a WHERE id = :id AND etat = 'en_attente'";

qint64 strictId(const core::TextRow &row, const QString &column)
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

} // namespace

double orderEstimatedTotal(const SupplierOrder &order)
{
    double total = 0;
    for (const SupplierOrderLine &line : order.lines) {
        total += line.quantite * line.prix_achat;
    }
    return total;
}

qint64 pendingOrdersCount(const std::vector<SupplierOrder> &orders)
{
    return std::count_if(orders.begin(), orders.end(), [](const SupplierOrder &order) {
        return order.etat == QLatin1String(kOrderPending);
    });
}

bool isInvalidOrderLine(const OrderLineValues &line)
{
    return !std::isfinite(line.quantity) || line.quantity <= 0 || !std::isfinite(line.price);
}

std::vector<SupplierOrder> listSupplierOrders(core::SqlRunner &db)
{
    const core::TextRows orderRows = db.selectRows(core::sqlText(kListOrdersSql));
    const core::TextRows lineRows = db.selectRows(core::sqlText(kListLinesSql));

    QHash<qint64, std::vector<SupplierOrderLine>> linesByOrder;
    for (const core::TextRow &row : lineRows) {
        SupplierOrderLine line;
        line.productId = strictId(row, QStringLiteral("id_produit"));
        line.code = row.text(QStringLiteral("code"));
        line.nom = row.value(QStringLiteral("nom")).value_or(QStringLiteral("-"));
        line.unite = row.text(QStringLiteral("unite"));
        line.quantite = number(row, "quantite");
        line.prix_achat = number(row, "prix_achat");
        linesByOrder[strictId(row, QStringLiteral("id_commande"))].push_back(std::move(line));
    }

    std::vector<SupplierOrder> orders;
    orders.reserve(orderRows.size());
    for (const core::TextRow &row : orderRows) {
        SupplierOrder order;
        order.id = strictId(row, QStringLiteral("id"));
        order.num = row.text(QStringLiteral("num"));
        order.date = row.text(QStringLiteral("date"));
        order.supplierId = catalogue::readInteger(row.value(QStringLiteral("id_fournisseur")));
        order.supplierName = row.text(QStringLiteral("fournisseur"));
        order.etat = row.value(QStringLiteral("etat")).value_or(order.etat);
        order.lines = linesByOrder.take(order.id);
        orders.push_back(std::move(order));
    }
    return orders;
}

QString nextOrderNumber(core::SqlRunner &db)
{
    return voucherNumber("BC", db.queryScalar(core::sqlText(kNextIdSql)));
}

std::pair<core::OperationResult, std::optional<qint64>>
createSupplierOrder(core::SqlRunner &db, const QString &date, std::optional<qint64> supplierId,
                    const std::vector<OrderLineValues> &lines, const QString &num)
{
    if (lines.empty() || std::any_of(lines.begin(), lines.end(), isInvalidOrderLine)) {
        return {core::OperationResult::of(false, "cmd_err_lignes"), std::nullopt};
    }
    try {
        const qint64 id = core::runInTransaction(db, [&](core::SqlRunner &tx) {
            const qint64 orderId =
                tx.executeSql(
                      core::sqlText(kInsertOrderSql),
                      {{QStringLiteral("num"), num},
                       {QStringLiteral("date"), date},
                       {QStringLiteral("f"), supplierId ? QVariant(*supplierId) : QVariant()}})
                    .lastInsertId;
            for (const OrderLineValues &line : lines) {
                tx.executeSql(core::sqlText(kInsertLineSql), {{QStringLiteral("c"), orderId},
                                                              {QStringLiteral("p"), line.productId},
                                                              {QStringLiteral("q"), line.quantity},
                                                              {QStringLiteral("pa"), line.price}});
            }
            return orderId;
        });
        return {core::OperationResult::of(true, "cmd_ok_ajoute"), id};
    } catch (const core::DatabaseError &) {
        return {core::OperationResult::of(false, "users_err_db"), std::nullopt};
    }
}

core::OperationResult deleteSupplierOrder(core::SqlRunner &db, qint64 id)
{
    const core::SqlParams params{{QStringLiteral("id"), id}};
    try {
        const auto state = db.queryScalar(core::sqlText(kOrderStateSql), params);
        if (!state) {
            return core::OperationResult::of(false, "cmd_err_introuvable");
        }
        if (*state != QLatin1String(kOrderPending)) {
            return core::OperationResult::of(false, "cmd_err_recue");
        }
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            tx.executeSql(core::sqlText(kDeleteLinesSql), params);
            tx.executeSql(core::sqlText(kDeleteOrderSql), params);
        });
        return core::OperationResult::of(true, "cmd_ok_supprime");
    } catch (const core::DatabaseError &) {
        return core::OperationResult::of(false, "users_err_db");
    }
}

bool markOrderReceived(core::SqlRunner &db, qint64 orderId, qint64 purchaseId)
{
    return db.executeSql(core::sqlText(kMarkReceivedSql),
                         {{QStringLiteral("a"), purchaseId}, {QStringLiteral("id"), orderId}})
               .changes > 0;
}

} // namespace purchasing
