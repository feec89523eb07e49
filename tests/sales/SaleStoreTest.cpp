/*
 * Checks how sales are stored, edited, deleted, numbered and read back, by calling the storage
 * functions on the fixture's database and then reading its tables. SetUp adds two products, and
 * saveNew stores a two-line sale of them that many tests start from. A test then changes that sale
 * or reads it through loadSaleDetail, or plants rows directly with SQL or addSaleRow where it
 * needs a state that saveSale would not give. Refusals are proved by taking writtenCounts before
 * the call and comparing after it, so that snapshot has to follow the last setup write. Tests with
 * a table of cases clear what the case before left, since one database serves the whole loop.
 */
#include "SalesFixture.h"

#include "sales/SaleStore.h"

#include <cmath>
#include <limits>

using sales::SaleLineValues;
using salestest::LedgerRow;
using salestest::SalesTest;

namespace {

// A fixed date text instead of the clock, so the stored date can be compared character for
// character.
const QString kDay = QStringLiteral("2025-03-07 09:05:00");

// The values of a line are product, purchase price, selling price and quantity. The total is 100 x
// 2 + 15.5 x 1 = 215.5, which the walk-in test pays in full.
std::vector<SaleLineValues> twoLines(qint64 first, qint64 second)
{
    return {{first, 80, 100, 2}, {second, 10, 15.5, 1}};
}

// Reads the text as UTF-8, which the accented message in the trigger of the rollback test needs.
QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// Neither product is bought in SetUp, so stock starts at zero and a sale takes it below: two
// sugars sold read back as -2. A test that needs stock has to add its own purchases.
class SaleStoreTest : public SalesTest
{
protected:
    void SetUp() override
    {
        sugar = shop().addProduct({.code = QStringLiteral("S1"),
                                   .nom = QStringLiteral("sucre"),
                                   .prixAchat = 80,
                                   .prixVente = 100});
        oil = shop().addProduct({.code = QStringLiteral("H1"),
                                 .nom = QStringLiteral("Huile"),
                                 .prixAchat = 10,
                                 .prixVente = 15.5});
    }

    // Saves a new sale and answers its id.
    qint64 saveNew(const QString &number, double versement, qint64 client = 0)
    {
        // No id means a new sale, and client 0 is a walk-in. The checks are EXPECT because ASSERT
        // returns without a value and does not compile in a function that returns one; after a
        // failed save the answer is 0.
        const auto [result, id] = sales::saveSale(db(), kDay, std::nullopt, client,
                                                  twoLines(sugar, oil), number, versement);
        EXPECT_TRUE(result.ok) << result.key.toStdString();
        EXPECT_EQ(result.key, QStringLiteral("vente_ok_ajoute"));
        return id.value_or(0);
    }

