/*
 * Drives the point of sale as a cashier would, from a typed or scanned product code to the stored
 * sale and its printed ticket. Most cases put products and clients in the test database, open the
 * screen, act on its fields, then compare three places that have to agree: the current tab, the
 * widgets, and the rows of ventes, ventes_details and balances. Products are added before the
 * screen opens, because scanning looks them up in the catalogue loaded with it. The search and
 * ticket cases skip the screen and check the index, the catalogue or the ticket model directly.
 * The parameterised suites run once per interface language.
 */
#include "SaleScreenFixture.h"

#include "core/i18n/Language.h"
#include "core/print/Ticket.h"
#include "core/print/TicketPrinting.h"
#include "core/shell/Router.h"
#include "sales/SaleTab.h"
#include "sales/SaleTicket.h"
#include "sales/ShortcutPicker.h"
#include "support/PdfText.h"
#include "support/TicketFigures.h"
#include "support/Wording.h"
#include "vouchers/VoucherLinesPanel.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

namespace {

using salestest::SaleScreenTest;

// Results are positions in the order of append, not ids. Traced for "ab": "AB" at 2 is the whole
// code in another case, so it leads; then 0 ("ab1", Abricot) and 3 (Tabac has "ab" inside its
// name) follow in list order.
TEST(ProductSearch, ExactCodesComeFirstThenCodeOrNameInListOrderAtMostTwenty)
{
    struct Row
    {
        const char *code;
        const char *nom;
    };
    // In list order (by name), as productsForSale answers.
    const Row rows[] = {{"ab1", "Abricot"}, {"x9", "Lait"}, {"AB", "Sel"}, {"T1", "Tabac"}};
    vouchers::ProductSearchIndex index;
    for (const Row &row : rows) {
        index.append(QString::fromUtf8(row.code), QString::fromUtf8(row.nom));
    }
    struct Case
    {
        const char *name;
        const char *typed;
        std::vector<int> options;
    };
    // Typed text is trimmed and compared without case. In "x9 la" the words may match different
    // columns, the code x9 and the name Lait, which leaves position 1 alone. Blanks count as
    // nothing typed and give no options, not the whole list.
    const Case cases[] = {
        {"the exact code first, then the others in list order", "ab", {2, 0, 3}},
        {"typed with blanks and capitals", "  AB ", {2, 0, 3}},
        {"a name alone", "lait", {1}},
        {"a code and the start of the name", "x9 la", {1}},
        {"nothing typed offers nothing", "   ", {}},
        {"nothing matching offers nothing", "zz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.search(QString::fromUtf8(c.typed)), c.options);
    }

    // Thirty products match by name and fill the limit of twenty by themselves. The product whose
    // code is the typed text comes after them, at position 30, so a search that stopped at its
    // twentieth match would miss it.
    vouchers::ProductSearchIndex many;
    for (int i = 0; i < 30; ++i) {
        many.append(QStringLiteral("C%1").arg(i), QStringLiteral("Café"));
    }
    many.append(QStringLiteral("café"), QStringLiteral("Moulu"));
    const std::vector<int> found = many.search(QStringLiteral("café"));
    // Stops the test on a wrong size, since front() on an empty vector is undefined.
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front(), 30) << "the exact code stays first even past the twentieth match";
}

// A catalogue made over the one it replaces (the reload after a sale) finds, searches and holds its
// products exactly as one made afresh, whatever changed between the two loads.
TEST(ProductSearch, ACatalogueMadeOverTheOneItReplacesAnswersAsAFreshOne)
{
    // Fills the fields compared further down, and leaves the rest of SaleProduct at its defaults.
    const auto product = [](qint64 id, const char *code, const char *nom, double stock) {
        sales::SaleProduct p;
        p.id = id;
        p.code = QString::fromUtf8(code);
        p.nom = QString::fromUtf8(nom);
        p.unite = QStringLiteral("kg");
        p.stock = stock;
        return p;
    };
    const std::vector<sales::SaleProduct> before = {
        product(1, "ab1", "Abricot", 5), product(2, "x9", "Lait", 7), product(3, "AB", "Sel", 2)};
    struct Case
    {
        const char *change;
        // Edits a copy of the first list in place, so each case starts again from the same three
        // products.
        std::function<void(std::vector<sales::SaleProduct> &)> apply;
    };
    // One change per case, so that anything carried over from the replaced catalogue by mistake
    // shows under the change that caused it. The swap keeps the same products but moves them,
    // which matters because search answers with positions: "ab" has to give the new ones.
    const std::vector<Case> cases = {
        {"only a stock", [](auto &list) { list[1].stock = 6; }},
        {"a product renamed", [](auto &list) { list[1].nom = QStringLiteral("Lait entier"); }},
        {"a code changed", [](auto &list) { list[0].code = QStringLiteral("zz7"); }},
        {"a unit changed", [](auto &list) { list[2].unite = QStringLiteral("sac"); }},
        {"a product added", [&](auto &list) { list.push_back(product(4, "T1", "Tabac", 1)); }},
        {"a product removed", [](auto &list) { list.erase(list.begin()); }},
        {"two products swapped", [](auto &list) { std::swap(list[0], list[2]); }},
    };
    // The words cover values from before and after the changes: "entier", "zz7" and "tabac" match
    // nothing in the first list and find a product only once the matching case has been applied. A
    // search index kept from the old catalogue would miss them.
    const QStringList typed = {QStringLiteral("ab"),     QStringLiteral("lait"),
                               QStringLiteral("entier"), QStringLiteral("zz7"),
                               QStringLiteral("tabac"),  QStringLiteral("sel")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const auto replaced = sales::SaleCatalogue::of(before);
        std::vector<sales::SaleProduct> after = before;
        c.apply(after);
        // The replaced catalogue is handed over as a plain pointer, and its owner stays alive
        // until the end of the loop turn, so it outlasts the comparisons. The fresh catalogue,
        // built from the same list with nothing to reuse, is the reference.
        const auto over = sales::SaleCatalogue::of(after, replaced.get());
        const auto fresh = sales::SaleCatalogue::of(after);
        for (const QString &text : typed) {
            EXPECT_EQ(over->search->search(text), fresh->search->search(text))
                << text.toStdString();
        }
        ASSERT_EQ(over->products.size(), after.size());
        // Looks up by id instead of comparing positions, so the lookup of the new catalogue is
        // tested along with the values it holds. The stock is among them because a reload after a
        // sale changes it most directly.
        for (const sales::SaleProduct &p : after) {
            const sales::SaleProduct *found = over->find(p.id);
            ASSERT_NE(found, nullptr) << p.id;
            EXPECT_EQ(found->code, p.code);
            EXPECT_EQ(found->nom, p.nom);
            EXPECT_EQ(found->unite, p.unite);
            EXPECT_EQ(found->stock, p.stock);
        }
    }
}

// Adds nothing to the fixture. A class of its own gives these cases their own suite name, which
// the instantiation further down ties to the languages.
class SaleVoucherTest : public SaleScreenTest
{};

// The first code is the beginning of the second, so both products match while the exact one has to
// win. Scanning the same code again raises the quantity of the existing line to 2 rather than
// adding a second line.
TEST_P(SaleVoucherTest, AScannedCodeAndEnterAddsItsProductBeforeTheListIsRedrawn)
{
    addProduct(QStringLiteral("6130001"), QStringLiteral("Huile"), 650);
    addProduct(QStringLiteral("61300011"), QStringLiteral("Huile 2 L"), 1200);
    openScreen();

    scan(QStringLiteral("6130001"));
    ASSERT_EQ(tab().lines.size(), 1u);
    EXPECT_EQ(tab().lines[0].product.nom, QStringLiteral("Huile"));
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("650"));
    EXPECT_TRUE(screen().searchField()->text().isEmpty());
    // The focus has to stay in the search field, or the next scan would type its digits into some
    // other field.
    EXPECT_TRUE(screen().searchField()->hasFocus());

