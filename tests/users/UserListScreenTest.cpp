/*
 * Drives the account list and the account form as a user would, once per language, and checks the
 * widgets, the stored rows and the session afterwards. Accounts go in through the fixture first,
 * then the list reads them or a form opens on one of them. Saving hops between the database thread
 * and the worker pool, so a check on its result comes after the matching waits. The password
 * hasher is a replaceable static on the form, shared by the tests, and is put back after each one.
 */
#include "users/UserListScreen.h"
#include "UsersFixture.h"
#include "core/i18n/Language.h"
#include "core/shell/SideMenu.h"
#include "core/ui/CardList.h"
#include "users/UserFormDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using users::UserAccount;
using users::UserFormDialog;
using users::UserListScreen;

namespace {

// Holds the one screen of a test and the steps the tests share. List tests go through openScreen()
// and read its state; form tests build the dialog alone with openForm() and drive it with save().
class UserListScreenTest : public UsersFixture
{
protected:
    // Lets background work end before anything it may use goes away. Workers come first because a
    // finished hash can still queue a database write, which the second wait then covers. The
    // screen goes before the base fixture is torn down.
    void TearDown() override
    {
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
        m_screen.reset();
        UserFormDialog::setHasherForTesting(nullptr);
        UsersFixture::TearDown();
    }

    // Accounts a test expects to see must be added before this call, since the rows are read here
    // and the wait returns once they are in. The fixture keeps ownership: the pointer dies at
    // teardown or at the next call.
    UserListScreen *openScreen()
    {
        m_screen = std::make_unique<UserListScreen>();
        m_screen->resize(1100, 700);
        m_screen->show();
        testsupport::waitForDatabase();
        return m_screen.get();
    }

    // Finds the index in the rows now shown, which is the one userCard() takes. Look it up again
    // after a search, a deletion or a reload, as rows move.
    int rowOf(const QString &username) const
    {
        const auto &shown = m_screen->state().shown;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].username == username) {
                return static_cast<int>(i);
            }
        }
        // ADD_FAILURE marks the test failed and goes on; gtest's ASSERT macros can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no row " << username.toStdString();
        return 0;
    }

    // Keeps the order on screen, so comparing with a list checks the order as well as the content.
    QStringList shownNames() const
    {
        QStringList names;
        for (const UserAccount &account : m_screen->state().shown) {
            names << account.username;
        }
        return names;
    }

    // A form on account (none: a new one) shown without waiting, as the screen opens it.
    std::unique_ptr<UserFormDialog> openForm(const std::optional<UserAccount> &account)
    {
        auto dialog = std::make_unique<UserFormDialog>(account);
        dialog->show();
        testsupport::settle();
        return dialog;
    }

    // The save's three steps: the name asked on the database thread, the password hashed on the
    // worker pool, the account written on the database thread.
    static void save(UserFormDialog &dialog)
    {
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        waitForTheSave();
    }
    // Each wait lets one step finish and hand over to the next, so the order matters: with a
    // single database wait, the write that follows the hash could still be to come. A save refused
    // early simply leaves the later waits nothing to do.
    static void waitForTheSave()
    {
        testsupport::waitForDatabase();
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
    }

    std::unique_ptr<UserListScreen> m_screen;
};

TEST_P(UserListScreenTest, ShowsEachAccountWithItsBadgeRoleChipAndActions)
{
    const qint64 sara = shop().addUser({.username = u"sara"_s, .role = u"agent"_s});
    shop().addUser({.username = u"yacine"_s, .role = u"livreur"_s});
    shop().addUser({.username = u"amine"_s, .role = u"fournisseur"_s});
    shop().addUser({.username = u"vieux"_s, .role = u"caissier"_s});
    UserListScreen *screen = openScreen();
    EXPECT_EQ(screen->title(), core::tr("menu_users"));
    // Four accounts added here plus the administrator the fixture already has.
    EXPECT_EQ(screen->list()->itemCount(), 5);

    struct Case
    {
        QString username;
        QString chip;
        QColor colour;
        int actions;
    };
    // Rows pair a stored role with its chip, its colour and the number of actions. The last one
    // covers a role with no translation: caissier gives the raw key role_caissier in the muted
    // colour.
    const Case cases[] = {
        {adminName(), core::tr("role_admin"), core::palette::kDanger, 1}, // one's own: no delete
        {u"sara"_s, core::tr("role_agent"), core::palette::kPrimary, 2},
        {u"yacine"_s, core::tr("role_livreur"), core::palette::kSuccess, 2},
        {u"amine"_s, core::tr("role_fournisseur"), core::palette::kAccent, 2},
        {u"vieux"_s, u"role_caissier"_s, core::palette::kMuted, 2}, // no label: the key shows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.username.toStdString());
        const core::RecordCard card = screen->userCard(rowOf(c.username));
        // Fatal on purpose: the lines below index into the list, and an empty one would crash the
        // run instead of failing it.
        ASSERT_EQ(card.subtitle.size(), 1);
        EXPECT_EQ(card.subtitle[0].text, c.chip);
        EXPECT_EQ(card.subtitle[0].colour, c.colour);
        ASSERT_EQ(card.actions.size(), c.actions);
        EXPECT_EQ(card.actions[0].label, core::tr("modifier"));
        if (c.actions == 2) {
            EXPECT_EQ(card.actions[1].label, core::tr("supprimer"));
        }
    }
    const core::RecordCard saraCard = screen->userCard(rowOf(u"sara"_s));
    EXPECT_EQ(saraCard.leading[0].text, QString::number(sara));
    EXPECT_EQ(saraCard.leading[0].colour, core::palette::kPressed);
}

