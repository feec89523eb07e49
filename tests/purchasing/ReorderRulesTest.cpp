/*
 * Checks the rules that turn a product's stock, sales and delivery delay into a suggested
 * purchase, and the screen state built on them. The first tests give plain values to free
 * functions: a delay text becomes days, days become a quantity, two candidates become an order.
 * The later ones load candidates into a ReorderState through applyReorderData, then type, tick or
 * filter and read back what is visible, selected and totalled. The load comes first because it
 * fills in the quantities and ticks that the edits then change.
 */
#include "core/text/ListFilter.h"
#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierOrderStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using purchasing::ReorderCandidate;
using purchasing::ReorderState;

namespace {

// The tables hold accented and Arabic text as UTF-8 bytes, so they must be decoded as such. Read
// as Latin-1, each Arabic letter would become two characters.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The code is derived from the id, so id 1 gives C1, which the searches by code rely on. A minimum
// left out stays nullopt, which is not the same as a minimum of 0. Sales, price and delay keep the
// struct's own defaults unless a test sets them afterwards.
ReorderCandidate candidate(qint64 id, const char *nom, qint64 rank = 2, double stock = 0,
                           std::optional<qint64> stockMin = std::nullopt)
{
    ReorderCandidate c;
    c.id = id;
    c.code = QStringLiteral("C%1").arg(id);
    c.nom = text(nom);
    c.rankId = rank;
    c.stock = stock;
    c.stockMin = stockMin;
    return c;
}

// Keeps the order of the pointers, so a comparison with expected ids checks the sequence as well
// as the contents, and a failure prints ids instead of addresses.
std::vector<qint64> ids(const std::vector<const ReorderCandidate *> &candidates)
{
    std::vector<qint64> result;
    for (const ReorderCandidate *c : candidates) {
        result.push_back(c->id);
    }
    return result;
}

// The first run of digits is the count, and the unit is searched for in the whole text, before or
// after it. A week counts 7 days, a month 30, and a number without a unit is taken as days. When
// both units appear the week wins: "1 mois et 2 semaines" gives 1 x 7 = 7.
TEST(DeliveryDelay, ReadsTheFirstNumberAndTheUnitNamedAnywhere)
{
    struct Case
    {
        const char *delay;
        std::optional<qint64> days;
    };
    // Numbers in words and Arabic-Indic digits give no value. The last rows sit on the edge of
    // qint64: 1317624576693539401 x 7 is exactly 9223372036854775807, so one more week no longer
    // fits and has to give no value instead of a wrapped one.
    const Case cases[] = {
        {"2 semaines", 14},
        {"1 mois", 30},
        {"10 jours", 10},
        {"3 أسبوع", 21},
        {"3 اسبوع", 21},
        {"3 أسابيع", 21},
        {"2 اسابيع", 14},
        {"شهر 2", 60},
        {"3 شهور", 90},
        {"2 أشهر", 60},
        {"2 اشهر", 60},
        {"1 mois et 2 semaines", 7},
        {"  4 SEMAINES ", 28},
        {"0", 0},
        {"007 jours", 7},
        {"quinze jours", std::nullopt},
        {"", std::nullopt},
        {"٣ أيام", std::nullopt},
        {"99999999999999999999 jours", std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775807 mois", std::nullopt},
        {"1317624576693539401 semaines", std::numeric_limits<qint64>::max()},
        {"1317624576693539402 semaines", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        EXPECT_EQ(purchasing::parseDeliveryDelay(text(c.delay)), c.days);
    }
}

TEST(DeliveryDelay, NoNumberCountsSevenDaysMarkedAsTheDefault)
{
    ReorderCandidate c = candidate(1, "Sucre");
    // A text without a readable number falls back to 7 days and is flagged, so an assumed delay
    // can be told apart from a real "7 jours".
    c.delais = QStringLiteral("quinze jours");
    EXPECT_EQ(purchasing::deliveryDelayDays(c), 7);
    EXPECT_TRUE(purchasing::candidateUsesDefaultDelay(c));
    // A written 0 is a real answer. Treating zero as "no value" would turn an immediate delivery
    // into a week of waiting.
    c.delais = QStringLiteral("0");
    EXPECT_EQ(purchasing::deliveryDelayDays(c), 0);
    EXPECT_FALSE(purchasing::candidateUsesDefaultDelay(c));
}

// The expected values follow minimum + sold / days x delay - stock - on order, rounded up and not
// below 0. First row: 5 + 30 / 30 x 7 - 3 = 9. Second row: 10 / 30 x 7 = 2.33, which becomes 3.
// With 4 + 0.7 - 2 - 2 = 0.7 a single unit is still suggested.
TEST(SuggestedQuantity, FollowsTheFormulaRoundedUp)
{
    struct Case
    {
        const char *behaviour;
        double stockMin;
        double sold;
        int days;
        qint64 delay;
        double stock;
        double onOrder;
        qint64 expected;
    };
    // The last two rows need the cap applied before the conversion to an integer, because
    // converting a double outside the range of qint64 is undefined in C++. The largest qint64 is
    // itself such a value: as a double it rounds up to 2^63, one past the maximum.
    const Case cases[] = {
        {"minimum 5, 30 sold, 7 days, stock 3", 5, 30, 30, 7, 3, 0, 9},
        {"no minimum, 10 sold, default delay, stock 0", 0, 10, 30, 7, 0, 0, 3},
        {"at its minimum with nothing sold", 10, 0, 30, 7, 10, 0, 0},
        {"what is on order counts as bought", 4, 3, 30, 7, 2, 2, 1},
        {"nothing to order once the stock and what is on order pass the need", 4, 3, 30, 7, 6, 2,
         0},
        {"the sales spread over the window chosen", 5, 30, 60, 14, 10, 0, 2},
        {"a fraction above a whole number rounds up", 0, 6, 30, 1, 0, 0, 1},
        {"a whole result stays", 9, 0, 30, 7, 0, 0, 9},
        {"a negative stock is made up", 0, 0, 30, 7, -4, 0, 4},
        {"beyond the largest whole number stops there", 1e300, 0, 30, 7, 0, 0,
         std::numeric_limits<qint64>::max()},
        {"a delay too long to wait for stops there too", 0, 30, 30,
         std::numeric_limits<qint64>::max(), 0, 0, std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(
            purchasing::suggestedQuantity(c.stockMin, c.sold, c.days, c.delay, c.stock, c.onOrder),
            c.expected);
    }
}

// NaN compares false with everything, so it slips past a plain range check; here it must end as 0.
// Infinity is different: it is a real excess and stops at the largest quantity, like any other
// oversized need.
TEST(SuggestedQuantity, NotANumberSuggestsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(purchasing::suggestedQuantity(0, 0, 0, 7, 0, 0), 0); // 0 / 0
    EXPECT_EQ(purchasing::suggestedQuantity(nan, 0, 30, 7, 0, 0), 0);
    EXPECT_EQ(purchasing::suggestedQuantity(infinity, 0, 30, 7, 0, 0),
              std::numeric_limits<qint64>::max());
}

TEST(ReorderOrder, RankThenShortfallThenNameByCharacterCodes)
{
    // With no minimum the need is counted from 0, hence 0 - 5 = -5. This candidate has the
    // smallest need of the three and still comes first, so rank is shown to outweigh shortfall.
    const ReorderCandidate rank1Need5 = candidate(1, "b", 1, 5, std::nullopt); // need -5
    const ReorderCandidate rank2Need10 = candidate(2, "a", 2, 0, 10);          // need 10
    const ReorderCandidate rank2Need3 = candidate(3, "a", 2, 2, 5);            // need 3
    const ReorderCandidate abc = candidate(4, "abc", 3);
    const ReorderCandidate abdUpper = candidate(5, "Abd", 3);
    const ReorderCandidate zebre = candidate(6, "zebre", 3);
    const ReorderCandidate zebreAccent = candidate(7, "zèbre", 3);
    // The first letters are U+0628 and U+062A, while the second letters, U+064A and U+0645, are in
    // the opposite order. The result therefore shows that the first letter decides.
    const ReorderCandidate beit = candidate(9, "بيت", 3);
    const ReorderCandidate tamr = candidate(10, "تمر", 3);
    struct Case
    {
        const char *behaviour;
        const ReorderCandidate &first;
        const ReorderCandidate &second;
    };
    const Case cases[] = {
        {"rank 1 before rank 2 whatever the need", rank1Need5, rank2Need10},
        {"the larger shortfall first", rank2Need10, rank2Need3},
        {"names ignore letter case", abc, abdUpper},
        {"an accent sorts after z", zebre, zebreAccent},
        // Arabic letters fill more than a byte: their codes decide whole, the first letter first.
        {"Arabic names by their first letters", beit, tamr},
    };
    // Both directions are checked because a comparison used for sorting has to be antisymmetric;
    // one that answered "less" both ways would pass a one-sided test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_LT(purchasing::compareReorderCandidates(c.first, c.second), 0);
        EXPECT_GT(purchasing::compareReorderCandidates(c.second, c.first), 0);
    }
    // The ids differ (4 and 8) and the result is still 0, so the id is no tie-breaker. Code that
    // needs a fixed order for equal names has to get it elsewhere, for example from a stable sort.
    EXPECT_EQ(purchasing::compareReorderCandidates(abc, candidate(8, "ABC", 3)), 0);
}

// Three products: one with a suggestion, one exactly at its minimum, one with nothing to order.
class ReorderView : public testing::Test
{
protected:
    ReorderView()
    {
        // The need is 5 + 30 / 30 x 7 - 3 = 9 over a window of 30 days, the quantity the tests
        // below expect to find filled in.
        ReorderCandidate suggested = candidate(1, "Sucre", 2, 3, 5);
        suggested.sold = 30;
        suggested.delais = text("7 jours");
        suggested.price = 40;
        ReorderCandidate atMinimum = candidate(2, "Farine", 2, 10, 10);
        atMinimum.price = 25;
        // Rank 1 but loaded last, so the place it takes in the visible list shows whether that
        // list is sorted.
        ReorderCandidate enough = candidate(3, "Huile", 1, 50, 4);
        enough.price = 100;
        purchasing::applyReorderData(state, {suggested, atMinimum, enough});
    }

    ReorderState state;
};

TEST_F(ReorderView, ALoadPrefillsAndTicksTheSuggestionsOnly)
{
    // Products without a suggestion get an empty text, not "0", and stay unticked even when they
    // are shown, as product 2 is.
    EXPECT_EQ(state.quantityTexts.value(1), QStringLiteral("9"));
    EXPECT_EQ(state.quantityTexts.value(2), QString());
    EXPECT_EQ(state.quantityTexts.value(3), QString());
    EXPECT_EQ(state.selectedIds, QSet<qint64>{1});
    // Shown: the suggestion and the product at its minimum, not the one with enough stock.
    EXPECT_EQ(ids(purchasing::visibleReorderCandidates(state)), (std::vector<qint64>{1, 2}));
    state.allProducts = true;
    // Product 3 has rank 1 and still comes last: the visible list keeps the order in which
    // candidates were loaded and does not sort them by rank.
    EXPECT_EQ(ids(purchasing::visibleReorderCandidates(state)), (std::vector<qint64>{1, 2, 3}));
}

TEST_F(ReorderView, ANewLoadDropsWhatWasTypedAndTicked)
{
    purchasing::onOrderQuantityChanged(state, 2, QStringLiteral("4"));
    purchasing::toggleReorderCandidate(state, 1, false);
    // Copied before the call because applyReorderData rewrites the same state the candidates live
    // in. Loading identical data again brings product 1's tick back and empties product 2's typed
    // quantity.
    std::vector<ReorderCandidate> again = state.candidates;
    purchasing::applyReorderData(state, std::move(again));
    EXPECT_EQ(state.quantityTexts.value(2), QString());
    EXPECT_EQ(state.selectedIds, QSet<qint64>{1});
}

// Selection is worked out on demand from three conditions, so a tick may remain in the state while
// its product is filtered out or has no usable quantity. The base total is 9 x 40 = 360; typing
// "1,5" for product 2 adds 1.5 x 25 = 37.5, and also ticks it.
TEST_F(ReorderView, TheSelectionIsTickedVisibleAndAboveZero)
{
    struct Case
    {
        const char *behaviour;
        std::function<void(ReorderState &)> change;
        std::vector<qint64> selected;
        double total;
    };
    const Case cases[] = {
        {"the suggestion alone", [](ReorderState &) {}, {1}, 9 * 40},
        {"typing a decimal comma ticks and counts",
         [](ReorderState &s) { purchasing::onOrderQuantityChanged(s, 2, QStringLiteral("1,5")); },
         {1, 2},
         9 * 40 + 1.5 * 25},
        {"a ticked quantity of 0 drops out",
         [](ReorderState &s) { purchasing::onOrderQuantityChanged(s, 1, QStringLiteral("0")); },
         {},
         0},
        {"a ticked quantity of letters drops out",
         [](ReorderState &s) { purchasing::onOrderQuantityChanged(s, 1, QStringLiteral("abc")); },
         {},
         0},
        {"typing 0 never unticks",
         [](ReorderState &s) {
             purchasing::onOrderQuantityChanged(s, 1, QStringLiteral("0"));
             purchasing::onOrderQuantityChanged(s, 1, QStringLiteral("2"));
         },
         {1},
         2 * 40},
        {"unticking takes it out",
         [](ReorderState &s) { purchasing::toggleReorderCandidate(s, 1, false); },
         {},
         0},
        {"a ticked product without a quantity is not selected",
         [](ReorderState &s) { purchasing::toggleReorderCandidate(s, 2, true); },
         {1},
         9 * 40},
        {"switching off its rank hides and drops it",
         [](ReorderState &s) { purchasing::toggleRankFilter(s, 2, false); },
         {},
         0},
        {"a search that misses it hides and drops it",
         [](ReorderState &s) { s.searchText = QStringLiteral("  FARI "); },
         {},
         0},
        {"the search reads code and name together",
         [](ReorderState &s) { s.searchText = QStringLiteral("c1 suc"); },
         {1},
         9 * 40},
    };
    // Each case changes its own copy of the loaded state, so no edit carries over into the next
    // row and the order of the table does not matter.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ReorderState s = state;
        c.change(s);
        EXPECT_EQ(ids(purchasing::selectedReorderCandidates(s)), c.selected);
        EXPECT_DOUBLE_EQ(purchasing::selectionEstimatedTotal(s), c.total);
        // The same in one pass over the rows the screen keeps.
        const purchasing::SelectionSummary summary =
            purchasing::summariseSelection(s, purchasing::visibleReorderCandidates(s));
        EXPECT_EQ(summary.count, c.selected.size());
        EXPECT_DOUBLE_EQ(summary.total, c.total);
    }
}

TEST_F(ReorderView, TheSelectionBecomesTheOrderLines)
{
    // Typing is enough to tick product 2, so it joins the prefilled product 1. The decimal comma
    // has to arrive as 2.5 in the order line.
    purchasing::onOrderQuantityChanged(state, 2, QStringLiteral("2,5"));
    const std::vector<purchasing::OrderLineValues> lines = purchasing::selectedOrderLines(state);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].productId, 1);
    EXPECT_EQ(lines[0].quantity, 9);
    EXPECT_EQ(lines[0].price, 40);
    EXPECT_EQ(lines[1].productId, 2);
    EXPECT_EQ(lines[1].quantity, 2.5);
}

