/*
 * Reads and writes sales, their lines and the cash movements that go with them. Product columns
 * are defined once and shared by the point of sale's product list and the lines of a stored sale,
 * so both are read by the same class. Saving and deleting do their writes in one transaction and
 * record in the ledger only the change in what was paid, so the movements of a sale add up to its
 * stored payment. A missing sale is signalled by an exception within the transaction and reaches
 * the caller as a failed result, whereas the reading functions let database errors through.
 */
#include "sales/SaleStore.h"

#include "catalogue/ProductStore.h"
#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"
#include "vouchers/VoucherLine.h"

namespace sales {
namespace {

using core::readInteger;
using core::readNumber;

// The product columns a sale reads, with the stock and the price of the product's latest purchase
// line (by the purchase's date, then the line), or the product's own purchase price when it was
// never bought.
const QString &saleProductColumns()
{
    // The fragment expects the products table under the alias p, so each statement that embeds it
    // must use that alias. Its result names are the ones SaleProductColumns looks up; rename them
    // in both places.
    static const QString sql =
        QStringLiteral(
            "p.id, p.code, p.nom, p.unite, p.prix_vente, p.prix_vente2, p.prix_vente3, ") +
        catalogue::stockExpression +
        QStringLiteral(
            " AS stock, COALESCE((SELECT ad5.prix_achat FROM achats_details ad5 JOIN achats a5 ON "
            "a5.id = ad5.id_achat WHERE ad5.id_produit = p.id ORDER BY a5.`date` DESC, ad5.id DESC "
            "LIMIT 1), p.prix_achat) AS dernier_achat");
    return sql;
}

const QString &saleLinesStatement()
{
    // The line's own prices are renamed pa and pv because the product columns already bring a
    // prix_vente, today's price, and columns are found by name. Sorting by line id returns the
    // lines in the order insertLines wrote them.
    static const QString sql =
        QStringLiteral("SELECT vd.prix_achat AS pa, vd.prix_vente AS pv, vd.quantite, ") +
        saleProductColumns() +
        QStringLiteral(" FROM ventes_details vd JOIN produits p ON p.id = vd.id_produit WHERE "
                       "vd.id_vente = :id ORDER BY vd.id");
    return sql;
}

// The client's balance before the sale v: its earlier sales (at the same date text, those with a
// smaller id) less what was paid on them, and its payments dated strictly before. A payment stamped
// with the very date of the sale counts after it, as the statement lists it.
constexpr auto kSaleDetailSql =
    "SELECT v.*, cl.nom AS client, cl.telephone, cl.solde_initial + COALESCE((SELECT "
    "SUM(vd4.prix_vente * vd4.quantite) FROM ventes v4 JOIN ventes_details vd4 ON vd4.id_vente = "
    "v4.id WHERE v4.id_client = cl.id AND (v4.`date` < v.`date` OR (v4.`date` = v.`date` AND "
    "v4.id < v.id))), 0) - COALESCE((SELECT SUM(v4.versement) FROM ventes v4 WHERE v4.id_client = "
    "cl.id AND (v4.`date` < v.`date` OR (v4.`date` = v.`date` AND v4.id < v.id))), 0) - "
    "COALESCE((SELECT SUM(ve2.montant) FROM versements ve2 WHERE ve2.id_client = cl.id AND "
    "ve2.`date` < v.`date`), 0) AS ancien_credit FROM ventes v LEFT JOIN clients cl ON cl.id = "
    "v.id_client WHERE v.id = :id";
constexpr auto kNextSaleIdSql = "SELECT COALESCE(MAX(id), 0) + 1 FROM ventes";
// The id condition leaves the sale being edited out of the count, so it may keep its own number.
constexpr auto kSaleNumberTakenSql = "SELECT COUNT(*) FROM ventes WHERE num = :num AND id <> :id";
constexpr auto kInsertSaleSql =
    "INSERT INTO ventes (num, `date`, id_client, versement) VALUES (:num, :date, :c, :ve)";
constexpr auto kStoredPaymentSql = "SELECT versement FROM ventes WHERE id = :id";
constexpr auto kUpdateSaleSql =
    "UPDATE ventes SET num = :num, `date` = :date, id_client = :c, versement = :ve WHERE id = :id";
constexpr auto kDeleteSaleLinesSql = "DELETE FROM ventes_details WHERE id_vente = :id";
constexpr auto kInsertSaleLineSql =
    "INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, quantite) VALUES "
    "(:v, :p, :pa, :pv, :q)";
constexpr auto kStoredSaleSql = "SELECT num, versement FROM ventes WHERE id = :id";
constexpr auto kDeleteSaleSql = "DELETE FROM ventes WHERE id = :id";
const QString kSaleKind = QStringLiteral("vente");

// Where the columns of saleProductColumns() sit in a statement's rows.
class SaleProductColumns
{
public:
    // Column positions are looked up once per statement and reused for each row. An instance is
    // therefore tied to the statement of the reader it was built from.
    explicit SaleProductColumns(const core::RowReader &rows)
        : m_id(rows.column("id")), m_code(rows.column("code")), m_nom(rows.column("nom")),
          m_unite(rows.column("unite")), m_stock(rows.column("stock")),
          m_prixVente(rows.column("prix_vente")), m_prixVente2(rows.column("prix_vente2")),
          m_prixVente3(rows.column("prix_vente3")), m_dernierAchat(rows.column("dernier_achat"))
    {}