TEST_P(UserListScreenTest, SearchesTheIdTheNameAndTheRoleInBothForms)
{
    const qint64 sara = shop().addUser({.username = u"sara"_s, .role = u"agent"_s});
    shop().addUser({.username = u"yacine"_s, .role = u"livreur"_s});
    shop().addUser({.username = u"nadir"_s, .role = u"livreur"_s});
    UserListScreen *screen = openScreen();
    struct Case
    {
        QString query;
        QStringList names;
    };
    // A role is found by its stored key whatever the case, and by its label in the current
    // language. The id is typed with blanks around it, which must not count. Yacine stays before
    // nadir, so a search keeps the list's order and does not sort by name.
    const Case cases[] = {
        {u"LIVREUR"_s, {u"yacine"_s, u"nadir"_s}},
        {core::tr("role_livreur"), {u"yacine"_s, u"nadir"_s}},
        {u" %1 "_s.arg(sara), {u"sara"_s}},
        {u"personne"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        screen->searchField()->setText(c.query);
        // No wait is needed after typing: the filter has to be applied by the time setText()
        // returns.
        EXPECT_EQ(shownNames(), c.names);
        EXPECT_EQ(screen->list()->itemCount(), c.names.size());
    }
}

TEST_P(UserListScreenTest, DeletesAnotherAccountAfterYesWithoutAReload)
{
    const qint64 sara = shop().addUser({.username = u"sara"_s});
    shop().addUser({.username = u"yacine"_s});
    UserListScreen *screen = openScreen();
    // The answer is set before the tap, because the tap is what asks the question. Action 1 is the
    // delete button, action 0 the edit one.
    core::confirmationSeam().setNext(false);
    screen->userCard(rowOf(u"sara"_s)).actions[1].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->list()->itemCount(), 3) << "no is no";

    core::confirmationSeam().setNext(true);
    screen->userCard(rowOf(u"sara"_s)).actions[1].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(message(), core::tr("users_ok_supprime"));
    EXPECT_EQ(shownNames(), (QStringList{adminName(), u"yacine"_s}));
    // Looks past the list into the table: an empty hash here means the row itself is gone.
    EXPECT_TRUE(hashOf(sara).isEmpty());
}

