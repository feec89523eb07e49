/*
 * Checks what listReorderCandidates reads from the shop for each product: quantity sold in a
 * window of days, stock, price, quantity on order, minimum and rank, and the order of the list.
 * The tests write sales, purchases, orders or raw column values, then list the candidates afresh
 * and compare. They all share a clock fixed by the fixture, on which the window of days depends.
 */
#include "PurchasingFixture.h"

#include "core/base/Clock.h"
#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierOrderStore.h"

using purchasing::ReorderCandidate;
using purchasingtest::PurchasingTest;

namespace {

// Today is 31 March 2025 on the shop's clock.
class ReorderCandidates : public PurchasingTest
{
protected:
    ReorderCandidates()
    {
        core::setNowForTesting(QDateTime(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC));
    }
    // Gives the clock back, since the fixed time is global and would otherwise reach the tests
    // that run after this one.
    ~ReorderCandidates() override { core::setNowForTesting(std::nullopt); }

    // Lists again on every call, so it sees what was written since the last one. It is meant for a
    // shop with a single product; on an empty list it fails the test but answers a blank
    // candidate, as front() on an empty vector is undefined.
    ReorderCandidate only(int days)
    {
        const std::vector<ReorderCandidate> candidates =
            purchasing::listReorderCandidates(db(), days);
        EXPECT_EQ(candidates.size(), 1u);
        return candidates.empty() ? ReorderCandidate{} : candidates.front();
    }

    // Stores one purchase with several lines of the same product. The pairs are price first, then
    // quantity, the reverse of the fields they fill.
    void buyOn(qint64 product, const char *date, std::vector<std::pair<double, double>> lines)
    {
        std::vector<testsupport::PurchaseLine> rows;
        for (const auto &[price, quantity] : lines) {
            rows.push_back({.produit = product, .quantite = quantity, .prixAchat = price});
        }
        shop().addPurchase({.date = QString::fromLatin1(date), .lines = rows});
    }
};

TEST_F(ReorderCandidates, TheWindowIsTodayAndTheDaysBefore)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    // The quantities are powers of two, so a sum tells exactly which sales were counted: 2 + 4 + 8
    // = 14 in 30 days, and 1 more in 60.
    sell(product, 1, QStringLiteral("2025-03-01 23:59:59")); // 30 days ago: out
    sell(product, 2, QStringLiteral("2025-03-02 00:00:00")); // 29 days ago: in
    sell(product, 4, QStringLiteral("2025-03-31 18:00:00"));
    sell(product, 8, QStringLiteral("2025-04-02 09:00:00")); // after today: in
    // A sale line whose sale is gone counts nowhere in the window.
    execute("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, quantite) "
            "VALUES (999, :p, 1, 2, 16)",
            {{QStringLiteral("p"), product}});

    EXPECT_EQ(purchasing::reorderWindowStart(30), QStringLiteral("2025-03-02"));
    EXPECT_EQ(only(30).sold, 14);
    EXPECT_EQ(only(30).analysisDays, 30);
    EXPECT_EQ(only(60).sold, 15);
    // Stock does count the line whose sale is gone: -(1 + 2 + 4 + 8 + 16) = -31.
    EXPECT_EQ(only(60).stock, -31);
}

TEST_F(ReorderCandidates, ThePriceIsTheNewestPurchasesElseTheCatalogues)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"), 120);
    EXPECT_EQ(only(30).price, 120);
    buyOn(product, "2025-03-10 09:00:00", {{95, 1}, {90, 1}});
    buyOn(product, "2025-02-01 09:00:00", {{50, 1}}); // saved later, dated earlier
    const ReorderCandidate c = only(30);
    // The 50 was saved last but is dated 1 February, so the purchase's date decides, not the order
    // of saving. All three lines still count in the stock.
    EXPECT_EQ(c.price, 90);
    EXPECT_EQ(c.stock, 3);
}

