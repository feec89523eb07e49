/*
 * Drives the products screen through its widgets, against a shop database filled by the test, and
 * checks the rows, messages and stored data that result. A screen test fills the shop first, then
 * opens the screen and waits for the database after each step that starts a query. Searching and
 * the alert chip need no wait, as they are checked right after the input. The message bar,
 * session, registered screens and language are shared between tests, so tests set or clear them
 * around their use. The two ProductRow tests call the badge and subtitle functions directly on
 * hand-built products.
 */
#include "catalogue/ProductsScreen.h"
#include "catalogue/CatalogueScreens.h"
#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImages.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/CardList.h"
#include "support/DrawnText.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using catalogue::Product;
using catalogue::ProductsScreen;

class ProductsScreenTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        catalogue::forgetImagesFolderForTesting();
    }

    // A shop with a low, an empty, a healthy and an uncategorised product.
    void stockShop()
    {
        const qint64 epicerie = shop().addCategory(QStringLiteral("Épicerie"));
        const qint64 boissons = shop().addCategory(QStringLiteral("Boissons"));
        // Designated initialisers have to keep the order in which the struct declares its fields;
        // a field left out takes its default.
        m_sucre = shop().addProduct({.code = QStringLiteral("SUC1"),
                                     .nom = QStringLiteral("Sucre 1 kg"),
                                     .categorie = epicerie,
                                     .stockMin = 5});
        shop().buy(m_sucre, 8);
        shop().sell(m_sucre, 5); // 3 left, minimum 5: low
        m_eau = shop().addProduct({.code = QStringLiteral("EAU15"),
                                   .nom = QStringLiteral("Eau minérale"),
                                   .categorie = boissons,
                                   .stockMin = 0});
        // never bought: stock 0, minimum 0: low
        m_the = shop().addProduct({.code = QStringLiteral("THE"),
                                   .nom = QStringLiteral("Thé vert"),
                                   .categorie = epicerie,
                                   .stockMin = 2});
        // 10 in stock against a minimum of 2 keeps this one out of the alerts.
        shop().buy(m_the, 10);
        // Without a minimum and never bought: the alert test expects it to stay out of the alerts,
        // although its stock is empty.
        m_clou =
            shop().addProduct({.code = QStringLiteral("CL-9"), .nom = QStringLiteral("Clous")});
    }

    // Whatever the screen should list must be in the database before this call, because the wait
    // covers the load begun here. A failed load also ends with isLoading() false, so the error
    // test can open its screen this way too.
    std::unique_ptr<ProductsScreen> openScreen()
    {
        auto screen = std::make_unique<ProductsScreen>();
        screen->resize(1280, 720);
        screen->show();
        testsupport::waitForDatabase();
        EXPECT_FALSE(screen->isLoading());
        return screen;
    }

    static QStringList shownNames(const ProductsScreen &screen)
    {
        QStringList names;
        for (const Product &p : screen.shownProducts()) {
            names.append(p.nom);
        }
        return names;
    }

    // Looks among the rows left by the search and the chip, not in the whole table. A missing name
    // is recorded with ADD_FAILURE, since the fatal gtest macros cannot be used in a function that
    // returns a value; the test then goes on with an empty Product.
    static Product productNamed(const ProductsScreen &screen, const QString &nom)
    {
        for (const Product &p : screen.shownProducts()) {
            if (p.nom == nom) {
                return p;
            }
        }
        ADD_FAILURE() << "no product " << nom.toStdString();
        return {};
    }

    // Product ids, 0 until stockShop() has run.
    qint64 m_sucre = 0;
    qint64 m_eau = 0;
    qint64 m_the = 0;
    qint64 m_clou = 0;
};