    // Filled by SetUp; GoogleTest builds a fresh fixture object for each test, so the ids do not
    // carry over.
    qint64 sugar = 0;
    qint64 oil = 0;
};

TEST_F(SaleStoreTest, NextNumberFollowsTheHighestIdPaddedToSixDigitsAndNeverCut)
{
    // With no sale stored the number is 1, and the second argument is added to it: 1 + 3 gives
    // BV000004.
    EXPECT_EQ(sales::nextSaleNumber(db()), QStringLiteral("BV000001"));
    EXPECT_EQ(sales::nextSaleNumber(db(), 3), QStringLiteral("BV000004"));

    // The row's own number, X9, has no part in the result: id 41 gives 42, and 44 with an offset
    // of 2.
    db().executeSql(
        sql("INSERT INTO ventes (id, num, `date`, id_client) VALUES (41, 'X9', '', 0)"));
    EXPECT_EQ(sales::nextSaleNumber(db()), QStringLiteral("BV000042"));
    EXPECT_EQ(sales::nextSaleNumber(db(), 2), QStringLiteral("BV000044"));

    // Id 1234566 gives a seven-digit number. Six digits is a minimum width, so the leading 1 must
    // stay.
    db().executeSql(
        sql("INSERT INTO ventes (id, num, `date`, id_client) VALUES (1234566, 'X9', '', 0)"));
    EXPECT_EQ(sales::nextSaleNumber(db()), QStringLiteral("BV1234567"));
}

TEST_F(SaleStoreTest, ProductsForSaleCarryStockAndTheLatestPurchasePrice)
{
    // A product with no purchase at all, to show what stands in for the latest purchase price. Its
    // third price is left unset and must come back as no value, not as zero.
    const qint64 never = shop().addProduct(
        {.nom = QStringLiteral("Beurre"), .prixAchat = 42, .prixVente = 60, .prixVente2 = 55});
    // The latest purchase is by its date, then by the line, whatever the order of entry.
    const auto buy = [&](const char *date, double prixAchat, double quantite) {
        shop().addPurchase(
            {.date = QString::fromUtf8(date),
             .lines = {{.produit = sugar, .quantite = quantite, .prixAchat = prixAchat}}});
    };
    // The January purchase is entered between two of the same March second. Going by date drops
    // the 70, and the tie between 90 and 95 goes to the line entered last, so 95 is expected.
    buy("2025-03-02 10:00:00", 90, 10);
    buy("2025-01-15 10:00:00", 70, 5);
    buy("2025-03-02 10:00:00", 95, 1);
    // Takes 4.5 out of the stock. Its cost of 90 differs from the expected 95, so a price read
    // from sales instead of purchases would show.
    sales::saveSale(db(), kDay, std::nullopt, 0, {{sugar, 90, 100, 4.5}}, QStringLiteral("BV1"),
                    450);

    const std::vector<sales::SaleProduct> products = sales::productsForSale(db());
    // ASSERT, because the checks below index three products and would read past the end of a
    // shorter list.
    ASSERT_EQ(products.size(), 3U);
    // By name ignoring case.
    EXPECT_EQ(products[0].nom, QStringLiteral("Beurre"));
    EXPECT_EQ(products[1].nom, QStringLiteral("Huile"));
    EXPECT_EQ(products[2].nom, QStringLiteral("sucre"));

    EXPECT_EQ(products[2].id, sugar);
    // Bought 10 + 5 + 1, sold 4.5: 11.5 remain.
    EXPECT_DOUBLE_EQ(products[2].stock, 11.5);
    EXPECT_DOUBLE_EQ(products[2].dernierAchat, 95);
    EXPECT_EQ(products[2].code, QStringLiteral("S1"));
    // SetUp names no unit for the sugar, so this is a default value.
    EXPECT_EQ(products[2].unite, QStringLiteral("pièce"));

    EXPECT_EQ(products[0].id, never);
    EXPECT_DOUBLE_EQ(products[0].stock, 0);
    EXPECT_DOUBLE_EQ(products[0].dernierAchat, 42); // never bought: its own purchase price
    EXPECT_DOUBLE_EQ(products[0].prixVente, 60);
    EXPECT_EQ(products[0].prixVente2, 55.0);
    EXPECT_EQ(products[0].prixVente3, std::nullopt);
}

// One life of a sale: saved with firstPayment, saved again if editedPayment holds a value, then
// deleted if asked. An editedPayment of 0 would still be an edit; no value means that step is
// skipped.
struct LedgerCase
{
    const char *behaviour;
    double firstPayment;
    std::optional<double> editedPayment; // none: not edited
    bool deleted;
    std::vector<LedgerRow> expected;
};

TEST_F(SaleStoreTest, EveryChangeWritesWhatWasPaidAsOneLedgerRowAndZeroWritesNone)
{
    const auto row = [](const char *details, double amount) {
        return LedgerRow{QStringLiteral("vente"), QString::fromUtf8(details), amount};
    };
    // An edit is expected to write new payment minus old: 500 then 300 gives -200, 0 then 500
    // gives 500, and 300 then 300 gives no row. A deletion writes the stored payment with its sign
    // turned.
    const LedgerCase cases[] = {
        {"a new sale brings its payment in", 500, std::nullopt, false, {row("BV7", 500)}},
        {"a sale on credit writes no row", 0, std::nullopt, false, {}},
        {"lowering the payment writes the difference",
         500,
         300,
         false,
         {row("BV7", 500), row("BV7 (modification)", -200)}},
        {"an unchanged payment writes nothing more", 300, 300, false, {row("BV7", 300)}},
        {"paying later writes the whole payment", 0, 500, false, {row("BV7 (modification)", 500)}},
        {"deleting gives back what was paid",
         300,
         std::nullopt,
         true,
         {row("BV7", 300), row("BV7 (suppression)", -300)}},
        {"deleting a sale on credit writes nothing", 0, std::nullopt, true, {}},
    };
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Empties the ledger first, so the rows compared at the end belong to this case alone.
        db().executeSql(sql("DELETE FROM balances"));
        // The number is given with spaces around it, while the expected ledger details hold the
        // bare BV7: it is trimmed before it is used there.
        const qint64 id = saveNew(QStringLiteral(" BV7 "), c.firstPayment);
        if (c.editedPayment) {
            const auto [edited, editedId] = sales::saveSale(
                db(), kDay, id, 0, twoLines(sugar, oil), QStringLiteral("BV7"), *c.editedPayment);
            EXPECT_EQ(edited.key, QStringLiteral("vente_ok_modifie"));
            EXPECT_EQ(editedId, id);
        }
        // The sale holds the payment its ledger rows add up to.
        EXPECT_EQ(db().queryScalar(sql("SELECT versement FROM ventes WHERE id = :id"),
                                   {{QStringLiteral("id"), id}})
                      .value_or(QString())
                      .toDouble(),
                  c.editedPayment.value_or(c.firstPayment));
        // In a deletion case the reversing row is part of what is expected, so it stays in the
        // ledger for the comparison.
        if (c.deleted) {
            EXPECT_EQ(sales::deleteSale(db(), id).key, QStringLiteral("vente_ok_supprime"));
        } else {
            // This deletion is cleanup, yet it writes a reversing row of its own when something
            // was paid. The next statement removes that row by its suffix, before the ledger is
            // compared.
            sales::deleteSale(db(), id); // the next case starts with no sale
            db().executeSql(sql("DELETE FROM balances WHERE details LIKE '%(suppression)'"));
        }
        EXPECT_EQ(ledger(), c.expected);
        EXPECT_EQ(count("ventes"), 0);
        // Counting the lines too shows that deleteSale removes them along with the sale's row.
        EXPECT_EQ(count("ventes_details"), 0);
    }
}