    scan(QStringLiteral("6130001"));
    ASSERT_EQ(tab().lines.size(), 1u) << "a product already in the tab adds 1";
    EXPECT_EQ(tab().lines[0].quantityText, QStringLiteral("2"));
    EXPECT_EQ(screen().linesPanel()->quantityField(0)->text(), QStringLiteral("2"));

    scan(QStringLiteral("nothing-here"));
    EXPECT_EQ(tab().lines.size(), 1u);
    EXPECT_TRUE(screen().searchField()->text().isEmpty()) << "an unknown code clears the field";

    // Typed by hand: the options show, and the arrow keys choose which one Enter takes.
    QTest::keyClicks(screen().searchField(), QStringLiteral("huile"));
    // Lets the list of options catch up with the typing before it is counted. Both names contain
    // "huile", so there are two options, and one press of Down moves from the first to "Huile 2
    // L".
    testsupport::settle();
    EXPECT_EQ(screen().searchField()->options().size(), 2u);
    QTest::keyClick(screen().searchField(), Qt::Key_Down);
    QTest::keyClick(screen().searchField(), Qt::Key_Return);
    ASSERT_EQ(tab().lines.size(), 2u);
    EXPECT_EQ(tab().lines[1].product.nom, QStringLiteral("Huile 2 L"));
}

// A code with a character that shows nothing before or after it (a scanner's prefix, a code pasted
// from a message) adds its product as the code alone does.
TEST_P(SaleVoucherTest, ACodeWithACharacterThatShowsNothingAroundItAddsItsProduct)
{
    // The two codes differ in their last digit alone, so a lookup that dropped or ignored a real
    // character along with the invisible one could pick Sucre.
    addProduct(QStringLiteral("6130000015838"), QStringLiteral("Huile"), 650);
    addProduct(QStringLiteral("6130000015830"), QStringLiteral("Sucre"), 120);
    openScreen();
    int added = 0;
    for (const char16_t invisible : testsupport::kInvisibleCharacters) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(QString::number(invisible, 16).toStdString() +
                         (before ? " before" : " after"));
            pasteAndEnter(
                testsupport::aroundText(QStringLiteral("6130000015838"), invisible, before));
            ASSERT_EQ(tab().lines.size(), 1u);
            EXPECT_EQ(tab().lines[0].product.nom, QStringLiteral("Huile"));
            // The same product is added on each pass, so its single line counts up 1, 2, 3 and so
            // on. A paste that added nothing, or added twice, breaks the count at the pass named
            // by the trace.
            EXPECT_EQ(tab().lines[0].quantityText, QString::number(++added));
            EXPECT_TRUE(screen().searchField()->text().isEmpty());
        }
    }
}

// The prices passed to addProduct are those of levels 1, 2 and 3. At level 2, A (100, none, 80)
// costs 100 and B (200, 180, 150) costs 180; at level 3 they cost 80 and 150; with no client, A is
// back at 100.
TEST_P(SaleVoucherTest, LinesArePricedAtTheClientsLevelAndPricedAgainWhenTheClientChanges)
{
    const qint64 noSecond =
        addProduct(QStringLiteral("A"), QStringLiteral("Sans prix 2"), 100, std::nullopt, 80);
    addProduct(QStringLiteral("B"), QStringLiteral("Trois prix"), 200, 180, 150);
    const qint64 demiGros = addRankedClient(QStringLiteral("Demi"), 2);
    const qint64 gros = addRankedClient(QStringLiteral("Gros"), 3);
    openScreen();
    chooseClient(demiGros);
    scan(QStringLiteral("A"));
    scan(QStringLiteral("B"));
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("100"))
        << "level 2 without a second price takes the first, never the third";
    EXPECT_EQ(tab().lines[1].priceText, QStringLiteral("180"));

    // Both fields of the line are changed by hand before the client changes, to tell apart what a
    // new client replaces (the price, 170 to 150) from what it leaves alone (the quantity, 2).
    retype(screen().linesPanel()->priceField(1), QStringLiteral("170"));
    retype(screen().linesPanel()->quantityField(1), QStringLiteral("2"));
    chooseClient(gros);
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("80"));
    EXPECT_EQ(tab().lines[1].priceText, QStringLiteral("150")) << "a typed price gives way";
    EXPECT_EQ(screen().linesPanel()->priceField(1)->text(), QStringLiteral("150"));
    EXPECT_EQ(tab().lines[1].quantityText, QStringLiteral("2")) << "quantities stay";
    EXPECT_NE(screen().headerCard()->infoLabel()->text().indexOf(core::tr("rang_niveau_3")), -1);

    // Id 0 stands for the walk-in client, who pays the first price.
    chooseClient(0);
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("100"));
    // The lines are priced again in place: the first line still holds the same product after three
    // changes of client.
    EXPECT_EQ(tab().lines[0].product.id, noSecond);
}

// The payment field can look empty for two reasons. Left alone, it follows the total, which it
// shows as its placeholder; once typed in and emptied, it means a payment of 0. The tab's
// paymentAuto flag keeps the two apart, so code reading the payment should go through paymentValue
// and not the field's text.
TEST_P(SaleVoucherTest, AWalkInSaleHasNoPaymentAndAClientsPaymentFollowsTheTotalUntilTyped)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 250);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali"), .soldeInitial = 500});
    openScreen();
    scan(QStringLiteral("P"));
    vouchers::VoucherTotalsBar *totals = screen().totalsBar();
    EXPECT_FALSE(totals->paymentField()->isVisible());
    EXPECT_FALSE(totals->remainingLabel()->isVisible());

    chooseClient(ali);
    EXPECT_TRUE(totals->paymentField()->isVisible());
    EXPECT_TRUE(totals->paymentField()->text().isEmpty());
    EXPECT_EQ(totals->paymentField()->placeholderText(), QStringLiteral("250"));
    // What is left concerns this sale alone: 250 due less the 250 that follows the total gives 0,
    // although Ali opened with a balance of 500.
    EXPECT_TRUE(totals->remainingLabel()->text().contains(core::formatMoneyDisplay(0)));

    retype(totals->paymentField(), QStringLiteral("100"));
    EXPECT_FALSE(tab().paymentAuto);
    // 250 less the 100 typed leaves 150.
    EXPECT_TRUE(totals->remainingLabel()->text().contains(core::formatMoneyDisplay(150)));
    retype(totals->paymentField(), QString());
    EXPECT_EQ(sales::paymentValue(tab()), 0) << "an emptied field is a payment of 0";
    // An empty placeholder tells the cashier that the field no longer follows the total.
    EXPECT_TRUE(totals->paymentField()->placeholderText().isEmpty());
}

