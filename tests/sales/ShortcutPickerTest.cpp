/*
 * Checks the pop-up that adds products to a sale from a grid of tiles, and the arithmetic of that
 * grid. The fixture stores a few shortcuts, opens the picker over a window of its own and plays
 * the part of the sale: one callback records each product added and raises its quantity, the other
 * hands that quantity back to the picker. Shortcuts load in the background, so open() returns
 * while this is under way and openLoaded() waits for it to end. Where a test needs the set-up
 * dialog's answer, a seam gives it in the dialog's place.
 */
#include "sales/ShortcutPicker.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ShortcutSetupDialog.h"
#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/Palette.h"
#include "core/ui/Theme.h"
#include "sales/SaleStore.h"
#include "support/DrawnText.h"
#include "support/Fixtures.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using sales::ShortcutPicker;

namespace {

// The expected values agree with one column for each 222 of width begun and a gap of 12 between
// columns, the rest being shared and cut to a whole number. At 222 there is one column; at 223
// there are two of (223 - 12) / 2 = 105.5, cut to 105; at 445 three of (445 - 24) / 3 = 140.3, cut
// to 140. A width of 0 still gives one column and a tile 1 wide, so neither is ever zero.
TEST(ShortcutGrid, ColumnsFromTheWidthAndTilesShareIt)
{
    struct Case
    {
        int width;
        int columns;
        int tileWidth;
    };
    const Case cases[] = {
        {0, 1, 1},     {150, 1, 150}, {222, 1, 222}, {223, 2, 105},
        {444, 2, 216}, {445, 3, 140}, {952, 5, 180}, {968, 5, 184},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const sales::ShortcutGrid grid = sales::shortcutGridFor(c.width);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.tileWidth, c.tileWidth);
        // The height follows from the width already cut: 105 / 0.78 = 134.6, rounded to 135.
        EXPECT_EQ(grid.tileHeight, qRound(c.tileWidth / 0.78));
    }
}

