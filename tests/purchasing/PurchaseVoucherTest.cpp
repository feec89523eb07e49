/*
 * Checks the purchase voucher at two levels: validatePurchase alone, fed with plain texts, then
 * the whole screen, driven by scanning codes, retyping fields and pressing save. The screen tests
 * fill a test shop, open the screen on a new purchase, a stored one or a supplier order, and act
 * through the fixture's helpers. They then compare the texts and state of the screen, the rows
 * read back with SQL, and the route the navigator ended on. Shop data is stored before openScreen,
 * except where a test is about a supplier added while the voucher is open.
 */
#include "PurchaseScreenFixture.h"

#include "purchasing/PurchaseVoucherState.h"
#include "purchasing/SupplierOrderStore.h"

#include <QLabel>
#include <QToolButton>

namespace {

using purchasingtest::PurchaseScreenTest;

// Compares error keys, not translated texts, so it needs no language and is a plain TEST. Several
// cases carry more than one fault, and the expected key is that of the check that must win: the
// number, then the supplier, then the lines.
TEST(ValidatePurchase, TheFirstErrorInTheFormsOrder)
{
    using Lines = std::vector<vouchers::VoucherLineTexts>;
    // One line of 90 x 2, a total of 180, for the cases about the payment: nothing before the
    // payment can fail, and 1000 is plainly above the total.
    const Lines good = {{QStringLiteral("90"), QStringLiteral("2")}};
    struct Case
    {
        const char *name;
        std::optional<qint64> supplier;
        Lines lines;
        const char *number;
        const char *payment;
        const char *error; // nullptr: accepted
    };
    const Case cases[] = {
        {"a blank number comes first", std::nullopt, {}, "  ", "", "achat_err_num"},
        {"the supplier is asked before the lines",
         std::nullopt,
         {},
         "BA1",
         "",
         "achat_err_fournisseur"},
        {"no line", 3, {}, "BA1", "", "achat_err_lignes"},
        {"a bad quantity on line 1 before a bad price on line 2",
         3,
         {{QStringLiteral("5"), QStringLiteral("0")}, {QString(), QStringLiteral("1")}},
         "BA1",
         "",
         "achat_err_quantite"},
        {"an unreadable price",
         3,
         {{QStringLiteral("abc"), QStringLiteral("1")}},
         "BA1",
         "",
         "saisie_err_nombre"},
        {"a negative price",
         3,
         {{QStringLiteral("-1"), QStringLiteral("1")}},
         "BA1",
         "",
         "achat_err_prix"},
        {"a price of 0 is accepted",
         3,
         {{QStringLiteral("0"), QStringLiteral("1")}},
         "BA1",
         "",
         nullptr},
        {"a price below 0 that shows as 0,00",
         3,
         {{QStringLiteral("-0,004"), QStringLiteral("100000")}},
         "BA1",
         "",
         "achat_err_prix"},
        {"a price of minus zero is 0",
         3,
         {{QStringLiteral("-0"), QStringLiteral("1")}},
         "BA1",
         "-0",
         nullptr},
        {"a negative quantity",
         3,
         {{QStringLiteral("5"), QStringLiteral("-2")}},
         "BA1",
         "",
         "achat_err_quantite"},
        {"decimals with a comma",
         3,
         {{QStringLiteral("12,5"), QStringLiteral("0,25")}},
         "BA1",
         "3,5",
         nullptr},
        {"an unreadable payment", 3, good, "BA1", "abc", "saisie_err_nombre"},
        {"a negative payment", 3, good, "BA1", "-10", "vente_err_versement"},
        {"a payment below 0 that shows as 0,00", 3, good, "BA1", "-0,004", "vente_err_versement"},
        {"an empty payment is 0", 3, good, "BA1", "  ", nullptr},
        {"a payment above the total", 3, good, "BA1", "1000", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> error = purchasing::validatePurchase(
            c.supplier, c.lines, QString::fromUtf8(c.number), QString::fromUtf8(c.payment));
        if (c.error) {
            EXPECT_EQ(error, QString::fromLatin1(c.error));
        } else {
            // The unexpected key goes into the message, so a failure tells which check refused the
            // input.
            EXPECT_EQ(error, std::nullopt) << error.value_or(QString()).toStdString();
        }
    }
}

// Gives these tests a suite name of their own, which the INSTANTIATE_TEST_SUITE_P at the end needs
// to run them by language apart from other suites built on the same fixture.
class PurchaseVoucherTest : public PurchaseScreenTest
{};

// A purchase typed as a storekeeper does: the same code scanned twice, the price and the quantity
// changed, part of it paid; then the next purchase offers the lower price.
TEST_P(PurchaseVoucherTest, AScannedPurchasePartlyPaidAndTheBestPriceOfferedNext)
{
    const qint64 huile = addProduct(QStringLiteral("6130001"), QStringLiteral("Huile"), 700);
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    openScreen();
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BA000001"));
    EXPECT_EQ(screen().headerCard()->partyBox()->currentIndex(), -1) << "no supplier chosen";
    EXPECT_TRUE(screen().searchField()->hasFocus());

    scan(QStringLiteral("6130001"));
    scan(QStringLiteral("6130001"));
    // The second scan has to raise the quantity of the first line, not add a line. ASSERT stops
    // the test here because lines[0] is read next.
    ASSERT_EQ(state().lines.size(), 1u);
    EXPECT_EQ(state().lines[0].priceText, QStringLiteral("700")) << "the catalogue's price";
    EXPECT_EQ(state().lines[0].quantityText, QStringLiteral("2"));
    scan(QStringLiteral("999"));
    EXPECT_EQ(screen().searchField()->text(), QStringLiteral("999")) << "an unknown code stays";
    screen().searchField()->clear();

    retype(screen().linesPanel()->priceField(0), QStringLiteral("650"));
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("20"));
    vouchers::VoucherTotalsBar *totals = screen().totalsBar();
    // While the payment is left blank, its placeholder offers the whole total, 650 x 20 = 13000,
    // and the remaining amount counts it as paid, hence 0. Typing 5000 replaces that offer and
    // leaves 13000 - 5000 = 8000.
    EXPECT_EQ(totals->paymentField()->placeholderText(), QStringLiteral("13000"));
    EXPECT_TRUE(totals->remainingLabel()->text().contains(core::formatMoneyDisplay(0)));
    retype(totals->paymentField(), QStringLiteral("5000"));
    EXPECT_TRUE(totals->remainingLabel()->text().contains(core::formatMoneyDisplay(8000)));
    EXPECT_TRUE(totals->lineCountLabel()->text().contains(QStringLiteral("1")));

    // Saving without a supplier has to be refused before anything is written, so the table is
    // counted as well as the message read. The same voucher is then completed and saved, which
    // shows that a refusal does not block a later save.
    save();
    EXPECT_EQ(banner(), core::tr("achat_err_fournisseur"));
    EXPECT_EQ(count("achats"), 0);
    chooseSupplier(amine);
    EXPECT_TRUE(banner().isEmpty()) << "choosing a supplier clears its message";
    save(vouchers::kAnswerNew);

    // The voucher, its line, and the payment out of the cash.
    const QStringList written = {
        scalar(QStringLiteral("SELECT num || '|' || `date` || '|' || id_fournisseur || '|' || "
                              "versement FROM achats")),
        scalar(QStringLiteral("SELECT id_produit || '|' || prix_achat || '|' || quantite FROM "
                              "achats_details")),
        scalar(QStringLiteral("SELECT mouvement || '|' || details || '|' || montant FROM "
                              "balances"))};
    // The cash row holds only what was paid, as a negative amount: -5000, not the total of 13000.
    // Its details carry the voucher's number, and the line keeps the retyped 650 and 20 rather
    // than the catalogue's 700.
    EXPECT_EQ(written,
              (QStringList{QStringLiteral("BA000001|2025-03-07 09:05:00|%1|5000").arg(amine),
                           QStringLiteral("%1|650|20").arg(huile),
                           QStringLiteral("achat|BA000001|-5000")}));
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/bon_achat"))
        << "a fresh voucher takes the saved one's place";

    openScreen();
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BA000002"));
    scan(QStringLiteral("6130001"));
    // The product was added at 700, so 650 has to come from the purchase just saved.
    EXPECT_EQ(state().lines[0].priceText, QStringLiteral("650")) << "the best price so far";
    // The number is searched for in the form isolateNumber gives it, as the label holds it that
    // way. All 20 are in stock, since nothing was sold.
    EXPECT_NE(screen()
                  .linesPanel()
                  ->rowWidget(0)
                  ->findChild<QLabel *>(QStringLiteral("lineDetail"))
                  ->text()
                  .indexOf(core::isolateNumber(QStringLiteral("20"))),
              -1)
        << "the stock bought shows";
}

// A code with a character that shows nothing before or after it (a scanner's prefix, a code pasted
// from a message) adds its product as the code alone does.
TEST_P(PurchaseVoucherTest, ACodeWithACharacterThatShowsNothingAroundItAddsItsProduct)
{
    addProduct(QStringLiteral("6130000015838"), QStringLiteral("Huile"), 650);
    // This code differs from the first in its last digit only, so a search that settled for a near
    // match could add Sucre instead of Huile.
    addProduct(QStringLiteral("6130000015830"), QStringLiteral("Sucre"), 120);
    openScreen();
    // The same voucher stays open through both loops, so the quantity on its single line counts
    // the codes accepted so far. One that is missed, or that adds a line of its own, shows at once
    // in the step being traced.
    int added = 0;
    for (const char16_t invisible : testsupport::kInvisibleCharacters) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(QString::number(invisible, 16).toStdString() +
                         (before ? " before" : " after"));
            pasteAndEnter(
                testsupport::aroundText(QStringLiteral("6130000015838"), invisible, before));
            ASSERT_EQ(state().lines.size(), 1u);
            EXPECT_EQ(state().lines[0].product.nom, QStringLiteral("Huile"));
            EXPECT_EQ(state().lines[0].quantityText, QString::number(++added));
            // An emptied field is the sign of a code that was found; an unknown code would stay in
            // it.
            EXPECT_TRUE(screen().searchField()->text().isEmpty());
        }
    }
}