// The second line goes 1, then 1 after F7 (the floor), 2 and 3 after two presses of F6, and 2
// after the last F7. The first line stays at 1 throughout.
TEST_P(SaleVoucherTest, F6AndF7StepTheLastLineNeverToZero)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    addProduct(QStringLiteral("Q"), QStringLiteral("Quiche"));
    openScreen();
    QTest::keyClick(screen().searchField(), Qt::Key_F6);
    EXPECT_TRUE(tab().lines.empty()) << "F6 on an empty tab does nothing";

    scan(QStringLiteral("P"));
    scan(QStringLiteral("Q"));
    QTest::keyClick(screen().searchField(), Qt::Key_F7);
    EXPECT_EQ(tab().lines[1].quantityText, QStringLiteral("1"));
    QTest::keyClick(screen().searchField(), Qt::Key_F6);
    // Pressed from the first line's price field, the key still steps the last line: the target is
    // the last line, not the one that has the focus.
    QTest::keyClick(screen().linesPanel()->priceField(0), Qt::Key_F6);
    EXPECT_EQ(tab().lines[1].quantityText, QStringLiteral("3"));
    EXPECT_EQ(screen().linesPanel()->quantityField(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(tab().lines[0].quantityText, QStringLiteral("1"));
    QTest::keyClick(screen().searchField(), Qt::Key_F7);
    EXPECT_EQ(tab().lines[1].quantityText, QStringLiteral("2"));
}

// A line's number and its name, the quantity field and the amount, and the "#" heading and the
// product's, keep a gap between them in both directions: a number or an amount stands at the
// start or end of its cell in the interface's direction, never against its neighbour.
TEST_P(SaleVoucherTest, ALinesCellsKeepTheirGapsInBothDirections)
{
    // A price in the millions makes the amount wide, which brings it closest to the quantity field
    // beside it.
    addProduct(QStringLiteral("CRF42"), QStringLiteral("Réfrigérateur Condor CRF-T42"), 1290000);
    openScreen();
    screen().resize(1000, 700);
    scan(QStringLiteral("CRF42"));
    // The layout has to be final before the panel is grabbed, since positions are read from the
    // widgets and pixels from that one picture.
    testsupport::waitForDatabase();
    testsupport::settle();
    vouchers::VoucherLinesPanel *lines = screen().linesPanel();
    // The columns of the panel where something is drawn inside widget, in the panel's pixels.
    const QImage drawn = lines->grab().toImage();
    // Returns the part of a cell that holds drawn pixels, over the cell's full height. A pixel
    // counts as ink when its lightness is below 190 out of 255. The bounds start crossed, one
    // column outside the cell on each side, so a cell with no ink leaves first greater than last
    // and is reported by its name instead of passing as a huge gap.
    const auto inkIn = [&](const QWidget *widget) {
        const QRect cell(widget->mapTo(lines, QPoint()), widget->size());
        int first = cell.right() + 1;
        int last = cell.left() - 1;
        for (int x = cell.left(); x <= cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (drawn.pixelColor(x, y).lightness() < 190) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        EXPECT_LE(first, last) << widget->objectName().toStdString() << " draws nothing";
        return QRect(first, cell.top(), last - first + 1, cell.height());
    };
    // Works whichever rectangle comes first, so it serves both directions: one difference is
    // negative and the larger one is the distance. QRect's right() is the last column inside,
    // hence the 1 taken off: a right edge at 10 and a left edge at 27 have 16 free columns between
    // them.
    const auto gap = [](const QRect &a, const QRect &b) {
        return std::max(a.left() - b.right(), b.left() - a.right()) - 1;
    };
    // Finds labels by their "look" property, as several labels can share one. The index picks
    // among them, and value() gives null when there are not that many.
    const auto label = [](QWidget *parent, const char *look, int at = 0) {
        QList<QLabel *> all;
        for (QLabel *child : parent->findChildren<QLabel *>()) {
            if (child->property("look").toString() == QLatin1String(look)) {
                all << child;
            }
        }
        return all.value(at);
    };
    QWidget *row = lines->rowWidget(0);
    QWidget *quantity = lines->quantityField(0);
    // The quantity is measured by the whole field and not by its digits, because its frame is what
    // the amount must keep clear of.
    const QRect field(quantity->mapTo(lines, QPoint()), quantity->size());
    // The gap between the cells and the room the number or amount leaves in its own cell, on
    // the side away from its neighbour.
    constexpr int kLeastGap = 16;
    EXPECT_GE(gap(inkIn(label(row, "lineNumber")), inkIn(label(row, "lineName"))), kLeastGap);
    EXPECT_GE(gap(inkIn(label(row, "lineAmount")), field), kLeastGap);
    // The first two column headings are the "#" and the product's, the same pair of columns as the
    // line number and name measured in the row.
    QWidget *header = lines->findChild<QWidget *>(QStringLiteral("linesHeader"));
    EXPECT_GE(gap(inkIn(label(header, "columnHeader", 0)), inkIn(label(header, "columnHeader", 1))),
              kLeastGap);
}

// With 2 in stock, the quantity 1 gives no warning and 2,5 does. The warning stands on both the
// detail text and the quantity field, and the text names the stock. The amount is 2,5 x 100 = 250,
// and the sale is stored with 2.5 as typed.
TEST_P(SaleVoucherTest, AQuantityAboveTheStockWarnsWithoutBlocking)
{
    const qint64 sucre = addProduct(QStringLiteral("S"), QStringLiteral("Sucre"), 100, std::nullopt,
                                    std::nullopt, 2);
    openScreen();
    scan(QStringLiteral("S"));
    vouchers::VoucherLinesPanel *lines = screen().linesPanel();
    auto *detail = lines->rowWidget(0)->findChild<QLabel *>(QStringLiteral("lineDetail"));
    EXPECT_FALSE(detail->property("warning").toBool());
    retype(lines->quantityField(0), QStringLiteral("2,5"));
    EXPECT_TRUE(detail->property("warning").toBool());
    EXPECT_TRUE(lines->quantityField(0)->property("warning").toBool());
    EXPECT_NE(detail->text().indexOf(core::isolateNumber(QStringLiteral("2"))), -1);
    // The label may carry an invisible direction mark around the amount, which has to go before
    // the text can equal the plain formatted money.
    EXPECT_EQ(core::withoutDirectionMark(
                  lines->rowWidget(0)->findChild<QLabel *>(QStringLiteral("lineAmount"))->text()),
              core::formatMoneyDisplay(250));

    save();
    EXPECT_EQ(count("ventes"), 1) << "the warning never blocks the save";
    EXPECT_EQ(scalar(QStringLiteral("SELECT quantite FROM ventes_details")).toDouble(), 2.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_produit FROM ventes_details")).toLongLong(), sucre);
}

// The stock is 0, yet the 5 units this sale already took count as available to it: 0 + 5 = 5.
// Opening it at 5 therefore gives no warning, and one F6 makes it 6 and does. Without that
// allowance an untouched sale would warn as soon as it opened.
TEST_P(SaleVoucherTest, EditingASaleCountsItsOwnQuantityAsAvailable)
{
    const qint64 farine = addProduct(QStringLiteral("F"), QStringLiteral("Farine"), 90,
                                     std::nullopt, std::nullopt, 0);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali")});
    const qint64 sale = shop().addSale(
        {.num = QStringLiteral("BV000001"),
         .date = QStringLiteral("2025-02-01 08:30:00"),
         .client = ali,
         .versement = 200,
         .lines = {{.produit = farine, .quantite = 5, .prixAchat = 60, .prixVente = 90}}});
    shop().buy(farine, 5); // the stock before the sale: now 0
    openScreen(sale);
    EXPECT_EQ(screen().title(), core::tr("vente_modifier_titre"));
    EXPECT_FALSE(screen().tabBar()->isVisible());
    // The sale under edit must not appear among the tabs of new sales, where it could be saved a
    // second time as a new one.
    EXPECT_EQ(sales::saleTabCount(), 0) << "edit mode works on a tab of its own";
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BV000001"));
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("01/02/2025 08:30"));
    EXPECT_EQ(tab().clientId, ali);
    // A stored payment appears as text in the field and not as a placeholder, so it does not
    // follow the total when the lines change.
    EXPECT_EQ(screen().totalsBar()->paymentField()->text(), QStringLiteral("200"));
    EXPECT_EQ(screen().totalsBar()->saveButton()->text(), core::tr("enregistrer_modifs"));
    auto *detail =
        screen().linesPanel()->rowWidget(0)->findChild<QLabel *>(QStringLiteral("lineDetail"));
    EXPECT_FALSE(detail->property("warning").toBool());
    EXPECT_NE(detail->text().indexOf(core::isolateNumber(QStringLiteral("5"))), -1);
    screen().searchField()->setFocus();
    QTest::keyClick(screen().searchField(), Qt::Key_F6);
    EXPECT_TRUE(detail->property("warning").toBool());

    retype(screen().linesPanel()->priceField(0), QStringLiteral("100"));
    // The answer names where to go after the save, here the page of the sale's detail.
    save(vouchers::kAnswerDetail);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/historique_vente_detail"));
    delete core::navigator().currentPage();
    EXPECT_EQ(count("ventes"), 1);
    // The quantity 6 left by F6 times the new price of 100. The count of one above shows that the
    // sale was updated and not added again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT prix_vente * quantite FROM ventes_details")).toDouble(),
              600);
    // An edit keeps the sale's own date, down to the second, though the button shows minutes and
    // the test's clock stands at another day.
    EXPECT_EQ(scalar(QStringLiteral("SELECT `date` FROM ventes")),
              QStringLiteral("2025-02-01 08:30:00"));
}

// Each form gives three texts: what the database holds, what the button shows, and what a save
// with no change writes back. The date is therefore read and written anew even when the user
// touches nothing.
TEST_P(SaleVoucherTest, AnUnchangedEditWritesTheStoredDateOfEachFormOlderFilesHoldInTheStoredForm)
{
    const qint64 pain = addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    for (const testsupport::StoredDateForm &c : testsupport::kStoredDateForms) {
        SCOPED_TRACE(c.stored);
        const qint64 sale = shop().addSale({.num = QStringLiteral("BV000001"),
                                            .date = QString::fromLatin1(c.stored),
                                            .lines = {{.produit = pain, .quantite = 2}}});
        openScreen(sale);
        EXPECT_EQ(screen().headerCard()->dateButton()->text(), QString::fromLatin1(c.shown));
        save(vouchers::kAnswerDetail);
        EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/historique_vente_detail"));
        delete core::navigator().currentPage();
        EXPECT_EQ(scalar(QStringLiteral("SELECT `date` FROM ventes")),
                  QString::fromLatin1(c.saved));
        // Frees the number BV000001 for the next form and leaves the table empty, so the SELECT
        // without a condition reads the sale of the current turn.
        EXPECT_TRUE(sales::deleteSale(db(), sale).ok);
    }
}

TEST_P(SaleVoucherTest, EditingASaleThatIsGoneSaysSoInsteadOfAnEmptyEditor)
{
    // No sale was added, so id 77 does not exist. The page shows its text in place of the editor,
    // and with the totals bar hidden there is no save button to press.
    openScreen(77);
    EXPECT_EQ(screen().pageText()->text(), core::tr("vente_introuvable"));
    EXPECT_TRUE(screen().pageText()->isVisible());
    EXPECT_FALSE(screen().totalsBar()->isVisible());
}

// The open tab outlives the screen: the second openScreen finds the lines scanned in the first.
// The load then drops the line whose product is gone, keeps the other, and names the lost product
// in a message that is not marked as a success.
TEST_P(SaleVoucherTest, ALineWhoseProductWasDeletedIsDroppedAtTheNextLoadAndTheUserIsTold)
{
    const qint64 gone = addProduct(QStringLiteral("G"), QStringLiteral("Gaufre"));
    addProduct(QStringLiteral("K"), QStringLiteral("Kiwi"));
    openScreen();
    scan(QStringLiteral("G"));
    scan(QStringLiteral("K"));
    db().executeSql(QStringLiteral("DELETE FROM produits WHERE id = :id"),
                    {{QStringLiteral("id"), gone}});
    openScreen();
    ASSERT_EQ(tab().lines.size(), 1u);
    EXPECT_EQ(tab().lines[0].product.nom, QStringLiteral("Kiwi"));
    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_EQ(core::MessageBar::current()->text(),
              core::tr("vente_ligne_retiree") + QStringLiteral("Gaufre"));
    EXPECT_FALSE(core::MessageBar::current()->isOk());
}

// Prices, quantities and payments as a cashier may type them: each is refused with its message and
// nothing is stored, or read as written.
TEST_P(SaleVoucherTest, BadPricesQuantitiesAndPaymentsAreRefusedAndNothingIsStored)
{
    // Each text is tried in three fields with different rules: a price has to be zero or more, a
    // quantity above zero, and an emptied payment means 0. The same input can therefore be refused
    // in one column of the table and stored in another.
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 100);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali")});
    enum class Field { Price, Quantity, Payment };
    struct Case
    {
        const char *typed;
        const char *priceRefusal; // nullptr: stored
        const char *quantityRefusal;
        const char *paymentRefusal;
        double stored; // the value read, when stored
    };
    // The edges worth keeping: "-0" is zero, so it passes as a price or payment but not as a
    // quantity; "-0,004" is refused, not rounded up to zero first; "1e2", "0x10" and "NaN" are
    // refused although common number parsers read them; blanks may group digits, but a second
    // comma is an error. The amount of ten million million reads as a number and fails on its
    // size.
    const Case cases[] = {
        {"", "vente_err_prix", "achat_err_quantite", nullptr, 0},
        {"abc", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"-1", "vente_err_prix", "achat_err_quantite", "vente_err_versement", 0},
        {"-0,004", "vente_err_prix", "achat_err_quantite", "vente_err_versement", 0},
        {"-0", nullptr, "achat_err_quantite", nullptr, 0},
        {"0", nullptr, "achat_err_quantite", nullptr, 0},
        {"NaN", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"Infinity", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"1e999", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"0x10", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"1e2", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"1 000,5,2", "saisie_err_nombre", "saisie_err_nombre", "saisie_err_nombre", 0},
        {"10 000 000 000 000", "montant_err_trop_grand", "achat_err_quantite",
         "montant_err_trop_grand", 0},
        {"2,5", nullptr, nullptr, nullptr, 2.5},
        {" 7 ", nullptr, nullptr, nullptr, 7},
        {"1 000,50", nullptr, nullptr, nullptr, 1000.5},
        {"+7", nullptr, nullptr, nullptr, 7},
        {"\u0667", nullptr, nullptr, nullptr, 7},                  // an Arabic keyboard's 7
        {"\u06F7", nullptr, nullptr, nullptr, 7},                  // its extended form
        {"+\u0661\u0662,\u0665", nullptr, nullptr, nullptr, 12.5}, // signed, with a comma
        {"1\u0660\u06F0", nullptr, nullptr, nullptr, 100},         // Latin and both Arabic forms
    };
    openScreen();
    // Running number of sales expected in the table. A refused case must leave it unchanged and an
    // accepted one raises it by 1, so a stray write shows at the case that made it.
    int stored = 0;
    for (Field field : {Field::Price, Field::Quantity, Field::Payment}) {
        for (const Case &c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(std::to_string(static_cast<int>(field)) + " \"" + c.typed + "\"");
            const char *refusal = field == Field::Price      ? c.priceRefusal
                                  : field == Field::Quantity ? c.quantityRefusal
                                                             : c.paymentRefusal;
            // A walk-in sale shows no payment field, so the payment cases need a client.
            chooseClient(field == Field::Payment ? ali : 0);
            scan(QStringLiteral("P"));
            // Asked again after the save: a save that goes through empties the tab, and its line's
            // fields with it.
            const auto fieldOf = [&]() -> QLineEdit * {
                return field == Field::Price      ? screen().linesPanel()->priceField(0)
                       : field == Field::Quantity ? screen().linesPanel()->quantityField(0)
                                                  : screen().totalsBar()->paymentField();
            };
            // The quantity's table field takes any text; the stepper's keeps digits only.
            retype(fieldOf(), typed);
            save();
            if (refusal) {
                EXPECT_EQ(banner(), core::tr(refusal));
                EXPECT_EQ(count("ventes"), stored);
                ASSERT_EQ(tab().lines.size(), 1u) << "the tab keeps what was typed";
                EXPECT_EQ(fieldOf()->text(), typed);
                // A refused save keeps the tab, so the line is taken out by hand; otherwise the
                // next scan would add 1 to it instead of starting a new line.
                screen().removeSaleLine(0);
                continue;
            }
            ++stored;
            ASSERT_EQ(count("ventes"), stored) << qPrintable(banner());
            // Reads back the column that belongs to the field under test, from the newest sale,
            // and compares the number stored with the number meant: "2,5" has to arrive as 2.5.
            const QString column = field == Field::Price      ? QStringLiteral("d.prix_vente")
                                   : field == Field::Quantity ? QStringLiteral("d.quantite")
                                                              : QStringLiteral("v.versement");
            EXPECT_EQ(scalar(QStringLiteral("SELECT ") + column +
                             QStringLiteral(" FROM ventes v JOIN ventes_details d ON "
                                            "d.id_vente = v.id ORDER BY v.id DESC LIMIT 1"))
                          .toDouble(),
                      c.stored);
            EXPECT_TRUE(tab().lines.empty()) << "a new sale takes the saved one's place";
        }
    }
}