// The tests count on these places: tab 0 holds the product without a category (Sac), tab 1
// Boissons (Eau, then Eau gazeuse) and tab 2 Épicerie (Sucre). Eau plate has a shortcut too, but
// open() takes it out of the products handed to the picker.
class ShortcutPickerTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        // A pop-up, which the offscreen platform can neither raise nor grab (it says so).
        ThemedScreenTest::SetUp();
        catalogue::forgetImagesFolderForTesting();
        m_boissons = shop().addCategory(QStringLiteral("Boissons"));
        m_epicerie = shop().addCategory(QStringLiteral("Épicerie"));
        // The one product here with a third price, which sets level 3 apart from levels 1 and 2 in
        // the price test.
        m_eau = shortcut({.code = QStringLiteral("613001"),
                          .nom = QStringLiteral("Eau 1,5 L"),
                          .categorie = m_boissons,
                          .prixVente = 45,
                          .prixVente3 = 40},
                         0);
        m_eauGazeuse = shortcut({.code = QStringLiteral("613002"),
                                 .nom = QStringLiteral("Eau gazeuse"),
                                 .categorie = m_boissons},
                                1);
        m_sucre = shortcut({.code = QStringLiteral("SUC"),
                            .nom = QStringLiteral("Sucre"),
                            .categorie = m_epicerie},
                           0);
        m_sac = shortcut({.code = QStringLiteral("SAC"), .nom = QStringLiteral("Sac")}, 0);
        // A shortcut whose product the point of sale does not offer (dropped below).
        m_absent = shortcut({.code = QStringLiteral("613003"),
                             .nom = QStringLiteral("Eau plate"),
                             .categorie = m_boissons},
                            2);
    }

    void TearDown() override
    {
        // A load still running is left to finish before the picker goes, and the picker goes
        // before the base class takes down what it was using.
        testsupport::waitForDatabase();
        m_picker.reset();
        // The seam is reached through a free function and does not belong to the fixture, so an
        // answer left in it could reach the next test.
        catalogue::shortcutSetupSeam().reset();
        ThemedScreenTest::TearDown();
    }

    // ordre is the tile's place within its category, so each category starts again at 0. The id
    // returned is the product's, which the picker reports when a tile is added, not that of the
    // row in raccourcis.
    qint64 shortcut(const testsupport::ProductRow &row, int ordre)
    {
        const qint64 id = shop().addProduct(row);
        db().executeSql(
            QStringLiteral("INSERT INTO raccourcis (id_produit, ordre) VALUES (:p, :o)"),
            {{QStringLiteral("p"), id}, {QStringLiteral("o"), ordre}});
        return id;
    }

    // A picture of one colour written to the pictures folder; answers its file name.
    QString storedPicture(const QColor &colour)
    {
        // One flat colour, saved as PNG, which loses nothing: a test can compare a pixel of the
        // drawn tile with it exactly.
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return catalogue::saveProductImage(db(), png, QStringLiteral("png"));
    }

    // Does not wait for the load, so a test can look at the picker while it is loading. A second
    // call in the same test makes a new window and picker, but m_added and m_quantities carry
    // over; a test that needs them empty must clear them.
    ShortcutPicker *open(QSize window = QSize(1280, 720), int level = 1)
    {
        // Read again at each opening, so a change made to produits beforehand is seen. The product
        // erased next keeps its row in raccourcis, which gives the picker a shortcut with no
        // product to match.
        std::vector<sales::SaleProduct> products = sales::productsForSale(db());
        std::erase_if(products, [this](const sales::SaleProduct &p) { return p.id == m_absent; });
        m_picker.reset(); // before its window
        m_window = std::make_unique<QWidget>();
        m_window->resize(window);
        m_window->show();
        // Both callbacks reach the fixture's members through this, so the picker must not outlive
        // the fixture. For a product not added yet, value() answers 0.
        m_picker = std::make_unique<ShortcutPicker>(
            std::move(products), level,
            [this](const sales::SaleProduct &p) {
                m_added.push_back(p.id);
                m_quantities[p.id] += 1;
            },
            [this](qint64 id) { return m_quantities.value(id); }, m_window.get());
        m_picker->show();
        return m_picker.get();
    }

    // Once the database is done, a short run of the event loop lets the picker lay out its tiles,
    // which tests need before they ask for a tile's rectangle.
    ShortcutPicker *openLoaded(QSize window = QSize(1280, 720), int level = 1)
    {
        ShortcutPicker *picker = open(window, level);
        testsupport::waitForDatabase();
        QTest::qWait(20);
        return picker;
    }

    // This helper and the two below look the widget up by name at each call, so they follow a
    // picker that was opened again, where a kept pointer would dangle. They need an open picker,
    // as m_picker is used without a check.
    QLineEdit *search() const
    {
        return m_picker->findChild<QLineEdit *>(QStringLiteral("shortcutSearch"));
    }
    QTabBar *tabs() const { return m_picker->findChild<QTabBar *>(QStringLiteral("categoryTabs")); }
    QListView *grid() const
    {
        return m_picker->findChild<QListView *>(QStringLiteral("shortcutGrid"));
    }

    QStringList tabNames() const
    {
        QStringList names;
        for (int i = 0; i < tabs()->count(); ++i) {
            names << tabs()->tabText(i);
        }
        return names;
    }

    qint64 m_boissons = 0, m_epicerie = 0;
    qint64 m_eau = 0, m_eauGazeuse = 0, m_sucre = 0, m_sac = 0, m_absent = 0;
    std::unique_ptr<QWidget> m_window;
    // Declared after m_window and so destroyed before it. The picker is built on that window, and
    // Qt deletes a widget's children with it: in the other order this pointer would delete the
    // picker a second time.
    std::unique_ptr<ShortcutPicker> m_picker;
    // One entry for each add, in order, so a product added twice stands here twice.
    std::vector<qint64> m_added;
    QHash<qint64, double> m_quantities;
};

TEST_P(ShortcutPickerTest, LoadsThenShowsOneTabPerCategoryWithoutCategoryFirst)
{
    ShortcutPicker *picker = open();
    // Must come before waitForDatabase(), since the loading state is over once the load has been
    // delivered.
    EXPECT_TRUE(picker->isLoading());
    EXPECT_FALSE(search()->isVisible());
    testsupport::waitForDatabase();

    EXPECT_FALSE(picker->isLoading());
    EXPECT_EQ(tabNames(), (QStringList{core::tr("racc_sans_categorie"), QStringLiteral("Boissons"),
                                       QStringLiteral("Épicerie")}));
    EXPECT_TRUE(search()->isVisible());
    EXPECT_TRUE(search()->hasFocus()) << "the search field takes the focus when it appears";
    // The first tab is on show without a click, and Sac is the one product without a category.
    EXPECT_EQ(picker->shownProductIds(), std::vector<qint64>{m_sac});

    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(1).center());
    EXPECT_EQ(picker->tabIndex(), 1);
    // The product the point of sale does not offer has no tile.
    EXPECT_EQ(picker->shownProductIds(), (std::vector<qint64>{m_eau, m_eauGazeuse}));
    const QModelIndex first = grid()->model()->index(0, 0);
    // This role carries a name built from the product's id, so a tile can be identified without
    // reading what it draws.
    EXPECT_EQ(first.data(Qt::UserRole + 1).toString(), QStringLiteral("raccourci_%1").arg(m_eau));
}

