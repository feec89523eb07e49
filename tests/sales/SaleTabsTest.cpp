/*
 * Checks the open sales at two levels. The plain tests call the registry functions directly and
 * compare returned positions and tab identities. The screen tests open the point of sale, drive it
 * with clicks, scans and key presses, and then read back both the widgets and the registry, once
 * for each language. The registry is global state that outlives a screen, so the plain tests empty
 * it before they build their tabs and again at their end.
 */
#include "SaleScreenFixture.h"

#include "core/i18n/Language.h"
#include "sales/SaleTab.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using sales::SaleTab;

namespace {

// The registry of open sales with count fresh tabs and the current one at current.
std::vector<std::shared_ptr<SaleTab>> openTabs(int count, int current)
{
    // Emptying first makes the positions predictable: the tab appended in round i is then the one
    // at index i.
    core::resetSaleTabs();
    // These shared pointers keep a tab alive after the registry drops it, so a test can still look
    // it up by address or compare it.
    std::vector<std::shared_ptr<SaleTab>> tabs;
    for (int i = 0; i < count; ++i) {
        sales::insertSaleTab(std::nullopt);
        tabs.push_back(sales::saleTabAt(i));
    }
    // Written last and unclamped, so the caller's value stands as given, even one past the end
    // such as 7 for two tabs.
    core::openSaleTabs().currentIndex = current;
    return tabs;
}

TEST(SaleTabRules, InsertingClampsTheIndexIntoTheRegistry)
{
    struct Case
    {
        const char *name;
        std::optional<int> index;
        int position;
    };
    const Case cases[] = {
        {"no index puts the tab at the end", std::nullopt, 3},
        {"an index inside the tabs puts it there", 1, 1},
        {"an index below 0 puts it first", -4, 0},
        {"an index past the end puts it last", 9, 3},
    };
    // The registry is rebuilt with three tabs for each case, so the inserted tab is the fourth and
    // the highest position it can get is 3: index 9 is clamped to 3, index -4 to 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tabs = openTabs(3, 0);
        EXPECT_EQ(sales::insertSaleTab(c.index), c.position);
        EXPECT_EQ(sales::saleTabCount(), 4);
        EXPECT_TRUE(sales::saleTabAt(c.position)->lines.empty());
    }
    core::resetSaleTabs();
}

TEST(SaleTabRules, ClosingSelectsTheTabThatTookItsPlaceOrOpensAFreshOne)
{
    struct Case
    {
        const char *name;
        int count;
        // Varied to show that the selection follows the closed position, not the tab that was
        // current before.
        int current;
        int closed;
        bool openNew;
        std::optional<int> select; // none: a fresh tab takes the closed one's place
    };
    // The expected selection counts positions after the removal. Closing index 2 of three leaves 0
    // and 1, so the new last is 1; closing index 1 leaves its right neighbour at index 1.
    const Case cases[] = {
        {"closing the third of three selects the new last", 3, 1, 2, false, 1},
        {"closing the first selects the tab that moved into its place", 3, 1, 0, false, 0},
        {"closing a middle tab selects its right neighbour", 3, 0, 1, false, 1},
        {"closing the only tab opens a fresh one", 1, 0, 0, false, std::nullopt},
        {"a new sale asked for takes the closed tab's place", 3, 1, 1, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tabs = openTabs(c.count, c.current);
        const auto closing =
            sales::removeSaleTab(tabs[static_cast<std::size_t>(c.closed)].get(), c.openNew);
        // Guards the dereferences below. A failure leaves the test before its closing reset, which
        // does no harm to a later test that starts with its own reset.
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->position, c.closed);
        EXPECT_EQ(closing->select, c.select);
        // Holds for the cases without a selection too: removal itself adds no fresh tab, so
        // closing the only one leaves the registry at 0 and the caller has to insert the
        // replacement.
        EXPECT_EQ(sales::saleTabCount(), c.count - 1);
        // The closed tab is still alive through tabs, so its address can be looked up and must
        // give no position.
        EXPECT_FALSE(sales::saleTabPosition(tabs[static_cast<std::size_t>(c.closed)].get()));
    }
    const auto tabs = openTabs(2, 0);
    // Made but never inserted, so removing it must return nothing and leave the count at 2.
    const auto stranger = sales::makeSaleTab();
    EXPECT_FALSE(sales::removeSaleTab(stranger.get(), false)) << "a tab not in the registry";
    EXPECT_EQ(sales::saleTabCount(), 2);
    core::resetSaleTabs();
}