TEST_P(UserListScreenTest, TheFormRefusesWithTheReasonAndKeepsWhatWasTyped)
{
    shop().addUser({.username = u"sara"_s});
    // No refusal costs a hash: a taken name is told before the password is hashed.
    static std::atomic<int> hashes = 0;
    // Counts calls, then hashes for real. The counter is atomic because hashing runs on a worker
    // thread, and static so that the lambda needs no capture. It is not reset between the two
    // language runs, so the zero expected at the end covers both.
    UserFormDialog::setHasherForTesting([](const QString &password) {
        ++hashes;
        return users::hashPassword(password);
    });
    struct Case
    {
        const char *behaviour;
        bool ownAccount; // else a new account
        QString username;
        QString password;
        QString role;
        const char *key;
    };
    // Each emoji takes two UTF-16 units, so QString::size() says 4 for the pair where the rule
    // counts 2 characters. The long password is 72 + 6 = 78 bytes, and bcrypt would ignore the
    // last six. The invisible characters make names that look like sara but compare as different
    // strings unless they are cleaned first.
    const Case cases[] = {
        {"a password of three characters", false, u"caissier"_s, u"abc"_s, u"agent"_s,
         "users_err_mdp_court"},
        {"a password of two emoji is two characters", false, u"caissier"_s,
         u"\U0001F600\U0001F600"_s, u"agent"_s, "users_err_mdp_court"},
        {"a name taken once trimmed", false, u" sara "_s, u"abcd"_s, u"agent"_s,
         "users_err_existe"},
        {"a name taken once its hidden characters are gone", false, u"sara\u202E"_s, u"abcd"_s,
         u"agent"_s, "users_err_existe"},
        {"a name taken once a zero-width space is gone", false, u"sara\u200B"_s, u"abcd"_s,
         u"agent"_s, "users_err_existe"},
        {"a name taken once a right-to-left mark is gone", false, u"\u200Fsara"_s, u"abcd"_s,
         u"agent"_s, "users_err_existe"},
        {"a name taken once a soft hyphen is gone", false, u"sa\u00ADra"_s, u"abcd"_s, u"agent"_s,
         "users_err_existe"},
        {"a password beyond the 72 bytes bcrypt reads", false, u"caissier"_s,
         QString(72, u'A') + u"XYZ123"_s, u"agent"_s, "users_err_mdp_long"},
        {"one's own administrator role", true, QString(), QString(), u"agent"_s,
         "users_err_propre_role"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto own = UserAccount{1, adminName(), u"admin"_s};
        auto dialog = openForm(c.ownAccount ? std::make_optional(own) : std::nullopt);
        // On one's own account the name and password stay as the form opened them, so the role is
        // the only change that can be refused.
        if (!c.ownAccount) {
            type(dialog.get(), "usernameField", c.username);
            type(dialog.get(), "passwordField", c.password);
        }
        auto *role = dialog->findChild<QComboBox *>(u"roleField"_s);
        role->setCurrentIndex(role->findData(c.role));
        save(*dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->errorKey(), QLatin1String(c.key));
        EXPECT_EQ(core::withoutDirectionMark(dialog->findChild<QLabel *>(u"errorBanner"_s)->text()),
                  core::tr(c.key));
        // The draft keeps the name exactly as typed, blanks and hidden characters included;
        // cleaning it for the comparison must not rewrite the field.
        EXPECT_EQ(dialog->draft().username, c.ownAccount ? adminName() : c.username);
        EXPECT_TRUE(dialog->saveButton()->isEnabled());
    }
    // The administrator and sara: no refused form added a row.
    EXPECT_EQ(db().queryScalar(u"SELECT COUNT(*) FROM users"_s)->toInt(), 2);
    EXPECT_EQ(db().queryScalar(u"SELECT `rank` FROM users WHERE id = 1"_s), u"admin"_s);
    EXPECT_EQ(hashes, 0);
}

TEST_P(UserListScreenTest, AnEditWithoutPasswordKeepsTheHashByteForByte)
{
    const qint64 sara = shop().addUser(
        {.username = u"sara"_s, .password = users::hashPassword(u"ancien"_s), .role = u"agent"_s});
    // Bcrypt salts each hash at random, so even the same password hashed again would give another
    // string. Equality below therefore proves the stored value was left alone.
    const QString before = hashOf(sara);
    auto dialog = openForm(UserAccount{sara, u"sara"_s, u"agent"_s});
    EXPECT_EQ(dialog->saveButton()->text(), core::tr("enregistrer_modifs"));
    EXPECT_TRUE(dialog->findChild<QLineEdit *>(u"passwordField"_s)->text().isEmpty());
    type(dialog.get(), "usernameField", u"sara.b"_s);
    save(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->answer(), u"users_ok_modifie"_s);
    EXPECT_EQ(hashOf(sara), before);
    EXPECT_EQ(core::session().userName, adminName()) << "another account leaves the session";

    // Replacing the dialog destroys the first form. The new one gets the name as it now stands,
    // since the form works from the account it is handed.
    dialog = openForm(UserAccount{sara, u"sara.b"_s, u"agent"_s});
    type(dialog.get(), "passwordField", u"nouveau"_s);
    save(*dialog);
    EXPECT_NE(hashOf(sara), before);
    // The prefix names the bcrypt variant, 2a, and its cost, 10.
    EXPECT_TRUE(hashOf(sara).startsWith(u"$2a$10$"_s));
}

// The form offers three roles and fournisseur is not one of them, so the box falls back to
// livreur. Saving writes the role shown, which means that resetting only the password also moves
// the account from fournisseur to livreur.
TEST_P(UserListScreenTest, AnUnknownStoredRoleOpensAsLivreurAndAPasswordResetKeepsItThere)
{
    const qint64 amine = shop().addUser({.username = u"amine"_s, .role = u"fournisseur"_s});
    auto dialog = openForm(UserAccount{amine, u"amine"_s, u"fournisseur"_s});
    auto *role = dialog->findChild<QComboBox *>(u"roleField"_s);
    EXPECT_EQ(role->currentData().toString(), u"livreur"_s) << "never more than it has";
    EXPECT_EQ(role->currentText(), core::tr("role_livreur"));
    EXPECT_EQ(role->count(), 3);
    type(dialog.get(), "passwordField", u"remise"_s);
    save(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(db().queryScalar(u"SELECT `rank` FROM users WHERE id = :id"_s, {{u"id"_s, amine}}),
              u"livreur"_s);
}

TEST_P(UserListScreenTest, AFailedHashStoresNothing)
{
    const qint64 sara = shop().addUser({.username = u"sara"_s});
    const QString before = hashOf(sara);
    // libxcrypt's answer when it cannot hash.
    UserFormDialog::setHasherForTesting([](const QString &) { return u"*0"_s; });

    // Both ways of writing are tried: a new account must leave no row, and an edit must leave the
    // old hash in place.
    auto dialog = openForm(std::nullopt);
    type(dialog.get(), "usernameField", u"caissier"_s);
    type(dialog.get(), "passwordField", u"caisse1"_s);
    save(*dialog);
    EXPECT_EQ(dialog->errorKey(), u"users_err_db"_s);
    EXPECT_EQ(db().queryScalar(u"SELECT COUNT(*) FROM users WHERE username = 'caissier'"_s),
              u"0"_s);

    dialog = openForm(UserAccount{sara, u"sara"_s, u"agent"_s});
    type(dialog.get(), "passwordField", u"nouveau"_s);
    save(*dialog);
    EXPECT_EQ(dialog->errorKey(), u"users_err_db"_s);
    EXPECT_EQ(hashOf(sara), before);
}

TEST_P(UserListScreenTest, TheFormCannotBeClosedWhileItHashes)
{
    auto dialog = openForm(std::nullopt);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"formTitle"_s)->text(), core::tr("users_ajouter"));
    type(dialog.get(), "usernameField", u"caissier"_s);
    type(dialog.get(), "passwordField", u"caisse1"_s);
    // Clicks without save(), whose waits would let the save finish before the checks on the busy
    // form.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isSaving());
    EXPECT_TRUE(dialog->saveButton()->text().isEmpty()) << "the ring turns in its place";
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    // Escape reaches a QDialog through reject() and close() through the close event, so both ways
    // out are tried.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    waitForTheSave();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->answer(), u"users_ok_ajoute"_s);
    EXPECT_EQ(db().queryScalar(u"SELECT `rank` FROM users WHERE username = 'caissier'"_s),
              u"admin"_s)
        << "a new account is offered as an administrator first";
}