TEST_P(ShortcutPickerTest, AClickedTileAddsItsProductAndItsBadgeFollows)
{
    ShortcutPicker *picker = openLoaded();
    tabs()->setCurrentIndex(1);
    QTest::qWait(10);
    const QRect tile = grid()->visualRect(grid()->model()->index(0, 0));
    // Taken before the click, as the badge exists only in the drawing: the add callback raises the
    // quantity from 0 to 1, and the same rectangle must then look different.
    const QImage before = grid()->viewport()->grab(tile).toImage();

    // An item view takes its mouse events on its viewport, and visualRect() answers in the
    // viewport's coordinates.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, tile.center());

    EXPECT_EQ(m_added, std::vector<qint64>{m_eau});
    EXPECT_NE(grid()->viewport()->grab(tile).toImage(), before) << "the badge x1 is drawn";
    // The click went to the grid, yet the field has the focus, so a code can be typed or scanned
    // straight after.
    EXPECT_TRUE(search()->hasFocus());
    EXPECT_TRUE(picker->isVisible());
}

// Enter in the search field, as a barcode scanner sends it after the code.
struct EnterCase
{
    const char *behaviour;
    const char *typed;
    std::vector<int> added; // 0: Eau, 1: Sucre
    const char *leftInField;
};

TEST_P(ShortcutPickerTest, EnterAddsOnlyWhenExactlyOneShortcutMatches)
{
    const EnterCase cases[] = {
        {"a scanned code adds its product and empties the field", "613001", {0}, ""},
        {"a name matching one shortcut adds it", "  SUCRE ", {1}, ""},
        {"two matches add nothing and keep the text", "eau", {}, "eau"},
        {"a product missing from the sale's list is never found", "613003", {}, "613003"},
        {"nothing typed does nothing", "   ", {}, "   "},
        {"no match does nothing", "zzz", {}, "zzz"},
    };
    openLoaded();
    for (const EnterCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // One picker serves all the cases, so the products recorded and the text are emptied each
        // time. Otherwise "613003" would be typed after the "eau" that the case before leaves in
        // the field.
        m_added.clear();
        search()->clear();
        QTest::keyClicks(search(), QString::fromUtf8(c.typed));
        QTest::keyClick(search(), Qt::Key_Return);
        std::vector<qint64> expected;
        for (const int which : c.added) {
            expected.push_back(which == 0 ? m_eau : m_sucre);
        }
        EXPECT_EQ(m_added, expected);
        // An add empties the field, even when the text had capitals and blanks around it, as in "
        // SUCRE ". When nothing is added the text stays exactly as typed, so the three blanks are
        // still there.
        EXPECT_EQ(search()->text(), QString::fromUtf8(c.leftInField));
        EXPECT_TRUE(search()->hasFocus());
        EXPECT_TRUE(m_picker->isVisible()) << "Enter reaches no button of the picker";
    }
}

TEST_P(ShortcutPickerTest, SearchShowsMatchesAcrossCategoriesOrSaysNoneMatches)
{
    ShortcutPicker *picker = openLoaded();
    QTest::keyClicks(search(), QStringLiteral("EAU"));
    EXPECT_FALSE(tabs()->isVisible());
    // Tab 0, which holds only Sac, was on show before the search, yet both products of Boissons
    // are found: the search does not stop at the current tab.
    EXPECT_EQ(picker->shownProductIds(), (std::vector<qint64>{m_eau, m_eauGazeuse}));

    search()->setText(QStringLiteral("introuvable"));
    EXPECT_TRUE(picker->shownProductIds().empty());
    EXPECT_TRUE(picker->findChild<QLabel *>(QStringLiteral("noResult"))->isVisible());

    // The clear button empties the field and gives it the focus again.
    grid()->setFocus();
    // The clear button is the last action of the field. The focus was moved to the grid first, or
    // the focus check below would pass even if the action left it alone.
    search()->actions().last()->trigger();
    EXPECT_TRUE(search()->text().isEmpty());
    EXPECT_TRUE(search()->hasFocus());
    EXPECT_TRUE(tabs()->isVisible());
}

