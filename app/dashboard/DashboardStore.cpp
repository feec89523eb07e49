/*
 * Reads the home screen's figures with seven fixed SQL statements and turns them into what the
 * panels show. loadDashboard runs the statements in turn on the runner it is given and gathers one
 * DashboardStats; statCards then picks and formats the figures by role. Only loadDashboard and its
 * helpers query the database; the display functions work on values already read.
 */
#include "dashboard/DashboardStore.h"

#include "catalogue/ProductStore.h"
#include "core/base/Clock.h"
#include "core/db/StoreKit.h"
#include "core/i18n/Language.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"

namespace dashboard {
namespace {

constexpr auto kProductCountSql = "SELECT COUNT(*) FROM produits";
constexpr auto kClientCountSql = "SELECT COUNT(*) FROM clients";
constexpr auto kSupplierCountSql = "SELECT COUNT(*) FROM fournisseurs";
// SUM over no line gives NULL, which COALESCE turns into 0 for a day without sales. The first ten
// characters of the stored date are compared, so the time of the sale does not matter.
constexpr auto kSalesTodaySql =
    "SELECT COALESCE(SUM(vd.prix_vente * vd.quantite), 0) FROM ventes_details vd "
    "JOIN ventes v ON v.id = vd.id_vente WHERE substr(v.`date`, 1, 10) = :jour";
constexpr auto kPurchasesTodaySql =
    "SELECT COALESCE(SUM(ad.prix_achat * ad.quantite), 0) FROM achats_details ad "
    "JOIN achats a ON a.id = ad.id_achat WHERE substr(a.`date`, 1, 10) = :jour";
// The LEFT JOIN keeps a sale whose client has no row, with a null name. The amount comes from a
// subquery, so a sale with several lines still gives one row, and the id settles the order of
// sales with the same date.
constexpr auto kLatestSalesSql =
    "SELECT v.id, v.num, v.`date`, v.id_client, cl.nom AS client, "
    "COALESCE((SELECT SUM(vd2.prix_vente * vd2.quantite) FROM ventes_details vd2 "
    "WHERE vd2.id_vente = v.id), 0) AS montant "
    "FROM ventes v LEFT JOIN clients cl ON cl.id = v.id_client "
    "ORDER BY v.`date` DESC, v.id DESC LIMIT 5";

// Positions in the array of dashboardStatements: both orders must change together, or a figure
// would be read with another figure's statement.
enum Statement {
    ProductCount,
    ClientCount,
    SupplierCount,
    LowStock,
    SalesToday,
    PurchasesToday,
    LatestSales
};

QString lowStockSql()
{
    // A product without a minimum is never in alert; one exactly at its minimum is.
    return QStringLiteral("SELECT COUNT(*) FROM produits p WHERE p.stock_min IS NOT NULL AND (") +
           catalogue::stockExpression + QStringLiteral(") <= p.stock_min");
}

// For a statement that binds ":jour"; the parameter is named here without its colon. An answer
// that is not a number counts as 0.
double daySum(core::SqlRunner &db, const QString &sql, const QString &day)
{
    return core::readNumber(db.queryScalar(sql, {{QStringLiteral("jour"), day}})).value_or(0);
}

} // namespace

const std::array<DashboardStatement, 7> &dashboardStatements()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The language guarantees one initialisation even if two threads arrive together.
    static const std::array<DashboardStatement, 7> statements{{
        {core::sqlText(kProductCountSql), false},
        {core::sqlText(kClientCountSql), false},
        {core::sqlText(kSupplierCountSql), false},
        {lowStockSql(), false},
        {core::sqlText(kSalesTodaySql), true},
        {core::sqlText(kPurchasesTodaySql), true},
        {core::sqlText(kLatestSalesSql), false},
    }};
    return statements;
}

qint64 queryCount(core::SqlRunner &db, const QString &sql)
{
    return core::readInteger(db.queryScalar(sql)).value_or(0);
}

