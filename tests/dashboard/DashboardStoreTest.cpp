/*
 * Checks the dashboard's figures and the small functions that turn them into what the home screen
 * shows. The first tests fill a test database through shop(), call loadDashboard and compare its
 * counts, today's sums and latest sales, with the clock held still so that "today" does not move.
 * The others hand plain values to latestSaleClient, statCards, canSell and layoutStatCards and
 * compare what comes back.
 */
#include "dashboard/DashboardStore.h"
#include "core/base/Clock.h"
#include "core/text/Format.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dashboard::DashboardStats;
using dashboard::LatestSale;

namespace {

// "Today" is 2025-03-07, five minutes after midnight on the shop's clock.
class DashboardStoreTest : public testsupport::StoreTest
{
    // Five past midnight puts yesterday's 23:59 vouchers only minutes away from today's first one
    // at 00:01. A sum over the last 24 hours would take both; only a cut at the calendar date
    // gives the totals expected below.
    testsupport::FixedClock m_clock{QDateTime(QDate(2025, 3, 7), QTime(0, 5), Qt::UTC)};
};

TEST_F(DashboardStoreTest, AFreshShopIsAllZeros)
{
    const DashboardStats stats = dashboard::loadDashboard(db());
    EXPECT_EQ(stats.productCount, 0);
    EXPECT_EQ(stats.clientCount, 0);
    EXPECT_EQ(stats.supplierCount, 0);
    EXPECT_EQ(stats.lowStockCount, 0);
    EXPECT_EQ(stats.salesToday, 0);
    EXPECT_EQ(stats.purchasesToday, 0);
    EXPECT_TRUE(stats.latestSales.empty());
}

TEST_F(DashboardStoreTest, CountsTodaysLinesAndTheProductsInAlert)
{
    // Stock is what was bought less what was sold. The first ends at 8 - 3 = 5, equal to its
    // minimum, and counts; the second ends at 4 and counts; the third ends at 6 + 100 - 1 + 2 -
    // 2.5 = 104.5 and does not.
    const qint64 atMinimum = shop().addProduct({.stockMin = 5});
    const qint64 below = shop().addProduct({.stockMin = 5});
    const qint64 above = shop().addProduct({.stockMin = 5});
    shop().addProduct({});              // without a minimum: never in alert
    shop().addProduct({.stockMin = 0}); // never bought: 0 is at its minimum
    shop().addClient({.nom = u"Ali"_s});
    shop().addClient({.nom = u"Sara"_s});
    shop().addSupplier({.nom = u"Ets Amine"_s});
    // Older vouchers move stock, not today's sums.
    shop().addPurchase(
        {.date = u"2025-03-01 10:00:00"_s, .lines = {{atMinimum, 8}, {below, 4}, {above, 6}}});
    shop().addSale({.date = u"2025-03-01 11:00:00"_s, .lines = {{atMinimum, 3}}});
    // The last vouchers of the day before carry large amounts, 100 bought and 1000 sold, so one
    // that slipped into today's sums would show at once.
    shop().addPurchase({.date = u"2025-03-06 23:59:59"_s, .lines = {{above, 100, 1}}});
    shop().addSale({.date = u"2025-03-06 23:59:00"_s, .lines = {{above, 1, 10, 1000}}});

    shop().addPurchase({.date = u"2025-03-07 00:01:00"_s, .lines = {{above, 2, 12.5}}});
    // A sale is valued at the fourth number of its line, not the third: 2 x 20 + 0.5 x 3 = 41.5,
    // where the third would give 25.
    shop().addSale(
        {.date = u"2025-03-07 00:04:00"_s, .lines = {{above, 2, 10, 20}, {above, 0.5, 10, 3}}});

    const DashboardStats stats = dashboard::loadDashboard(db());
    EXPECT_EQ(stats.productCount, 5);
    EXPECT_EQ(stats.clientCount, 2);
    EXPECT_EQ(stats.supplierCount, 1);
    EXPECT_EQ(stats.lowStockCount, 3) << "at the minimum, below it, and a minimum of 0 at 0";
    EXPECT_EQ(stats.purchasesToday, 25);
    EXPECT_EQ(stats.salesToday, 41.5);
}

TEST_F(DashboardStoreTest, ListsTheFiveLatestSalesWithTheirValue)
{
    // The list goes by date, then by id, both downwards. The six sales below come out as BV000002,
    // BV000001, BV000003, BV000004, BV000006, and the undated BV000005, being sixth, falls off.
    const qint64 product = shop().addProduct({});
    const qint64 ali = shop().addClient({.nom = u"Ali"_s});
    const qint64 walkIn = shop().addSale({.num = u"BV000001"_s,
                                          .date = u"2025-03-07 09:00:00"_s,
                                          .lines = {{product, 2, 10, 12.5}}});
    const qint64 ofAli = shop().addSale({.num = u"BV000002"_s,
                                         .date = u"2025-03-07 09:00:00"_s,
                                         .client = ali,
                                         .lines = {{product, 1, 10, 7}}});
    // No client here has the id 8, as when a client is deleted after the sale. The sale must stay
    // in the list, only without a name.
    const qint64 ofGone =
        shop().addSale({.num = u"BV000003"_s, .date = u"2025-03-06 09:00:00"_s, .client = 8});
    shop().addSale({.num = u"BV000004"_s, .date = u"2025-03-01 09:00:00"_s});
    const qint64 undated = shop().addSale({.num = u"BV000005"_s, .date = u""_s});
    shop().addSale({.num = u"BV000006"_s, .date = u"2025-02-01 09:00:00"_s});

    const std::vector<LatestSale> latest = dashboard::loadDashboard(db()).latestSales;
    // Stops the test on any other size, since the checks below index up to latest[4].
    ASSERT_EQ(latest.size(), 5u);
    EXPECT_EQ(latest[0].id, ofAli) << "the higher id first on the same date";
    EXPECT_EQ(latest[0].client, u"Ali"_s);
    EXPECT_EQ(latest[0].montant, 7);
    EXPECT_EQ(latest[1].id, walkIn);
    EXPECT_EQ(latest[1].montant, 25);
    // A sale added without a client carries "0", the value by which latestSaleClient tells the
    // walk-in client from a deleted one.
    EXPECT_EQ(latest[1].idClient, u"0"_s);
    EXPECT_EQ(latest[1].client, std::nullopt);
    EXPECT_EQ(latest[1].date, u"2025-03-07 09:00:00"_s);
    EXPECT_EQ(latest[2].id, ofGone);
    EXPECT_EQ(latest[2].client, std::nullopt);
    EXPECT_EQ(latest[2].montant, 0) << "no lines";
    EXPECT_EQ(latest[4].num, u"BV000006"_s) << "a sale without a date is the oldest";
    EXPECT_NE(latest[4].id, undated);
}

TEST_F(DashboardStoreTest, AnyFailedStatementFailsTheWholeLoad)
{
    // Only one table goes, so statements on the others can still succeed. The load must throw all
    // the same, not hand back figures with a supplier count of 0 that looks real.
    db().executeSql(u"DROP TABLE fournisseurs"_s);
    EXPECT_THROW(dashboard::loadDashboard(db()), core::DatabaseError);
}

TEST(LatestSaleClient, NamesTheWalkInClientAndMarksAGoneOne)
{
    struct Case
    {
        const char *behaviour;
        std::optional<QString> idClient;
        // No value means that no client row was found for the sale.
        std::optional<QString> client;
        QString shown;
    };
    const Case cases[] = {
        {"a client with a row", u"3"_s, u"Ali"_s, u"Ali"_s},
        {"the walk-in client", u"0"_s, std::nullopt, u"Client de passage"_s},
        {"a client deleted since", u"8"_s, std::nullopt, u"-"_s},
        {"no client at all", std::nullopt, std::nullopt, u"-"_s},
        {"an empty name is still a name", u"3"_s, u""_s, u""_s},
    };
    // The walk-in client's label is translated, so the language has to be set before it is
    // compared with the French text.
    testsupport::setLanguage(u"fr"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        LatestSale sale;
        sale.idClient = c.idClient;
        sale.client = c.client;
        EXPECT_EQ(dashboard::latestSaleClient(sale), c.shown);
    }
}

TEST(StatCards, FollowTheRole)
{
    DashboardStats stats;
    stats.productCount = 12;
    stats.supplierCount = 3;
    stats.lowStockCount = 2;
    stats.purchasesToday = 1500.5;
    stats.clientCount = 40;
    stats.salesToday = 0;
    struct Case
    {
        const char *role;
        QStringList labels;
    };
    // The lists are compared in order, and cards[0], cards[3] and cards[5] below count on this
    // same order.
    const QStringList adminCards{u"stat_produits"_s, u"stat_fournisseurs"_s,
                                 u"stat_alertes"_s,  u"stat_achats_jour"_s,
                                 u"stat_clients"_s,  u"stat_ventes_jour"_s};
    const Case cases[] = {
        {"admin", adminCards},
        {" Admin ", adminCards}, // read as the menu reads it: trimmed, in any case
        {"agent", {u"stat_clients"_s, u"stat_ventes_jour"_s}},
        {"livreur", {}},
        {"fournisseur", {}}, // a role the program does not give sees what a livreur sees
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        QStringList labels;
        for (const dashboard::StatCard &card :
             dashboard::statCards(QString::fromLatin1(c.role), stats)) {
            labels << card.labelKey;
        }
        EXPECT_EQ(labels, c.labels);
    }
    const auto cards = dashboard::statCards(u"admin"_s, stats);
    EXPECT_EQ(cards[0].value, u"12"_s);
    EXPECT_EQ(cards[0].icon, u"inventory_2"_s) << "the products menu entry's icon";
    EXPECT_EQ(cards[3].value, core::formatMoneyDisplay(1500.5));
    EXPECT_EQ(cards[5].value, core::formatMoneyDisplay(0.0));
    EXPECT_TRUE(dashboard::canSell(u"agent"_s));
    EXPECT_FALSE(dashboard::canSell(u"livreur"_s));
}

TEST(LayoutStatCards, ThreeTwoOrOneColumns)
{
    struct Case
    {
        double width;
        int columns;
        double cardWidth;
    };
    // Cards are 12 apart, and the gaps come off the width before it is shared: (576 - 12) / 2 =
    // 282 and (1200 - 24) / 3 = 392. The pairs 575.5 and 576, then 1199 and 1200, stand on either
    // side of the two widths where a column is added.
    const Case cases[] = {
        {500, 1, 500},    {575.5, 1, 575.5}, {576, 2, 282},  {1000, 2, 494},
        {1199, 2, 593.5}, {1200, 3, 392},    {1500, 3, 492},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const dashboard::StatCardLayout layout = dashboard::layoutStatCards(c.width);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_DOUBLE_EQ(layout.cardWidth, c.cardWidth);
    }
}

} // namespace
