/*
 * Runs the login screen inside the main window, from typed text to the home page and back out by
 * logout, once in each of two languages. A submit first checks the fields, then queues one
 * database job; a refusal is shown only some time after that job ends, while a match fills the
 * session and opens "/home". Session, clock, sale tabs and database path are global to the
 * process, so the fixture resets the first three and a test that sets a path puts it back.
 */
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/Router.h"
#include "core/shell/SideMenu.h"
#include "core/text/Format.h"
#include "support/Fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The point of sale derives its tabs from the draft; a stand-in is enough to fill the registry.
struct StandInDraft final : core::SaleDraft
{
    explicit StandInDraft(int n) : number(n) {}
    int number = 0;
};

// "motdepasse1" and " a b " hashed with bcrypt (cost 5).
const QString kHash =
    QStringLiteral("$2a$05$dE08qTJhCIe4YEzqWyuMs.raJ21n8llzzZSLQ8FIaqP7nFROraQtq");

// The number of this process's open files that are the database file itself.
int openHandlesOn(const QString &path)
{
    // The links below name real paths, so the path must be resolved first; the result is empty
    // when the file does not exist, so call this only once it does.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList names = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // An exact match leaves out side files such as a journal, whose paths only begin alike.
        if (QFile::symLinkTarget(fds.filePath(name)) == target) {
            ++count;
        }
    }
    return count;
}

class LoginTest : public testsupport::LanguageTest
{
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        core::clearSession();
        // A fixed day makes what depends on the clock predictable: the footer test expects the
        // year 2031.
        core::setNowForTesting(QDateTime(QDate(2031, 3, 14), QTime(9, 30), Qt::UTC));
    }

    void TearDown() override
    {
        // The window goes first, while the session and tabs its pages may use are still there;
        // then the jobs it left end before the shared values are reset.
        m_root.reset();
        testsupport::waitForDatabase();
        core::clearSession();
        core::resetSaleTabs();
        core::setNowForTesting(std::nullopt);
        LanguageTest::TearDown();
    }

    // The window as the program opens it: nobody logged in, so the login screen.
    core::LoginScreen *openWindow()
    {
        m_root = std::make_unique<core::AppRoot>();
        m_root->resize(1280, 720);
        m_root->show();
        return screen();
    }

    static core::LoginScreen *screen()
    {
        // Null when another page is open; the logout test relies on it to see that the login
        // screen is back.
        return qobject_cast<core::LoginScreen *>(core::navigator().currentPage());
    }

    static QLineEdit *field(core::LoginScreen *login, const char *name)
    {
        return login->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // Key presses rather than setText() make the fields react as they do to a person; both are
    // cleared first because they keep their text from one case to the next.
    static void type(core::LoginScreen *login, const QString &user, const QString &password)
    {
        field(login, "usernameField")->clear();
        field(login, "passwordField")->clear();
        QTest::keyClicks(field(login, "usernameField"), user);
        QTest::keyClicks(field(login, "passwordField"), password);
    }

    static void submit(core::LoginScreen *login)
    {
        QTest::keyClick(field(login, "passwordField"), Qt::Key_Return);
    }

    static QString errorText(core::LoginScreen *login)
    {
        return login->findChild<QLabel *>(QStringLiteral("errorText"))->text();
    }

    // A null hash makes an account without a password. The id returned is compared with the
    // session's after a login.
    static qint64 addUser(core::SqlRunner &db, const QString &name, const QVariant &hash)
    {
        return db
            .executeSql(QStringLiteral("INSERT INTO users (username, password, `rank`) "
                                       "VALUES (:name, :hash, 'admin')"),
                        {{QStringLiteral("name"), name}, {QStringLiteral("hash"), hash}})
            .lastInsertId;
    }

    std::unique_ptr<core::AppRoot> m_root;
};

