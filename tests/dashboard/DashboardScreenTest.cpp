/*
 * Checks the home screen by what it shows: tests seed or break the database, open the screen, wait
 * for the read to finish, then compare widgets found by object name with text from the same core
 * formatting and translation functions. Order matters, since openHome() returns while the screen
 * is still loading and the figures appear after waitForDatabase(). Two tests leave the window out:
 * one resizes a card panel by itself, the other measures painted letters and switches the language
 * itself, while the TEST_P cases are repeated per language by the suite instantiated at the end.
 */
#include "DashboardFixture.h"
#include "catalogue/RankBadge.h"
#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "core/ui/QuantityStepper.h"
#include "core/ui/RecordCard.h"
#include "dashboard/LatestSalesPanel.h"
#include "dashboard/StatCardsPanel.h"
#include "support/DrawnText.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using dashboard::DashboardScreen;

namespace {

class DashboardScreenTest : public DashboardFixture
{
protected:
    // The cards shown, in order, as "label key=value".
    static QStringList cards(DashboardScreen *screen)
    {
        QStringList shown;
        // The order compared is that of the panel's child list, not of positions on the screen, so
        // a layout mirrored for Arabic does not change it.
        const auto views = screen->statCards()->findChildren<QWidget *>(
            QRegularExpression(u"^statCard_"_s), Qt::FindDirectChildrenOnly);
        for (const QWidget *card : views) {
            // mid(9) drops the "statCard_" prefix: "statCard_stat_clients" with the value 1
            // becomes "stat_clients=1".
            shown << card->objectName().mid(9) + u"="_s + card->property("value").toString();
        }
        return shown;
    }

    // The index of the screen's stacked page, as the tests here rely on it: 0 while loading, 1 for
    // the load error, 2 for the figures.
    static int page(DashboardScreen *screen)
    {
        return screen->findChild<QStackedWidget *>()->currentIndex();
    }

    // The texts of one row by logical column. Each cell needs an item, since item() returns null
    // for a cell that was not set.
    static QStringList row(QTableWidget *table, int index)
    {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            cells << table->item(index, column)->text();
        }
        return cells;
    }
};

TEST_P(DashboardScreenTest, AFreshShopShowsSixCardsAtZeroAndNoSaleYet)
{
    DashboardScreen *screen = openHome(u"admin"_s);
    ASSERT_NE(screen, nullptr);
    // Must be read before waitForDatabase(), which lets the load finish and the page move from 0
    // to 2.
    EXPECT_TRUE(screen->isLoading()) << "the figures are read off the window's thread";
    EXPECT_EQ(page(screen), 0);
    testsupport::waitForDatabase();

    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(page(screen), 2);
    // Formatted by the application's own function in the current language, so the same expectation
    // serves both languages. The two amounts of the day use it; the four counts are a bare 0.
    const QString zero = core::formatMoneyDisplay(0);
    EXPECT_EQ(cards(screen), (QStringList{u"stat_produits=0"_s, u"stat_fournisseurs=0"_s,
                                          u"stat_alertes=0"_s, u"stat_achats_jour="_s + zero,
                                          u"stat_clients=0"_s, u"stat_ventes_jour="_s + zero}));
    auto *none = screen->findChild<QLabel *>(u"noSalesText"_s);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), core::tr("home_aucune"));
    EXPECT_FALSE(screen->latestSales()->table()->isVisible());

    // The label's text is read with its markup, hence the bold tags around the name given by
    // openHome().
    const QString welcome = screen->findChild<QLabel *>(u"welcomeText"_s)->text();
    EXPECT_TRUE(welcome.contains(u"<b>karim</b>"_s)) << welcome.toStdString();
    EXPECT_TRUE(welcome.contains(u"07/03/2025"_s)) << "the date of the shop's clock";
    ASSERT_NE(screen->newSaleButton(), nullptr);
    EXPECT_EQ(screen->newSaleButton()->text(), core::tr("home_nouveau_bon"));
}