// 3 x 33,30 is 99,899999... in binary: the payment that follows it shows and stores 99,90, and the
// ledger gets whole cents, for a walk-in sale as for a client's.
TEST_P(SaleVoucherTest, ThePaymentThatFollowsTheTotalIsTheTotalToTheCent)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pâte"), 33.3);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali")});
    openScreen();
    // Client 0 is the walk-in, who sees no payment field, so the placeholder is checked for Ali
    // alone while the stored amounts are checked for both.
    for (const qint64 client : {qint64(0), ali}) {
        SCOPED_TRACE(client);
        chooseClient(client);
        for (int i = 0; i < 3; ++i) {
            scan(QStringLiteral("P"));
        }
        if (client != 0) {
            EXPECT_EQ(screen().totalsBar()->paymentField()->placeholderText(),
                      QStringLiteral("99,9"));
        }
        save();
        // Compared as text and not as a number, so that a value such as 99.89999999999999 cannot
        // pass as close enough. The ledger row below gets the same treatment.
        EXPECT_EQ(scalar(QStringLiteral("SELECT versement FROM ventes ORDER BY id DESC LIMIT 1")),
                  QStringLiteral("99.9"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT montant FROM balances ORDER BY id DESC LIMIT 1")),
                  QStringLiteral("99.9"));
    }
    // A line worth less than half a cent brings no cent into the till.
    chooseClient(0);
    scan(QStringLiteral("P"));
    // 33,30 x 0,000000001 is far below half a cent, so the payment rounds to 0. The ledger then
    // gets no row at all, and its count stays at the 2 written by the sales above.
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("0,000000001"));
    save();
    EXPECT_EQ(scalar(QStringLiteral("SELECT versement FROM ventes ORDER BY id DESC LIMIT 1")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM balances")), QStringLiteral("2"));
}

// Only one message shows at a time. With a missing number and a quantity of 0 together, the number
// is reported first, and the quantity once the number is given. Adding a product or choosing a
// client clears the message; correcting a field does not.
TEST_P(SaleVoucherTest, TheFirstErrorInTheFormsOrderIsShownAndClearedByTheNextAction)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali")});
    openScreen();
    save();
    EXPECT_EQ(banner(), core::tr("achat_err_lignes"));
    scan(QStringLiteral("P"));
    EXPECT_TRUE(banner().isEmpty()) << "adding a product clears the message";

    retype(screen().linesPanel()->quantityField(0), QStringLiteral("0"));
    retype(screen().headerCard()->numberField(), QString());
    save();
    EXPECT_EQ(banner(), core::tr("achat_err_num")) << "the number comes first";
    retype(screen().headerCard()->numberField(), QStringLiteral("N-1"));
    save();
    EXPECT_EQ(banner(), core::tr("achat_err_quantite"));
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("1"));
    EXPECT_EQ(banner(), core::tr("achat_err_quantite")) << "typing does not clear it";

    // The quantity is valid again by now, so the negative payment is the one error left to report.
    chooseClient(ali);
    retype(screen().totalsBar()->paymentField(), QStringLiteral("-5"));
    save();
    EXPECT_EQ(banner(), core::tr("vente_err_versement"));
    chooseClient(0);
    EXPECT_TRUE(banner().isEmpty()) << "a new client clears a payment error";
    EXPECT_EQ(count("ventes"), 0);
}