TEST_P(LoginTest, EmptyFieldsAreRefusedWithoutOpeningTheDatabase)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("database.db"));
    // The file does not exist yet, so its absence at the end shows that no attempt created the
    // database.
    core::setDatabasePathForTesting(path);
    struct Case
    {
        const char *behaviour;
        QString user;
        QString password;
        bool userOutlined;
        bool passwordOutlined;
    };
    const Case cases[] = {
        {"both empty", QString(), QString(), true, true},
        {"a name of blanks is empty", QStringLiteral("   "), QStringLiteral("x"), true, false},
        {"no password", QStringLiteral("admin1"), QString(), false, true},
    };
    core::LoginScreen *login = openWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(field(login, "usernameField")->property("error").toBool());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        type(login, c.user, c.password);
        submit(login);
        EXPECT_EQ(core::pendingDatabaseJobs(), 0);
        EXPECT_FALSE(login->state().loading);
        EXPECT_EQ(login->state().errorKey, QStringLiteral("login_champs_vides"));
        EXPECT_EQ(errorText(login), core::tr("login_champs_vides"));
        EXPECT_EQ(field(login, "usernameField")->property("error").toBool(), c.userOutlined);
        EXPECT_EQ(field(login, "passwordField")->property("error").toBool(), c.passwordOutlined);
    }
    // Typing removes the outline of the field that was empty.
    QTest::keyClicks(field(login, "passwordField"), QStringLiteral("y"));
    // The last case left only the password outlined, so one letter there must clear it.
    EXPECT_FALSE(field(login, "passwordField")->property("error").toBool());
    EXPECT_FALSE(QFile::exists(path));
    core::setDatabasePathForTesting(QString());
}

TEST_P(LoginTest, UnknownUserAndWrongPasswordGetTheSameMessageOnlyAfterTheWait)
{
    testsupport::TempDatabase db;
    addUser(db.runner(), QStringLiteral("admin1"), kHash);
    addUser(db.runner(), QStringLiteral("sansmotdepasse"), QVariant());
    struct Case
    {
        const char *behaviour;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {"unknown user", QStringLiteral("inconnu"), QStringLiteral("motdepasse1")},
        {"wrong password", QStringLiteral("admin1"), QStringLiteral("motdepasse2")},
        {"a trailing blank is part of the password", QStringLiteral("admin1"),
         QStringLiteral("motdepasse1 ")},
        {"user names are compared with their case", QStringLiteral("Admin1"),
         QStringLiteral("motdepasse1")},
        {"an account without a password never logs in", QStringLiteral("sansmotdepasse"),
         QStringLiteral("x")},
    };
    core::LoginScreen *login = openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        type(login, c.user, c.password);
        submit(login);
        EXPECT_TRUE(login->state().loading);
        EXPECT_FALSE(login->findChild<QPushButton *>(QStringLiteral("loginButton"))->isEnabled());
        submit(login); // ignored while the first login runs
        EXPECT_EQ(core::pendingDatabaseJobs(), 1);

        testsupport::waitForDatabase();
        // The database has answered by now, but the refusal is still held back; only the polling
        // below sees it appear.
        EXPECT_TRUE(login->state().loading);
        EXPECT_TRUE(login->state().errorKey.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(login->state().errorKey, QStringLiteral("login_incorrect"), 5000);
        EXPECT_FALSE(login->state().loading);
        EXPECT_EQ(errorText(login), core::tr("login_incorrect"));
        EXPECT_EQ(field(login, "passwordField")->text(), c.password);
        EXPECT_FALSE(core::isLoggedIn());
        EXPECT_EQ(screen(), login);
    }
}

TEST_P(LoginTest, ATrimmedUserNameLogsInAndOpensHome)
{
    testsupport::TempDatabase db;
    const qint64 id = addUser(db.runner(), QStringLiteral("admin1"), kHash);
    core::LoginScreen *login = openWindow();
    // Blanks around the name are dropped before it is looked up, so " admin1 " finds "admin1" and
    // the session holds the trimmed name. Blanks in a password count, as a case of the test above
    // shows.
    type(login, QStringLiteral(" admin1 "), QStringLiteral("motdepasse1"));
    QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("loginButton")),
                      Qt::LeftButton);
    testsupport::waitForDatabase();
    QTRY_COMPARE_WITH_TIMEOUT(core::navigator().currentRouteName(), QStringLiteral("/home"), 5000);
    EXPECT_EQ(core::session().userId, id);
    EXPECT_EQ(core::session().userName, QStringLiteral("admin1"));
    EXPECT_EQ(core::session().role, QStringLiteral("admin"));
    auto *home = qobject_cast<core::PageScaffold *>(core::navigator().currentPage());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->routeKey(), QStringLiteral("home"));
    EXPECT_EQ(home->sideMenu()->entryTiles().size(), 12);
    // The page reached is said: the login's fields that had the keyboard are gone.
    auto *said = m_root->findChild<QWidget *>(QStringLiteral("spokenStatus"));
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(said)->text(QAccessible::Name), home->title());
}