// The old payment is 33.3 x 3, which in binary floating point is 99.89999999999999 and not 99.9.
// Compared in cents, re-saving 99.9 is no change, 100 is 0.1 more and 90 is 9.9 less.
TEST_F(SaleStoreTest, ALegacyPaymentNotInWholeCentsWritesOnlyARealChangeAndInCents)
{
    const auto row = [](double amount) {
        return LedgerRow{QStringLiteral("vente"), QStringLiteral("BV7 (modification)"), amount};
    };
    const struct
    {
        const char *behaviour;
        double payment; // as the form gives it, in cents
        std::vector<LedgerRow> expected;
    } cases[] = {
        {"re-saved unchanged, its total rounded, writes no row", 99.9, {}},
        {"paying more writes the difference in cents", 100, {row(0.1)}},
        {"paying less gives back the difference in cents", 90, {row(-9.9)}},
    };
    const std::vector<SaleLineValues> lines{{sugar, 80, 33.3, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto [saved, id] =
            sales::saveSale(db(), kDay, std::nullopt, 0, lines, QStringLiteral("BV7"), 0);
        // The id is dereferenced at the end of the loop, so a failed save has to stop the test
        // here.
        ASSERT_TRUE(id);
        // A walk-in sale of an older file: its payment filled from its unrounded total.
        db().executeSql(sql("UPDATE ventes SET versement = COALESCE((SELECT SUM(vd.prix_vente * "
                            "vd.quantite) FROM ventes_details vd WHERE vd.id_vente = ventes.id), "
                            "0) WHERE id_client = 0"));
        // Confirms that the planted payment really is off a whole cent; with a clean 99.9 the
        // cases would pass without testing the rounding. The query needs no id because each case
        // deletes its sale before the next begins.
        ASSERT_EQ(db().queryScalar(sql("SELECT versement FROM ventes")),
                  QStringLiteral("99.89999999999999"));
        // Drops the reversing row written when the case before deleted its paid sale.
        db().executeSql(sql("DELETE FROM balances"));

        const auto [edited, editedId] =
            sales::saveSale(db(), kDay, id, 0, lines, QStringLiteral("BV7"), c.payment);
        EXPECT_EQ(edited.key, QStringLiteral("vente_ok_modifie"));
        EXPECT_EQ(ledger(), c.expected);
        sales::deleteSale(db(), *id);
    }
}

TEST_F(SaleStoreTest, ANewSaleStoresItsRowAndLinesInOrder)
{
    const qint64 client = addClient(QStringLiteral("Karim"));
    // The spaces around the number must be gone in the stored row.
    const qint64 id = saveNew(QStringLiteral("  BV000001 "), 120, client);

    const auto sale = db().queryFirstRow(sql("SELECT * FROM ventes WHERE id = :id"),
                                         {{QStringLiteral("id"), id}});
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->text(QStringLiteral("num")), QStringLiteral("BV000001"));
    EXPECT_EQ(sale->text(QStringLiteral("date")), kDay);
    EXPECT_EQ(sale->text(QStringLiteral("id_client")), QString::number(client));
    EXPECT_EQ(sale->text(QStringLiteral("versement")), QStringLiteral("120"));

    // Sorting by id gives the order in which the lines were inserted, which must be the order they
    // had in the call.
    const core::TextRows lines = db().selectRows(
        sql("SELECT id_vente, id_produit, prix_achat, prix_vente, quantite FROM ventes_details "
            "ORDER BY id"));
    ASSERT_EQ(lines.size(), 2U);
    // The values follow the column order of the SELECT and are compared as text, so a whole price
    // reads 80 and not 80.0.
    EXPECT_EQ(lines[0].values(),
              (std::vector<std::optional<QString>>{QString::number(id), QString::number(sugar),
                                                   QStringLiteral("80"), QStringLiteral("100"),
                                                   QStringLiteral("2")}));
    EXPECT_EQ(lines[1].values(),
              (std::vector<std::optional<QString>>{QString::number(id), QString::number(oil),
                                                   QStringLiteral("10"), QStringLiteral("15.5"),
                                                   QStringLiteral("1")}));
}