TEST_P(SaleVoucherTest, AFailedSaveEndsTheBusyStateAndKeepsTheTab)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    openScreen();
    scan(QStringLiteral("P"));
    // The next number cannot be read: the save fails before anything is written.
    db().executeSql(QStringLiteral("ALTER TABLE ventes RENAME TO ventes_cachees"));
    save();
    // Saving mode has to end on failure as well, or the button would stay disabled with the sale
    // still unsaved.
    EXPECT_FALSE(screen().state().saving);
    EXPECT_TRUE(screen().totalsBar()->saveButton()->isEnabled());
    // The message is a fixed wording, a space and then details of the failure, so only its
    // beginning is compared.
    EXPECT_TRUE(banner().startsWith(core::tr("users_err_db") + QLatin1Char(' ')));
    EXPECT_EQ(tab().lines.size(), 1u);

    // With the table back under its name, the same tab is saved by pressing again. The single row
    // shows that the failed attempt left nothing behind.
    db().executeSql(QStringLiteral("ALTER TABLE ventes_cachees RENAME TO ventes"));
    save();
    EXPECT_EQ(count("ventes"), 1);
}

TEST_P(SaleVoucherTest, ANumberAlreadyUsedIsRefusedAndTheTabKeepsEverything)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    // A sale without lines is enough to hold the number. It is also the one row still counted
    // after the refusal.
    shop().addSale({.num = QStringLiteral("BV-7"), .lines = {}});
    openScreen();
    scan(QStringLiteral("P"));
    retype(screen().headerCard()->numberField(), QStringLiteral("BV-7"));
    save();
    EXPECT_EQ(banner(), core::tr("achat_err_num_existe"));
    EXPECT_EQ(count("ventes"), 1);
    EXPECT_EQ(tab().numberText, QStringLiteral("BV-7"));
    EXPECT_EQ(tab().lines.size(), 1u);
}

// The sale is stored before its ticket is printed, so a print failure must not bring the tab back:
// a second press would store the sale twice. The failure is reported, a fresh tab takes the place
// of the saved one, and it shows BV000002 because BV000001 is in the database.
TEST_P(SaleVoucherTest, AFailedPrintNeverLeavesTheSavedTabToBeSavedAgain)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    failPrinting();
    openScreen();
    scan(QStringLiteral("P"));
    // Kept to compare identity later: an emptied tab reused in place would also have no lines, and
    // this tells it from a new one.
    const auto saved = sales::saleTabAt(0);
    save(vouchers::kAnswerPrint);
    EXPECT_EQ(count("ventes"), 1);
    ASSERT_EQ(m_printFailures.size(), 1);
    EXPECT_TRUE(m_printFailures[0].startsWith(core::tr("erreur_impression")));
    ASSERT_EQ(sales::saleTabCount(), 1);
    EXPECT_NE(sales::saleTabAt(0), saved) << "the saved tab is gone";
    EXPECT_TRUE(tab().lines.empty());
    EXPECT_EQ(tab().numberText, QStringLiteral("BV000002"));
}

// An automatic number is provisional and settled at the save. The second tab shows BV000002 but is
// saved first, so it is stored as BV000001. The first tab then shows BV000002, and the new tab in
// second place BV000003.
TEST_P(SaleVoucherTest, TwoAutomaticTabsSaveUnderTheNextNumberWhicheverIsSaved)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    openScreen();
    screen().openSaleTab();
    testsupport::waitForDatabase();
    EXPECT_EQ(tab().numberText, QStringLiteral("BV000002"));
    scan(QStringLiteral("P"));
    save(vouchers::kAnswerNew);
    EXPECT_EQ(scalar(QStringLiteral("SELECT num FROM ventes")), QStringLiteral("BV000001"));
    EXPECT_EQ(sales::saleTabAt(0)->numberText, QStringLiteral("BV000002"));
    EXPECT_EQ(sales::saleTabAt(1)->numberText, QStringLiteral("BV000003"));
}