TEST_P(DashboardScreenTest, EachRoleSeesItsOwnFigures)
{
    struct Case
    {
        QString role;
        QStringList cards;
        bool sells;
    };
    const Case cases[] = {
        {u" Admin "_s,
         {u"stat_produits"_s, u"stat_fournisseurs"_s, u"stat_alertes"_s, u"stat_achats_jour"_s,
          u"stat_clients"_s, u"stat_ventes_jour"_s},
         true}, // the stored role as the menu reads it: trimmed, in any case
        {u"agent"_s, {u"stat_clients"_s, u"stat_ventes_jour"_s}, true},
        {u"livreur"_s, {}, false},
        {u"fournisseur"_s, {}, false}, // any other stored role is treated as livreur
    };
    // Each pass logs in again and replaces the whole window, so the screen pointer has to be taken
    // anew from openHome().
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        DashboardScreen *screen = openHome(c.role);
        testsupport::waitForDatabase();
        QStringList labels;
        // Keeps what stands before the first "=", so "stat_clients=0" gives "stat_clients". The
        // card panel must exist even for livreur, where it is simply empty, because cards() looks
        // inside it.
        for (const QString &card : cards(screen)) {
            labels << card.section(u'=', 0, 0);
        }
        EXPECT_EQ(labels, c.cards);
        // For a role that does not sell, the button and the sales panel are absent, not merely
        // hidden: both getters return null.
        EXPECT_EQ(screen->newSaleButton() != nullptr, c.sells);
        EXPECT_EQ(screen->latestSales() != nullptr, c.sells);
        EXPECT_NE(screen->findChild<QLabel *>(u"welcomeText"_s), nullptr);
    }
}

TEST_P(DashboardScreenTest, CardsFlowInThreeTwoOrOneColumns)
{
    // The panel alone is enough here: the cards are built from default figures, without a database
    // read, and the admin role gives the six that the checks below count on.
    dashboard::StatCardsPanel panel;
    panel.setCards(dashboard::statCards(u"admin"_s, {}));
    panel.show();
    struct Case
    {
        int width;
        int columns;
    };
    // Widths are the panel's own. Three columns are refused at 1000, where a card would get about
    // 325 pixels, yet two are accepted at 576 with 282 each, so the column count does not follow
    // from one minimum card width.
    for (const Case c : {Case{1200, 3}, Case{1000, 2}, Case{576, 2}, Case{500, 1}}) {
        SCOPED_TRACE(c.width);
        panel.resize(c.width, 400);
        // The layout has to run before positions and widths are read.
        testsupport::settle();
        EXPECT_EQ(panel.columns(), c.columns);
        const auto views = panel.findChildren<QWidget *>(QRegularExpression(u"^statCard_"_s));
        ASSERT_EQ(views.size(), 6);
        // Each row holds `columns` cards of one width, 12 pixels apart.
        EXPECT_EQ(views[0]->y(), views[c.columns - 1]->y());
        // The card at index `columns` is the first of the second row: with 3 columns, views[3]
        // must stand lower than views[0].
        EXPECT_GT(views[c.columns % 6]->y(), views[0]->y());
        // The gaps are taken off before dividing: 1200 in 3 columns gives (1200 - 24) / 3 = 392,
        // and 1000 in 2 gives (1000 - 12) / 2 = 494. The tolerance of one pixel absorbs rounding
        // to whole pixels.
        const double expected = (c.width - (c.columns - 1) * 12.0) / c.columns;
        EXPECT_NEAR(views[0]->width(), expected, 1.0);
    }
}

// The height of the body of a letter in the font a caption is painted in: the "x" of the French,
// the "ه" of the Arabic.
qreal letterBody(const testsupport::DrawnText &caption)
{
    const QString letter = caption.text.isRightToLeft() ? u"\u0647"_s : u"x"_s;
    // The tight rectangle measures the ink of the letter; the font's line height would include
    // spacing that differs between scripts.
    return QFontMetricsF(caption.font).tightBoundingRect(letter).height();
}