TEST_F(SaleStoreTest, EditingRewritesTheLinesAndKeepsItsOwnNumber)
{
    const qint64 id = saveNew(QStringLiteral("BV1"), 0);
    const qint64 client = addClient(QStringLiteral("Nadia"));
    // Saves the sale under the number it already holds, which must not count as a duplicate. Date,
    // client and lines all change, so each can be seen to be replaced.
    const auto [result, savedId] =
        sales::saveSale(db(), QStringLiteral("2025-03-08 10:00:00"), id, client, {{oil, 11, 16, 3}},
                        QStringLiteral("BV1"), 0);
    EXPECT_EQ(result.key, QStringLiteral("vente_ok_modifie"));
    EXPECT_EQ(savedId, id);

    const auto detail = sales::loadSaleDetail(db(), id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->clientId, client);
    EXPECT_EQ(detail->date, QStringLiteral("2025-03-08 10:00:00"));
    ASSERT_EQ(detail->lines.size(), 1U);
    EXPECT_EQ(detail->lines[0].product.id, oil);
    EXPECT_DOUBLE_EQ(detail->lines[0].quantite, 3);
    // One line in the whole table: the two former lines were removed, not merely left out of the
    // detail.
    EXPECT_EQ(count("ventes_details"), 1);
}

TEST_F(SaleStoreTest, ANumberOfAnotherSaleIsRefusedAndNothingIsWritten)
{
    saveNew(QStringLiteral("BV1"), 100);
    const qint64 second = saveNew(QStringLiteral("BV2"), 100);
    const std::vector<qint64> before = writtenCounts();

    // The leading space shows that the number is trimmed before it is compared with those in use;
    // otherwise " BV1" would pass as a new one.
    const auto [fresh, freshId] = sales::saveSale(db(), kDay, std::nullopt, 0, twoLines(sugar, oil),
                                                  QStringLiteral(" BV1"), 50);
    EXPECT_EQ(fresh.key, QStringLiteral("achat_err_num_existe"));
    EXPECT_FALSE(fresh.ok);
    EXPECT_EQ(freshId, std::nullopt);

    // An edit may keep its own number, but BV2 cannot take the number of BV1.
    const auto [edited, editedId] =
        sales::saveSale(db(), kDay, second, 0, twoLines(sugar, oil), QStringLiteral("BV1"), 50);
    EXPECT_EQ(edited.key, QStringLiteral("achat_err_num_existe"));
    EXPECT_EQ(writtenCounts(), before);
}