    SaleProduct read(const core::RowReader &rows, core::RowReader::SharedTexts &units) const
    {
        SaleProduct product;
        product.id = rows.id(m_id);
        product.code = rows.text(m_code).value_or(QString());
        product.nom = rows.text(m_nom).value_or(QString());
        product.unite = rows.sharedText(m_unite, units).value_or(QString());
        product.stock = catalogue::roundStock(rows.number(m_stock).value_or(0));
        product.prixVente = rows.number(m_prixVente).value_or(0);
        // Prices 2 and 3 stay optional, since an absent price means that price 1 applies, which a
        // 0 could not express.
        product.prixVente2 = rows.number(m_prixVente2);
        product.prixVente3 = rows.number(m_prixVente3);
        product.dernierAchat = rows.number(m_dernierAchat).value_or(0);
        return product;
    }

private:
    int m_id, m_code, m_nom, m_unite, m_stock, m_prixVente, m_prixVente2, m_prixVente3,
        m_dernierAchat;
};

// Raised inside a transaction when the sale to change is gone, so no line and no ledger row is
// written for it.
[[noreturn]] void saleGone()
{
    throw core::DatabaseError(QStringLiteral("introuvable"));
}

// Must run within the caller's transaction, after the sale row exists. The order of the vector
// becomes the order of the line ids and so the order in which the sale is later shown.
void insertLines(core::SqlRunner &tx, qint64 saleId, const std::vector<SaleLineValues> &lines)
{
    for (const SaleLineValues &line : lines) {
        tx.executeSql(core::sqlText(kInsertSaleLineSql), {{QStringLiteral("v"), saleId},
                                                          {QStringLiteral("p"), line.productId},
                                                          {QStringLiteral("pa"), line.cost},
                                                          {QStringLiteral("pv"), line.price},
                                                          {QStringLiteral("q"), line.quantity}});
    }
}

} // namespace

const QString &productsForSaleStatement()
{
    static const QString sql = QStringLiteral("SELECT ") + saleProductColumns() +
                               QStringLiteral(" FROM produits p ORDER BY p.nom COLLATE NOCASE");
    return sql;
}

std::vector<SaleProduct> productsForSale(core::SqlRunner &db)
{
    core::RowReader rows(db, productsForSaleStatement());
    // The columns are resolved before the loop, so a product list of any length costs one lookup
    // per column.
    const SaleProductColumns columns(rows);
    core::RowReader::SharedTexts units;
    std::vector<SaleProduct> products;
    while (rows.next()) {
        products.push_back(columns.read(rows, units));
    }
    return products;
}

QString nextSaleNumber(core::SqlRunner &db, qint64 offset)
{
    // An empty table gives 0 + 1, hence number 1. With 41 as the highest id, offset 0 gives
    // "BV000042" and offset 2 gives "BV000044".
    const qint64 next = readInteger(db.queryScalar(core::sqlText(kNextSaleIdSql))).value_or(1);
    return core::voucherNumber("BV", next + offset);
}

// Runs two statements, first the sale with its client and then its lines, and returns none before
// the second if the first finds no row. Null columns become empty texts or zeros, so callers don't
// have to tell null from missing.
std::optional<SaleDetail> loadSaleDetail(core::SqlRunner &db, qint64 id)
{
    const core::SqlParams params{{QStringLiteral("id"), id}};
    SaleDetail detail;
    {
        core::RowReader sale(db, core::sqlText(kSaleDetailSql), params);
        if (!sale.next()) {
            return std::nullopt;
        }
        detail.id = id;
        detail.num = sale.text(sale.column("num")).value_or(QString());
        detail.date = sale.text(sale.column("date")).value_or(QString());
        detail.clientId = sale.integer(sale.column("id_client")).value_or(0);
        detail.clientName = sale.text(sale.column("client")).value_or(QString());
        detail.telephone = sale.text(sale.column("telephone")).value_or(QString());
        detail.versement = sale.number(sale.column("versement")).value_or(0);
        // A walk-in sale has no client to owe anything, so the balance keeps its 0. For a client
        // who started at 100, bought for 500 earlier, paid 300 on those sales and 50 separately,
        // the query yields 100 + 500 - 300 - 50 = 250.
        if (detail.clientId != 0) {
            detail.previousBalance = sale.number(sale.column("ancien_credit")).value_or(0);
        }
    }
    core::RowReader lines(db, saleLinesStatement(), params);
    const SaleProductColumns product(lines);
    const int pa = lines.column("pa");
    const int pv = lines.column("pv");
    const int quantite = lines.column("quantite");
    core::RowReader::SharedTexts units;
    while (lines.next()) {
        detail.lines.push_back(
            SaleDetailLine{product.read(lines, units), lines.number(pa).value_or(0),
                           lines.number(pv).value_or(0), lines.number(quantite).value_or(0)});
    }
    return detail;
}

// Refusals come in order: first values that aren't finite, then a number already in use, and only
// then does the transaction start. A present id selects the rewriting of that sale, an absent one
// an insertion.
std::pair<core::OperationResult, std::optional<qint64>>
saveSale(core::SqlRunner &db, const QString &date, std::optional<qint64> id, qint64 clientId,
         const std::vector<SaleLineValues> &lines, const QString &number, double versement)
{
    // This check needs no database, so a NaN or an infinite amount is turned away before any
    // statement runs.
    if (const auto error = vouchers::nonFiniteValueKey(lines, "vente_err_prix", versement)) {
        return {core::OperationResult{false, *error}, std::nullopt};
    }
    // The cleaned number is used for the duplicate check, the stored row and the ledger alike, so
    // what is compared is exactly what is saved.
    const QString num = core::cleanLineText(number);
    try {
        // A new sale passes 0 as its id, which excludes no stored sale; an edit passes its own id.
        const auto taken =
            db.queryScalar(core::sqlText(kSaleNumberTakenSql),
                           {{QStringLiteral("num"), num}, {QStringLiteral("id"), id.value_or(0)}});
        if (readInteger(taken).value_or(0) > 0) {
            return {core::OperationResult::of(false, "achat_err_num_existe"), std::nullopt};
        }
        // The sale row, its lines and the ledger entry belong together: an exception from any of
        // these steps must leave the function, so don't catch it inside.
        const qint64 saleId = core::runInTransaction(db, [&](core::SqlRunner &tx) {
            core::SqlParams params{{QStringLiteral("num"), num},
                                   {QStringLiteral("date"), date},
                                   {QStringLiteral("c"), clientId},
                                   {QStringLiteral("ve"), versement}};
            // A new sale puts its whole payment in the ledger, and its lines need the id that the
            // insertion returns.
            if (!id) {
                const qint64 newId =
                    tx.executeSql(core::sqlText(kInsertSaleSql), params).lastInsertId;
                tx.recordCashMovement(kSaleKind, num, versement);
                insertLines(tx, newId, lines);
                return newId;
            }
            const core::SqlParams byId{{QStringLiteral("id"), *id}};
            // The old payment has to be read before the update overwrites it; read afterwards, the
            // difference would come out as zero.
            const double old =
                readNumber(tx.queryScalar(core::sqlText(kStoredPaymentSql), byId)).value_or(0);
            // The id is added only on this path, as the insertion statement has no such parameter.
            params.insert(QStringLiteral("id"), *id);
            // No changed row means that no sale has this id. The test comes before the lines and
            // the ledger are touched.
            if (tx.executeSql(core::sqlText(kUpdateSaleSql), params).changes == 0) {
                saleGone();
            }
            // Lines are replaced as a whole instead of being matched one by one, so removed, added
            // and reordered lines need no separate handling. They receive new line ids.
            tx.executeSql(core::sqlText(kDeleteSaleLinesSql), byId);
            // Only the difference is recorded: a payment raised from 500 to 800 gives 300, and one
            // lowered from 500 to 200 gives -300.
            tx.recordCashMovement(kSaleKind, num + QStringLiteral(" (modification)"),
                                  versement - old);
            insertLines(tx, *id, lines);
            return *id;
        });
        return {core::OperationResult::of(true, id ? "vente_ok_modifie" : "vente_ok_ajoute"),
                saleId};
    } catch (const core::DatabaseError &error) {
        // Failures of the duplicate check and of the transaction both end here, and no id is
        // returned with them.
        return {core::failureResult(error, "users_err_db"), std::nullopt};
    }
}

// Removes the lines, then the sale, then records the reversed payment, all in one transaction. An
// id that matches no sale raises the same error as in saveSale, before the ledger entry.
core::OperationResult deleteSale(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            const core::SqlParams params{{QStringLiteral("id"), id}};
            // The number and the payment are fetched first, because the ledger entry needs them
            // after the row is gone.
            const auto stored = tx.queryFirstRow(core::sqlText(kStoredSaleSql), params);
            // The lines go before their sale, so at no moment do lines refer to a deleted sale.
            tx.executeSql(core::sqlText(kDeleteSaleLinesSql), params);
            if (tx.executeSql(core::sqlText(kDeleteSaleSql), params).changes == 0) {
                saleGone();
            }
            const QString num = stored ? stored->text(QStringLiteral("num")) : QString();
            const double paid =
                stored ? readNumber(stored->value(QStringLiteral("versement"))).value_or(0) : 0;
            // The stored payment already includes earlier edits, so one entry cancels them all:
            // after 500 and a change of 300, the -800 recorded here brings the sum to 0.
            tx.recordCashMovement(kSaleKind, num + QStringLiteral(" (suppression)"), -paid);
        });
        return core::OperationResult::of(true, "vente_ok_supprime");
    });
}