TEST_P(UserListScreenTest, RenamingOneselfUpdatesTheSideMenuAtOnce)
{
    UserListScreen *screen = openScreen();
    auto *name = screen->sideMenu()->findChild<QWidget *>(u"menuUserName"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toolTip(), adminName());

    bool answered = false;
    // The tap further down opens the form modally and does not return until it closes, so the
    // typing has to be queued beforehand and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<UserFormDialog *>(QApplication::activeModalWidget());
        // A fatal assertion in a lambda leaves only the lambda; the answered flag lets the test
        // body know that the form was really filled in.
        ASSERT_NE(dialog, nullptr);
        answered = true;
        type(dialog, "usernameField", u" patron "_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    screen->userCard(rowOf(adminName())).actions[0].onTap();
    testsupport::waitForDatabase();

    ASSERT_TRUE(answered);
    EXPECT_EQ(message(), core::tr("users_ok_modifie"));
    EXPECT_EQ(core::session().userName, u"patron"_s);
    // The same widget found before the rename is read again, so the menu was updated in place. The
    // blanks typed around patron are gone in the session and here.
    EXPECT_EQ(name->toolTip(), u"patron"_s);
    EXPECT_EQ(screen->sideMenu()->findChild<QLabel *>(u"menuRoleChip"_s)->text(),
              core::tr("role_admin"));
    // value(0) gives an empty string on an empty list, which fails the comparison without an
    // out-of-range access.
    EXPECT_EQ(shownNames().value(0), u"patron"_s) << "the list is read again";
}

// Parameterised tests run only through an instantiation like this one; the last argument builds
// the language part of each test's name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, UserListScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
