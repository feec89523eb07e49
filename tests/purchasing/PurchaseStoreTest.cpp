/*
 * Runs the purchase store against a database: saving, editing, deleting, numbering, listing and
 * loading purchases, with their effect on stock, on the till ledger and on supplier orders. The
 * tests compare the message key of an outcome, then read the tables back to see what was written.
 * Where a call must be refused, a snapshot from before it is usually compared with one from after
 * it, so that a partial write shows. Two parameterized suites, for stock and for the ledger, keep
 * their cases in tables; the other tests build their own data.
 */
#include "PurchasingFixture.h"

#include "purchasing/PurchaseStore.h"
#include "purchasing/SupplierOrderStore.h"

#include <limits>

using purchasing::PurchaseLineValues;
using purchasing::PurchaseOutcome;
using purchasingtest::LedgerRow;
using purchasingtest::PurchasingTest;

namespace {

// Lines of the two products of the guard's cases: 'S' is "Sucre", 'F' is "Farine".
using Quantities = std::vector<std::pair<char, double>>;

// One row of the stock guard's table: what was bought, what was then sold, the edit or deletion
// tried on the purchase, and the message key and product name the outcome must carry. Quantities
// are given per voucher line, so the same product may come twice.
struct GuardCase
{
    const char *name;
    Quantities bought;
    Quantities sold;
    std::optional<Quantities> edit; // none: the purchase is deleted
    const char *key;
    const char *refusedProduct;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const GuardCase &c, std::ostream *out)
{
    *out << c.name;
}

class StockGuard : public PurchasingTest, public testing::WithParamInterface<GuardCase>
{
protected:
    // Turns the letters into product ids at a fixed price of 10, so that the cases differ by
    // quantity alone. A letter other than 'S' counts as Farine, so a third product would need its
    // own branch here and in the sales loop of the test.
    std::vector<PurchaseLineValues> lines(const Quantities &quantities)
    {
        std::vector<PurchaseLineValues> result;
        for (const auto &[product, quantity] : quantities) {
            result.push_back({product == 'S' ? m_sucre : m_farine, 10, quantity});
        }
        return result;
    }

