/*
 * Reads and writes supplier orders, kept as a head in commandes and its lines in
 * commandes_details. Listing reads the two tables with one statement each and joins them in memory
 * by order id. Creating and deleting check their input or the state first, write in a transaction
 * of their own and answer database failures as a result. markOrderReceived opens no transaction,
 * since it belongs to the purchase's, and listing and numbering leave failures to the caller too.
 */
#include "purchasing/SupplierOrderStore.h"

#include "core/db/StoreKit.h"
#include "core/text/Format.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace purchasing {

namespace {

// The LEFT JOIN keeps an order that has no supplier or whose supplier is gone; its name is then
// null.
constexpr auto kListOrdersSql =
    "SELECT c.*, f.nom AS fournisseur FROM commandes c LEFT JOIN fournisseurs f ON "
    "f.id = c.id_fournisseur ORDER BY c.`date` DESC, c.id DESC";
// The product id is taken from the line, not from the joined product, so it survives the product's
// deletion. The order by line id is what keeps each order's lines in sequence.
constexpr auto kListLinesSql =
    "SELECT cd.id_commande, cd.id_produit, cd.quantite, cd.prix_achat, p.code, p.nom, p.unite "
    "FROM commandes_details cd LEFT JOIN produits p ON p.id = cd.id_produit ORDER BY cd.id";
// An empty table has a null maximum, which COALESCE turns into 0, so the first number is 1.
constexpr auto kNextIdSql = "SELECT COALESCE(MAX(id), 0) + 1 FROM commandes";
// Gives no state, so the table's own default decides the one a new order starts with.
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

} // namespace

// Two lines of 2 x 10 and 3 x 1.5 give 24.5; an order without lines gives 0.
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
    // The finite test is needed beside the comparison, because NaN <= 0 is false and would let NaN
    // through. The price only has to be finite, so a price of 0 is accepted.
    return !std::isfinite(line.quantity) || line.quantity <= 0 || !std::isfinite(line.price);
}

std::vector<SupplierOrder> listSupplierOrders(core::SqlRunner &db)
{
    // Lines are grouped by order first, so that one pass over the orders can pick them up without
    // a query per order. An order with no entry here gets an empty list.
    QHash<qint64, std::vector<SupplierOrderLine>> linesByOrder;
    {
        core::RowReader rows(db, core::sqlText(kListLinesSql));
        // Column positions are looked up once before the loop rather than for each row.
        const int order = rows.column("id_commande");
        const int product = rows.column("id_produit");
        const int quantite = rows.column("quantite");
        const int prix = rows.column("prix_achat");
        const int code = rows.column("code");
        const int nom = rows.column("nom");
        const int unite = rows.column("unite");
        core::RowReader::SharedTexts units;
        while (rows.next()) {
            SupplierOrderLine line;
            line.productId = rows.id(product);
            line.code = rows.text(code).value_or(QString());
            // A deleted product leaves null texts: the name becomes "-" while the code and the
            // unit become empty.
            line.nom = rows.text(nom).value_or(QStringLiteral("-"));
            line.unite = rows.sharedText(unite, units).value_or(QString());
            line.quantite = rows.number(quantite).value_or(0);
            line.prix_achat = rows.number(prix).value_or(0);
            linesByOrder[rows.id(order)].push_back(std::move(line));
        }
    }

    core::RowReader rows(db, core::sqlText(kListOrdersSql));
    const int id = rows.column("id");
    const int num = rows.column("num");
    const int date = rows.column("date");
    const int supplier = rows.column("id_fournisseur");
    const int supplierName = rows.column("fournisseur");
    const int etat = rows.column("etat");
    std::vector<SupplierOrder> orders;
    while (rows.next()) {
        SupplierOrder order;
        order.id = rows.id(id);
        order.num = rows.text(num).value_or(QString());
        order.date = rows.text(date).value_or(QString());
        order.supplierId = rows.integer(supplier);
        order.supplierName = rows.text(supplierName).value_or(QString());
        // A null state keeps the default of SupplierOrder, which is pending.
        order.etat = rows.text(etat).value_or(order.etat);
        // Lines whose order is gone stay behind.
        order.lines = linesByOrder.take(order.id);
        orders.push_back(std::move(order));
    }
    return orders;
}

QString nextOrderNumber(core::SqlRunner &db)
{
    // The number is computed, not reserved: a highest id of 41 gives 42, padded to six digits, and
    // asking again before an order is added gives the same one.
    return core::voucherNumber(
        "BC", core::readInteger(db.queryScalar(core::sqlText(kNextIdSql))).value_or(1));
}

std::pair<core::OperationResult, std::optional<qint64>>
createSupplierOrder(core::SqlRunner &db, const QString &date, std::optional<qint64> supplierId,
                    const std::vector<OrderLineValues> &lines, const QString &num)
{
    // One bad line refuses the whole order, as does an empty list, before the database is touched.
    if (lines.empty() || std::any_of(lines.begin(), lines.end(), isInvalidOrderLine)) {
        return {core::OperationResult::of(false, "cmd_err_lignes"), std::nullopt};
    }
    // Declared outside because answerDatabaseFailure hands back only the result; it is set once
    // runInTransaction has returned, so a failure that throws leaves it empty.
    std::optional<qint64> id;
    const core::OperationResult result = core::answerDatabaseFailure("users_err_db", [&] {
        id = core::runInTransaction(db, [&](core::SqlRunner &tx) {
            // The head goes in first since its generated id is what ties the lines to it. An order
            // without a supplier binds a null value.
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
        return core::OperationResult::of(true, "cmd_ok_ajoute");
    });
    return {result, result.ok ? id : std::nullopt};
}

core::OperationResult deleteSupplierOrder(core::SqlRunner &db, qint64 id)
{
    // The three statements of the deletion all take the same :id, so they share these parameters.
    const core::SqlParams params{{QStringLiteral("id"), id}};
    return core::answerDatabaseFailure("users_err_db", [&] {
        // The state is read before the transaction; only a pending order goes.
        const auto state = db.queryScalar(core::sqlText(kOrderStateSql), params);
        if (!state) {
            return core::OperationResult::of(false, "cmd_err_introuvable");
        }
        // Refuses any state other than pending, not just the received one.
        if (*state != QLatin1String(kOrderPending)) {
            return core::OperationResult::of(false, "cmd_err_recue");
        }
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            // Lines go before their order, so that no line ever points at an order already
            // removed.
            tx.executeSql(core::sqlText(kDeleteLinesSql), params);
            tx.executeSql(core::sqlText(kDeleteOrderSql), params);
        });
        return core::OperationResult::of(true, "cmd_ok_supprime");
    });
}

// The state is tested in the UPDATE itself, so check and change cannot be separated. A second call
// for the same order matches no row, changes nothing and answers false.
bool markOrderReceived(core::SqlRunner &db, qint64 orderId, qint64 purchaseId)
{
    return db.executeSql(core::sqlText(kMarkReceivedSql),
                         {{QStringLiteral("a"), purchaseId}, {QStringLiteral("id"), orderId}})
               .changes > 0;
}

} // namespace purchasing