TEST_F(SaleStoreTest, EditingASaleThatIsGoneWritesNothing)
{
    const qint64 id = saveNew(QStringLiteral("BV1"), 100);
    // Removes the sale's row behind the store's back, as if it had been deleted while still open
    // in a form. The number BV1 is then free, so the refusal comes from the missing row and not
    // from a duplicate.
    db().executeSql(sql("DELETE FROM ventes WHERE id = :id"), {{QStringLiteral("id"), id}});
    const std::vector<qint64> before = writtenCounts();

    // The payment goes from 100 to 300, so an edit that went ahead would also owe a ledger row.
    const auto [result, savedId] =
        sales::saveSale(db(), kDay, id, 0, twoLines(sugar, oil), QStringLiteral("BV1"), 300);
    EXPECT_EQ(result.key, QStringLiteral("users_err_db"));
    EXPECT_EQ(savedId, std::nullopt);
    EXPECT_EQ(writtenCounts(), before); // no orphan lines, no ledger row
}

TEST_F(SaleStoreTest, DeletingAMissingSaleFailsAndWritesNoLedgerRow)
{
    const std::vector<qint64> before = writtenCounts();
    const core::OperationResult result = sales::deleteSale(db(), 99);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.key, QStringLiteral("users_err_db"));
    EXPECT_EQ(writtenCounts(), before);
}

TEST_F(SaleStoreTest, AFailingLedgerWriteRollsTheWholeSaleBack)
{
    const qint64 id = saveNew(QStringLiteral("BV1"), 100);
    // Makes any insert into the ledger fail. The trigger comes after the first save, which needs
    // to write its own payment row.
    db().executeSql(sql("CREATE TRIGGER caisse_fermee BEFORE INSERT ON balances BEGIN SELECT "
                        "RAISE(ABORT, 'caisse fermée'); END"));
    const std::vector<qint64> before = writtenCounts();

    // Each of the three calls must have a payment to record, or the trigger would not fire: 50 for
    // the new sale, 70 - 100 = -30 for the edit, -100 for the deletion.
    const auto [fresh, freshId] = sales::saveSale(db(), kDay, std::nullopt, 0, twoLines(sugar, oil),
                                                  QStringLiteral("BV2"), 50);
    EXPECT_EQ(fresh.key, QStringLiteral("users_err_db"));
    EXPECT_EQ(freshId, std::nullopt);
    EXPECT_EQ(writtenCounts(), before);

    // One line instead of two, so that the two lines found at the end prove the rewrite of the
    // lines was undone as well.
    const auto [edited, editedId] =
        sales::saveSale(db(), kDay, id, 0, {{oil, 1, 1, 1}}, QStringLiteral("BV1"), 70);
    EXPECT_EQ(edited.key, QStringLiteral("users_err_db"));
    EXPECT_EQ(sales::deleteSale(db(), id).key, QStringLiteral("users_err_db"));
    EXPECT_EQ(writtenCounts(), before);
    const auto detail = sales::loadSaleDetail(db(), id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->lines.size(), 2U);
    EXPECT_DOUBLE_EQ(detail->versement, 100);
}