// Holds the reading connection with a load of its own until released (or destroyed), as a long list
// load does.
class HeldReader
{
public:
    HeldReader()
    {
        // The job occupies the reading connection by waiting on a future, and its result of 0 goes
        // to a callback that ignores it. The future is shared because a shared one can be copied
        // along with the lambda, which a plain std::future cannot.
        core::loadOnReader(
            &m_context,
            [released = m_release.get_future().share()](core::SqlRunner &) {
                released.wait();
                return 0;
            },
            [](int) {});
    }
    // A failed ASSERT leaves the test early. Releasing here keeps the job from waiting for good on
    // a promise nobody sets.
    ~HeldReader() { release(); }
    void release()
    {
        // A second set_value on the same promise throws, and release runs twice in a normal test:
        // once by hand and once from the destructor.
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    QObject m_context;
    std::promise<void> m_release;
    bool m_released = false;
};

// Saves must not queue behind loads, while the number shown next has to count the saves asked
// before it. With the reading connection held, two sales go through as BV000001 and BV000002; the
// catalogue still says 10 in stock, and reads 8 after the release, when the new tab shows
// BV000003.
TEST_P(SaleVoucherTest, ASaveNeverWaitsBehindTheReloadAndTheNextNumberCountsEverySave)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 100, std::nullopt, std::nullopt, 10);
    openScreen();
    HeldReader reader;
    // Presses the button and polls for up to five seconds until one more sale is counted and the
    // saving state is over. It cannot wait for all database work to end, because the held load
    // would keep that from happening.
    const auto saveNow = [this] {
        scan(QStringLiteral("P"));
        // Queues the answer to the question asked after a save, so it has to be set before the
        // click.
        vouchers::voucherSavedSeam().setNext(vouchers::kAnswerNew);
        const qint64 before = count("ventes");
        QTest::mouseClick(screen().totalsBar()->saveButton(), Qt::LeftButton);
        // The save and what follows it, while the reading connection is still held.
        return QTest::qWaitFor(
            [&] { return count("ventes") == before + 1 && !screen().state().saving; }, 5000);
    };
    ASSERT_TRUE(saveNow()) << "a save waits behind a load";
    // Saved at once, before the new tab shows its automatic number: the save takes it.
    tab().numberText.clear();
    ASSERT_TRUE(saveNow()) << "a save waits behind the point of sale's own reload";
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(num, ' ') FROM ventes")),
              QStringLiteral("BV000001 BV000002"));
    EXPECT_EQ(screen().state().catalogue->products.at(0).stock, 10)
        << "the reload reads the products on the reading connection";

    // The release has to come before the wait: the reload is queued behind the held load and
    // cannot finish until then.
    reader.release();
    testsupport::waitForDatabase();
    EXPECT_EQ(screen().state().catalogue->products.at(0).stock, 8);
    EXPECT_EQ(tab().numberText, QStringLiteral("BV000003"))
        << "the number shown counts every save asked before it";
    scan(QStringLiteral("P"));
    save();
    // MAX compares texts here, which gives the latest number because the digits are padded to the
    // same length.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(num) FROM ventes")), QStringLiteral("BV000003"));
}

// Picking a day replaces the day alone: the time stays at the 09:05 shown at that moment. Moving
// the clock on to 11:00 before the save changes nothing, as the tab no longer follows it.
TEST_P(SaleVoucherTest, APickedDayKeepsTheTimeShownAndStopsFollowingTheClock)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    openScreen();
    pickDay(QDate(2025, 3, 1));
    EXPECT_FALSE(tab().dateAuto);
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("01/03/2025 09:05"));
    core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(11, 0), Qt::UTC));
    scan(QStringLiteral("P"));
    save();
    EXPECT_EQ(scalar(QStringLiteral("SELECT `date` FROM ventes")),
              QStringLiteral("2025-03-01 09:05:00"));
}

TEST_P(SaleVoucherTest, TheDateButtonShowsTheClocksMinuteUntilADayIsPicked)
{
    openScreen();
    const QPushButton *button = screen().headerCard()->dateButton();
    EXPECT_EQ(button->text(), QStringLiteral("07/03/2025 09:05"));
    core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 6), Qt::UTC));
    // The button is refreshed some time after the clock moves, so the test polls for the new text
    // instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [button] { return button->text() == QStringLiteral("07/03/2025 09:06"); }, 5000))
        << button->text().toStdString();

    pickDay(QDate(2025, 3, 1));
    core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 30), Qt::UTC));
    // Nothing is expected to happen, so there is no change to poll for. The wait gives a refresh
    // the time to come, and the button must still show the 09:06 that stood when the day was
    // picked.
    QTest::qWait(1500);
    EXPECT_EQ(button->text(), QStringLiteral("01/03/2025 09:06"));
}

// Ali owes 200 at the start and each sale comes to 1000. The new credit is 200 + 1000 less the
// payment: 200 when 1000 is paid, 1200 when nothing is, 800 when 400 is. The wording on the ticket
// follows from the payment in the same way: all, none or part.
TEST_P(SaleVoucherTest, AClientSaleStoresThePaymentShownAndItsTicketNamesIt)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 1000);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali"), .soldeInitial = 200});
    struct Case
    {
        const char *behaviour;
        std::optional<QString> typed; // none: the field left on the total
        double stored;
        const char *wording;
        double newCredit;
    };
    const Case cases[] = {
        {"the payment left at the total", std::nullopt, 1000, "ticket_especes", 200},
        {"the payment emptied after typing", QString(), 0, "ticket_a_credit", 1200},
        {"part of the total paid", QStringLiteral("400"), 400, "ticket_partiel", 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Takes Ali back to his opening 200 before each case. The sale lines go first, since they
        // are found through the sales deleted next; the ledger is emptied too, so its sum is the
        // payment of this case alone.
        db().executeSql(QStringLiteral("DELETE FROM ventes_details WHERE id_vente IN "
                                       "(SELECT id FROM ventes WHERE id_client = :c)"),
                        {{QStringLiteral("c"), ali}});
        db().executeSql(QStringLiteral("DELETE FROM ventes WHERE id_client = :c"),
                        {{QStringLiteral("c"), ali}});
        db().executeSql(QStringLiteral("DELETE FROM balances"));
        openScreen();
        scan(QStringLiteral("P"));
        chooseClient(ali);
        // No value means the field is never touched and goes on following the total. An empty
        // string is typed, and means 0.
        if (c.typed) {
            retype(screen().totalsBar()->paymentField(), *c.typed);
        }
        save();
        const qint64 id = scalar(QStringLiteral("SELECT MAX(id) FROM ventes")).toLongLong();
        const std::optional<sales::SaleDetail> sale = sales::loadSaleDetail(db(), id);
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->clientId, ali);
        EXPECT_EQ(sale->versement, c.stored);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM balances")).toDouble(),
            c.stored);
        // A payment of 0 writes no ledger row, rather than a row of 0.
        EXPECT_EQ(count("balances"), c.stored > 0 ? 1 : 0);

        const core::TicketModel ticket = sales::saleTicketModel(*sale);
        // Guards the index and the back() used next, which are undefined on an empty vector.
        ASSERT_FALSE(ticket.infoRows.empty());
        EXPECT_EQ(ticket.infoRows[0].second, core::tr(c.wording));
        ASSERT_FALSE(ticket.totalRows.empty());
        // The new credit is the last row of the totals, after the amounts it is worked out from.
        EXPECT_EQ(ticket.totalRows.back(), std::pair(core::tr("ticket_nouveau_credit"),
                                                     core::formatTicketMoney(c.newCredit)));
    }
}

TEST_P(SaleVoucherTest, TheShortcutsButtonOpensThePickerAtTheClientsLevel)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 100, 90, 80);
    const qint64 gros = addRankedClient(QStringLiteral("Gros"), 3);
    openScreen();
    chooseClient(gros);
    QString level;
    // Queued before the click so that it runs as soon as events are handled with the picker up. It
    // reads the level and closes the picker from there, whether that was shown as a popup or as a
    // modal window.
    QTimer::singleShot(0, [&level] {
        QWidget *shown = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::activeModalWidget();
        // Gives null if something other than the picker is in front. The ASSERT then leaves this
        // lambda alone, and the empty level fails the comparison made after the click.
        auto *picker = dynamic_cast<sales::ShortcutPicker *>(shown);
        ASSERT_NE(picker, nullptr);
        level = picker->findChild<QLabel *>(QStringLiteral("priceLevel"))->text();
        picker->reject();
    });
    QTest::mouseClick(screen().findChild<QToolButton *>(QStringLiteral("shortcutsButton")),
                      Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_EQ(level, core::tr("rang_niveau_3"));
    // The field that has the focus of the point of sale's window, active again or not.
    EXPECT_EQ(screen().window()->focusWidget(), screen().searchField())
        << "the search takes the focus back";
}