TEST(SaleTabRules, OpeningThePointOfSaleTakesTheCurrentTabClamped)
{
    core::resetSaleTabs();
    const auto first = sales::takeCurrentSaleTab();
    ASSERT_TRUE(first);
    EXPECT_EQ(sales::saleTabCount(), 1) << "an empty registry gets one fresh tab";
    EXPECT_EQ(first->clientId, 0);
    EXPECT_TRUE(first->numberAuto && first->dateAuto && first->paymentAuto);

    // Index 7 with two tabs is clamped to 1. The clamped value must also be written back to the
    // registry, which the second check reads.
    const auto tabs = openTabs(2, 7);
    EXPECT_EQ(sales::takeCurrentSaleTab(), tabs[1]);
    EXPECT_EQ(core::openSaleTabs().currentIndex, 1);
    core::resetSaleTabs();
}

// Adds readers for the chips and the registry to the screen fixture, plus a way to close a tab as
// a user would. The test parameter is the language.
class SaleTabsScreenTest : public salestest::SaleScreenTest
{
protected:
    // Read from the label widgets in chip order, so a test sees the text as shown, with its
    // direction characters and any shortening.
    QStringList chipLabels()
    {
        QStringList labels;
        for (int i = 0; i < screen().tabBar()->chipCount(); ++i) {
            labels << screen()
                          .tabBar()
                          ->chip(i)
                          ->findChild<QLabel *>(QStringLiteral("tabLabel"))
                          ->text();
        }
        return labels;
    }

    // Taken from the registry in tab order, not from the chips, whose leading figure is the tab's
    // position rather than the sale's number.
    QStringList numbers()
    {
        QStringList all;
        for (int i = 0; i < sales::saleTabCount(); ++i) {
            all << sales::saleTabAt(i)->numberText;
        }
        return all;
    }

    // Clicks the chip's own close button. A tab with lines asks for confirmation, so the answer
    // must be set before the call. The assertion inside returns from this helper alone; the
    // calling test goes on.
    void closeChip(int position)
    {
        auto *close = screen().tabBar()->chip(position)->findChild<QToolButton *>(
            QStringLiteral("closeTabButton"));
        ASSERT_TRUE(close);
        QTest::mouseClick(close, Qt::LeftButton);
        testsupport::waitForDatabase();
        testsupport::settle();
    }
};

TEST_P(SaleTabsScreenTest, AFirstVisitShowsOneWalkInTabWithTheNextNumber)
{
    // One stored sale numbered 41 and an expected next number of 2 show that the next number is
    // not derived from the stored number text.
    shop().addSale({.num = QStringLiteral("BV000041"), .lines = {}});
    openScreen();
    ASSERT_EQ(sales::saleTabCount(), 1);
    EXPECT_EQ(chipLabels(),
              QStringList{core::withLanguageDirection(QStringLiteral("1. ") +
                                                      core::isolated(core::tr("vente_passage")))});
    EXPECT_EQ(tab().numberText, QStringLiteral("BV000002"));
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BV000002"));
}

TEST_P(SaleTabsScreenTest, AChipReadsItsNumberThenTheClientsNameInItsOwnOrder)
{
    // Arabic letters first and Latin ones after: a label that took its direction from the name
    // would turn right to left in French as well.
    const QString name = QStringLiteral("محمد Benali");
    const qint64 client = shop().addClient({.nom = name});
    openScreen();
    chooseClient(client);
    const QString label = chipLabels().value(0);
    // "2. محمد Benali" in French, not "Benali محمد .2".
    EXPECT_TRUE(label.contains(core::isolated(name))) << label.toStdString();
    // The whole label follows the language, while the isolated name inside it keeps its own order.
    EXPECT_EQ(label.isRightToLeft(), core::isArabic()) << label.toStdString();
}