// Holds the arguments of one save and the message key it must be refused with. A cost and a
// selling price share the same key.
struct BadSaleCase
{
    const char *behaviour;
    std::vector<SaleLineValues> lines;
    const char *number;
    double versement;
    const char *key;
};

// The point of sale's form refuses every text that does not read as an amount; what is not a
// finite number can only come from a fault upstream, and is refused before anything is written.
TEST_F(SaleStoreTest, ValuesThatAreNoFiniteNumbersAreRefusedBeforeAnythingIsWritten)
{
    // Comparisons such as less than zero are false for NaN, so a plain range check lets it
    // through; that is why it is tried in each amount beside infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const qint64 existing = saveNew(QStringLiteral("BV1"), 100);
    // In the case with two bad lines, the first has a bad quantity and the second a bad price. The
    // quantity's key is expected, so lines are checked in order and not all prices before all
    // quantities.
    const BadSaleCase cases[] = {
        {"a price that is no number", {{sugar, 80, nan, 1}}, "BV2", 0, "vente_err_prix"},
        {"an infinite price", {{sugar, 80, inf, 1}}, "BV2", 0, "vente_err_prix"},
        {"a cost that is no number", {{sugar, nan, 100, 1}}, "BV2", 0, "vente_err_prix"},
        {"a quantity that is no number", {{sugar, 80, 100, nan}}, "BV2", 0, "achat_err_quantite"},
        {"an infinite quantity", {{sugar, 80, 100, inf}}, "BV2", 0, "achat_err_quantite"},
        {"the first bad line decides",
         {{sugar, 80, 100, nan}, {oil, 10, inf, 1}},
         "BV2",
         0,
         "achat_err_quantite"},
        {"a payment that is no number", {{sugar, 80, 100, 1}}, "BV2", nan, "vente_err_versement"},
        {"an infinite payment", {{sugar, 80, 100, 1}}, "BV2", inf, "vente_err_versement"},
    };
    const std::vector<qint64> before = writtenCounts();
    for (const BadSaleCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Runs the case once as a new sale and once as an edit of BV1, since both must refuse
        // before touching the tables. BV2 is free, so the duplicate check cannot be what stops
        // them.
        for (const std::optional<qint64> id : {std::optional<qint64>(), std::optional(existing)}) {
            const auto [result, savedId] = sales::saveSale(
                db(), kDay, id, 0, c.lines, QString::fromUtf8(c.number), c.versement);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.key, QString::fromUtf8(c.key));
            EXPECT_EQ(savedId, std::nullopt);
            EXPECT_EQ(writtenCounts(), before);
        }
    }
}

TEST_F(SaleStoreTest, AZeroPriceAndAPaymentAboveTheTotalAreAccepted)
{
    // The cost and price are 0 and the quantity is a fraction, so the total is 0 and the payment
    // of 10 exceeds it.
    const auto [result, id] = sales::saveSale(db(), kDay, std::nullopt, 0, {{sugar, 0, 0, 0.25}},
                                              QStringLiteral("BV1"), 10);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(id);
}