    // These initializers run while the fixture is being constructed, before SetUp, so the base
    // class must already have its shop usable at that point. GoogleTest constructs a new fixture
    // for each case, which gives each one two fresh products.
    qint64 m_sucre = addProduct(QStringLiteral("Sucre"));
    qint64 m_farine = addProduct(QStringLiteral("Farine"));
};

// A change is refused when a product's stock would end both below zero and below what it was
// before. With 10 bought and 12 sold the stock is -2: an edit that keeps 10 leaves it at -2 and
// passes, while an edit to 9 would bring it to -3 and is refused. A purchase in a shop already
// oversold can thus still be corrected.
TEST_P(StockGuard, RefusesOnlyAStockLeftNegativeAndLower)
{
    const GuardCase &c = GetParam();
    std::vector<testsupport::PurchaseLine> bought;
    // Only the product and the quantity are copied; the price given by lines() is left out of the
    // seeded purchase.
    for (const PurchaseLineValues &line : lines(c.bought)) {
        bought.push_back({.produit = line.productId, .quantite = line.quantity});
    }
    const qint64 id =
        shop().addPurchase({.num = QStringLiteral("BA000001"), .versement = 100, .lines = bought});
    for (const auto &[product, quantity] : c.sold) {
        sell(product == 'S' ? m_sucre : m_farine, quantity);
    }
    // Taken after the sales, so that the comparison below sees the effect of the edit or deletion
    // alone.
    const QString before = snapshot();
    const double sucre = stock(m_sucre);
    const double farine = stock(m_farine);

    // Passing the id makes this save an edit of the seeded purchase instead of a new one. The
    // payment stays at 100, so the cases change the lines and not the money paid.
    const PurchaseOutcome outcome =
        c.edit ? purchasing::savePurchase(db(), draft(lines(*c.edit), 100, id))
               : purchasing::deletePurchase(db(), id);

    EXPECT_EQ(outcome.result.key, QString::fromUtf8(c.key));
    EXPECT_EQ(outcome.productName, QString::fromUtf8(c.refusedProduct));
    // A refusal must be complete: with two products on the voucher, the one that could have been
    // changed must stay as it was too.
    if (!outcome.result.ok) {
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(stock(m_sucre), sucre);
        EXPECT_EQ(stock(m_farine), farine);
    }
}

INSTANTIATE_TEST_SUITE_P(EditOrDelete, StockGuard,
                         testing::Values(GuardCase{"EditBelowWhatWasSold",
                                                   {{'S', 10}},
                                                   {{'S', 6}},
                                                   Quantities{{'S', 5}},
                                                   "achat_err_stock",
                                                   "Sucre"},
                                         GuardCase{"EditDownToExactlyWhatWasSold",
                                                   {{'S', 10}},
                                                   {{'S', 6}},
                                                   Quantities{{'S', 6}},
                                                   "achat_ok_modifie",
                                                   ""},
                                         GuardCase{"AlreadyNegativeAndNotLower",
                                                   {{'S', 10}},
                                                   {{'S', 12}},
                                                   Quantities{{'S', 10}},
                                                   "achat_ok_modifie",
                                                   ""},
                                         GuardCase{"AlreadyNegativeAndLower",
                                                   {{'S', 10}},
                                                   {{'S', 12}},
                                                   Quantities{{'S', 9}},
                                                   "achat_err_stock",
                                                   "Sucre"},
                                         GuardCase{"LineTakenOffTheVoucher",
                                                   {{'S', 10}, {'F', 5}},
                                                   {{'F', 3}},
                                                   Quantities{{'S', 10}},
                                                   "achat_err_stock",
                                                   "Farine"},
                                         GuardCase{"DecimalSellOutIsNotNegative",
                                                   {{'S', 0.5}},
                                                   {{'S', 0.1}, {'S', 0.2}},
                                                   Quantities{{'S', 0.3}},
                                                   "achat_ok_modifie",
                                                   ""},
                                         GuardCase{"DeletePartlySold",
                                                   {{'S', 10}, {'F', 5}},
                                                   {{'F', 1}},
                                                   std::nullopt,
                                                   "achat_err_stock_suppr",
                                                   "Farine"},
                                         GuardCase{"DeleteAllStillInStock",
                                                   {{'S', 10}, {'F', 5}},
                                                   {},
                                                   std::nullopt,
                                                   "achat_ok_supprime",
                                                   ""}),
                         [](const testing::TestParamInfo<GuardCase> &row) {
                             // The returned text becomes part of the test's name, so names must be
                             // unique in the table and hold only letters, digits and underscores.
                             return row.param.name;
                         });

// One row of the ledger's table: the first payment, what is done to the purchase next, and the
// full list of ledger rows expected at the end. newPayment is read for Edit alone; the other rows
// give 0.
struct LedgerCase
{
    const char *name;
    double paid;
    enum { Keep, Edit, Delete } then;
    double newPayment;
    std::vector<LedgerRow> rows;
};

void PrintTo(const LedgerCase &c, std::ostream *out)
{
    *out << c.name;
}

class PurchaseLedger : public PurchasingTest, public testing::WithParamInterface<LedgerCase>
{};

// The purchase costs 300 (3 at 100) in each case, so only the payments vary. The ledger holds
// movements of the till and not the payments themselves: going from 300 to 200 adds +100, going
// from 0 to 250 adds -250, and keeping 300 adds nothing.
TEST_P(PurchaseLedger, WritesWhatLeavesOrComesBackToTheTill)
{
    const LedgerCase &c = GetParam();
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    // The number is given with blanks around it, while the expected rows hold it trimmed, so the
    // ledger must use the cleaned number.
    const qint64 id = savedPurchase(
        draft({{product, 100, 3}}, c.paid, std::nullopt, QStringLiteral("  BA000001 ")));
    // The edit gives no number of its own; the draft's default is the BA000001 seen in the
    // expected rows.
    if (c.then == LedgerCase::Edit) {
        savedPurchase(draft({{product, 100, 3}}, c.newPayment, id));
    } else if (c.then == LedgerCase::Delete) {
        EXPECT_TRUE(purchasing::deletePurchase(db(), id).result.ok);
    }
    EXPECT_EQ(ledger(), c.rows);
}

// Builds an expected row for a purchase. A negative montant is money leaving the till for the
// supplier, a positive one is money coming back.
LedgerRow achat(const char *details, double montant)
{
    return {QStringLiteral("achat"), QString::fromUtf8(details), montant};
}

// Rows add up: an edit or a deletion appends a row with its own suffix and leaves the first one
// untouched. A deletion gives back what had been paid, so an unpaid purchase leaves the ledger
// empty from start to end.
INSTANTIATE_TEST_SUITE_P(
    NewEditDelete, PurchaseLedger,
    testing::Values(
        LedgerCase{"NewPaid", 300, LedgerCase::Keep, 0, {achat("BA000001", -300)}},
        LedgerCase{"NewUnpaid", 0, LedgerCase::Keep, 0, {}},
        LedgerCase{"EditPaysLess",
                   300,
                   LedgerCase::Edit,
                   200,
                   {achat("BA000001", -300), achat("BA000001 (modification)", 100)}},
        LedgerCase{
            "EditPaysMore", 0, LedgerCase::Edit, 250, {achat("BA000001 (modification)", -250)}},
        LedgerCase{"EditKeepsThePayment", 300, LedgerCase::Edit, 300, {achat("BA000001", -300)}},
        LedgerCase{"DeletePaid",
                   300,
                   LedgerCase::Delete,
                   0,
                   {achat("BA000001", -300), achat("BA000001 (suppression)", 300)}},
        LedgerCase{"DeleteUnpaid", 0, LedgerCase::Delete, 0, {}}),
    [](const testing::TestParamInfo<LedgerCase> &row) { return row.param.name; });

// In binary floating point, 3 at 33.3 sums to 99.89999999999999, while the form offers 99.9. The
// difference has to be taken between amounts rounded to cents: 99.9 then changes nothing, 100
// takes 0.10 more from the till and 90 gives back 9.90. A plain subtraction would write a row for
// a tiny fraction of a cent.
TEST_F(PurchasingTest, ALegacyPaymentNotInWholeCentsWritesOnlyARealChangeAndInCents)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const struct
    {
        const char *behaviour;
        double payment; // as the form gives it, in cents
        std::vector<LedgerRow> expected;
    } cases[] = {
        {"re-saved unchanged, its total rounded, writes no row", 99.9, {}},
        {"paying more writes the difference in cents",
         100,
         {achat("BA000001 (modification)", -0.1)}},
        {"paying less gives back the difference in cents",
         90,
         {achat("BA000001 (modification)", 9.9)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each round saves its own purchase and deletes it at the end. That keeps a single row in
        // achats, which the UPDATE and the SELECT below rely on since they name no id, and it
        // frees the default number for the next round.
        const qint64 id = savedPurchase(draft({{product, 33.3, 3}}, 0));
        // A purchase of an older file: its payment filled from its unrounded total.
        execute("UPDATE achats SET versement = COALESCE((SELECT SUM(ad.prix_achat * ad.quantite) "
                "FROM achats_details ad WHERE ad.id_achat = achats.id), 0)");
        // Guards the premise of the test: had the sum come out as 99.9, the first case would pass
        // without showing anything. The value is compared as text because its last digits matter.
        ASSERT_EQ(db().queryScalar(QStringLiteral("SELECT versement FROM achats")),
                  QStringLiteral("99.89999999999999"));
        // Clears what earlier steps wrote, such as the previous round's deletion of a paid
        // purchase, so that ledger() shows the edit alone.
        execute("DELETE FROM balances");

        savedPurchase(draft({{product, 33.3, 3}}, c.payment, id));
        EXPECT_EQ(ledger(), c.expected);
        EXPECT_TRUE(purchasing::deletePurchase(db(), id).result.ok);
    }
}

// The next number is the highest id plus one, padded with zeros to six digits; the num column
// plays no part, as the 'X' stored under id 41 shows by giving BA000042. Past six digits the
// number grows instead of being cut, so 1234566 gives BA1234567.
TEST_F(PurchasingTest, NumbersFollowTheHighestId)
{
    EXPECT_EQ(purchasing::nextPurchaseNumber(db()), QStringLiteral("BA000001"));
    execute("INSERT INTO achats (id, num, `date`, id_fournisseur) VALUES (41, 'X', '', 1)");
    EXPECT_EQ(purchasing::nextPurchaseNumber(db()), QStringLiteral("BA000042"));
    execute("INSERT INTO achats (id, num, `date`, id_fournisseur) VALUES (1234566, 'Y', '', 1)");
    EXPECT_EQ(purchasing::nextPurchaseNumber(db()), QStringLiteral("BA1234567"));
    // With the highest id gone, 41 is the highest left and numbering falls back to BA000042. A
    // counter that remembers used ids would fail here. The deleted purchase had no lines, and that
    // is no obstacle to deleting it.
    EXPECT_TRUE(purchasing::deletePurchase(db(), 1234566).result.ok);
    EXPECT_EQ(purchasing::nextPurchaseNumber(db()), QStringLiteral("BA000042"));
}

TEST_F(PurchasingTest, ANumberOfAnotherPurchaseIsRefusedBeforeAnythingIsWritten)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const qint64 first = savedPurchase(draft({{product, 10, 1}}, 10));
    const qint64 second =
        savedPurchase(draft({{product, 10, 1}}, 10, std::nullopt, QStringLiteral("BA000002")));
    // Taken once for the whole table, which works because the single accepted case comes last. An
    // accepted case placed earlier could change the database and make the comparisons after it
    // fail.
    const QString before = snapshot();
    struct Case
    {
        const char *behaviour;
        std::optional<qint64> id;
        const char *num;
        const char *key;
    };
    // A number is compared without its surrounding blanks, tabs included, and against the other
    // purchases only. Without that exception for the purchase's own row, no edit could keep its
    // number.
    const Case cases[] = {
        {"a new purchase with a used number", std::nullopt, "BA000001", "achat_err_num_existe"},
        {"blanks around do not make it another number", std::nullopt, " BA000001\t",
         "achat_err_num_existe"},
        {"an edit taking another's number", second, "BA000001", "achat_err_num_existe"},
        {"an edit under its own number", first, " BA000001 ", "achat_ok_modifie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const PurchaseOutcome outcome = purchasing::savePurchase(
            db(), draft({{product, 10, 1}}, 10, c.id, QString::fromUtf8(c.num)));
        EXPECT_EQ(outcome.result.key, QString::fromUtf8(c.key));
        if (!outcome.result.ok) {
            EXPECT_EQ(snapshot(), before);
        }
    }
    // Each number is stored as the check read it, without the blanks around.
    const qint64 third =
        savedPurchase(draft({{product, 10, 1}}, 10, std::nullopt, QStringLiteral(" BA000003\t")));
    // The first purchase was last written by the accepted edit above and the third by a new save,
    // so trimming is checked on both paths.
    for (const auto &[id, num] : {std::pair{first, "BA000001"}, std::pair{third, "BA000003"}}) {
        EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT num FROM achats WHERE id = :id"),
                                   {{QStringLiteral("id"), id}}),
                  QString::fromLatin1(num));
    }
}