TEST_P(ShortcutPickerTest, AReloadKeepsTheTabWithinTheTabsLeft)
{
    ShortcutPicker *picker = openLoaded();
    // Tab 2 is Épicerie, and Sucre is its only shortcut: once that row is deleted the category has
    // no tab left.
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(2).center());
    ASSERT_EQ(picker->tabIndex(), 2);

    db().executeSql(QStringLiteral("DELETE FROM raccourcis WHERE id_produit = :p"),
                    {{QStringLiteral("p"), m_sucre}});
    // The seam answers that the set-up was accepted, and that answer makes the picker load its
    // shortcuts again.
    catalogue::shortcutSetupSeam().setNext(true);
    picker->openShortcutSetup();
    testsupport::waitForDatabase();

    EXPECT_EQ(tabNames(),
              (QStringList{core::tr("racc_sans_categorie"), QStringLiteral("Boissons")}));
    // Tabs 0 and 1 remain, so the index 2 held before the reload is brought back to the last one,
    // 1.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(picker->shownProductIds(), (std::vector<qint64>{m_eau, m_eauGazeuse}));

    // With no shortcut left the picker offers to add some.
    db().executeSql(QStringLiteral("DELETE FROM raccourcis"));
    catalogue::shortcutSetupSeam().setNext(true);
    picker->openShortcutSetup();
    testsupport::waitForDatabase();
    EXPECT_TRUE(picker->findChild<QPushButton *>(QStringLiteral("emptyAddButton"))->isVisible());
    EXPECT_FALSE(search()->isVisible());
}

TEST_P(ShortcutPickerTest, TilesShowThePriceOfTheClientsLevel)
{
    struct Case
    {
        int level;
        double eau;
    };
    // Eau: 45, and 40 as third price; Eau gazeuse has only its first price, 100.
    for (const Case c : {Case{1, 45}, Case{2, 45}, Case{3, 40}}) {
        SCOPED_TRACE(c.level);
        // The level is given to the picker when it is built, so each case opens a new one. Eau has
        // no second price, so level 2 falls back to the first, 45; Eau gazeuse falls back to 100
        // at levels 2 and 3.
        openLoaded(QSize(1280, 720), c.level);
        tabs()->setCurrentIndex(1);
        QTest::qWait(10);
        // The tiles are items of a view and not widgets with labels, so the name and price are
        // read from the model's accessible text.
        const auto said = [this](int row) {
            return grid()->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
        };
        EXPECT_EQ(said(0), QStringLiteral("Eau 1,5 L, ") + core::formatMoney(c.eau));
        EXPECT_EQ(said(1), QStringLiteral("Eau gazeuse, ") + core::formatMoney(100));
        EXPECT_EQ(m_picker->findChild<QLabel *>(QStringLiteral("priceLevel"))->text(),
                  core::tr(QStringLiteral("rang_niveau_%1").arg(c.level)));
    }
}

