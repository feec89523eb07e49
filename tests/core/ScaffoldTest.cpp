/*
 * Shows the page scaffold with its side menu and drawer at chosen widths, and checks where things
 * stand, which entries a role gets and what taps and language switches change. Most tests build
 * one scaffold after a login and read its geometry once pending events have run. The tap tests go
 * further: they register small screens, open the application's root window and reach pages through
 * the global navigator. Session, collapsed sidebar, registered screens and language are shared by
 * the whole process, so the fixtures set them up before a test and clear them after it.
 */
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/Retranslate.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/RouteTable.h"
#include "core/shell/Router.h"
#include "core/shell/SideMenu.h"
#include "core/ui/Icons.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using core::PageScaffold;
using core::SideMenu;

namespace {

// Every test runs in French and in Arabic.
class ScaffoldTest : public testsupport::LanguageTest
{
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        logInAs(QStringLiteral("admin"));
    }

    void TearDown() override
    {
        core::clearScreensForTesting();
        core::clearSession();
        // The collapsed state outlives the scaffold that set it. Left on true, it would make a
        // later test that expects the expanded menu width start with a narrow menu.
        core::sidebarCollapsed().set(false);
        LanguageTest::TearDown();
    }

    static void logInAs(const QString &role)
    {
        core::session().userId = 7;
        core::session().userName = QStringLiteral("karim");
        // Stored as given, with no trimming or lower case, so a test can log in as " Agent " and
        // see that the menu still finds the agent's entries.
        core::session().role = role;
    }

    static std::unique_ptr<PageScaffold> shownScaffold(const QString &routeKey, int width)
    {
        // The session must hold its role by now, since the menu inside is expected to list that
        // role's entries.
        auto scaffold = std::make_unique<PageScaffold>(routeKey);
        scaffold->resize(width, 700);
        scaffold->show();
        // Runs the waiting show and layout events, so that geometry read by the caller is that of
        // the asked width. Animations go on after this; checks on something that slides use QTRY
        // instead.
        QCoreApplication::processEvents();
        return scaffold;
    }

    static bool arabic() { return core::isArabic(); }
};

// Searches the whole tree under the parent. The side menu and the drawer hold tiles of the same
// names, so callers pass the one menu they mean rather than the scaffold. EXPECT is used because
// gtest's ASSERT macros only compile in functions that return void.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(ScaffoldWidthsTest, NarrowBelow600AndWideFrom992)
{
    // Both bounds belong to the larger class: 600 is no longer narrow and 992 is already wide. The
    // fractions show that a width is compared as it is, since 599.9 rounded to 600 would not be
    // narrow. A null widget counts as not narrow.
    EXPECT_TRUE(core::isNarrowWidth(599.9));
    EXPECT_FALSE(core::isNarrowWidth(600));
    EXPECT_FALSE(core::isWideWidth(991.9));
    EXPECT_TRUE(core::isWideWidth(992));
    EXPECT_FALSE(core::isNarrow(nullptr));
}