// Price, quantity and payment are each refused under their own key. NaN needs an explicit check
// because comparisons such as nan < 0 are false, so a simple range test would let it through.
TEST_F(PurchasingTest, NotANumberIsRefusedBeforeAnythingIsWritten)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(purchasing::savePurchase(db(), draft({{product, nan, 1}})).result.key,
              QStringLiteral("achat_err_prix"));
    EXPECT_EQ(purchasing::savePurchase(db(), draft({{product, 10, infinity}})).result.key,
              QStringLiteral("achat_err_quantite"));
    EXPECT_EQ(purchasing::savePurchase(db(), draft({{product, 10, 1}}, -infinity)).result.key,
              QStringLiteral("vente_err_versement"));
    // No purchase was saved before, so the snapshot must still be empty; the product added above
    // does not appear in it.
    EXPECT_EQ(snapshot(), QString());
}

// The purchase's row is removed by plain SQL, as if it had disappeared while its edit was open.
// The save must notice that there is nothing to update and fail as a whole, without storing the
// new lines or payment under an id that no longer exists.
TEST_F(PurchasingTest, AnEditedPurchaseThatIsGoneWritesNothing)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const qint64 id = savedPurchase(draft({{product, 10, 5}}, 50));
    execute("DELETE FROM achats WHERE id = :id", {{QStringLiteral("id"), id}});
    // Taken after the DELETE, so that what the DELETE itself changed is on both sides of the
    // comparison.
    const QString before = snapshot();

    const PurchaseOutcome outcome =
        purchasing::savePurchase(db(), draft({{product, 10, 8}}, 20, id));

    EXPECT_EQ(outcome.result.key, QStringLiteral("users_err_db"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PurchasingTest, DeletingAPurchaseThatIsGoneIsADatabaseError)
{
    // Nothing was saved, so id 7 matches no row; a deletion that finds nothing is reported as an
    // error and not as a success.
    EXPECT_EQ(purchasing::deletePurchase(db(), 7).result.key, QStringLiteral("users_err_db"));
}

// The catalogue price counts only for a product never bought: sucre is listed at 120 but was
// bought at 100 and 90, which gives 90, while Farine keeps its 75. The stock of 3 is the sum of
// the two purchases, 1 and 2.
TEST_F(PurchasingTest, TheBestPriceIsTheLowestEverPaidElseTheCatalogueOne)
{
    const qint64 bought = addProduct(QStringLiteral("sucre"), 120);
    const qint64 never = addProduct(QStringLiteral("Farine"), 75);
    savedPurchase(draft({{bought, 100, 1}}));
    savedPurchase(draft({{bought, 90, 2}}, 0, std::nullopt, QStringLiteral("BA000002")));

    const std::vector<purchasing::PurchaseProduct> products = purchasing::productsForPurchase(db());

    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].id, never); // by name, letter case ignored
    EXPECT_EQ(products[0].meilleur, 75);
    EXPECT_EQ(products[0].stock, 0);
    EXPECT_EQ(products[1].id, bought);
    EXPECT_EQ(products[1].meilleur, 90);
    EXPECT_EQ(products[1].stock, 3);
}