TEST_P(LoginTest, AnUnreadableDatabaseShowsTheDatabaseErrorWithItsDetail)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("database.db"));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // An SQLite database file begins with a fixed header, which 4096 bytes of "x" do not have, so
    // the file is there but cannot be read as a database.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    core::setDatabasePathForTesting(path);

    core::LoginScreen *login = openWindow();
    type(login, QStringLiteral("admin1"), QStringLiteral("motdepasse1"));
    submit(login);
    testsupport::waitForDatabase();
    // Compared at once, without polling: a database error is not held back as a refused login is.
    EXPECT_EQ(login->state().errorKey, QStringLiteral("erreur_db"));
    EXPECT_FALSE(login->state().errorDetail.isEmpty());
    EXPECT_EQ(errorText(login), core::tr("erreur_db") + login->state().errorDetail);
    EXPECT_FALSE(login->state().loading);
    EXPECT_FALSE(core::isLoggedIn());
    core::setDatabasePathForTesting(QString());
}

TEST_P(LoginTest, TheLanguageButtonKeepsTheTypedTextsAndTheFooterShowsTheYearOfTheClock)
{
    core::LoginScreen *login = openWindow();
    const bool wasArabic = core::isArabic();
    type(login, QStringLiteral("karim"), QStringLiteral("secret"));
    QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("languageButton")),
                      Qt::LeftButton);
    EXPECT_NE(core::isArabic(), wasArabic);
    // The page is the same object, translated in place, which is why the typed texts are still
    // there.
    EXPECT_EQ(screen(), login);
    EXPECT_EQ(field(login, "usernameField")->text(), QStringLiteral("karim"));
    EXPECT_EQ(field(login, "passwordField")->text(), QStringLiteral("secret"));
    EXPECT_EQ(field(login, "passwordField")->placeholderText(), core::tr("login_password_hint"));
    const QString footer = login->findChild<QLabel *>(QStringLiteral("loginFooter"))->text();
    EXPECT_TRUE(footer.contains(QStringLiteral("2031"))) << footer.toStdString();
    // core::tr() now gives the new language, so this also shows that the footer was translated by
    // the click.
    EXPECT_TRUE(footer.endsWith(core::tr("login_copyright")));
}

// The eye that shows the typed password is a button a screen reader reads as one, reached with
// Tab after the password and pressed with Enter, before the login button.
TEST_P(LoginTest, ThePasswordsEyeIsAButtonThatTabReaches)
{
    core::LoginScreen *login = openWindow();
    testsupport::settle();
    QLineEdit *password = field(login, "passwordField");
    QTest::keyClicks(password, QStringLiteral("secret"));
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClick(password, Qt::Key_Tab);
    QWidget *eye = QApplication::focusWidget();
    ASSERT_NE(eye, nullptr);
    // The eye is a child of the password field, so Tab first stops inside the field before it
    // moves on to the login button.
    ASSERT_EQ(eye->parentWidget(), password);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(eye);
    EXPECT_EQ(read->role(), QAccessible::PushButton);
    EXPECT_EQ(read->text(QAccessible::Name), core::tr("login_afficher_mdp"));

    QTest::keyClick(eye, Qt::Key_Return);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    // The same interface object must now read the opposite action, so the name has to change with
    // the state.
    EXPECT_EQ(read->text(QAccessible::Name), core::tr("login_masquer_mdp"));
    QTest::keyClick(eye, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("loginButton"));
}