TEST_P(SaleVoucherTest, AStoredSaleWithAnUnreadableDateOrQuantityOpensOnTheTabsDateAndZero)
{
    const qint64 pain = addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    const qint64 sale = shop().addSale({.num = QStringLiteral("BV000001"),
                                        .date = QStringLiteral("hier soir"),
                                        .lines = {{.produit = pain, .quantite = 2}}});
    // Puts a word where a number belongs. The sale still has to open, with 0 as its quantity, so
    // the user can correct it.
    db().executeSql(QStringLiteral("UPDATE ventes_details SET quantite = 'deux'"));
    openScreen(sale);
    ASSERT_EQ(screen().linesPanel()->quantityField(0) != nullptr, true);
    // The date shown comes from the clock because the stored one cannot be read, yet the tab does
    // not go on following the clock.
    EXPECT_FALSE(tab().dateAuto);
    EXPECT_EQ(screen().headerCard()->dateButton()->text(), QStringLiteral("07/03/2025 09:05"));
    EXPECT_EQ(screen().linesPanel()->quantityField(0)->text(), QStringLiteral("0"));
}

TEST_P(SaleVoucherTest, AClientAddedFromTheSaleIsSelectedAndPricesTheLines)
{
    addProduct(QStringLiteral("B"), QStringLiteral("Beurre"), 300, 270);
    openScreen();
    scan(QStringLiteral("B"));
    // Stands in for the new client's dialog. It returns the key of a success message after adding
    // the client, and an empty optional for a cancelled form.
    sales::setNewClientForm([this](QWidget *) -> std::optional<QString> {
        addRankedClient(QStringLiteral("Nouveau"), 2);
        return QStringLiteral("cli_ok_ajoute");
    });
    pressAddParty();
    ASSERT_NE(tab().clientId, 0);
    EXPECT_EQ(screen().headerCard()->partyBox()->currentText(), QStringLiteral("Nouveau"));
    // Selecting the new client prices the lines already in the tab again: rank 2 takes the second
    // price, 270 instead of 300.
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("270"));

    sales::setNewClientForm([](QWidget *) { return std::optional<QString>(); });
    const qint64 before = tab().clientId;
    pressAddParty();
    EXPECT_EQ(tab().clientId, before) << "a cancelled form changes nothing";
}

TEST_P(SaleVoucherTest, NarrowLinesStackWithTheQuantityStepper)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"), 100, std::nullopt, std::nullopt, 1);
    // At 480 wide the lines are stacked rather than laid out as a table, and that form carries the
    // plus button.
    openScreen(std::nullopt, {480, 700});
    scan(QStringLiteral("P"));
    vouchers::VoucherLinesPanel *lines = screen().linesPanel();
    EXPECT_FALSE(lines->isTable());
    auto *plus = lines->rowWidget(0)->findChild<QToolButton *>(QStringLiteral("plusButton"));
    ASSERT_TRUE(plus);
    // A price that is not a number makes the save fail, which puts up the message the stepper then
    // has to clear.
    retype(lines->priceField(0), QStringLiteral("abc"));
    save();
    EXPECT_EQ(banner(), core::tr("saisie_err_nombre"));
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_TRUE(banner().isEmpty()) << "a step of the stepper clears the message";
    EXPECT_EQ(tab().lines[0].quantityText, QStringLiteral("2"));
    // The stock is 1, so the step from 1 to 2 goes above it and brings the warning, as typing the
    // quantity does.
    EXPECT_EQ(lines->rowWidget(0)
                  ->findChild<QLabel *>(QStringLiteral("lineDetail"))
                  ->property("warning")
                  .toBool(),
              true);

    // Widening the window turns the stacked lines into a table. The quantity lives in the tab, so
    // the new layout shows the same 2.
    m_screen->resize(1100, 700);
    testsupport::settle();
    EXPECT_TRUE(lines->isTable());
    EXPECT_EQ(lines->quantityField(0)->text(), QStringLiteral("2"));
}

TEST_P(SaleVoucherTest, NarrowWindowsShowTwoLinesWithTheirSteppersClearOfTheTotals)
{
    addProduct(QStringLiteral("P"), QStringLiteral("Pain"));
    addProduct(QStringLiteral("L"), QStringLiteral("Lait UHT demi-écrémé 1 L"));
    const qint64 client = addRankedClient(QStringLiteral("Karim"), 1, 2500);
    // Windows 720 and 600 high, less the window's top bar; the fields as roomy as the narrow
    // window makes them.
    for (const QSize size : {QSize(480, 664), QSize(480, 544)}) {
        SCOPED_TRACE(size.height());
        openScreen(std::nullopt, size);
        core::setStyleProperty(&screen(), "narrowInputs", true, true);
        // A chosen client brings the payment field into the totals bar, which leaves less height
        // for the lines.
        chooseClient(client);
        scan(QStringLiteral("P"));
        scan(QStringLiteral("L"));
        ASSERT_EQ(screen().linesPanel()->rowCount(), 2);
        // The helper names the steppers that are hidden or cut off. Comparing with an empty list
        // makes a failure say which ones.
        EXPECT_EQ(steppersOutOfView(), QStringList());
    }
}

// The client's list cuts a long Latin name at its end, after its first words, in both languages.
TEST_P(SaleVoucherTest, ALongClientNameInTheOpenListShowsItsBeginningThenTheEllipsis)
{
    const qint64 client = shop().addClient(
        {.nom = QStringLiteral("Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar) – dépôt de "
                               "la zone industrielle de Rouiba")});
    // The narrow window leaves too little room for the full name, which forces the cut.
    openScreen(std::nullopt, {480, 700});
    const QString shown = shownPartyName(client);
    // U+2068 opens an isolate and U+2069 closes it, so the Latin name keeps its own order inside
    // an Arabic list. The left-to-right mark after the ellipsis keeps the dots on the side of the
    // letters they follow; without it they could jump to the other end of the name.
    EXPECT_TRUE(shown.startsWith(QChar(0x2068) + QStringLiteral("Boulangerie")))
        << shown.toStdString();
    // The ellipsis held to the Latin letters before it.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…\u200E") + QChar(0x2069))) << shown.toStdString();
}

TEST_P(SaleVoucherTest, TheClientLineReadsInTheInterfacesDirectionWithTheRankNameIsolated)
{
    const qint64 karim = addRankedClient(QStringLiteral("Karim"), 2, 2500);
    openScreen();
    chooseClient(karim);
    // The label holds HTML, and the document strips the tags. The raw text keeps characters such
    // as the no-break space, which the plain text would turn into ordinary spaces and so break the
    // comparison with the formatted money.
    QTextDocument line;
    line.setHtml(screen().headerCard()->infoLabel()->text());
    const QString text = line.toRawText();
    // The rank "Demi-gros" is Latin: alone it would turn an Arabic line left to right.
    EXPECT_TRUE(text.contains(core::isolated(QStringLiteral("Demi-gros")))) << text.toStdString();
    // The whole line has to read in the interface's direction, even though it contains Latin text.
    EXPECT_EQ(text.isRightToLeft(), core::isArabic()) << text.toStdString();
    EXPECT_TRUE(text.contains(core::tr("cli_credit") + testsupport::colon() +
                              core::formatMoneyDisplay(2500)))
        << text.toStdString();
}