// A draft that carries receivedOrderId does two things in one save: it stores the purchase, and it
// marks the order as received with a link to that purchase. If the order can't be received, the
// purchase must not be stored either.
TEST_F(PurchasingTest, ReceivingAnOrderIsPartOfThePurchase)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const auto [created, order] =
        purchasing::createSupplierOrder(db(), QStringLiteral("2025-03-01 10:00:00"), std::nullopt,
                                        {{product, 4, 10}}, QStringLiteral("BC000001"));
    ASSERT_TRUE(order);
    purchasing::PurchaseDraft reception = draft({{product, 10, 4}}, 40);
    reception.receivedOrderId = order;

    const qint64 purchase = savedPurchase(reception);
    EXPECT_EQ(scalar(QStringLiteral("SELECT etat || ' ' || id_achat FROM commandes")),
              QStringLiteral("recue %1").arg(purchase));

    // A second reception of the same order saves nothing.
    const QString before = snapshot();
    // A number not yet used, so that the refusal comes from the order and not from the check on
    // duplicate numbers.
    reception.num = QStringLiteral("BA000002");
    const PurchaseOutcome again = purchasing::savePurchase(db(), reception);
    EXPECT_EQ(again.result.key, QStringLiteral("cmd_deja_recue"));
    EXPECT_EQ(snapshot(), before);

    // An order that does not exist has its own key, distinct from one already received. BA000002
    // is still free, since the refused save wrote nothing.
    reception.receivedOrderId = 99;
    EXPECT_EQ(purchasing::savePurchase(db(), reception).result.key,
              QStringLiteral("cmd_err_introuvable"));
    EXPECT_EQ(snapshot(), before);
}