TEST_P(ScaffoldTest, PlacesTheMenuBesideThePageFrom992AndInADrawerBelow)
{
    struct Case
    {
        int width;
        bool wide;
        bool narrow;
    };
    // The widths stand on both sides of each bound. From 600 to 991 a page is neither wide nor
    // narrow: it has the drawer button, yet its screen is not told to use the narrow form.
    const Case cases[] = {{1280, true, false},
                          {992, true, false},
                          {991, false, false},
                          {600, false, false},
                          {599, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        auto scaffold = shownScaffold(QStringLiteral("produits"), c.width);
        auto *body = new QWidget;
        scaffold->setBody(body);
        EXPECT_EQ(scaffold->isWide(), c.wide);
        EXPECT_EQ(scaffold->sideMenu()->isVisible(), c.wide);
        EXPECT_EQ(child<QToolButton>(scaffold.get(), "drawerButton")->isVisible(), !c.wide);
        // Asked of the body, the way a screen inside the scaffold would ask.
        EXPECT_EQ(core::isNarrow(body), c.narrow);
        if (c.wide) {
            // The menu stands at the start side: the left in French, the right in Arabic.
            const QRect menu = scaffold->sideMenu()->geometry();
            // QRect::right() is the last pixel inside, left + width - 1, so a menu flush with the
            // right edge of a 1280 wide scaffold ends at 1279.
            EXPECT_EQ(arabic() ? menu.right() : menu.left(), arabic() ? scaffold->width() - 1 : 0);
            EXPECT_EQ(menu.width(), core::kSidebarExpandedWidth);
        }
    }
}

TEST_P(ScaffoldTest, TellsScreensWhenTheWindowCrosses600)
{
    auto scaffold = shownScaffold(QStringLiteral("clients"), 800);
    QList<bool> heard;
    // Connected once the scaffold is shown, so the list holds what the two resizes below cause:
    // true on the way from 800 to 599, false on the way back to 700. A signal sent twice for one
    // crossing would make the list longer and fail.
    QObject::connect(scaffold.get(), &PageScaffold::narrowChanged,
                     [&heard](bool narrow) { heard.append(narrow); });
    scaffold->resize(599, 700);
    scaffold->resize(700, 700);
    EXPECT_EQ(heard, (QList<bool>{true, false}));
}

TEST_P(ScaffoldTest, ListsTheEntriesOfTheRoleInMenuOrder)
{
    struct Case
    {
        const char *role;
        QStringList keys;
    };
    // " Agent " shows that spaces and capitals in a stored role do not matter. The roles "livreur"
    // and "gerant" get the home entry alone.
    const Case cases[] = {
        {"admin",
         {QStringLiteral("home"), QStringLiteral("produits"), QStringLiteral("clients"),
          QStringLiteral("rank"), QStringLiteral("fournisseurs"), QStringLiteral("bon_commande"),
          QStringLiteral("bon_achat"), QStringLiteral("historique_achat"),
          QStringLiteral("bon_vente"), QStringLiteral("historique_vente"),
          QStringLiteral("balance"), QStringLiteral("users")}},
        {" Agent ",
         {QStringLiteral("home"), QStringLiteral("clients"), QStringLiteral("bon_vente"),
          QStringLiteral("historique_vente")}},
        {"livreur", {QStringLiteral("home")}},
        {"gerant", {QStringLiteral("home")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        logInAs(QString::fromLatin1(c.role));
        auto scaffold = shownScaffold(QStringLiteral("clients"), 1280);
        QStringList keys;
        QStringList selected;
        for (const core::MenuTile *tile : scaffold->sideMenu()->entryTiles()) {
            // A tile's name is "menuTile_" and its route key, so "menuTile_bon_vente" gives
            // "bon_vente", and the expected label is then the translation of "menu_bon_vente".
            const QString key = tile->objectName().mid(QStringLiteral("menuTile_").size());
            keys.append(key);
            EXPECT_EQ(tile->text(), core::tr(QStringLiteral("menu_") + key));
            if (tile->isSelected()) {
                selected.append(key);
            }
        }
        EXPECT_EQ(keys, c.keys);
        // The page is "clients" for all the roles. A role whose menu lacks that entry, such as
        // "livreur", must have nothing selected rather than some other tile.
        EXPECT_EQ(selected, keys.contains(QStringLiteral("clients"))
                                ? QStringList{QStringLiteral("clients")}
                                : QStringList{});
        auto *logout = child<core::MenuTile>(scaffold->sideMenu(), "logoutTile");
        EXPECT_EQ(logout->text(), core::tr("menu_logout"));
        EXPECT_EQ(logout->colour(), QColor(0xFF, 0x6B, 0x6B));
        EXPECT_EQ(child<core::MenuTile>(scaffold->sideMenu(), "languageTile")->text(),
                  core::tr("autre_langue"));
        // The key comes from currentRole() and not from c.role, which for " Agent " would give
        // "role_ Agent ". Reading the text as a property spares the test from knowing the chip's
        // class.
        EXPECT_EQ(child<QWidget>(scaffold->sideMenu(), "menuRoleChip")->property("text"),
                  core::tr(QStringLiteral("role_") + core::currentRole()));
    }
}

TEST_P(ScaffoldTest, CollapsedSidebarSurvivesANarrowWindowWhoseDrawerStaysExpanded)
{
    auto scaffold = shownScaffold(QStringLiteral("produits"), 1280);
    SideMenu *side = scaffold->sideMenu();
    auto *collapse = child<QToolButton>(side, "collapseButton");
    EXPECT_EQ(collapse->toolTip(), core::tr("menu_reduire"));
    QTest::mouseClick(collapse, Qt::LeftButton);
    EXPECT_TRUE(core::sidebarCollapsed().value());

    scaffold->resize(800, 700); // narrow before the animation ends
    scaffold->openDrawer();
    ASSERT_TRUE(scaffold->isDrawerOpen());
    // The drawer has a SideMenu of its own, apart from the one in side, which is why it can stay
    // expanded while the sidebar is collapsed.
    SideMenu *drawer = scaffold->drawerMenu();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->width(), core::kDrawerWidth);
    EXPECT_FALSE(drawer->isCompact());
    // Uses findChild directly because the button must be absent here, and child() would report
    // that as a failure.
    EXPECT_EQ(drawer->findChild<QToolButton *>(QStringLiteral("collapseButton")), nullptr);

    scaffold->resize(1280, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scaffold->isDrawerOpen());
    // Compared at once, with no waiting: the collapse that the narrow window interrupted must not
    // leave the menu at a width halfway through its animation.
    EXPECT_EQ(side->width(), core::kSidebarCollapsedWidth);
    EXPECT_TRUE(side->isCompact());
    EXPECT_EQ(collapse->toolTip(), core::tr("menu_agrandir"));
    for (const core::MenuTile *tile : side->entryTiles()) {
        EXPECT_TRUE(tile->isCompact());
        EXPECT_EQ(tile->toolTip(), tile->text());
    }
}

TEST_P(ScaffoldTest, TheDrawerSlidesInFromTheStartSideAndTheScrimClosesIt)
{
    auto scaffold = shownScaffold(QStringLiteral("produits"), 700);
    EXPECT_FALSE(scaffold->isDrawerOpen());
    QTest::mouseClick(child<QToolButton>(scaffold.get(), "drawerButton"), Qt::LeftButton);
    ASSERT_TRUE(scaffold->isDrawerOpen());
    SideMenu *drawer = scaffold->drawerMenu();
    const int start = arabic() ? scaffold->width() - core::kDrawerWidth : 0;
    // The drawer counts as open as soon as it starts to slide, so its final place has to be waited
    // for. Closing works the same way below: isDrawerOpen() is false at once and the overlay hides
    // later.
    QTRY_COMPARE(drawer->geometry().x(), start);

    auto *overlay = child<QWidget>(scaffold.get(), "drawerOverlay");
    // A point 20 pixels from the end side, clear of the drawer: x is 680 in French and 20 in
    // Arabic on this 700 wide page.
    const QPoint scrim(arabic() ? 20 : scaffold->width() - 20, 300);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, scrim);
    EXPECT_FALSE(scaffold->isDrawerOpen());
    QTRY_VERIFY(!overlay->isVisible());
}

// Screens of the navigator's routes for the tap tests: a scaffold with a field to type into.
QWidget *screenWithField(const QString &routeKey)
{
    auto *screen = new PageScaffold(routeKey);
    auto *field = new QLineEdit;
    // The tests find the field by this name. What was typed in it tells a kept screen from a
    // rebuilt one, whose field would be empty.
    field->setObjectName(QStringLiteral("typed"));
    screen->setBody(field);
    return screen;
}

// Runs taps inside a real AppRoot, 500 wide, so the menu is in the drawer. The screens are
// registered before a test navigates to them.
class MenuTapTest : public ScaffoldTest
{
protected:
    void SetUp() override
    {
        ScaffoldTest::SetUp();
        // The sale's detail and the sales history share one key, which is what makes the detail
        // screen highlight the entry of its list.
        for (auto [page, key] : {std::pair{core::RoutePage::Clients, "clients"},
                                 std::pair{core::RoutePage::SaleDetail, "historique_vente"},
                                 std::pair{core::RoutePage::SalesHistory, "historique_vente"}}) {
            // The factory runs after this loop has ended, so it keeps its own copy of the key.
            core::registerScreen(page, [key = QString::fromLatin1(key)](const auto &) {
                return screenWithField(key);
            });
        }
        m_root = std::make_unique<core::AppRoot>();
        m_root->resize(500, 800);
        m_root->show();
    }

    void TearDown() override
    {
        // The window goes first, while the screens, session and language that its pages were built
        // on are still in place.
        m_root.reset();
        ScaffoldTest::TearDown();
    }

    static PageScaffold *currentPage()
    {
        // Null when the page shown is not a PageScaffold.
        return qobject_cast<PageScaffold *>(core::navigator().currentPage());
    }

    static core::MenuTile *drawerTile(PageScaffold *page, const char *name)
    {
        // Opens the drawer before asking for its menu, so a test can call this again after a tap
        // has closed it.
        page->openDrawer();
        return child<core::MenuTile>(page->drawerMenu(), name);
    }

    std::unique_ptr<core::AppRoot> m_root;
};

TEST_P(MenuTapTest, ATapOnTheShownEntryOnlyClosesTheDrawerAndClearsMessages)
{
    core::navigateTo(QStringLiteral("/clients"));
    // A QPointer turns null if the page is destroyed, so a new page that happened to get the same
    // address could not pass for the old one.
    QPointer<PageScaffold> page = currentPage();
    ASSERT_TRUE(page);
    child<QLineEdit>(page, "typed")->setText(QStringLiteral("Benali"));
    QPointer<QLabel> message = new QLabel(m_root->messageHost());
    message->setObjectName(QStringLiteral("messageBar"));
    message->show();

    QTest::mouseClick(drawerTile(page, "menuTile_clients"), Qt::LeftButton);
    EXPECT_FALSE(page->isDrawerOpen());
    EXPECT_EQ(currentPage(), page.data());
    EXPECT_EQ(child<QLineEdit>(page, "typed")->text(), QStringLiteral("Benali"));
    // Clearing may delete the message or just hide it; both are accepted.
    EXPECT_TRUE(!message || !message->isVisible());

    QTest::mouseClick(drawerTile(page, "menuTile_home"), Qt::LeftButton);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/home"));
    EXPECT_NE(currentPage(), page.data());
}

TEST_P(MenuTapTest, ADetailScreenHighlightsItsListWhoseEntryOpensTheList)
{
    // The 12 is the route's argument, which the factory registered above ignores.
    core::navigateTo(QStringLiteral("/historique_vente_detail"), 12);
    PageScaffold *detail = currentPage();
    ASSERT_NE(detail, nullptr);
    core::MenuTile *history = drawerTile(detail, "menuTile_historique_vente");
    EXPECT_TRUE(history->isSelected());
    // The entry is selected here although its own route is not the one shown, so the tap must
    // navigate. Selection alone must not be taken for "already there", where a tap just closes the
    // drawer.
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/historique_vente"));
}

TEST_P(MenuTapTest, TheLanguageRowClosesTheDrawerAndSwitchesLanguageKeepingTheScreen)
{
    const bool wasArabic = arabic();
    core::navigateTo(QStringLiteral("/clients"));
    QPointer<PageScaffold> page = currentPage();
    child<QLineEdit>(page, "typed")->setText(QStringLiteral("123"));

    QTest::mouseClick(drawerTile(page, "languageTile"), Qt::LeftButton);
    EXPECT_NE(arabic(), wasArabic);
    EXPECT_FALSE(page->isDrawerOpen());
    EXPECT_EQ(currentPage(), page.data());
    EXPECT_EQ(child<QLineEdit>(page, "typed")->text(), QStringLiteral("123"));
    EXPECT_EQ(page->layoutDirection(), arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    // At this width the side menu is hidden behind the drawer form, yet its texts must follow the
    // switch too.
    EXPECT_EQ(child<core::MenuTile>(page->sideMenu(), "menuTile_clients")->text(),
              core::tr("menu_clients"));
}

TEST(MenuIconTest, EveryMenuEntryHasItsOwnOutlinedIcon)
{
    const QFont font(core::iconFontFamily());
    EXPECT_TRUE(font.family().contains(QStringLiteral("Outlined"))) << font.family().toStdString();
    QFont sized = font;
    sized.setPixelSize(24);
    std::vector<std::pair<QString, QImage>> drawn;
    for (const core::MenuEntry &entry : core::kMenuEntries) {
        const QString name = QString::fromLatin1(entry.icon);
        SCOPED_TRACE(name.toStdString());
        // A name the font knows is one ligature, one icon wide; an unknown one draws its letters.
        EXPECT_LE(QFontMetrics(sized).horizontalAdvance(name), 24);
        const QImage image = core::materialPixmap(name, Qt::black, 24).toImage();
        // Comparing with the images drawn so far covers each pair once.
        for (const auto &[other, otherImage] : drawn) {
            EXPECT_NE(image, otherImage) << "drawn like " << other.toStdString();
        }
        drawn.emplace_back(name, image);
    }
}

TEST_P(ScaffoldTest, TheFloatingButtonTakesTheWidthOfItsTextAfterALanguageSwitch)
{
    const auto scaffold = shownScaffold(QStringLiteral("produits"), 1280);
    auto *add = new QPushButton;
    core::bindText(add, "prod_ajouter");
    scaffold->setFloatingButton(add);
    QCoreApplication::processEvents();
    const QString before = add->text();

    core::toggleLanguage();
    QCoreApplication::processEvents();
    // Without a change of text the width checks below would prove nothing.
    ASSERT_NE(add->text(), before);
    EXPECT_GE(add->width(), add->sizeHint().width());
    // A button may be wider than its text needs, but not beyond 56: a hint of 40 allows 40 to 56,
    // while a hint of 130 allows exactly 130.
    EXPECT_LE(add->width(), std::max(add->sizeHint().width(), 56));
    // Still in the bottom corner at the end side of the page.
    const QWidget *page = add->parentWidget();
    const QRect shown = add->geometry();
    // QRect::bottom() is the last row inside, hence the - 1: on a page 700 high, a button ending
    // at row 683 leaves 700 - 683 - 1 = 16.
    EXPECT_EQ(page->height() - shown.bottom() - 1, 16);
    EXPECT_EQ(arabic() ? shown.left() : page->width() - shown.right() - 1, 16);
    core::toggleLanguage();
}

// The program's window at the size it opens with: the inside of the 1280 x 720 window that the
// host asks for, under wine's frame and under Windows 10's.
class MenuAtOpeningSizeTest : public testsupport::ThemedScreenTest
{
protected:
    void TearDown() override
    {
        core::clearSession();
        ThemedScreenTest::TearDown();
    }
};

TEST_P(MenuAtOpeningSizeTest, EveryEntryOfTheAdministratorsMenuStandsWholeWithoutScrolling)
{
    core::session() = {7, QStringLiteral("karim"), QStringLiteral("admin")};
    for (const QSize size : {QSize(1272, 693), QSize(1264, 681)}) {
        SCOPED_TRACE(size.height());
        PageScaffold scaffold(QStringLiteral("home"));
        scaffold.resize(size);
        scaffold.show();
        QCoreApplication::processEvents();
        SideMenu *menu = scaffold.sideMenu();
        auto *entries = child<QScrollArea>(menu, "menuEntries");
        // A maximum of 0 means that the entries fit in the viewport and there is nothing to
        // scroll.
        EXPECT_EQ(entries->verticalScrollBar()->maximum(), 0);
        QList<QWidget *> tiles;
        for (core::MenuTile *tile : menu->entryTiles()) {
            tiles.append(tile);
        }
        tiles << child<QWidget>(menu, "languageTile") << child<QWidget>(menu, "logoutTile");
        // The administrator's 12 entries, then the language and logout rows.
        ASSERT_EQ(tiles.size(), 14);
        // Brought into the menu's coordinates, like the place of each tile below, so that the two
        // rectangles can be compared.
        const QRect shownPart =
            QRect(entries->viewport()->mapTo(menu, QPoint()), entries->viewport()->size());
        for (QWidget *tile : tiles) {
            SCOPED_TRACE(tile->objectName().toStdString());
            const QRect place(tile->mapTo(menu, QPoint()), tile->size());
            EXPECT_TRUE(menu->rect().contains(place)) << place.bottom();
            // A tile in the scroll area can lie inside the menu's rectangle and still be cut off
            // by the viewport, so it has to pass this second check.
            if (tile->parentWidget() == entries->widget()) {
                EXPECT_TRUE(shownPart.contains(place))
                    << place.bottom() << " below " << shownPart.bottom();
            }
        }
    }
}

// MenuTapTest derives from ScaffoldTest but is a suite of its own to gtest, so each suite needs
// its own line here for its TEST_P tests to run.
INSTANTIATE_TEST_SUITE_P(Languages, ScaffoldTest, testsupport::bothLanguages(),
                         testsupport::languageName);
INSTANTIATE_TEST_SUITE_P(Languages, MenuTapTest, testsupport::bothLanguages(),
                         testsupport::languageName);
INSTANTIATE_TEST_SUITE_P(Languages, MenuAtOpeningSizeTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