// A real shop's credit sale: millions on every line, long French and Arabic designations, a client
// owing millions. No figure is broken across lines or pushed off the roll.
TEST_P(SaleVoucherTest, EveryFigureOfARealShopsTicketPrintsWhole)
{
    // The sale is built by hand, with no database or screen, because the ticket depends on this
    // structure alone.
    sales::SaleDetail sale;
    sale.num = QStringLiteral("BV018842");
    sale.date = QStringLiteral("2025-03-07 09:05:00");
    sale.clientId = 7;
    sale.clientName = QStringLiteral("Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar)");
    sale.versement = 2000000;
    sale.previousBalance = 9614250;
    // Turns the shared ticket lines into sale lines, so the figures go through the same conversion
    // as those of a stored sale.
    for (const core::TicketLine &line : testsupport::realShopTicketLines()) {
        sales::SaleDetailLine sold;
        sold.product.nom = line.name;
        sold.pv = line.unitPrice;
        sold.quantite = line.quantity;
        sale.lines.push_back(sold);
    }
    const core::TicketModel model = sales::saleTicketModel(sale);
    const QByteArray pdf = core::buildVoucherTicket(model, std::nullopt).pdf();
    // The language is part of the name, so the pictures of the two runs do not replace each other.
    testsupport::keepTicketPicture(pdf, QStringLiteral("real-sale-ticket-") +
                                            QString::fromLatin1(GetParam()));
    EXPECT_EQ(testsupport::figuresNotWhole(pdf, testsupport::ticketFigures(model)), QStringList());
}

// The totals of a client's ticket stand in a box 128 points wide, however much the information
// rows beside them hold, and only a figure wider than its column widens the box.
TEST_P(SaleVoucherTest, TheTicketsTotalsBoxIs128PointsWideAndWiderOnlyForAWiderFigure)
{
    struct Case
    {
        const char *behaviour;
        double price;
        bool wider;
    };
    const Case cases[] = {
        {"an ordinary client's ticket", 650, false},
        {"a total of three billion dinars", 1e9, true},
    };
    // There are 72 points and 25.4 millimetres to the inch, so the 3 mm margin used below is about
    // 8.5 points.
    constexpr double kMm = 72.0 / 25.4;
    // The box is measured from where poppler reads the total's label, which it places right only
    // for Latin words; the widths are laid out alike in both directions.
    if (core::isArabic()) {
        GTEST_SKIP() << "measured on the French ticket";
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        sales::SaleDetail sale;
        sale.num = QStringLiteral("BV000042");
        sale.date = QStringLiteral("2025-03-07 09:05:00");
        sale.clientId = 7;
        sale.clientName = QStringLiteral("Ali Meziane");
        sale.versement = 1000;
        sale.previousBalance = 2500;
        sales::SaleDetailLine sold;
        sold.product.nom = QStringLiteral("Huile Elio 5 L");
        sold.pv = c.price;
        sold.quantite = 3;
        sale.lines.push_back(sold);
        const core::TicketModel model = sales::saleTicketModel(sale);
        const testsupport::PdfText text =
            testsupport::readPdfText(core::buildVoucherTicket(model, std::nullopt).pdf());
        // The total's label (one word): the word next to the total's figure on its line, on the
        // ticket's starting side. The line's amount above reads the same as the total.
        std::optional<testsupport::PdfPhrase> figure;
        // The formatted total uses no-break spaces between groups of digits, while the text read
        // from the PDF is compared with ordinary ones.
        const QString total = core::formatTicketMoney(3 * c.price).replace(QChar(0xA0), u' ');
        // With a single line on the ticket, its amount and the total are the same text. The PDF's
        // boxes are measured downwards, so the greatest top is the lowest phrase, which is the
        // total.
        for (const testsupport::PdfPhrase &phrase : text.phrases) {
            if (phrase.text == total && (!figure || phrase.box.top() > figure->box.top())) {
                figure = phrase;
            }
        }
        ASSERT_TRUE(figure);
        std::optional<QRectF> label;
        // Looks for the word that stands level with the figure, within 3 points, on the side where
        // the line starts, and keeps the one closest to the figure. The level matters: without it
        // a word from another row could be nearer.
        for (const testsupport::PdfPhrase &word : text.words) {
            const bool beside = model.rtl ? word.box.left() > figure->box.right()
                                          : word.box.right() < figure->box.left();
            const bool nearer = !label || (model.rtl ? word.box.left() < label->left()
                                                     : word.box.right() > label->right());
            if (std::abs(word.box.center().y() - figure->box.center().y()) < 3 && beside &&
                nearer) {
                label = word.box;
            }
        }
        ASSERT_TRUE(label);
        const double labelStart = model.rtl ? label->right() : label->left();
        // The label stands inside the box's border (0,6) and its cell's padding (2), on the
        // ticket's starting side; the box reaches the other side of the roll's printable width.
        const double left = 3 * kMm;
        const double right = text.pageSizes.at(0).width() - 3 * kMm;
        // The box is not drawn as text, so its width is worked out from the label. On a
        // left-to-right ticket the box starts 2.6 points before the label (0.6 of border and 2 of
        // padding) and ends at the right margin.
        const double width = model.rtl ? labelStart + 2.6 - left : right - (labelStart - 2.6);
        if (c.wider) {
            // The bound sits well above 128, so the wide case cannot pass through a rounding
            // difference in the ordinary width.
            EXPECT_GT(width, 140);
        } else {
            EXPECT_NEAR(width, 128, 1);
        }
    }
}

// Gives the parameterised cases above their values: each runs once per language, and the name of
// the language ends up in the name of the test.
INSTANTIATE_TEST_SUITE_P(Languages, SaleVoucherTest, testsupport::bothLanguages(),
                         testsupport::languageName);

// The voucher kit's totals bar alone, in the application's look.
class TotalsBarTest : public testsupport::ThemedScreenTest
{};

// The totals bar keeps one row only where that row holds every amount whole: from a full window
// down to the narrow limit, a total in the millions alone, and with its payment field and what is
// left to pay beside it, never has an amount squeezed or pushed past the bar's end.
TEST_P(TotalsBarTest, OneRowNeverSqueezesAnAmount)
{
    // The first case hides the payment field and the second shows it with what is left, the
    // fullest row the bar has to hold.
    const struct
    {
        const char *behaviour;
        bool payment;
    } cases[] = {{"a total in the millions alone", false},
                 {"a total in the millions, its payment and what is left", true}};
    for (const auto &c : cases) {
        // Goes through 19 widths in steps of 50, so the switch from one row to two is crossed
        // wherever it lies in that range.
        for (int width = 1500; width >= 600; width -= 50) {
            SCOPED_TRACE(testing::Message() << c.behaviour << " at " << width);
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *bar = new vouchers::VoucherTotalsBar("vente_versement", "vente_reste");
            // The layout hands the bar to the window, which deletes it at the end of the turn.
            // Each width starts with a new bar, free of the layout chosen for the previous one.
            layout->addWidget(bar);
            bar->setTotal(17617550);
            bar->setPaymentShown(c.payment);
            bar->setPaymentText(QStringLiteral("1000000"));
            // 17617550 less the payment of 1000000. The bar shows what it is given, so the figures
            // have to be consistent here.
            bar->setRemaining(16617550);
            window.resize(width, 300);
            window.show();
            testsupport::settle();
            // Labels without a digit are passed over: the rule concerns amounts, and hidden ones
            // have no visible width to compare.
            for (const QLabel *label : bar->findChildren<QLabel *>()) {
                if (!label->isVisible() ||
                    !label->text().contains(QRegularExpression(QStringLiteral("\\d")))) {
                    continue;
                }
                // The visible region leaves out what a parent clips, so it shrinks both when the
                // label is squeezed and when it is pushed past the end of the bar. Comparing it
                // with the smallest width the label asks for catches either one, with a pixel of
                // tolerance.
                EXPECT_GE(label->visibleRegion().boundingRect().width() + 1,
                          label->minimumSizeHint().width())
                    << label->objectName().toStdString();
            }
        }
    }
}

// The totals bar has a suite of its own and needs its own instantiation. Both languages matter
// because the captions differ in length and the row is mirrored in Arabic.
INSTANTIATE_TEST_SUITE_P(Languages, TotalsBarTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