TEST_P(PurchaseVoucherTest,
       AnUnchangedEditWritesTheStoredDateOfEachFormOlderFilesHoldInTheStoredForm)
{
    const qint64 sucre = addProduct(QStringLiteral("S"), QStringLiteral("Sucre"));
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    for (const testsupport::StoredDateForm &c : testsupport::kStoredDateForms) {
        SCOPED_TRACE(c.stored);
        // The purchase is stored with its date in the form under test, opened, and saved with
        // nothing changed. Three texts are compared for each form: the one stored, the one shown
        // on the button, and the one written back.
        const qint64 purchase =
            shop().addPurchase({.num = QStringLiteral("BA-7"),
                                .date = QString::fromLatin1(c.stored),
                                .fournisseur = amine,
                                .lines = {{.produit = sucre, .quantite = 10, .prixAchat = 50}}});
        openScreen(purchase);
        EXPECT_EQ(screen().headerCard()->dateButton()->text(), QString::fromLatin1(c.shown));
        save(vouchers::kAnswerDetail);
        EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/historique_achat_detail"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT `date` FROM achats")),
                  QString::fromLatin1(c.saved));
        // Removed so that the next round's SELECT, which names no id, finds only its own purchase.
        EXPECT_TRUE(purchasing::deletePurchase(db(), purchase).result.ok);
    }
}