TEST_F(SaleStoreTest, AWalkInSaleShowsNoClientAndNoPreviousBalance)
{
    const qint64 id = saveNew(QStringLiteral("BV1"), 215.5);
    const auto detail = sales::loadSaleDetail(db(), id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->id, id);
    EXPECT_EQ(detail->num, QStringLiteral("BV1"));
    EXPECT_EQ(detail->clientId, 0);
    EXPECT_EQ(detail->clientName, QString());
    EXPECT_EQ(detail->telephone, QString());
    EXPECT_DOUBLE_EQ(detail->previousBalance, 0);
    EXPECT_DOUBLE_EQ(detail->versement, 215.5);
    ASSERT_EQ(detail->lines.size(), 2U);
    EXPECT_EQ(detail->lines[0].product.nom, QStringLiteral("sucre"));
    EXPECT_DOUBLE_EQ(detail->lines[0].pa, 80);
    EXPECT_DOUBLE_EQ(detail->lines[0].pv, 100);
    EXPECT_DOUBLE_EQ(detail->lines[0].quantite, 2);
    // The stock in a loaded line already counts the sale itself: nothing bought, two sold.
    EXPECT_DOUBLE_EQ(detail->lines[0].product.stock, -2);
    EXPECT_EQ(detail->lines[1].product.id, oil);
    // An id with no sale answers no value rather than an empty detail.
    EXPECT_EQ(sales::loadSaleDetail(db(), id + 1), std::nullopt);
}

TEST_F(SaleStoreTest, ALineWhoseProductIsGoneIsLeftOut)
{
    const qint64 id = saveNew(QStringLiteral("BV1"), 0);
    // Deletes the product directly, leaving the sale's own row. The detail must still load, with
    // the line whose product can be found.
    db().executeSql(sql("DELETE FROM produits WHERE id = :id"), {{QStringLiteral("id"), sugar}});
    const auto detail = sales::loadSaleDetail(db(), id);
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->lines.size(), 1U);
    EXPECT_EQ(detail->lines[0].product.id, oil);
}

// The sale looked at is always dated 2025-03-07 09:05:00; a case moves the other entry around that
// second. otherIdSmaller is not read when the other entry is a payment.
struct TieCase
{
    const char *behaviour;
    const char *otherDate; // a sale or payment of the same client beside the one looked at
    bool otherIsPayment;
    bool otherIdSmaller; // for a sale: entered before the one looked at
    double expected;     // the previous balance of the sale looked at
};

TEST_F(SaleStoreTest, ThePreviousBalanceCountsOnlyWhatCameBeforeTheSale)
{
    // The client starts owing 100; the other sale is 300 with 50 paid, the other payment 120.
    const char *at = "2025-03-07 09:05:00";
    // A counted sale gives 100 + (300 - 50) = 350, a counted payment 100 - 120 = -20, and anything
    // left out leaves 100. The earlier sale has the larger id and the later one the smaller, which
    // shows that the date decides first and the id only within the same second. A payment at that
    // same second does not count.
    const TieCase cases[] = {
        {"an earlier sale counts its unpaid part", "2025-03-06 18:00:00", false, false, 350},
        {"a sale at the same second entered before counts", at, false, true, 350},
        {"a sale at the same second entered after does not", at, false, false, 100},
        {"a later sale does not count", "2025-03-08 08:00:00", false, true, 100},
        {"an earlier payment counts", "2025-03-07 09:04:59", true, false, -20},
        {"a payment at the very same date text does not count", at, true, false, 100},
        {"a later payment does not count", "2025-03-07 09:05:01", true, false, 100},
    };
    for (const TieCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Clears sales and payments, then makes a new client, so no balance carries over from the
        // case before.
        db().executeSql(sql("DELETE FROM ventes"));
        db().executeSql(sql("DELETE FROM versements"));
        const qint64 client = addClient(QStringLiteral("Karim"), 100);
        const QString other = QString::fromUtf8(c.otherDate);
        qint64 looked = 0;
        if (c.otherIsPayment) {
            addPayment(client, other, 120);
            // The sale looked at is 1000 with nothing paid, so counting it in its own previous
            // balance would be plain in the result.
            looked = addSaleRow(QString::fromUtf8(at), client, 1000, 0);
        } else if (c.otherIdSmaller) {
            // Ids grow with each insert, so the order of these two calls is what gives the other
            // sale the smaller id; the last branch reverses it.
            addSaleRow(other, client, 300, 50);
            looked = addSaleRow(QString::fromUtf8(at), client, 1000, 0);
        } else {
            looked = addSaleRow(QString::fromUtf8(at), client, 1000, 0);
            addSaleRow(other, client, 300, 50);
        }
        // Another client's sale never counts.
        addSaleRow(QStringLiteral("2025-01-01 00:00:00"), addClient(QStringLiteral("Autre")), 70,
                   0);

        const auto detail = sales::loadSaleDetail(db(), looked);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->clientName, QStringLiteral("Karim"));
        EXPECT_EQ(detail->telephone, QStringLiteral("0550 12 34 56"));
        EXPECT_DOUBLE_EQ(detail->previousBalance, c.expected);
    }
}