// The tallest letter body among the runs a widget paints that are part of words.
qreal tallestLetter(QWidget &widget, const QString &words)
{
    // Stays 0 when no painted run matches, which the caller turns into a failure.
    qreal tallest = 0;
    for (const testsupport::DrawnText &run : testsupport::drawnTexts(widget)) {
        const QString text = run.text.trimmed();
        // A caption may be painted in several runs, so a run counts if it is a piece of the words.
        // Blank runs are skipped because every string contains the empty one.
        if (!text.isEmpty() && words.contains(text)) {
            tallest = std::max(tallest, letterBody(run));
        }
    }
    return tallest;
}

// Small text sized outside the style sheet: a painted caption, a badge, the chips and second line
// of a painted row, the label on a narrow quantity field's border.
TEST(SmallText, ReadsAsTallInArabicAsInFrench)
{
    testsupport::expectQtWarning(u"propagateSizeHints"_s);
    struct Case
    {
        const char *what;
        const char *key;
        // A factory rather than a widget, so that each widget is built after its language is set.
        std::function<QWidget *()> make;
    };
    // Gives a factory for a one-row list whose second line is the translated key, as a filled chip
    // or as plain text. The captures are by value because the item builder outlives the call that
    // creates it.
    const auto row = [](const char *key, bool chip) {
        return [key, chip]() -> QWidget * {
            auto *list = new core::CardList;
            list->setItemBuilder([key, chip](int) {
                core::RecordCard card;
                card.title = {core::cardText(u"Ali"_s)};
                if (chip) {
                    card.subtitle = {
                        core::cardFilledChip(core::tr(key), core::palette::kDanger, 11)};
                } else {
                    card.subtitle = {core::cardText(core::tr(key))};
                }
                return card;
            });
            list->setItemCount(1);
            return list;
        };
    };
    const Case cases[] = {
        {"a stat card's caption", "stat_clients",
         [] {
             auto *panel = new dashboard::StatCardsPanel;
             panel->setCards(dashboard::statCards(u"admin"_s, {}));
             return panel;
         }},
        {"an importance badge", "rank_produit_1", [] { return new catalogue::RankBadge(1); }},
        {"a row's second line", "stat_clients", row("stat_clients", false)},
        {"a row's role chip", "role_admin", row("role_admin", true)},
        {"a narrow quantity's label", "ticket_quantite",
         [] {
             auto *stepper = new core::QuantityStepper;
             stepper->setLabelKey(u"ticket_quantite"_s);
             return stepper;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 holds the French height, index 1 the Arabic one.
        qreal body[2] = {0, 0};
        for (const int arabic : {0, 1}) {
            testsupport::setLanguage(arabic ? u"ar"_s : u"fr"_s);
            // Owns the widget, so it is gone before the next language is set.
            std::unique_ptr<QWidget> widget(c.make());
            widget->resize(1200, 400);
            widget->show();
            testsupport::settle();
            body[arabic] = tallestLetter(*widget, core::tr(c.key));
        }
        // Put back before the assertion below, which leaves the test on failure and would
        // otherwise let Arabic carry over into later tests.
        testsupport::setLanguage(u"fr"_s);
        // Without this, a French caption that was not found would give 0 and make the ratio below
        // pass for any Arabic height.
        ASSERT_GT(body[0], 0);
        // Arabic may be up to a fifth shorter: a French body of 10 asks for at least 8.
        EXPECT_GE(body[1], body[0] * 0.8) << "French " << body[0] << ", Arabic " << body[1];
    }
}

TEST_P(DashboardScreenTest, TheLatestSalesOpenTheirDetailAndTheHistory)
{
    const qint64 product = shop().addProduct({});
    const qint64 ali = shop().addClient({.nom = u"Ali"_s});
    const qint64 gone = shop().addClient({.nom = u"Parti"_s});
    // One minute before the shop's day begins and without a client: it tests both the day's limit
    // and the label of a passing customer.
    shop().addSale(
        {.num = u"BV000001"_s, .date = u"2025-03-06 23:59:00"_s, .lines = {{product, 2, 80, 100}}});
    const qint64 aliSale = shop().addSale({.num = u"BV000002"_s,
                                           .date = u"2025-03-07 09:15:00"_s,
                                           .client = ali,
                                           .lines = {{product, 1, 80, 1250.5}}});
    shop().addSale({.num = u"BV000003"_s, .date = u"2025-03-07 10:00:00"_s, .client = gone});
    // Deleted after the sale is recorded, so BV000003 stays in the list while its client no longer
    // exists. This also leaves one client to count.
    db().executeSql(u"DELETE FROM clients WHERE id = :id"_s, {{u"id"_s, gone}});

    DashboardScreen *screen = openHome(u"agent"_s);
    testsupport::waitForDatabase();
    // The day's total is 1250.5 from BV000002 plus 0 from BV000003, which has no lines.
    EXPECT_EQ(cards(screen),
              (QStringList{u"stat_clients=1"_s,
                           u"stat_ventes_jour="_s + core::formatMoneyDisplay(1250.5)}))
        << "yesterday's sale does not count";
    QTableWidget *table = screen->latestSales()->table();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->rowCount(), 3);
    // Newest first: 10:00, then 09:15, then the day before. The dash stands for the deleted
    // client. Numbers and dates are compared with the isolation the screen adds around them.
    EXPECT_EQ(row(table, 0), (QStringList{core::isolateNumber(u"BV000003"_s),
                                          core::isolateNumber(u"07/03/2025 10:00"_s), u"-"_s,
                                          core::formatMoneyDisplay(0)}));
    EXPECT_EQ(row(table, 1), (QStringList{core::isolateNumber(u"BV000002"_s),
                                          core::isolateNumber(u"07/03/2025 09:15"_s), u"Ali"_s,
                                          core::formatMoneyDisplay(1250.5)}));
    // A sale made without a client has its own label, distinct from the dash of a client that was
    // deleted.
    EXPECT_EQ(row(table, 2)[2], core::tr("vente_passage"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), core::tr("col_montant"));

    // The click goes to the viewport because that is where a table receives mouse events and what
    // visualRect() is relative to. Row 1 is BV000002, so the detail page must receive the id in
    // aliSale.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 2)).center());
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente_detail"_s);
    EXPECT_EQ(core::navigator().currentPage()->property("routeArgument").toLongLong(), aliSale);

    struct Button
    {
        const char *name;
        QString route;
    };
    for (const Button &b : {Button{"allSalesButton", u"/historique_vente"_s},
                            Button{"newSaleButton", u"/bon_vente"_s}}) {
        SCOPED_TRACE(b.name);
        // The previous click left the home screen, so it is opened again and the earlier pointer
        // is dropped.
        screen = openHome(u"agent"_s);
        testsupport::waitForDatabase();
        QTest::mouseClick(screen->findChild<QPushButton *>(QLatin1String(b.name)), Qt::LeftButton);
        EXPECT_EQ(core::navigator().currentRouteName(), b.route);
    }
}

// A screen reader, a braille display or a review cursor pairs a column's title with its cells by
// where they stand: in Arabic the columns run from the right, the titles with them.
TEST_P(DashboardScreenTest, EachColumnTitleStandsOverItsColumnForAScreenReader)
{
    const qint64 product = shop().addProduct({});
    shop().addSale({.num = u"BV000001"_s,
                    .date = u"2025-03-07 09:15:00"_s,
                    .lines = {{product, 1, 80, 1250.5}}});
    DashboardScreen *screen = openHome(u"agent"_s);
    testsupport::waitForDatabase();
    QTableWidget *table = screen->latestSales()->table();
    ASSERT_TRUE(table->isVisible());

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(access && access->tableInterface());
    // Title rectangles keyed by column, numbered in the order the header children are met.
    QHash<int, QRect> titles;
    for (int i = 0; i < access->childCount(); ++i) {
        QAccessibleInterface *child = access->child(i);
        if (child && child->role() == QAccessible::ColumnHeader) {
            titles.insert(static_cast<int>(titles.size()), child->rect());
            // The insertion has already grown the map, so the column is size - 1: after the first
            // title the size is 1 and the text is compared with column 0.
            EXPECT_EQ(child->text(QAccessible::Name),
                      table->horizontalHeaderItem(static_cast<int>(titles.size()) - 1)->text());
        }
    }
    ASSERT_EQ(titles.size(), table->columnCount());
    for (int column = 0; column < table->columnCount(); ++column) {
        SCOPED_TRACE(column);
        QAccessibleInterface *cell = access->tableInterface()->cellAt(0, column);
        ASSERT_TRUE(cell);
        const QRect under = cell->rect();
        // Accessible rectangles are in screen coordinates, so titles and cells compare directly.
        // Matching both edges catches titles left in left-to-right order over mirrored columns.
        EXPECT_EQ(titles[column].left(), under.left());
        EXPECT_EQ(titles[column].right(), under.right());
        EXPECT_LT(titles[column].bottom(), under.top()) << "the titles stand above the rows";
        // Looks the title up by position, as touch exploration does, and must land on the same
        // rectangle.
        QAccessibleInterface *pointed =
            access->childAt(titles[column].center().x(), titles[column].center().y());
        EXPECT_TRUE(pointed && pointed->rect() == titles[column]) << "the title under a finger";
        // This rectangle is in the header's own coordinates, so its corner is mapped to the screen
        // before checking that the title lies where the header is drawn.
        const QRect drawn = table->horizontalHeader()->rect();
        EXPECT_TRUE(QRect(table->horizontalHeader()->mapToGlobal(drawn.topLeft()), drawn.size())
                        .contains(titles[column]));
    }
}

TEST_P(DashboardScreenTest, AFailedLoadShowsTheReasonAndRetries)
{
    // Renaming the table makes the load fail for want of it; admin is used below because its cards
    // include the fournisseurs count.
    db().executeSql(u"ALTER TABLE fournisseurs RENAME TO fournisseurs_cache"_s);
    DashboardScreen *screen = openHome(u"admin"_s);
    testsupport::waitForDatabase();

    EXPECT_EQ(page(screen), 1);
    ASSERT_TRUE(screen->loadError());
    auto *error = screen->findChild<QWidget *>(u"dashboardErrorView"_s);
    ASSERT_TRUE(error && error->isVisible());
    const QString shown = error->findChild<QLabel *>(u"loadErrorText"_s)->text();
    EXPECT_EQ(shown, core::tr("erreur_db") + core::tr("db_err_table_absente"))
        << "the driver's own words go to the log";

    // The table must be back before the click, as retrying starts a new load at once.
    db().executeSql(u"ALTER TABLE fournisseurs_cache RENAME TO fournisseurs"_s);
    QTest::mouseClick(error->findChild<QPushButton *>(u"retryButton"_s), Qt::LeftButton);
    // Read before the wait, to see the error give way to the loading page.
    EXPECT_EQ(page(screen), 0);
    testsupport::waitForDatabase();
    EXPECT_EQ(page(screen), 2);
    EXPECT_EQ(cards(screen).size(), 6);
}

// Runs each TEST_P above once per language, with the language in the test's name. SmallText is a
// plain TEST and is not repeated.
INSTANTIATE_TEST_SUITE_P(BothLanguages, DashboardScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