// A Latin name too long for its tile's two lines ends with "…" at its own end, the right, in both
// languages (not at the left of the name inside an Arabic tile).
TEST_P(ShortcutPickerTest, ALongLatinNameEndsWithItsEllipsisAtItsOwnEnd)
{
    const QString name =
        QStringLiteral("Lait UHT demi-écrémé Candia bouteille un litre pack de six");
    // Place 1 puts it after Sucre in Épicerie, which is the tab chosen below.
    shortcut({.code = QStringLiteral("LAIT6"), .nom = name, .categorie = m_epicerie}, 1);
    openLoaded(QSize(1280, 720));
    tabs()->setCurrentIndex(2);
    QTest::qWait(10);
    // Gives the pieces of text the grid draws, each with its rectangle. One line may be drawn in
    // several pieces, so the one with the ellipsis has to be looked for.
    const QList<testsupport::DrawnText> runs = testsupport::drawnTexts(*grid()->viewport());
    const auto ellipsis =
        std::find_if(runs.begin(), runs.end(),
                     [](const testsupport::DrawnText &run) { return run.text.contains(u'…'); });
    ASSERT_NE(ellipsis, runs.end());
    // Takes out the invisible direction marks (U+200E, U+2066 to U+2069) and the ellipsis, so that
    // a piece can be looked up in the plain name.
    const auto words = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{2066}-\\x{2069}…]")))
            .trimmed();
    };
    // Here the marks alone are taken out and the ellipsis is kept, since a closing mark may follow
    // it in the string without showing.
    EXPECT_TRUE(ellipsis->text.trimmed()
                    .remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{2066}-\\x{2069}]")))
                    .endsWith(u'…'))
        << ellipsis->text.toStdString();
    // A piece counts as being on the ellipsis's line when their tops are less than 1 apart, and it
    // may not reach further right than the ellipsis does, give or take 1. Pieces without words are
    // skipped, because contains() is true for an empty string and they would pass for part of the
    // name.
    for (const testsupport::DrawnText &run : runs) {
        if (std::abs(run.rect.top() - ellipsis->rect.top()) < 1 && !words(run.text).isEmpty() &&
            name.contains(words(run.text))) {
            EXPECT_LE(run.rect.right(), ellipsis->rect.right() + 1)
                << run.text.toStdString() << " stands after the ellipsis";
        }
    }
}

TEST_P(ShortcutPickerTest, AClickOutsideClosesIt)
{
    ShortcutPicker *picker = openLoaded(QSize(1280, 720));
    ASSERT_TRUE(picker->isVisible());
    // Through the window system, as a real click on the page under it, at its top corner.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    // The click arrives as an event of the window, so the events are worked through before the
    // picker is looked at.
    testsupport::settle();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(m_added.empty());
}

TEST_P(ShortcutPickerTest, ACancelledSetUpLoadsNothingAgain)
{
    ShortcutPicker *picker = openLoaded();
    catalogue::shortcutSetupSeam().setNext(false);
    picker->openShortcutSetup();
    testsupport::waitForDatabase();
    // The 1 is the load made on opening; the cancelled set-up adds none.
    EXPECT_EQ(picker->reloadCount(), 1);
}