TEST_F(ReorderCandidates, OnlyPendingOrdersCountAsOnOrder)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const auto order = [&](double quantity) {
        return purchasing::createSupplierOrder(db(), QStringLiteral("2025-03-20 10:00:00"),
                                               std::nullopt, {{product, quantity, 10}},
                                               QStringLiteral("BC"))
            .second.value_or(0);
    };
    order(3);
    order(2.5);
    // The 40 would stand out in the sum if a received order were counted; what remains is 3 + 2.5
    // = 5.5.
    const qint64 received = order(40);
    ASSERT_TRUE(purchasing::markOrderReceived(db(), received, 1));
    EXPECT_EQ(only(30).onOrder, 5.5);
}

TEST_F(ReorderCandidates, StoredValuesAreReadAsTheSuggestionsNeedThem)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    // Written straight into the columns, and without a WHERE because there is only one product. A
    // delay in words has to come out in days: 2 weeks are 14.
    execute("UPDATE produits SET stock_min = 5.5, delais = '2 semaines', id_rank_produit = 3");
    ReorderCandidate c = only(30);
    EXPECT_EQ(c.id, product);
    EXPECT_FALSE(c.stockMin); // a minimum of 5.5 is no minimum
    EXPECT_EQ(c.rankId, 3);
    EXPECT_EQ(purchasing::deliveryDelayDays(c), 14);

    execute("UPDATE produits SET stock_min = '4', id_rank_produit = 'x'");
    c = only(30);
    EXPECT_EQ(c.stockMin, 4);
    // A rank that is not a number falls back to 2, while a minimum stored as the text '4' is still
    // read as 4.
    EXPECT_EQ(c.rankId, 2);
}

TEST_F(ReorderCandidates, ListedByRankThenShortfall)
{
    // Rank goes first: Nécessaire, at rank 1, precedes Urgent despite its shortfall of 10. Urgent
    // and Calme share the default rank, so there the shortfall decides.
    const qint64 urgent = shop().addProduct({.nom = QStringLiteral("Urgent"), .stockMin = 10});
    const qint64 needed = shop().addProduct({.nom = QStringLiteral("Nécessaire"), .rank = 1});
    const qint64 calm = shop().addProduct({.nom = QStringLiteral("Calme")});
    std::vector<qint64> order;
    for (const ReorderCandidate &c : purchasing::listReorderCandidates(db(), 30)) {
        order.push_back(c.id);
    }
    EXPECT_EQ(order, (std::vector<qint64>{needed, urgent, calm}));
}

// Within a rank and a shortfall, names in lower case by character codes: names that share their
// first letters, a name that begins another, accents and Arabic after the Latin letters, and names
// that differ only in case, which keep the order they were read in.
TEST_F(ReorderCandidates, NamesOrderedByTheirLowerCaseLetters)
{
    const char *const names[] = {"abcdf", "Zèbre",  "ABCDE", "ab",   "zebre", "abd",
                                 "Ab",    "éclair", "حليب",  "abcd", "a",     "ABC"};
    for (const char *name : names) {
        shop().addProduct({.nom = QString::fromUtf8(name)});
    }
    // Its shortfall of 4 puts it ahead of all the others, although its name would come after every
    // other Latin one but the accented éclair.
    shop().addProduct({.nom = QStringLiteral("zz manque"), .stockMin = 4});
    std::vector<ReorderCandidate> expected = purchasing::listReorderCandidates(db(), 30);
    std::sort(expected.begin(), expected.end(),
              [](const ReorderCandidate &x, const ReorderCandidate &y) { return x.id < y.id; });
    // The sort has to be stable: "ab" and "Ab" compare as equal, and only their order by id, set
    // just above, keeps "ab" first.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const ReorderCandidate &x, const ReorderCandidate &y) {
                         return purchasing::compareReorderCandidates(x, y) < 0;
                     });
    QStringList listed;
    for (const ReorderCandidate &c : purchasing::listReorderCandidates(db(), 30)) {
        listed.append(c.nom);
    }
    QStringList sorted;
    for (const ReorderCandidate &c : expected) {
        sorted.append(c.nom);
    }
    EXPECT_EQ(listed, sorted);
    // The list is also written out, because the check above would still pass if the listing and
    // compareReorderCandidates were wrong in the same way.
    EXPECT_EQ(listed, QString::fromUtf8("zz manque,a,ab,Ab,ABC,abcd,ABCDE,abcdf,abd,zebre,Zèbre,"
                                        "éclair,حليب")
                          .split(QLatin1Char(',')));
}

} // namespace