const QString &listSalesStatement()
{
    // Total and line count come from subqueries, which keeps one row per sale and gives 0 for a
    // sale without lines. The dates are cut to their first ten characters, the day; otherwise a
    // sale made during the last day would compare as later than that day and drop out. A null
    // bound makes its condition true.
    static const QString sql = QStringLiteral(
        "SELECT v.id, v.num, v.`date`, v.id_client, cl.nom AS client, COALESCE((SELECT "
        "SUM(vd2.prix_vente * vd2.quantite) FROM ventes_details vd2 WHERE vd2.id_vente = v.id), 0) "
        "AS total, (SELECT COUNT(*) FROM ventes_details vd WHERE vd.id_vente = v.id) AS nb, "
        "v.versement FROM ventes v LEFT JOIN clients cl ON cl.id = v.id_client WHERE (:du IS NULL "
        "OR substr(v.`date`, 1, 10) >= :du) AND (:au IS NULL OR substr(v.`date`, 1, 10) <= :au) "
        "ORDER BY v.`date` DESC, v.id DESC");
    return sql;
}

std::vector<SaleSummary> listSales(core::SqlRunner &db, const std::optional<QString> &du,
                                   const std::optional<QString> &au)
{
    // An absent bound is bound as a null QVariant, which the statement reads as an open side; an
    // empty string would be compared as a text instead.
    core::RowReader rows(db, listSalesStatement(),
                         {{QStringLiteral("du"), du ? QVariant(*du) : QVariant()},
                          {QStringLiteral("au"), au ? QVariant(*au) : QVariant()}});
    const int id = rows.column("id");
    const int num = rows.column("num");
    const int date = rows.column("date");
    const int client = rows.column("client");
    const int nb = rows.column("nb");
    const int total = rows.column("total");
    const int versement = rows.column("versement");
    const int idClient = rows.column("id_client");
    core::RowReader::SharedTexts clients;
    std::vector<SaleSummary> sales;
    while (rows.next()) {
        SaleSummary sale;
        sale.id = rows.id(id);
        sale.num = rows.text(num).value_or(QString());
        sale.date = rows.text(date).value_or(QString());
        sale.clientName = rows.sharedText(client, clients).value_or(QString());
        sale.lineCount = rows.integer(nb).value_or(0);
        sale.total = rows.number(total).value_or(0);
        sale.versement = rows.number(versement).value_or(0);
        // A walk-in is recognised by a client id that is null or 0, not by a missing name, since a
        // sale can also have an empty name when its client row is gone.
        sale.isWalkIn = rows.integer(idClient).value_or(0) == 0;
        sales.push_back(std::move(sale));
    }
    return sales;
}

} // namespace sales