// A line whose product no longer exists is left out, and the lines around it keep the order in
// which they were saved. Loading must still succeed when the supplier is gone as well.
TEST_F(PurchasingTest, DetailHasItsLinesInOrderWithoutTheProductsThatAreGone)
{
    const qint64 sucre = addProduct(QStringLiteral("Sucre"), 80);
    const qint64 gone = addProduct(QStringLiteral("Sel"));
    const qint64 farine = addProduct(QStringLiteral("Farine"));
    const qint64 id = savedPurchase(draft({{sucre, 70, 2}, {gone, 5, 1}, {farine, 30, 1.5}}, 25));
    // Deleted by plain SQL, so the purchase keeps pointing to a product and a supplier that no
    // longer exist.
    execute("DELETE FROM produits WHERE id = :id", {{QStringLiteral("id"), gone}});
    execute("DELETE FROM fournisseurs");

    const auto detail = purchasing::loadPurchaseDetail(db(), id);

    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->num, QStringLiteral("BA000001"));
    EXPECT_EQ(detail->date, QStringLiteral("2025-03-07 09:00:00"));
    // The stored supplier id outlives the supplier; only the name, which has to be looked up,
    // comes back empty.
    EXPECT_NE(detail->supplierId, 0);
    EXPECT_EQ(detail->supplierName, QString());
    EXPECT_EQ(detail->versement, 25);
    ASSERT_EQ(detail->lines.size(), 2u);
    EXPECT_EQ(detail->lines[0].product.id, sucre);
    EXPECT_EQ(detail->lines[0].prix_achat, 70);
    // Bought at 70 with a catalogue price of 80, so the best price is the one paid in this very
    // purchase.
    EXPECT_EQ(detail->lines[0].product.meilleur, 70);
    EXPECT_EQ(detail->lines[1].product.nom, QStringLiteral("Farine"));
    EXPECT_EQ(detail->lines[1].quantite, 1.5);
    // This is the stock at the time of loading, with the purchase's own 1.5 already counted in.
    EXPECT_EQ(detail->lines[1].product.stock, 1.5);
    // An unknown id gives no detail at all, which callers can tell apart from a purchase without
    // lines.
    EXPECT_FALSE(purchasing::loadPurchaseDetail(db(), id + 1));
}