// In the language of the test, opened in it and reached by the language button from the other.
TEST_P(LoginTest, TheLoginButtonKeepsItsIconBesideItsWordsInItsMiddle)
{
    core::LoginScreen *login = openWindow();
    auto *button = login->findChild<QPushButton *>(QStringLiteral("loginButton"));
    ASSERT_NE(button, nullptr);
    auto *languageButton = login->findChild<QPushButton *>(QStringLiteral("languageButton"));
    for (const int width : {1280, 480, 1280}) {
        SCOPED_TRACE(width);
        // In the third round the button still has its narrow width from 480, so the language goes
        // to the other and back before the window is made wide again. An even number of clicks
        // keeps the test's language.
        if (width == 1280 && button->width() < 400) {
            // Back to the wide window in the other language, then to the test's language.
            QTest::mouseClick(languageButton, Qt::LeftButton);
            QTest::mouseClick(languageButton, Qt::LeftButton);
            ASSERT_EQ(core::isArabic(), QLatin1String(GetParam()) == QLatin1String("ar"));
        }
        m_root->resize(width, 720);
        testsupport::settle();
        // More than 40 pixels must be free, or the contents would look centred however they were
        // aligned.
        ASSERT_GT(button->width(), button->sizeHint().width() + 40);
        // As the window shows it, with what the card around it is painted through.
        const QImage picture =
            m_root->grab(QRect(button->mapTo(m_root.get(), QPoint(0, 0)), button->size()))
                .toImage();
        const testsupport::InkSpan ink = testsupport::lightInkSpan(picture);
        ASSERT_LT(ink.left, ink.right);
        // The middle of the light pixels may lie up to 8 pixels from the button's; for a button
        // 400 wide that is 192 to 208.
        EXPECT_NEAR(ink.middle(), button->width() / 2.0, 8.0)
            << "ink from " << ink.left << " to " << ink.right << " of " << button->width();
        // An icon left at the edge while the words stay in the middle could stretch the ink beyond
        // the button's preferred width.
        EXPECT_LT(ink.right - ink.left, button->sizeHint().width())
            << "no gap between icon and words";
    }
}

TEST_P(LoginTest, LogoutEmptiesTheSessionAndTheOpenSalesAndClosesTheDatabase)
{
    testsupport::TempDatabase db;
    addUser(db.runner(), QStringLiteral("admin1"), kHash);
    const QString language = core::languageNotifier().language();
    core::LoginScreen *login = openWindow();
    type(login, QStringLiteral("admin1"), QStringLiteral("motdepasse1"));
    submit(login);
    testsupport::waitForDatabase();
    QTRY_VERIFY_WITH_TIMEOUT(core::isLoggedIn(), 5000);
    for (int n = 1; n <= 3; ++n) {
        core::openSaleTabs().tabs.push_back(std::make_shared<StandInDraft>(n));
    }
    // Three tabs with the last one current, so that both the emptied list and the index back at 0
    // are changes the logout made.
    core::openSaleTabs().currentIndex = 2;
    ASSERT_EQ(openHandlesOn(db.path()), 2); // the test's own handle and the shared connection

    auto *home = qobject_cast<core::PageScaffold *>(core::navigator().currentPage());
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->sideMenu()->findChild<core::MenuTile *>(QStringLiteral("logoutTile")),
                      Qt::LeftButton);
    // Widgets given to deleteLater() go only when their event is handled; without this the home
    // page could still be found as a child below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(core::isLoggedIn());
    EXPECT_TRUE(core::session().userName.isEmpty());
    EXPECT_TRUE(core::session().role.isEmpty());
    EXPECT_TRUE(core::openSaleTabs().tabs.empty());
    EXPECT_EQ(core::openSaleTabs().currentIndex, 0);
    // Only the test's own handle is left, so the shared connection was closed.
    EXPECT_EQ(openHandlesOn(db.path()), 1);
    EXPECT_EQ(core::navigator().currentRouteName(), QStringLiteral("/"));
    EXPECT_NE(screen(), nullptr);
    EXPECT_EQ(m_root->findChildren<core::PageScaffold *>().size(), 0);
    EXPECT_EQ(m_root->findChildren<core::LoginScreen *>().size(), 1);
    // Unlike the session, the language outlives the logout.
    EXPECT_EQ(core::languageNotifier().language(), language);
}

// Runs each test above once per language; the language is GetParam(), which the icon test compares
// with "ar".
INSTANTIATE_TEST_SUITE_P(Languages, LoginTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