// Three open sales for clients with long names, the last one current: at 700 and 480 pixels the
// current sale's chip and "+" stay in view, and a name cut short (the chips share the band) shows
// its beginning then "…", in its own direction.
TEST_P(SaleTabsScreenTest, ThreeLongNamedSalesKeepTheCurrentOneAndThePlusInView)
{
    const QString names[] = {
        QStringLiteral("Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar)"),
        QStringLiteral("SPA Cevital Agro-Industrie – dépôt de Béjaïa"),
        QStringLiteral("محل الأمانة للمواد الغذائية العامة بالجملة Condor")};
    std::vector<qint64> clients;
    for (const QString &name : names) {
        clients.push_back(shop().addClient({.nom = name}));
    }
    addProduct(QStringLiteral("CRF42"),
               QStringLiteral("Réfrigérateur combiné Condor CRF-T42 No Frost 420 litres"), 1290000);
    addProduct(QStringLiteral("ELIO5"), QStringLiteral("زيت المائدة Elio قارورة 5 لتر"), 2291.75);
    openScreen();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // Opening the screen already provides the first tab, so three clients need two clicks on
        // the add button.
        if (i > 0) {
            QTest::mouseClick(screen().tabBar()->addButton(), Qt::LeftButton);
            testsupport::waitForDatabase();
        }
        chooseClient(clients[i]);
    }
    // Scans go to the current tab, here the third, so the two lines belong to that sale.
    scan(QStringLiteral("CRF42"));
    scan(QStringLiteral("ELIO5"));
    testsupport::waitForDatabase();
    testsupport::settle();
    sales::SaleTabBar *bar = screen().tabBar();
    ASSERT_EQ(bar->chipCount(), 3);
    const testsupport::ShotsFolder shots;
    // The narrower size comes last and stays in force for the checks after the loop.
    for (const QSize size : {QSize(700, 700), QSize(480, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        screen().resize(size);
        testsupport::settle();
        // Pictures to look at; no check reads them. Size and language are part of the name, so one
        // run's pictures do not overwrite each other.
        screen().grab().save(QDir(shots.path())
                                 .filePath(QStringLiteral("three-long-sales-%1x%2-%3.png")
                                               .arg(size.width())
                                               .arg(size.height())
                                               .arg(QString::fromLatin1(GetParam()))));
        // True when the whole widget lies inside the view, not just a part. In a view 300 wide, a
        // chip at x 250 that is 80 wide ends at 330 and fails. The view must be an ancestor of the
        // widget, as mapTo requires.
        const auto seenIn = [](QWidget *view, QWidget *widget) {
            return view->rect().contains(QRect(widget->mapTo(view, QPoint()), widget->size()));
        };
        EXPECT_TRUE(seenIn(bar, bar->addButton()));
        EXPECT_TRUE(
            seenIn(bar->findChild<QScrollArea *>(QStringLiteral("saleTabScroll"))->viewport(),
                   bar->chip(2)));
        // Scrolls down to picture the end of the voucher, then back to 0 so the next size starts
        // from the top.
        QScrollBar *scrolled =
            screen().findChild<QScrollArea *>(QStringLiteral("voucherScroll"))->verticalScrollBar();
        scrolled->setValue(scrolled->maximum());
        screen().grab().save(QDir(shots.path())
                                 .filePath(QStringLiteral("three-long-sales-%1x%2-lines-%3.png")
                                               .arg(size.width())
                                               .arg(size.height())
                                               .arg(QString::fromLatin1(GetParam()))));
        scrolled->setValue(0);
    }
    screen().selectSaleTab(0);
    testsupport::waitForDatabase();
    testsupport::settle();
    screen().grab().save(QDir(shots.path())
                             .filePath(QStringLiteral("three-long-sales-480-first-%1.png")
                                           .arg(QString::fromLatin1(GetParam()))));
    for (int i = 0; i < 3; ++i) {
        // For the first name this expects "1. ", the character that opens a direction isolate,
        // then "Bou". Both ending marks are accepted below because the names mix scripts; U+2069
        // closes the isolate.
        const QString label = core::withoutDirectionMark(chipLabels()[i]);
        EXPECT_TRUE(label.startsWith(QString::number(i + 1) + QStringLiteral(". \u2068") +
                                     names[i].left(3)))
            << label.toStdString();
        // The ellipsis, held to the letters before it by their direction's mark, ends the name.
        EXPECT_TRUE(label.endsWith(QStringLiteral("…\u200E\u2069")) ||
                    label.endsWith(QStringLiteral("…\u200F\u2069")))
            << label.toStdString();
    }
}

// Three open sales with long names and totals in the millions share the band: no scroll bar takes
// its height, each chip stands whole in it (its name cut shorter) beside the side menu, and at
// every width the keyboard reaches every chip, which then stands in view.
TEST_P(SaleTabsScreenTest, ThreeOpenSalesShareTheBandWithoutAScrollBar)
{
    const QString names[] = {
        QStringLiteral("Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar)"),
        QStringLiteral("مؤسسة النور للتجارة العامة والتوزيع بالجملة – فرع باب الزوار"),
        QStringLiteral("Société Nationale de Commercialisation et de Distribution des Produits")};
    std::vector<qint64> clients;
    for (const QString &name : names) {
        clients.push_back(shop().addClient({.nom = name}));
    }
    addProduct(QStringLiteral("CRF42"), QStringLiteral("Réfrigérateur Condor CRF-T42"), 1290000);
    openScreen();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (i > 0) {
            QTest::mouseClick(screen().tabBar()->addButton(), Qt::LeftButton);
            testsupport::waitForDatabase();
        }
        chooseClient(clients[i]);
        scan(QStringLiteral("CRF42"));
        testsupport::waitForDatabase();
    }
    // Qt reports a focus widget for an active window, and the key presses below are sent to that
    // widget.
    screen().activateWindow();
    testsupport::settle();
    sales::SaleTabBar *bar = screen().tabBar();
    ASSERT_EQ(bar->chipCount(), 3);
    auto *scroll = bar->findChild<QScrollArea *>(QStringLiteral("saleTabScroll"));
    // The same whole-widget test as a chip needs against the scrolling viewport: touching the edge
    // is fine, crossing it is not.
    const auto inView = [scroll](QWidget *chip) {
        return scroll->viewport()->rect().contains(
            QRect(chip->mapTo(scroll->viewport(), QPoint()), chip->size()));
    };
    for (const int width : {1000, 700, 480}) {
        SCOPED_TRACE(width);
        screen().resize(width, 700);
        testsupport::settle();
        // Checked at the narrow widths too, where the band may have to scroll: it must do so
        // without showing a bar.
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Below 1000 pixels the chips need not all fit, so there just the focused chip is
            // required to be in view.
            if (width >= 1000) {
                EXPECT_TRUE(inView(bar->chip(i)))
                    << "the chips share the band before any scrolls: "
                    << bar->chip(i)->mapTo(scroll->viewport(), QPoint()).x() << "+"
                    << bar->chip(i)->width() << "x" << bar->chip(i)->height() << " in "
                    << scroll->viewport()->width() << "x" << scroll->viewport()->height();
            }
            // The ellipsis, held to the letters before it by their direction's mark, ends the name.
            const QString label = core::withoutDirectionMark(chipLabels()[i]);
            EXPECT_TRUE(label.endsWith(u"…\u200E\u2069") || label.endsWith(u"…\u200F\u2069"))
                << chipLabels()[i].toStdString();
        }
        // From the first chip, Tab reaches each of the others, and Shift+Tab comes back.
        bar->chip(0)->setFocus(Qt::TabFocusReason);
        // The way back starts where the way forward ended, on chip 2, so the order of the two
        // directions matters.
        for (const bool forwards : {true, false}) {
            for (int step = 0; step < 2; ++step) {
                // Forwards, steps 0 and 1 want chips 1 and 2; backwards they want chips 1 and 0.
                const int wanted = forwards ? step + 1 : 1 - step;
                // Other focusable widgets may stand between two chips, so up to four presses are
                // allowed. The limit ends the loop if focus never arrives.
                for (int key = 0; key < 4 && QApplication::focusWidget() != bar->chip(wanted);
                     ++key) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                    forwards ? Qt::NoModifier : Qt::ShiftModifier);
                }
                testsupport::settle();
                // Stops the test here on failure, since the next step counts on focus being on
                // this chip.
                ASSERT_EQ(QApplication::focusWidget(), bar->chip(wanted));
                EXPECT_TRUE(inView(bar->chip(wanted)));
            }
        }
    }
}