// Bounds are days while the stored dates carry a time. The purchase of 1 March at 23:59:59 must
// count for the upper bound 2025-03-01, which a plain text comparison with the bare day would
// miss, and the one of 3 March at 00:00:00 must stay out of 2 March.
TEST_F(PurchasingTest, TheHistoryIsNewestFirstWithinInclusiveDays)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    // Each purchase has the same product on two lines, 2 at 10 and 1 at 5. That gives the total of
    // 25 and the line count of 2 read at the end, where the lines must not be merged.
    const auto at = [&](const char *date, const char *num) {
        purchasing::PurchaseDraft d =
            draft({{product, 10, 2}, {product, 5, 1}}, 7, std::nullopt, QString::fromLatin1(num));
        d.date = QString::fromLatin1(date);
        return savedPurchase(d);
    };
    at("2025-03-01 23:59:59", "A");
    at("2025-03-02 08:00:00", "B");
    // Same second as B: the one saved later must come first, an order that sorting by date alone
    // would not guarantee.
    at("2025-03-02 08:00:00", "C");
    at("2025-03-03 00:00:00", "D");
    execute("DELETE FROM fournisseurs");

    // The numbers are joined in the order returned, so one comparison checks both which purchases
    // are listed and how they are sorted. An absent bound leaves that side open.
    const auto nums = [&](std::optional<QString> du, std::optional<QString> au) {
        QStringList result;
        for (const purchasing::PurchaseSummary &s : purchasing::listPurchases(db(), du, au)) {
            result.append(s.num);
        }
        return result.join(u',');
    };
    EXPECT_EQ(nums(std::nullopt, std::nullopt), QStringLiteral("D,C,B,A"));
    EXPECT_EQ(nums(QStringLiteral("2025-03-02"), QStringLiteral("2025-03-02")),
              QStringLiteral("C,B"));
    EXPECT_EQ(nums(QStringLiteral("2025-03-02"), std::nullopt), QStringLiteral("D,C,B"));
    EXPECT_EQ(nums(std::nullopt, QStringLiteral("2025-03-01")), QStringLiteral("A"));

    const purchasing::PurchaseSummary first = purchasing::listPurchases(db(), {}, {}).front();
    // The list shows a dash for a supplier that is gone, whereas the detail gives an empty name.
    EXPECT_EQ(first.supplierName, QStringLiteral("-"));
    EXPECT_EQ(first.lineCount, 2);
    EXPECT_EQ(first.total, 25);
    EXPECT_EQ(first.versement, 7);
}

} // namespace