TEST_P(ShortcutPickerTest, AFailedLoadShowsTheDatabaseError)
{
    // Renamed before the picker opens, so that its first load is the one that fails.
    db().executeSql(QStringLiteral("ALTER TABLE raccourcis RENAME TO raccourcis_cache"));
    ShortcutPicker *picker = openLoaded();
    ASSERT_TRUE(picker->loadError().has_value());
    const auto *error = picker->findChild<QLabel *>(QStringLiteral("loadError"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains(core::tr("db_err_table_absente")));
    EXPECT_FALSE(search()->isVisible());
    db().executeSql(QStringLiteral("ALTER TABLE raccourcis_cache RENAME TO raccourcis"));
}

// A tile whose picture is missing or damaged draws the placeholder; nothing is reported.
TEST_P(ShortcutPickerTest, AMissingOrDamagedPictureShowsThePlaceholder)
{
    const QString good = storedPicture(QColor(0xC6, 0x28, 0x28));
    // Plain text stored with a picture's suffix: unlike in the missing case the file exists, but
    // it cannot be decoded.
    const QString damaged =
        catalogue::saveProductImage(db(), QByteArray("not a picture"), QStringLiteral("png"));
    const struct
    {
        const char *behaviour;
        QString image;
        QColor corner;
    } cases[] = {
        {"a readable picture fills the tile", good, QColor(0xC6, 0x28, 0x28)},
        {"a missing file shows the placeholder", QStringLiteral("produit_0.png"),
         core::palette::kPictureBackground},
        {"a damaged file shows the placeholder", damaged, core::palette::kPictureBackground},
    };
    // Leaves Sac as the only shortcut once it is put back, so its tile is sure to be row 0 of the
    // first tab.
    db().executeSql(QStringLiteral("DELETE FROM raccourcis"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Done before openLoaded(), which reads the products anew and so gets the picture of this
        // case.
        db().executeSql(QStringLiteral("UPDATE produits SET image = :i WHERE id = :id"),
                        {{QStringLiteral("i"), c.image}, {QStringLiteral("id"), m_sac}});
        // The table is emptied once, before the loop, so from the second case on the row is
        // already there and OR IGNORE passes over it.
        db().executeSql(QStringLiteral("INSERT OR IGNORE INTO raccourcis (id_produit) VALUES (:p)"),
                        {{QStringLiteral("p"), m_sac}});
        openLoaded();
        const QRect tile = grid()->visualRect(grid()->model()->index(0, 0));
        // The first drawing asks for the picture; it is decoded away from the window's thread.
        grid()->viewport()->grab(tile);
        testsupport::waitForWorkers();
        const QImage shot = grid()->viewport()->grab(tile).toImage();
        // One point is enough, as the stored picture has a single colour and the placeholder is
        // recognised by its background.
        EXPECT_EQ(shot.pixelColor(24, 24), c.corner);
        m_picker.reset();
    }
}

// Pictures of the picker and its set-up for a person to look at, written only when
// VELMORAN_SHOTS_DIR names a folder.
TEST_P(ShortcutPickerTest, Shots)
{
    const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
    }
    // The language is part of each file name, so the run in one language does not overwrite the
    // pictures of the other.
    const QString language = QString::fromLatin1(GetParam());
    const QString image = storedPicture(QColor(0xF4, 0xC4, 0x30));
    db().executeSql(QStringLiteral("UPDATE produits SET image = :i WHERE id = :id"),
                    {{QStringLiteral("i"), image}, {QStringLiteral("id"), m_eau}});
    for (int i = 0; i < 7; ++i) {
        const qint64 id = shortcut({.code = QStringLiteral("B%1").arg(i),
                                    .nom = QStringLiteral("Boisson gazeuse aux fruits rouges "
                                                          "bouteille de 2 litres n°%1")
                                               .arg(i),
                                    .categorie = m_boissons,
                                    .prixVente = 120.5 + i},
                                   3 + i);
        // Products 0, 3 and 6 get a quantity of 0 and the others 12 + i, that is 13, 14, 16 and
        // 17, so the pictures show both kinds.
        shop().buy(id, i % 3 == 0 ? 0 : 12 + i);
    }
    shop().buy(m_eau, 24);
    const auto save = [&](QWidget &widget, const QString &name) {
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    };
    for (const QSize window : {QSize(1280, 720), QSize(480, 800)}) {
        const QString width =
            window.width() > 600 ? QStringLiteral("wide") : QStringLiteral("narrow");
        openLoaded(window, 3);
        tabs()->setCurrentIndex(1);
        // The picker gets its quantities from this map through the callback, so the badge can show
        // 2 without two clicks.
        m_quantities[m_eau] = 2;
        // The first wait draws the tiles, which asks for their pictures; the workers then decode
        // them, and the second wait lets the tiles be drawn again with them.
        QTest::qWait(30);
        testsupport::waitForWorkers();
        QTest::qWait(30);
        EXPECT_TRUE(testsupport::saveDialogShot(
            *m_picker, folder, QStringLiteral("picker-%1-%2").arg(language, width)));
        // The set-up opens over the picker.
        catalogue::ShortcutSetupDialog setup(m_picker.get());
        // The dialog is a local variable whose parent is the picker, so it must be gone before the
        // picker is deleted. It ends with each pass of the loop, ahead of the openLoaded() that
        // replaces the picker.
        setup.show();
        testsupport::waitForDatabase();
        QTest::qWait(30);
        EXPECT_TRUE(testsupport::saveDialogShot(
            setup, folder, QStringLiteral("setup-%1-%2").arg(language, width)));
    }
    // The picker still open is the last one of the loop, so this picture is taken in the narrow
    // window.
    search()->setText(QStringLiteral("zzz"));
    save(*m_picker, QStringLiteral("picker-%1-no-result").arg(language));
    m_picker.reset();
    db().executeSql(QStringLiteral("DELETE FROM raccourcis"));
    openLoaded();
    save(*m_picker, QStringLiteral("picker-%1-empty").arg(language));

    // This one has the window as parent, not the picker, and ends with the test body, before
    // TearDown() and the window's own end.
    catalogue::ShortcutSetupDialog dialog(m_window.get());
    dialog.show();
    testsupport::waitForDatabase();
    QTest::qWait(30);
    save(dialog, QStringLiteral("setup-%1").arg(language));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShortcutPickerTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