TEST(ReorderFilters, ARankOutsideOneToThreeIsNeverShown)
{
    ReorderState state;
    // With a stock of -5 and a minimum of 10 this product is well short, and every product is
    // asked for, so only its rank of 4 can keep it out.
    purchasing::applyReorderData(state, {candidate(1, "Sucre", 4, -5, 10)});
    state.allProducts = true;
    EXPECT_TRUE(purchasing::visibleReorderCandidates(state).empty());
}

TEST(ReorderFilters, AMinimumReadAsNoneIsNeverLow)
{
    const ReorderCandidate c = candidate(1, "Sucre", 2, 0, std::nullopt);
    EXPECT_FALSE(purchasing::candidateIsLowStock(c));
    // A minimum of 0 is a real threshold, and a stock of 0 has reached it. Replacing a missing
    // minimum by 0 would thus mark products without one as low.
    EXPECT_TRUE(purchasing::candidateIsLowStock(candidate(2, "Sel", 2, 0, 0)));
}

// The search keeps what the other lists' search keeps (code and name, in lower case, the text
// trimmed), whatever was typed before it: each text in turn, as typed, taken back and cleared,
// under each rank filter, with every product or only those to order.
TEST(ReorderFilters, TheSearchKeepsWhatMatchingCodeAndNameKeepsWhateverWasTypedBefore)
{
    std::vector<ReorderCandidate> candidates = {
        candidate(1, "Huile d'olive", 1, 0, 5),  candidate(2, "HUILE de table", 2, 40, 5),
        candidate(3, "Thé vert", 3, 0, 2),       candidate(4, "ÉPICES mélangées", 2, 1, 3),
        candidate(5, "حليب كامل", 1, 10),        candidate(6, "Savon", 4, 0, 9),
        candidate(7, "Sucre en poudre", 2, 100), candidate(8, "Ail", 3, 0, 1),
    };
    // Indexes count from 0, so these are products 7 and 8. Their codes give "a-1" a match in a
    // code alone, and "e a" one that runs from the end of CE into the start of Ail.
    candidates[6].code = QStringLiteral("A-12");
    candidates[7].code = QStringLiteral("CE");
    const char *const typed[] = {"h",   "hu", "hui",   "huile", "hui", "h",   "",    "É",
                                 "épi", "",   " THÉ ", "حل",    "a-1", "e a", "zzz", ""};
    for (const bool allProducts : {true, false}) {
        for (const QSet<qint64> &ranks : {QSet<qint64>{1, 2, 3}, QSet<qint64>{2}}) {
            // One state lives through the whole typed sequence, so anything remembered from an
            // earlier search would show up as a difference. Going from "huile" back to "hui" must
            // bring rows back, not only narrow them.
            ReorderState state;
            purchasing::applyReorderData(state, candidates);
            state.allProducts = allProducts;
            state.rankFilter = ranks;
            for (const char *search : typed) {
                SCOPED_TRACE(std::string(search) + (allProducts ? ", every product" : "") +
                             (ranks.size() == 1 ? ", rank 2 only" : ""));
                state.searchText = text(search);
                std::vector<qint64> expected;
                for (const ReorderCandidate &c : state.candidates) {
                    // To order means a suggestion of at least 1 or a low stock. The second part
                    // keeps a product that sits exactly at its minimum, where the suggestion can
                    // be 0.
                    const bool toOrder = purchasing::candidateSuggestion(c) >= 1 ||
                                         purchasing::candidateIsLowStock(c);
                    if (ranks.contains(c.rankId) && (allProducts || toOrder) &&
                        core::matchesQuery({c.code, c.nom}, state.searchText)) {
                        expected.push_back(c.id);
                    }
                }
                EXPECT_EQ(ids(purchasing::visibleReorderCandidates(state)), expected);
            }
        }
    }
}

} // namespace