TEST_P(PurchaseVoucherTest, NarrowWindowsShowTwoLinesWithTheirSteppersClearOfTheTotals)
{
    addProduct(QStringLiteral("H"), QStringLiteral("Huile"));
    addProduct(QStringLiteral("S"), QStringLiteral("Sucre cristallisé 50 kg"));
    // Windows 720 and 600 high, less the window's top bar; the fields as roomy as the narrow
    // window makes them.
    for (const QSize size : {QSize(480, 664), QSize(480, 544)}) {
        SCOPED_TRACE(size.height());
        openScreen(std::nullopt, std::nullopt, size);
        // The screen is opened here at a given size without the real window around it, so the test
        // sets the property itself.
        core::setStyleProperty(&screen(), "narrowInputs", true, true);
        scan(QStringLiteral("H"));
        scan(QStringLiteral("S"));
        // With no rows there would be no steppers to find out of view and the next check would
        // pass for nothing, so the count is asserted first.
        ASSERT_EQ(screen().linesPanel()->rowCount(), 2);
        EXPECT_EQ(steppersOutOfView(), QStringList());
    }
}

TEST_P(PurchaseVoucherTest, AnEditThatWouldTakeBackSoldGoodsIsRefusedNamingTheProduct)
{
    // Of the 10 Sucre bought, 8 are sold below, so an edit may lower that line to 8 but no
    // further. None of the Sel is sold, so its line may go entirely.
    const qint64 sucre = addProduct(QStringLiteral("S"), QStringLiteral("Sucre"));
    const qint64 sel = addProduct(QStringLiteral("L"), QStringLiteral("Sel"));
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    const qint64 purchase =
        shop().addPurchase({.num = QStringLiteral("BA-7"),
                            .date = QStringLiteral("2025-02-01 08:30:00"),
                            .fournisseur = amine,
                            .versement = 300,
                            .lines = {{.produit = sucre, .quantite = 10, .prixAchat = 50},
                                      {.produit = sel, .quantite = 4, .prixAchat = 20}}});
    shop().sell(sucre, 8);
    // No purchase has this id, since only one was stored. The screen has to explain that with a
    // page text, and still open the real purchase afterwards.
    openScreen(purchase + 1);
    EXPECT_TRUE(screen().pageText()->isVisible()) << "a purchase that is gone is said so";
    EXPECT_EQ(screen().pageText()->text(), core::tr("achat_introuvable"));
    openScreen(purchase);
    EXPECT_EQ(screen().title(), core::tr("achat_modifier_titre"));
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BA-7"));
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("01/02/2025 08:30"));
    EXPECT_EQ(screen().headerCard()->partyBox()->currentText(), QStringLiteral("Amine"));
    EXPECT_EQ(screen().totalsBar()->paymentField()->text(), QStringLiteral("300"));
    EXPECT_EQ(screen().totalsBar()->saveButton()->text(), core::tr("enregistrer_modifs"));
    // A new voucher puts the focus in the search field, ready for a scan; an edited one does not.
    EXPECT_FALSE(screen().searchField()->hasFocus());
    const QString stored = scalar(
        QStringLiteral("SELECT group_concat(id_produit || ':' || quantite) FROM achats_details"));

    // 5 bought against 8 sold would leave a stock of -3, so the save is refused and the message
    // names the product.
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("5"));
    save(vouchers::kAnswerDetail);
    EXPECT_EQ(banner(), core::tr("achat_err_stock") + QStringLiteral(" (Sucre)"));
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT group_concat(id_produit || ':' || quantite) FROM achats_details")),
              stored);
    // The shop builder stored the payment of 300 without a cash row, so a count of 0 shows that
    // the refused edit wrote none either.
    EXPECT_EQ(count("balances"), 0);
    EXPECT_FALSE(state().saving);
    EXPECT_EQ(state().lines[0].quantityText, QStringLiteral("5")) << "the voucher keeps it";

    // 8 bought against 8 sold leaves exactly 0, the lowest stock accepted. The second line, at
    // index 1, is dropped in the same save.
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("8"));
    screen().removePurchaseLine(1);
    save(vouchers::kAnswerDetail);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/historique_achat_detail"));
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT group_concat(id_produit || ':' || quantite) FROM achats_details")),
              QStringLiteral("%1:8").arg(sucre));
    // Date and payment were not touched, so both have to survive the edit, even though the total
    // fell from 580 to 400.
    EXPECT_EQ(scalar(QStringLiteral("SELECT `date` || '|' || versement FROM achats")),
              QStringLiteral("2025-02-01 08:30:00|300"));
}