TEST_P(SaleTabsScreenTest, AutomaticNumbersFollowTheTabsThatKeepThem)
{
    openScreen();
    QTest::mouseClick(screen().tabBar()->addButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    QTest::mouseClick(screen().tabBar()->addButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    testsupport::settle();
    // Nothing is saved yet, so the first automatic tab gets 1 and each later one counts one
    // further.
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("BV000001"), QStringLiteral("BV000002"),
                                      QStringLiteral("BV000003")}));
    EXPECT_EQ(core::openSaleTabs().currentIndex, 2) << "a new tab is selected";

    // A typed number stays and takes no offset: the other automatic tabs close up.
    screen().selectSaleTab(0);
    retype(screen().headerCard()->numberField(), QStringLiteral("A-17"));
    EXPECT_FALSE(tab().numberAuto);
    // Numbers are worked out again over all tabs. The typed one is skipped, so the second tab
    // moves from 2 to 1 and the third from 3 to 2.
    screen().numberOpenSaleTabs();
    testsupport::waitForDatabase();
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("A-17"), QStringLiteral("BV000001"),
                                      QStringLiteral("BV000002")}));
    EXPECT_EQ(chipLabels().size(), 3);
    // The chip's leading figure is the tab's position: it stays 3 although the sale number is now
    // BV000002.
    EXPECT_TRUE(core::withoutDirectionMark(chipLabels()[2]).startsWith(QStringLiteral("3. ")));
}

