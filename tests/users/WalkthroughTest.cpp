/*
 * Drives the real application root, router, dialogs and database together, once per language. Each
 * step starts with a click, a key or a navigation; the test then waits for the workers or the
 * database before it reads the outcome, because loading and saving finish later. The forms are
 * modal, so the code that fills or closes one is queued on a zero timer before the action that
 * opens it.
 */
#include "UsersFixture.h"
#include "core/i18n/Language.h"
#include "core/shell/AppRoot.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/Logout.h"
#include "core/shell/Router.h"
#include "core/shell/SideMenu.h"
#include "dashboard/DashboardScreen.h"
#include "dashboard/DashboardScreens.h"
#include "dashboard/StatCardsPanel.h"
#include "users/UserFormDialog.h"
#include "users/UserListScreen.h"
#include "users/UserScreens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// An administrator makes a cashier's account through the users screen, then the cashier logs in
// and meets the home screen of an agent. Pictures of the users screen and its form go to
// VELMORAN_SHOTS_DIR when it is set.
namespace {

class Walkthrough : public UsersFixture
{
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        dashboard::registerScreens();
        users::registerScreens();
    }

    // Pending work is waited for first, so that no late result reaches a destroyed widget. The
    // window goes before the registered screens are cleared, and the base fixture's cleanup comes
    // last.
    void TearDown() override
    {
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
        m_root.reset();
        core::clearScreensForTesting();
        UsersFixture::TearDown();
    }

    // Does nothing without the folder variable. Language fr and step list give users-fr-list.png.
    // The result of save() is ignored, so a picture that cannot be written does not fail the test.
    void snap(QWidget *widget, const char *step)
    {
        const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
        if (folder.isEmpty()) {
            return;
        }
        QTest::qWait(30);
        widget->grab().save(QDir(folder).filePath(
            u"users-%1-%2.png"_s.arg(QString::fromLatin1(GetParam()), QLatin1String(step))));
    }

    std::unique_ptr<core::AppRoot> m_root;
};

TEST_P(Walkthrough, AnAdministratorMakesACashierWhoThenLogsIn)
{
    shop().addUser({.username = u"yacine"_s, .role = u"livreur"_s});
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(1280, 720);
    m_root->show();
    core::navigateTo(u"/users"_s);
    auto *screen = qobject_cast<users::UserListScreen *>(core::navigator().currentPage());
    ASSERT_NE(screen, nullptr);
    testsupport::waitForDatabase();
    snap(m_root.get(), "list");

    // An ASSERT inside the lambda leaves only the lambda, not the test. This flag tells the test
    // body that the dialog was really found.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<users::UserFormDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answered = true;
        type(dialog, "usernameField", u"caissier"_s);
        type(dialog, "passwordField", u"caisse1"_s);
        auto *role = dialog->findChild<QComboBox *>(u"roleField"_s);
        // The role is picked by its stored value, not by its label, so the line works in both
        // languages.
        role->setCurrentIndex(role->findData(u"agent"_s));
        snap(dialog, "form-new");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        snap(dialog, "form-saving");
    });
    QTest::mouseClick(screen->floatingButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    ASSERT_TRUE(answered);
    EXPECT_EQ(message(), core::tr("users_ok_ajoute"));
    const auto stored =
        db().queryFirstRow(u"SELECT `rank`, password FROM users WHERE username = 'caissier'"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(u"rank"_s), u"agent"_s);
    // Checks that the form saved a bcrypt hash and not the typed password, which the login further
    // down then has to accept.
    EXPECT_TRUE(QRegularExpression(u"^\\$2a\\$10\\$.{53}$"_s)
                    .match(stored->text(u"password"_s))
                    .hasMatch());
    snap(m_root.get(), "list-added");

    // Opens the edit form for its picture only: reject() closes it without saving.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<users::UserFormDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        snap(dialog, "form-edit");
        dialog->reject();
    });
    screen->userCard(1).actions[0].onTap();

    core::logout();
    testsupport::settle();
    auto *login = qobject_cast<core::LoginScreen *>(core::navigator().currentPage());
    ASSERT_NE(login, nullptr);
    type(login, "usernameField", u"caissier"_s);
    type(login, "passwordField", u"caisse1"_s);
    QTest::keyClick(login->findChild<QLineEdit *>(u"passwordField"_s), Qt::Key_Return);
    testsupport::waitForDatabase();
    // The password check ends after the key press has returned, so the route is polled for up to
    // five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(core::navigator().currentRouteName(), u"/home"_s, 5000);

    auto *home = qobject_cast<dashboard::DashboardScreen *>(core::navigator().currentPage());
    ASSERT_NE(home, nullptr);
    testsupport::waitForDatabase();
    QStringList entries;
    for (const core::MenuTile *tile : home->sideMenu()->entryTiles()) {
        entries << tile->objectName();
    }
    // The whole list is compared, order included, so an extra entry such as the users screen would
    // fail the test for an agent.
    EXPECT_EQ(entries, (QStringList{u"menuTile_home"_s, u"menuTile_clients"_s,
                                    u"menuTile_bon_vente"_s, u"menuTile_historique_vente"_s}));
    QStringList cards;
    // Direct children only: a widget inside a card whose name starts the same way would otherwise
    // be counted as a card.
    for (const QWidget *card : home->statCards()->findChildren<QWidget *>(
             QRegularExpression(u"^statCard_"_s), Qt::FindDirectChildrenOnly)) {
        cards << card->objectName();
    }
    EXPECT_EQ(cards, (QStringList{u"statCard_stat_clients"_s, u"statCard_stat_ventes_jour"_s}));
    ASSERT_NE(home->newSaleButton(), nullptr);
    EXPECT_TRUE(home->newSaleButton()->isVisible());
    snap(m_root.get(), "cashier-home");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Walkthrough, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
