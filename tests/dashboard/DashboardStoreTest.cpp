#include "dashboard/DashboardStore.h"
#include "core/base/Clock.h"
#include "core/text/Format.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dashboard::DashboardStats;
using dashboard::LatestSale;

namespace {

class DashboardStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(0, 5), Qt::UTC));
    }
    void TearDown() override { core::setNowForTesting(std::nullopt); }

    core::SqlRunner &db() { return m_database.runner(); }

    qint64 insert(const QString &sql, const core::SqlParams &params = {})
    {
        return db().executeSql(sql, params).lastInsertId;
    }

    qint64 product(const QVariant &stockMin)
    {
        return insert(u"INSERT INTO produits (code, nom, prix_achat, prix_vente, stock_min) "
                      "VALUES ('c', 'p', 10, 20, :min)"_s,
                      {{u"min"_s, stockMin}});
    }

    void buy(qint64 purchase, qint64 productId, double quantity, double price = 10)
    {
        insert(u"INSERT INTO achats_details (id_achat, id_produit, prix_achat, quantite) "
               "VALUES (:a, :p, :pa, :q)"_s,
               {{u"a"_s, purchase}, {u"p"_s, productId}, {u"pa"_s, price}, {u"q"_s, quantity}});
    }

    qint64 sale(const QString &num, const QVariant &date, const QVariant &client)
    {
        return insert(u"INSERT INTO ventes (num, `date`, id_client) VALUES (:n, :d, :c)"_s,
                      {{u"n"_s, num}, {u"d"_s, date}, {u"c"_s, client}});
    }

    void sell(qint64 saleId, qint64 productId, double quantity, double price)
    {
        insert(u"INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
               "quantite) VALUES (:v, :p, 10, :pv, :q)"_s,
               {{u"v"_s, saleId}, {u"p"_s, productId}, {u"pv"_s, price}, {u"q"_s, quantity}});
    }

private:
    testsupport::TempDatabase m_database;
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
    const qint64 atMinimum = product(5);
    const qint64 below = product(5);
    const qint64 above = product(5);
    const qint64 withoutMinimum = product(QVariant());
    const qint64 neverBought = product(0);
    buy(999, atMinimum, 8);    // lines of an older purchase move stock only
    sell(99, atMinimum, 3, 1); // an older sale's line moves stock, not today's sum
    buy(999, below, 4);
    buy(999, above, 6);
    Q_UNUSED(withoutMinimum);
    Q_UNUSED(neverBought);
    insert(u"INSERT INTO clients (nom) VALUES ('Ali'), ('Sara')"_s);
    insert(u"INSERT INTO fournisseurs (nom) VALUES ('Ets Amine')"_s);

    const qint64 today = insert(u"INSERT INTO achats (num, `date`) VALUES ('BA000001', "
                                "'2025-03-07 00:01:00')"_s);
    buy(today, above, 2, 12.5);
    const qint64 yesterday = insert(u"INSERT INTO achats (num, `date`) VALUES ('BA000002', "
                                    "'2025-03-06 23:59:59')"_s);
    buy(yesterday, above, 100, 1);
    const qint64 saleToday = sale(u"BV000001"_s, u"2025-03-07 00:04:00"_s, 0);
    sell(saleToday, above, 2, 20);
    sell(saleToday, above, 0.5, 3);
    const qint64 saleYesterday = sale(u"BV000002"_s, u"2025-03-06 23:59:00"_s, 1);
    sell(saleYesterday, above, 1, 1000);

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
    insert(u"INSERT INTO clients (id, nom) VALUES (3, 'Ali')"_s);
    const qint64 walkIn = sale(u"BV000001"_s, u"2025-03-07 09:00:00"_s, 0);
    sell(walkIn, 1, 2, 12.5);
    const qint64 ali = sale(u"BV000002"_s, u"2025-03-07 09:00:00"_s, 3);
    const qint64 gone = sale(u"BV000003"_s, u"2025-03-06 09:00:00"_s, 8);
    sale(u"BV000004"_s, u"2025-03-01 09:00:00"_s, 0);
    const qint64 undated = sale(QString(), QVariant(), QVariant());
    sale(u"BV000006"_s, u"2025-02-01 09:00:00"_s, 0);
    sell(ali, 1, 1, 7);

    const std::vector<LatestSale> latest = dashboard::loadDashboard(db()).latestSales;
    ASSERT_EQ(latest.size(), 5u);
    EXPECT_EQ(latest[0].id, ali) << "the higher id first on the same date";
    EXPECT_EQ(latest[0].client, u"Ali"_s);
    EXPECT_EQ(latest[0].montant, 7);
    EXPECT_EQ(latest[1].id, walkIn);
    EXPECT_EQ(latest[1].montant, 25);
    EXPECT_EQ(latest[1].idClient, u"0"_s);
    EXPECT_EQ(latest[1].client, std::nullopt);
    EXPECT_EQ(latest[1].date, u"2025-03-07 09:00:00"_s);
    EXPECT_EQ(latest[2].id, gone);
    EXPECT_EQ(latest[2].montant, 0) << "no lines";
    EXPECT_EQ(latest[4].num, u"BV000006"_s) << "a sale without a date is the oldest";
    EXPECT_NE(latest[4].id, undated);
}

TEST_F(DashboardStoreTest, AnyFailedStatementFailsTheWholeLoad)
{
    db().executeSql(u"DROP TABLE fournisseurs"_s);
    EXPECT_THROW(dashboard::loadDashboard(db()), core::DatabaseError);
}

TEST(LatestSaleClient, NamesTheWalkInClientAndMarksAGoneOne)
{
    struct Case
    {
        const char *behaviour;
        std::optional<QString> idClient;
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
    const QStringList adminCards{u"stat_produits"_s, u"stat_fournisseurs"_s,
                                 u"stat_alertes"_s,  u"stat_achats_jour"_s,
                                 u"stat_clients"_s,  u"stat_ventes_jour"_s};
    const Case cases[] = {
        {"admin", adminCards},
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