DashboardStats loadDashboard(core::SqlRunner &db)
{
    const auto &sql = dashboardStatements();
    DashboardStats stats;
    stats.productCount = queryCount(db, sql[ProductCount].sql);
    stats.clientCount = queryCount(db, sql[ClientCount].sql);
    stats.supplierCount = queryCount(db, sql[SupplierCount].sql);
    stats.lowStockCount = queryCount(db, sql[LowStock].sql);
    // Taken once, so that both sums speak of the same day even when midnight passes between them.
    // Ten characters match the substr of the two statements.
    const QString day = core::formatDateTime(core::now()).left(10);
    stats.salesToday = daySum(db, sql[SalesToday].sql, day);
    stats.purchasesToday = daySum(db, sql[PurchasesToday].sql, day);
    core::RowReader rows(db, sql[LatestSales].sql);
    const int id = rows.column("id"), num = rows.column("num"), date = rows.column("date"),
              idClient = rows.column("id_client"), client = rows.column("client"),
              montant = rows.column("montant");
    while (rows.next()) {
        // The values follow the field order of LatestSale. A null number becomes "", while the
        // date, the client's id and the name are handed on as read, so that latestSaleClient can
        // tell a missing name.
        stats.latestSales.push_back({rows.id(id), rows.text(num).value_or(QString()),
                                     rows.text(date), rows.text(idClient), rows.text(client),
                                     rows.number(montant).value_or(0)});
    }
    return stats;
}

// A name wins whatever the id. Without one, the id "0" gives the walk-in label, and a null id or
// another one, such as "17", gives "-".
QString latestSaleClient(const LatestSale &sale)
{
    if (sale.client) {
        return *sale.client;
    }
    return sale.idClient == QLatin1String("0") ? core::tr("vente_passage") : QStringLiteral("-");
}

// The comparison is exact: any other text, an empty role included, does not sell.
bool canSell(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("agent");
}

std::vector<StatCard> statCards(const QString &role, const DashboardStats &stats)
{
    const QString given = core::normalisedRole(role);
    std::vector<StatCard> cards;
    const auto count = [](qint64 n) { return QString::number(n); };
    if (given == QLatin1String("admin")) {
        cards.push_back({QStringLiteral("stat_produits"), count(stats.productCount),
                         core::menuIcon(QStringLiteral("/produits")), StatTone::Primary});
        cards.push_back({QStringLiteral("stat_fournisseurs"), count(stats.supplierCount),
                         core::menuIcon(QStringLiteral("/fournisseurs")), StatTone::Accent});
        cards.push_back({QStringLiteral("stat_alertes"), count(stats.lowStockCount),
                         QStringLiteral("warning"), StatTone::Danger});
        cards.push_back({QStringLiteral("stat_achats_jour"),
                         core::formatMoneyDisplay(stats.purchasesToday),
                         core::menuIcon(QStringLiteral("/bon_achat")), StatTone::Warning});
    }
    // Shuts out only the livreur: any other normalised role gets these two cards, which follow the
    // four of an administrator.
    if (given != QLatin1String("livreur")) {
        cards.push_back({QStringLiteral("stat_clients"), count(stats.clientCount),
                         core::menuIcon(QStringLiteral("/clients")), StatTone::Info});
        cards.push_back({QStringLiteral("stat_ventes_jour"),
                         core::formatMoneyDisplay(stats.salesToday),
                         QStringLiteral("point_of_sale"), StatTone::Success});
    }
    return cards;
}

StatCardLayout layoutStatCards(double width)
{
    StatCardLayout layout;
    // The gaps lie between columns only, one fewer than the columns. A width of 1200 gives 3
    // columns of (1200 - 2 * 12) / 3 = 392, a width of 576 gives 2 of 282, and 500 gives one card
    // of 500.
    layout.columns = width >= kThreeColumnsWidth ? 3 : width >= kTwoColumnsWidth ? 2 : 1;
    layout.cardWidth = (width - (layout.columns - 1) * kStatCardSpacing) / layout.columns;
    return layout;
}

} // namespace dashboard