TEST_P(SaleTabsScreenTest, ATabWithLinesAsksBeforeClosingAndAnEmptiedOneDoesNot)
{
    addProduct(QStringLiteral("P1"), QStringLiteral("Pomme"));
    openScreen();
    screen().openSaleTab();
    testsupport::waitForDatabase();
    scan(QStringLiteral("P1"));
    ASSERT_EQ(tab().lines.size(), 1u);
    // Kept to prove that a refused close leaves the very same tab in place, not a new one at the
    // same index.
    const auto filled = sales::saleTabAt(1);

    // The answer has to be in place before the click, because the question comes up while the
    // click is handled.
    core::confirmationSeam().setNext(false);
    closeChip(1);
    EXPECT_EQ(sales::saleTabCount(), 2) << "a no keeps the tab";
    EXPECT_EQ(sales::saleTabAt(1), filled);

    // Answers yes and also checks that the question is the one about closing a tab, by its title
    // and button keys.
    core::confirmationSeam().answerWith([](const core::ConfirmRequest &request) {
        EXPECT_EQ(request.titleKey, QStringLiteral("vente_onglet_fermer"));
        EXPECT_EQ(request.confirmKey, QStringLiteral("vente_onglet_fermer_bouton"));
        return true;
    });
    closeChip(1);
    EXPECT_EQ(sales::saleTabCount(), 1);
    // Removes the answering function, so the part below runs with no answer prepared.
    core::confirmationSeam().reset();

    // Lines added then all removed: the tab closes without a question (the seam has no answer,
    // so a question would open the real dialog and the test would hang).
    screen().openSaleTab();
    testsupport::waitForDatabase();
    scan(QStringLiteral("P1"));
    screen().removeSaleLine(0);
    closeChip(1);
    EXPECT_EQ(sales::saleTabCount(), 1);

    // The only tab, closed: a fresh one takes its place.
    const auto last = sales::saleTabAt(0);
    closeChip(0);
    ASSERT_EQ(sales::saleTabCount(), 1);
    EXPECT_NE(sales::saleTabAt(0), last);
    // The screen must work on the registry's own new tab, not on a copy or the closed one.
    EXPECT_EQ(&tab(), sales::saleTabAt(0).get());
}

TEST_P(SaleTabsScreenTest, TabsSurviveLeavingTheScreenAndADeletedClientBecomesWalkIn)
{
    addProduct(QStringLiteral("P1"), QStringLiteral("Pomme"), 100);
    const qint64 ali = shop().addClient({.nom = QStringLiteral("Ali")});
    openScreen();
    scan(QStringLiteral("P1"));
    // Differs from the product's price of 100, so a line priced again on reload would show up
    // below.
    retype(screen().linesPanel()->priceField(0), QStringLiteral("95,5"));
    screen().openSaleTab();
    testsupport::waitForDatabase();
    chooseClient(ali);
    scan(QStringLiteral("P1"));
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("3"));

    openScreen(); // left and came back
    ASSERT_EQ(sales::saleTabCount(), 2);
    EXPECT_EQ(&tab(), sales::saleTabAt(1).get()) << "the current tab stays current";
    EXPECT_EQ(tab().clientId, ali);
    EXPECT_EQ(screen().linesPanel()->quantityField(0)->text(), QStringLiteral("3"));
    screen().selectSaleTab(0);
    EXPECT_EQ(screen().linesPanel()->priceField(0)->text(), QStringLiteral("95,5"))
        << "a reload never re-prices a line";

    // Deleted straight in the database, behind the screen's back, while the second tab still holds
    // the client's id.
    db().executeSql(QStringLiteral("DELETE FROM clients WHERE id = :id"),
                    {{QStringLiteral("id"), ali}});
    // Coming back to the screen is what finds the missing client: the id falls to 0, the walk-in
    // value, and the line scanned earlier stays.
    openScreen();
    EXPECT_EQ(sales::saleTabAt(1)->clientId, 0);
    EXPECT_EQ(sales::saleTabAt(1)->lines.size(), 1u);
}

// Runs every screen test once per language; the parameter also ends up in the picture names.
INSTANTIATE_TEST_SUITE_P(Languages, SaleTabsScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