TEST_P(PurchaseVoucherTest, ReceivingAPendingOrderFillsANewPurchaseAndMarksTheOrderReceived)
{
    const qint64 riz = addProduct(QStringLiteral("R"), QStringLiteral("Riz"));
    const qint64 gone = addProduct(QStringLiteral("G"), QStringLiteral("Gaufre"));
    const qint64 the = addProduct(QStringLiteral("T"), QStringLiteral("Thé"));
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    // A stored BA000001 makes the next number BA000002, and makes the purchase saved below the one
    // with id 2.
    shop().addPurchase({.num = QStringLiteral("BA000001"), .lines = {}});
    // Each order line is product, quantity, price: 10 x 120 = 1200 for the rice and 2.5 x 400 =
    // 1000 for the tea. The line of the product deleted next, 1 x 5, must not count, so the total
    // is 2200 and not 2205.
    const auto [created, order] = purchasing::createSupplierOrder(
        db(), QStringLiteral("2025-03-01 10:00:00"), amine,
        {{riz, 10, 120}, {gone, 1, 5}, {the, 2.5, 400}}, QStringLiteral("BC000004"));
    ASSERT_TRUE(created.ok && order);
    db().executeSql(QStringLiteral("DELETE FROM produits WHERE id = :id"),
                    {{QStringLiteral("id"), gone}});

    openScreen(std::nullopt, order);
    ASSERT_TRUE(screen().receptionBanner()->isVisible());
    EXPECT_NE(screen()
                  .receptionBanner()
                  ->findChild<QLabel *>(QStringLiteral("receptionText"))
                  ->text()
                  .indexOf(QStringLiteral("BC000004")),
              -1);
    EXPECT_EQ(screen().title(), core::tr("menu_bon_achat"));
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BA000002"));
    // The purchase takes the time of the reception, not the order's own date of 1 March.
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("07/03/2025 09:05"));
    EXPECT_EQ(screen().headerCard()->partyBox()->currentText(), QStringLiteral("Amine"));
    ASSERT_EQ(state().lines.size(), 2u) << "the deleted product's line is left out";
    EXPECT_EQ(state().lines[1].priceText, QStringLiteral("400"));
    EXPECT_EQ(state().lines[1].quantityText, QStringLiteral("2,5"));
    EXPECT_EQ(screen().totalsBar()->paymentField()->placeholderText(), QStringLiteral("2200"));

    save(vouchers::kAnswerNew);
    // The order is marked received and linked to the new purchase by its id, both as part of the
    // voucher's save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT etat || '|' || id_achat FROM commandes")),
              QStringLiteral("recue|2"));
    // The payment was never typed, so the amount offered by the placeholder is what gets stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT versement FROM achats WHERE id = 2")).toDouble(), 2200);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/bon_achat"));
    // Were the order's id still in the route's argument, the fresh voucher would open as a
    // reception of the same order again.
    EXPECT_FALSE(core::navigator().currentPage()->property("routeArgument").isValid())
        << "a fresh voucher, not a second reception";
}