TEST_P(ProductsScreenTest, SearchesCodeNameAndCategoryAsTyped)
{
    stockShop();
    const auto screen = openScreen();
    auto *search = screen->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    ASSERT_TRUE(search);
    // Loaded in name order, ignoring case.
    EXPECT_EQ(shownNames(*screen),
              (QStringList{QStringLiteral("Clous"), QStringLiteral("Eau minérale"),
                           QStringLiteral("Sucre 1 kg"), QStringLiteral("Thé vert")}));

    struct Case
    {
        const char *typed;
        QStringList names;
    };
    // Outer spaces are dropped and case is ignored, accented letters included: "  eau15 " finds
    // the code EAU15 and "ÉPICERIE" the category. No single field holds "cl-9 clous -", so it can
    // match only across the fields. The case without a match has to stay last, because the item
    // count after the loop relies on its text still being in the box.
    const Case cases[] = {
        {"  ",
         {QStringLiteral("Clous"), QStringLiteral("Eau minérale"), QStringLiteral("Sucre 1 kg"),
          QStringLiteral("Thé vert")}},
        {"suc", {QStringLiteral("Sucre 1 kg")}},
        {"  eau15 ", {QStringLiteral("Eau minérale")}},
        {"ÉPICERIE", {QStringLiteral("Sucre 1 kg"), QStringLiteral("Thé vert")}},
        {"cl-9 clous -", {QStringLiteral("Clous")}}, // code, name and the missing category
        {"zzz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // keyClicks adds to the text already there, so the previous case has to be cleared first.
        search->clear();
        // Keys arrive one by one, so the filter has to end up right after passing through each
        // shorter text.
        QTest::keyClicks(search, QString::fromUtf8(c.typed));
        EXPECT_EQ(shownNames(*screen), c.names);
    }
    auto *list = screen->findChild<core::CardList *>(QStringLiteral("productList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemCount(), 0);
}

TEST_P(ProductsScreenTest, AlertChipKeepsLowStockThatMatchesTheSearch)
{
    stockShop();
    const auto screen = openScreen();
    auto *chip = screen->findChild<QPushButton *>(QStringLiteral("alertChip"));
    auto *search = screen->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    ASSERT_TRUE(chip && search);
    // Sucre with 3 against 5 and Eau with 0 against 0 make two: a stock equal to its minimum
    // counts as low.
    EXPECT_EQ(screen->alertCount(), 2);
    EXPECT_EQ(chip->text(), core::tr("prod_alertes") + QStringLiteral(" (2)"));

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(shownNames(*screen),
              (QStringList{QStringLiteral("Eau minérale"), QStringLiteral("Sucre 1 kg")}));
    QTest::keyClicks(search, QStringLiteral("sucre"));
    EXPECT_EQ(shownNames(*screen), QStringList{QStringLiteral("Sucre 1 kg")});
    // The count ignores the search and the chip.
    EXPECT_EQ(chip->text(), core::tr("prod_alertes") + QStringLiteral(" (2)"));

    // The second click releases the chip while "sucre" is still typed, so one row stays; clearing
    // the search then brings back the four products.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(shownNames(*screen), QStringList{QStringLiteral("Sucre 1 kg")});
    search->clear();
    EXPECT_EQ(shownNames(*screen).size(), 4);
}

TEST_P(ProductsScreenTest, DeleteIsConfirmedAndGuarded)
{
    const qint64 category = shop().addCategory(QStringLiteral("Divers"));
    // Three states a delete can meet: 2 still in stock, a stock back at 0 but with a purchase and
    // a sale behind it, and a product never traded.
    const qint64 inStock = shop().addProduct(
        {.code = QStringLiteral("A1"), .nom = QStringLiteral("Avec stock"), .categorie = category});
    shop().buy(inStock, 2);
    const qint64 traded = shop().addProduct(
        {.code = QStringLiteral("B1"), .nom = QStringLiteral("Vendu"), .categorie = category});
    shop().buy(traded, 2);
    shop().sell(traded, 2);
    shop().addProduct(
        {.code = QStringLiteral("C1"), .nom = QStringLiteral("Neuf"), .categorie = category});
    const auto screen = openScreen();

    struct Case
    {
        const char *nom;
        bool confirmed;
        const char *messageKey; // none: no message
        bool ok;
        bool removed;
    };
    // Both refusals come although the user confirmed, so the guards act independently of the
    // answer. "Neuf" is declined before it is confirmed, because productNamed() needs it still
    // listed in the second of these cases.
    const Case cases[] = {
        {"Avec stock", true, "prod_err_stock", false, false},
        {"Vendu", true, "prod_err_historique", false, false},
        {"Neuf", false, nullptr, false, false},
        {"Neuf", true, "prod_ok_supprime", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.nom) + (c.confirmed ? " confirmed" : " refused"));
        // Otherwise a message left by the previous case could pass for this one, and the case that
        // expects none would fail.
        core::hideMessage();
        // A copy, so its id can still be used in the count below once the row is gone.
        const Product product = productNamed(*screen, QString::fromUtf8(c.nom));
        // The answer must be set before the delete asks for it.
        core::confirmationSeam().setNext(c.confirmed);
        screen->confirmAndDeleteProduct(product);
        testsupport::waitForDatabase();
        if (c.messageKey) {
            ASSERT_TRUE(core::MessageBar::current());
            EXPECT_EQ(core::MessageBar::current()->text(), core::tr(c.messageKey));
            EXPECT_EQ(core::MessageBar::current()->isOk(), c.ok);
        } else {
            EXPECT_FALSE(core::MessageBar::current());
        }
        EXPECT_EQ(shownNames(*screen).contains(QString::fromUtf8(c.nom)), !c.removed);
        // Looks in the table itself, since a row could vanish from the list and still be stored.
        // The count comes back as text.
        EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT COUNT(*) FROM produits WHERE id = :id"),
                                   {{QStringLiteral("id"), product.id}}),
                  c.removed ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_P(ProductsScreenTest, EditRoundTripThroughTheForm)
{
    const qint64 category = shop().addCategory(QStringLiteral("Divers"));
    const qint64 id = shop().addProduct({.code = QStringLiteral("R1"),
                                         .nom = QStringLiteral("Riz"),
                                         .categorie = category,
                                         .prixVente = 150,
                                         .stockMin = 4});
    const auto screen = openScreen();
    // The shop holds a single product, so it is card 0.
    const core::RecordCard card = screen->productCard(0);
    // Fatal on purpose: actions[1] below would read out of range on a shorter list.
    ASSERT_EQ(card.actions.size(), 3);
    card.actions[1].onTap(); // edit

    // The dialog is found as a descendant of the screen, so it has to be parented there.
    auto *dialog = screen->findChild<catalogue::ProductFormDialog *>();
    ASSERT_TRUE(dialog);
    testsupport::waitForDatabase(); // categories
    auto *nom = dialog->findChild<QLineEdit *>(QStringLiteral("nomEdit"));
    auto *price = dialog->findChild<QLineEdit *>(QStringLiteral("prixVente1Edit"));
    auto *stockMin = dialog->findChild<QLineEdit *>(QStringLiteral("stockMinEdit"));
    ASSERT_TRUE(nom && price && stockMin);
    EXPECT_EQ(nom->text(), QStringLiteral("Riz"));
    EXPECT_EQ(price->text(), QStringLiteral("150"));
    EXPECT_EQ(stockMin->text(), QStringLiteral("4"));

    nom->clear();
    QTest::keyClicks(nom, QStringLiteral("Riz basmati"));
    price->clear();
    // Typed with a space between thousands and a decimal comma; it must be read as 1200.5, which
    // is checked on the reloaded row below.
    QTest::keyClicks(price, QStringLiteral("1 200,50"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")),
                      Qt::LeftButton);
    testsupport::waitForDatabase(); // the save, then the reload it starts
    testsupport::waitForDatabase();

    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_EQ(core::MessageBar::current()->text(), core::tr("prod_ok_modifie"));
    EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT nom FROM produits WHERE id = :id"),
                               {{QStringLiteral("id"), id}}),
              QStringLiteral("Riz basmati"));
    // Still one product: saving changed the existing row and did not add a second. The check also
    // protects the [0] reads that follow.
    ASSERT_EQ(screen->shownProducts().size(), 1u);
    EXPECT_EQ(screen->shownProducts()[0].nom, QStringLiteral("Riz basmati"));
    EXPECT_DOUBLE_EQ(screen->shownProducts()[0].prixVente, 1200.5);
}

TEST_P(ProductsScreenTest, FailedLoadShowsTheErrorAndRetries)
{
    // Renaming the table makes the load fail but keeps its rows, so renaming it back is enough for
    // the retry to succeed.
    db().executeSql(QStringLiteral("ALTER TABLE produits RENAME TO produits_cache"));
    const auto screen = openScreen();
    ASSERT_TRUE(screen->loadError());
    auto *text = screen->findChild<QLabel *>(QStringLiteral("loadErrorText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    // A table of the shop missing is said in the interface's language; the engine's English
    // words go to the log.
    EXPECT_EQ(text->text(), core::tr("erreur_db") + core::tr("db_err_table_absente"));

    db().executeSql(QStringLiteral("ALTER TABLE produits_cache RENAME TO produits"));
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("retryButton")),
                      Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_FALSE(screen->loadError());
    // This is the label found before the retry, so the screen has to hide it and keep it alive,
    // not destroy it.
    EXPECT_FALSE(text->isVisible());
}

TEST_P(ProductsScreenTest, RouteOpensItForAdministratorsOnly)
{
    catalogue::registerScreens();
    struct Case
    {
        const char *role;
        bool opens;
    };
    for (const Case c : {Case{"admin", true}, Case{"agent", false}, Case{"livreur", false}}) {
        SCOPED_TRACE(c.role);
        // The role must be in the session before the route is generated, as that is when access is
        // decided.
        core::session() = {1, QStringLiteral("someone"), QString::fromLatin1(c.role)};
        // The test owns the page. A refused role may get another widget or none at all: the cast
        // gives null for both.
        const std::unique_ptr<QWidget> page(
            core::generateRoute({QStringLiteral("/produits"), QVariant()}));
        EXPECT_EQ(qobject_cast<ProductsScreen *>(page.get()) != nullptr, c.opens);
        // Lets a load started by the page finish while the page still exists, before the end of
        // this pass destroys it.
        testsupport::waitForDatabase();
    }
    // The session and the registered screens would otherwise leak into later tests. The checks
    // above are not fatal, so these two lines run even when one fails.
    core::session() = {};
    core::clearScreensForTesting();
}

// Runs each TEST_P of the fixture once per value from bothLanguages().
INSTANTIATE_TEST_SUITE_P(Languages, ProductsScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

TEST(ProductRow, StockBadgeColourFollowsStockAndMinimum)
{
    struct Case
    {
        const char *name;
        double stock;
        std::optional<qint64> stockMin;
        QColor colour;
    };
    const QColor red(0xDC, 0x35, 0x45), orange(0xFD, 0x7E, 0x14), green(0x19, 0x87, 0x54);
    // Zero or less is red whatever the minimum, so -2 against 1 is red, not orange. A positive
    // stock is orange up to and including its minimum, and green above it or without one. The 3.5
    // case guards the fraction: cut to 3, it would equal the minimum and turn orange.
    const Case cases[] = {
        {"empty without minimum", 0, std::nullopt, red},
        {"negative", -2, 1, red},
        {"at the minimum", 3, 3, orange},
        {"above the minimum", 4, 3, green},
        {"fractional just above", 3.5, 3, green},
        {"no minimum", 1, std::nullopt, green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Product p;
        p.stock = c.stock;
        p.stockMin = c.stockMin;
        EXPECT_EQ(catalogue::stockBadgeColour(p), c.colour);
    }
}

TEST(ProductRow, SubtitleShowsOnlyTheSetParts)
{
    // The expected texts below are written out in French.
    testsupport::setLanguage(QStringLiteral("fr"));
    Product bare;
    bare.prixAchat = 80;
    bare.prixVente = 100;
    // U+2068 isolates free text by its own direction, U+2066 isolates amounts left to right, and
    // U+2069 closes either, so the parts keep their order in a right-to-left line. A missing
    // category shows as a dash, while unset prices, minimum and delay leave no trace.
    EXPECT_EQ(catalogue::productSubtitle(bare),
              QStringLiteral(
                  "\u2068-\u2069  •  Prix d'achat : \u206680,00\u00a0DA\u2069  •  Prix de vente : "
                  "\u2066100,00\u00a0DA\u2069"));

    // The extra prices join the sale price, separated by slashes, while the minimum and the delay
    // become parts of their own. 90.5 is written 90,50.
    Product full = bare;
    full.categorie = QStringLiteral("Épicerie");
    full.prixVente2 = 95;
    full.prixVente3 = 90.5;
    full.stockMin = 12;
    full.delais = QStringLiteral("7 jours");
    EXPECT_EQ(catalogue::productSubtitle(full),
              QStringLiteral(
                  "\u2068Épicerie\u2069  •  Prix d'achat : \u206680,00\u00a0DA\u2069  •  Prix de "
                  "vente : \u2066100,00\u00a0DA\u2069 / \u206695,00\u00a0DA\u2069 / "
                  "\u206690,50\u00a0DA\u2069  •  Stock minimum : \u206612\u2069  •  "
                  "Délais : \u20687 jours\u2069"));
}

// The products screen in the application's look, narrowed step by step.
class ProductRowsTest : public testsupport::ThemedScreenTest
{};

TEST_P(ProductRowsTest, ADetailLineThatDoesNotFitIsShortenedAtItsEndNeverThroughAnAmount)
{
    catalogue::forgetImagesFolderForTesting();
    const bool arabic = core::isArabic();
    const qint64 drinks =
        shop().addCategory(arabic ? QStringLiteral("مشروبات") : QStringLiteral("Boissons"));
    const qint64 juice = shop().addProduct({.code = QStringLiteral("JUS-1L"),
                                            .nom = QStringLiteral("Jus d'orange 1 L"),
                                            .categorie = drinks,
                                            .prixAchat = 650,
                                            .prixVente = 750,
                                            .stockMin = 12});
    // Fills the remaining optional parts, so the detail line is at its longest. This has to happen
    // before the screen loads its rows.
    db().executeSql(QStringLiteral("UPDATE produits SET prix_vente2 = 720, prix_vente3 = 700, "
                                   "delais = '7 jours' WHERE id = :id"),
                    {{QStringLiteral("id"), juice}});
    ProductsScreen screen;
    screen.resize(1500, 720);
    screen.show();
    testsupport::waitForDatabase();
    auto *list = screen.findChild<core::CardList *>(QStringLiteral("productList"));
    ASSERT_NE(list, nullptr);
    QWidget *rows = list->view()->viewport();
    // Set once any width has produced an ellipsis. Without it, the edge checks could pass merely
    // because no row was ever too narrow for its text.
    bool shortened = false;
    // 52 widths, from 1500 down to and including 480.
    for (int width = 1500; width >= 480; width -= 20) {
        screen.resize(width, 720);
        testsupport::settle();
        SCOPED_TRACE(testing::Message() << width << " px");
        // The rows' card stands inside the list's padding: no text may pass its edges, where it
        // would be cut through whatever stands there.
        const qreal start = list->padding().left();
        const qreal end = rows->width() - list->padding().right();
        // Reads what was really painted at this width, hence the settling after the resize.
        for (const testsupport::DrawnText &drawn : testsupport::drawnTexts(*rows)) {
            // Nor pass the room its line was given, where the painter cuts it.
            const QRectF room =
                drawn.clip.isEmpty() ? QRectF(start, 0, end - start, 1) : drawn.clip;
            // The tighter of the two left edges counts, and below the tighter of the two right
            // ones. An empty clip falls back to the card's own span. Half a pixel is allowed for
            // fractional text positions.
            EXPECT_GE(drawn.rect.left(), std::max(start, room.left()) - 0.5)
                << drawn.text.toStdString();
            EXPECT_LE(drawn.rect.right(), std::min(end, room.right()) + 0.5)
                << drawn.text.toStdString();
            shortened = shortened || drawn.text.contains(QChar(0x2026));
        }
    }
    EXPECT_TRUE(shortened) << "the narrowest rows end with an ellipsis";
}

// Arabic matters here as much as French: the category name differs and the line runs from right to
// left.
INSTANTIATE_TEST_SUITE_P(Languages, ProductRowsTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