TEST_F(SaleStoreTest, ListSalesKeepsInclusiveDaysNewestFirst)
{
    const qint64 client = addClient(QStringLiteral("Karim"));
    // The sales sit on the edges of 7 March: one second before it, two at the same moment within
    // it, and one at the first second after it.
    const qint64 early = addSaleRow(QStringLiteral("2025-03-06 23:59:59"), client, 40, 10);
    const qint64 first = addSaleRow(QStringLiteral("2025-03-07 08:00:00"), 0, 30, 30);
    const qint64 tied = addSaleRow(QStringLiteral("2025-03-07 08:00:00"), client, 25, 0);
    const qint64 late = addSaleRow(QStringLiteral("2025-03-08 00:00:00"), 0, 20, 20);
    // Adds a second line of 2.5 x 4 = 10 to the tied sale, so its total becomes 25 + 10 = 35 over
    // two lines.
    db().executeSql(sql("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
                        "quantite) VALUES (:v, 1, 1, 2.5, 4)"),
                    {{QStringLiteral("v"), tied}});

    const auto ids = [](const std::vector<sales::SaleSummary> &list) {
        std::vector<qint64> result;
        for (const sales::SaleSummary &s : list) {
            result.push_back(s.id);
        }
        return result;
    };
    // No bound on either side lists the lot. The two sales of the same second come with the larger
    // id first, so the order stays fixed.
    EXPECT_EQ(ids(sales::listSales(db(), std::nullopt, std::nullopt)),
              (std::vector<qint64>{late, tied, first, early}));
    const QString day = QStringLiteral("2025-03-07");
    // The same day at both ends means that whole day: the sale at 23:59:59 the day before and the
    // one at midnight after are left out.
    const std::vector<sales::SaleSummary> today = sales::listSales(db(), day, day);
    EXPECT_EQ(ids(today), (std::vector<qint64>{tied, first}));
    EXPECT_EQ(ids(sales::listSales(db(), day, std::nullopt)),
              (std::vector<qint64>{late, tied, first}));
    EXPECT_EQ(ids(sales::listSales(db(), std::nullopt, day)),
              (std::vector<qint64>{tied, first, early}));

    ASSERT_EQ(today.size(), 2U);
    EXPECT_EQ(today[0].clientName, QStringLiteral("Karim"));
    EXPECT_FALSE(today[0].isWalkIn);
    EXPECT_EQ(today[0].lineCount, 2);
    EXPECT_DOUBLE_EQ(today[0].total, 35);
    EXPECT_DOUBLE_EQ(today[0].versement, 0);
    EXPECT_EQ(today[0].date, QStringLiteral("2025-03-07 08:00:00"));
    EXPECT_EQ(today[1].clientName, QString());
    // A sale with client 0 is told by its flag; its name is just empty.
    EXPECT_TRUE(today[1].isWalkIn);
    EXPECT_EQ(today[1].num, QStringLiteral("BV-2025-03-07 08:00:00"));
}

} // namespace