// A supplier deleted after the order was made, or after the purchase was stored, is no supplier:
// the voucher asks for one rather than save a purchase that no supplier's balance shows.
TEST_P(PurchaseVoucherTest, ASupplierThatIsGoneIsAskedForAgain)
{
    const qint64 riz = addProduct(QStringLiteral("R"), QStringLiteral("Riz"));
    const qint64 gone = shop().addSupplier({.nom = QStringLiteral("Parti")});
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    const qint64 purchase =
        shop().addPurchase({.num = QStringLiteral("BA000001"),
                            .fournisseur = gone,
                            .lines = {{.produit = riz, .quantite = 3, .prixAchat = 100}}});
    const auto [created, order] =
        purchasing::createSupplierOrder(db(), QStringLiteral("2025-03-01 10:00:00"), gone,
                                        {{riz, 4, 90}}, QStringLiteral("BC000001"));
    ASSERT_TRUE(created.ok && order);
    // The supplier goes only after the purchase and the order are stored, so both still hold an id
    // that matches no supplier.
    db().executeSql(QStringLiteral("DELETE FROM fournisseurs WHERE id = :id"),
                    {{QStringLiteral("id"), gone}});

    struct Case
    {
        const char *name;
        std::optional<qint64> purchase;
        std::optional<qint64> order;
    };
    for (const Case &c : {Case{"an edited purchase", purchase, std::nullopt},
                          Case{"a received order", std::nullopt, order}}) {
        SCOPED_TRACE(c.name);
        openScreen(c.purchase, c.order);
        // The stale id has to be dropped from the state too, not just missing from the box, or the
        // save would pass the supplier check.
        EXPECT_EQ(state().supplierId, std::nullopt);
        EXPECT_EQ(screen().headerCard()->partyBox()->currentIndex(), -1);
        save(vouchers::kAnswerDetail);
        EXPECT_EQ(banner(), core::tr("achat_err_fournisseur"));
        chooseSupplier(amine);
        save(vouchers::kAnswerDetail);
        EXPECT_TRUE(banner().isEmpty()) << banner().toStdString();
    }
    // Two rows, both of the supplier chosen afterwards: the edited purchase was updated in place
    // and the order added one. arg replaces both %1 with the same id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id_fournisseur) FROM achats")),
              QStringLiteral("%1,%1").arg(amine));
    EXPECT_EQ(scalar(QStringLiteral("SELECT etat FROM commandes")), QStringLiteral("recue"));
}

TEST_P(PurchaseVoucherTest, ASupplierAddedFromTheVoucherIsChosenWhereverItsNameSorts)
{
    shop().addSupplier({.nom = QStringLiteral("Zoubir")});
    openScreen();
    // Stands in for the form's dialog: it stores the supplier and answers a message key, as for a
    // form that was accepted. Ahmed sorts before Zoubir, so picking the last entry of the box, or
    // keeping an old index, would choose the wrong one.
    purchasing::setNewSupplierForm([this](QWidget *) -> std::optional<QString> {
        shop().addSupplier({.nom = QStringLiteral("Ahmed")});
        return QStringLiteral("four_ok_ajoute");
    });
    pressAddParty();
    EXPECT_EQ(screen().headerCard()->partyBox()->currentText(), QStringLiteral("Ahmed"));
    ASSERT_TRUE(state().supplierId);

    // An empty answer means that the form was cancelled, so the supplier already chosen has to
    // stay.
    purchasing::setNewSupplierForm([](QWidget *) { return std::optional<QString>(); });
    const auto before = state().supplierId;
    pressAddParty();
    EXPECT_EQ(state().supplierId, before) << "a cancelled form changes nothing";
}

// Whatever goes wrong after the save button, the voucher ends its saving state, and a purchase
// once saved is never left on the screen to be saved a second time.
TEST_P(PurchaseVoucherTest, AFailedSaveOrPrintNeverLeavesTheVoucherStuckOrSavedTwice)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pâtes"));
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    openScreen();
    chooseSupplier(amine);
    scan(QStringLiteral("P"));
    // Hiding the table makes the save fail in the database, past all the checks of the form. The
    // line must still be there afterwards, and the button enabled, so that the user can try again.
    db().executeSql(QStringLiteral("ALTER TABLE achats RENAME TO achats_caches"));
    save();
    EXPECT_FALSE(state().saving);
    EXPECT_TRUE(screen().totalsBar()->saveButton()->isEnabled());
    EXPECT_EQ(banner(), core::tr("users_err_db"));
    EXPECT_EQ(state().lines.size(), 1u);
    // The table is put back so that the very same voucher can now be saved.
    db().executeSql(QStringLiteral("ALTER TABLE achats_caches RENAME TO achats"));

    failPrinting();
    // The purchase is stored even though its ticket fails: one row, one reported failure, and a
    // fresh voucher on the screen, so pressing save again cannot store it twice.
    save(vouchers::kAnswerPrint);
    EXPECT_EQ(count("achats"), 1);
    ASSERT_EQ(m_printFailures.size(), 1);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/bon_achat"))
        << "the saved voucher made way for a fresh one";
}

TEST_P(PurchaseVoucherTest, APickedDayKeepsTheVouchersTimeOfDay)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pâtes"));
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    openScreen();
    // Only the day is picked; 09:05 comes from the voucher's own time and has to reach both the
    // button and the stored date.
    pickDay(QDate(2025, 3, 1));
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("01/03/2025 09:05"));
    chooseSupplier(amine);
    scan(QStringLiteral("P"));
    save();
    EXPECT_EQ(scalar(QStringLiteral("SELECT `date` FROM achats")),
              QStringLiteral("2025-03-01 09:05:00"));
}

// Runs every TEST_P above once per language; without it their bodies would not run. This is why
// expected messages are built with core::tr instead of being written out.
INSTANTIATE_TEST_SUITE_P(Languages, PurchaseVoucherTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
