/*
 * Checks the rules for user accounts: form validation, password hashing, saving, editing,
 * deleting, listing and searching. Most tests walk a table of named cases through one function and
 * compare the result key or value it returns. The validation, role, hash, session and search tests
 * need no database; the UserStoreTest ones run on a shop where account 1 is the logged-in
 * administrator. Where a table works on stored accounts, its rows run in order on the same data,
 * so a later row can depend on what an earlier one saved or deleted.
 */
#include "users/UserStore.h"
#include "core/db/Worker.h"
#include "core/session/Password.h"
#include "core/session/Session.h"
#include "support/Fixtures.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using users::UserAccount;
using users::UserDraft;

namespace {

// One hash made once: bcrypt at cost 10 takes a tenth of a second.
const QString &hashOfSecret()
{
    // Made on the first call and then shared by the tests. Each hash gets its own salt, so
    // comparing a stored hash with the expected one as text works only when both come from this
    // same string.
    static const QString hash = users::hashPassword(u"secret"_s);
    return hash;
}

// Accounts beside the blank seed's administrator (id 1), who is logged in (admin()).
class UserStoreTest : public testsupport::StoreTest
{
protected:
    // "id:username:role:password" of one account, "" when it is gone.
    QString stored(qint64 id)
    {
        // The column name stays in backticks because RANK is a reserved word in some SQL dialects,
        // MySQL 8 among them.
        const auto row = admin().queryFirstRow(
            u"SELECT id, username, `rank`, password FROM users WHERE id = :id"_s, {{u"id"_s, id}});
        // All four values go into a single arg() call, which substitutes in one pass: a "%1"
        // inside a username or a hash would stay as it is.
        return row ? u"%1:%2:%3:%4"_s.arg(row->text(u"id"_s), row->text(u"username"_s),
                                          row->text(u"rank"_s), row->text(u"password"_s))
                   : QString();
    }

    // COUNT(*) gives a row even on an empty table, so the result is dereferenced without a check.
    qint64 count() { return admin().queryScalar(u"SELECT COUNT(*) FROM users"_s)->toLongLong(); }
};

// validateUserForm() gives the key of the first rule that fails, so the order of its checks shows
// in the result. A new account has its password checked before its role, an edit its role before
// its password.
TEST(UserForm, ChecksInTheOrderOfTheSave)
{
    struct Case
    {
        const char *behaviour;
        UserDraft draft;
        // Empty for a new account, otherwise the id being edited. An id of 0 stands for no account
        // and is refused.
        std::optional<qint64> edited;
        const char *key; // nullptr: valid
    };
    const std::optional<qint64> none;
    // The upper limit counts UTF-8 bytes: 72 letters A fill it exactly, while 37 é make 74 bytes
    // and are refused. The four emoji are 8 UTF-16 units and 16 bytes, within the limit. Names are
    // trimmed before the check for emptiness, passwords are not: four blanks pass.
    const Case cases[] = {
        {"a new account", {u" caissier "_s, u"abcd"_s, u"agent"_s}, none, nullptr},
        {"four blanks are a password", {u"x"_s, u"    "_s, u"livreur"_s}, none, nullptr},
        {"four letters outside the basic plane", {u"x"_s, u"😀😀😀😀"_s, u"agent"_s}, none, nullptr},
        {"no name", {u"   "_s, u"abcd"_s, u"agent"_s}, none, "users_err_obligatoires"},
        {"no password", {u"x"_s, u""_s, u"agent"_s}, none, "users_err_obligatoires"},
        {"a short password", {u"x"_s, u"abc"_s, u"agent"_s}, none, "users_err_mdp_court"},
        {"72 bytes are the most bcrypt reads",
         {u"x"_s, QString(72, u'A'), u"agent"_s},
         none,
         nullptr},
        {"a password longer than 72 bytes",
         {u"x"_s, QString(72, u'A') + u"XYZ123"_s, u"agent"_s},
         none,
         "users_err_mdp_long"},
        {"bytes, not characters: 37 letters of two bytes",
         {u"x"_s, QString(37, u'é'), u"agent"_s},
         none,
         "users_err_mdp_long"},
        {"a name of hidden characters is no name",
         {u"\u202E\u0001"_s, u"abcd"_s, u"agent"_s},
         none,
         "users_err_obligatoires"},
        {"a role that cannot be given",
         {u"x"_s, u"abcd"_s, u"fournisseur"_s},
         none,
         "users_err_role"},
        {"a role in capitals", {u"x"_s, u"abcd"_s, u"Admin"_s}, none, "users_err_role"},
        {"the password is checked before the role",
         {u"x"_s, u"ab"_s, u"chef"_s},
         none,
         "users_err_mdp_court"},
        {"an edit keeping the password", {u"x"_s, u""_s, u"agent"_s}, 2, nullptr},
        {"an edit without a name", {u" "_s, u""_s, u"agent"_s}, 2, "users_err_username"},
        {"an edit of no account", {u"x"_s, u""_s, u"agent"_s}, 0, "users_err_username"},
        {"an edit checks the role before the password",
         {u"x"_s, u"ab"_s, u"chef"_s},
         2,
         "users_err_role"},
        {"an edit with a short password", {u"x"_s, u"abc"_s, u"agent"_s}, 2, "users_err_mdp_court"},
        {"an edit with a password longer than 72 bytes",
         {u"x"_s, QString(73, u'A'), u"agent"_s},
         2,
         "users_err_mdp_long"},
        {"one's own account stays admin", {u"x"_s, u""_s, u"agent"_s}, 1, "users_err_propre_role"},
        {"one's own account renamed", {u"patron"_s, u""_s, u"admin"_s}, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The last argument is the id of the logged-in user, so the rows that edit account 1 are
        // edits of one's own account.
        const auto error = users::validateUserForm(c.draft, c.edited, 1);
        // A null key becomes an empty optional, so a valid row passes only when no error at all
        // comes back.
        EXPECT_EQ(error, c.key ? std::optional(QString::fromLatin1(c.key)) : std::nullopt);
    }
}

// A new account starts on admin. An existing role is trimmed and lower-cased first, so " Agent "
// gives "agent"; what is still not one of the three roles that can be given falls back to livreur,
// never to admin.
TEST(UserForm, StartsOnTheRoleTheProgramAlreadyGives)
{
    struct Case
    {
        const char *behaviour;
        std::optional<UserAccount> edited;
        const char *role;
    };
    const Case cases[] = {
        {"a new account", std::nullopt, "admin"},
        {"an agent", UserAccount{2, u"a"_s, u"agent"_s}, "agent"},
        {"a livreur", UserAccount{2, u"a"_s, u"livreur"_s}, "livreur"},
        {"an admin", UserAccount{2, u"a"_s, u"admin"_s}, "admin"},
        {"a supplier's account is never made admin", UserAccount{2, u"a"_s, u"fournisseur"_s},
         "livreur"},
        {"no role", UserAccount{2, u"a"_s, u""_s}, "livreur"},
        {"a role written by hand in capitals", UserAccount{2, u"a"_s, u" Agent "_s}, "agent"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(users::initialUserRole(c.edited), QLatin1String(c.role));
    }
}

TEST(HashPassword, MakesAFreshBcryptHashThatTheLoginAccepts)
{
    // The prefix $2a$10$ takes 7 characters and the salt and digest take 53, which makes 60 in
    // all.
    static const QRegularExpression shape(u"^\\$2a\\$10\\$[./A-Za-z0-9]{53}$"_s);
    const QString hash = hashOfSecret();
    EXPECT_TRUE(shape.match(hash).hasMatch()) << hash.toStdString();
    EXPECT_TRUE(users::isStorableHash(hash));
    EXPECT_TRUE(core::checkPassword(u"secret"_s, hash));
    EXPECT_FALSE(core::checkPassword(u"Secret"_s, hash));

    // On the worker pool, as the form runs it; a fresh salt each time.
    QString blanks;
    // The first function runs on the worker and its result is handed to the second, which writes
    // to a local variable by reference. The wait below must therefore come before blanks is read
    // and before the test ends.
    core::runOnWorker(
        nullptr, [] { return users::hashPassword(u"    "_s); },
        [&blanks](const QString &made) { blanks = made; });
    testsupport::waitForWorkers();
    EXPECT_TRUE(shape.match(blanks).hasMatch());
    EXPECT_TRUE(core::checkPassword(u"    "_s, blanks));
    EXPECT_FALSE(core::checkPassword(u""_s, blanks));
    EXPECT_NE(users::hashPassword(u"secret"_s), hash);
}

// Starts from a good hash and spoils one thing at a time, so each refusal has a single cause.
TEST(HashPassword, OnlyASuccessfulHashMayBeStored)
{
    const QString good = hashOfSecret();
    // In "$2a$10$..." the variant letter is at index 2 and the cost at indexes 4 and 5, which is
    // where the two replacements go. replace() changes the string in place, so each works on a
    // copy of the good hash.
    const std::pair<const char *, QString> refused[] = {
        {"libxcrypt's failure token", u"*0"_s},
        {"its other failure token", u"*1"_s},
        {"nothing", u""_s},
        {"cut short", good.chopped(1)},
        {"another cost", QString(good).replace(4, 2, u"12"_s)},
        {"another variant", QString(good).replace(2, 1, u"b"_s)},
    };
    for (const auto &[behaviour, hash] : refused) {
        SCOPED_TRACE(behaviour);
        EXPECT_FALSE(users::isStorableHash(hash));
    }
}

// addUser() gets the hash ready-made beside the draft. The rows show the order of its checks: the
// form, then the name, then the hash, so a taken name is reported even when the hash is unusable.
TEST_F(UserStoreTest, AddsTrimmedAccountsWithTheirHash)
{
    // Must exist before the table runs: three of its rows expect this name to be taken.
    shop().addUser({.username = u"karim"_s, .role = u"livreur"_s});
    struct Case
    {
        const char *behaviour;
        UserDraft draft;
        QString hash;
        const char *key;
        QString username; // stored when the key is ok
    };
    // Cleaning removes the invisible characters only. From the name built around nadia, the two
    // direction marks and the escape character go, while the printable "[2J" after the escape
    // stays.
    const Case cases[] = {
        {"a new agent",
         {u"  caissier "_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_ok_ajoute",
         u"caissier"_s},
        {"a name taken once trimmed",
         {u" karim"_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_err_existe",
         {}},
        {"another letter case is another name",
         {u"Karim"_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_ok_ajoute",
         u"Karim"_s},
        {"hidden characters do not make another name",
         {u"karim\u202E\u0001"_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_err_existe",
         {}},
        {"a name is stored without its hidden characters",
         {u"\u2066nadia\u001b[2J\u2069"_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_ok_ajoute",
         u"nadia[2J"_s},
        {"the form is checked again",
         {u"x"_s, u"abc"_s, u"agent"_s},
         hashOfSecret(),
         "users_err_mdp_court",
         {}},
        {"a failed hash is never stored",
         {u"y"_s, u"secret"_s, u"agent"_s},
         u"*0"_s,
         "users_err_db",
         {}},
        {"a taken name is told before a failed hash",
         {u"karim"_s, u"secret"_s, u"agent"_s},
         u""_s,
         "users_err_existe",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Counted again for each row, since the rows that succeed leave their account in the
        // table.
        const qint64 before = count();
        const core::OperationResult result = users::addUser(admin(), c.draft, c.hash);
        EXPECT_EQ(result.key, QLatin1String(c.key));
        EXPECT_EQ(result.ok, !c.username.isEmpty());
        EXPECT_EQ(count(), before + (result.ok ? 1 : 0));
        if (result.ok) {
            // Relies on ids that grow: the highest one belongs to the account just added.
            const auto id = admin().queryScalar(u"SELECT MAX(id) FROM users"_s)->toLongLong();
            // arg(id) fills the lowest placeholder, %1, and the second call then fills %2 to %4
            // together.
            EXPECT_EQ(stored(id), u"%1:%2:%3:%4"_s.arg(id).arg(c.username, c.draft.role, c.hash));
        }
    }
}

// The rows build on one another: the first renames karim to karim2, the second replaces the hash,
// and the two refusals after them expect exactly that state to be left.
TEST_F(UserStoreTest, EditsKeepOrReplaceTheHash)
{
    // "old-hash" is no bcrypt hash, so the first row also shows that an edit without a password
    // leaves the stored text alone whatever it looks like. That row passes the hash "ignored" as
    // well: the empty password in the draft decides, not the hash argument.
    const qint64 karim =
        shop().addUser({.username = u"karim"_s, .password = u"old-hash"_s, .role = u"livreur"_s});
    shop().addUser({.username = u"nadia"_s, .role = u"agent"_s});
    const QString ownAccount = stored(1);
    // The seed's own hash is read here, before the edits, because the last row expects it to
    // survive the renaming.
    const QString adminHash = *admin().queryScalar(u"SELECT password FROM users WHERE id = 1"_s);
    struct Case
    {
        const char *behaviour;
        qint64 id;
        UserDraft draft;
        QString hash;
        const char *key;
        QString after; // the account afterwards
    };
    const Case cases[] = {
        {"an empty password keeps the hash byte for byte",
         karim,
         {u" karim2 "_s, u""_s, u"agent"_s},
         u"ignored"_s,
         "users_ok_modifie",
         u"%1:karim2:agent:old-hash"_s.arg(karim)},
        {"a new password replaces it",
         karim,
         {u"karim2"_s, u"secret"_s, u"agent"_s},
         hashOfSecret(),
         "users_ok_modifie",
         u"%1:karim2:agent:%2"_s.arg(karim).arg(hashOfSecret())},
        {"a failed hash changes nothing",
         karim,
         {u"karim3"_s, u"autre"_s, u"admin"_s},
         u"*0"_s,
         "users_err_db",
         u"%1:karim2:agent:%2"_s.arg(karim).arg(hashOfSecret())},
        {"another account's name",
         karim,
         {u"nadia"_s, u""_s, u"agent"_s},
         {},
         "users_err_existe",
         u"%1:karim2:agent:%2"_s.arg(karim).arg(hashOfSecret())},
        {"one's own role stays admin",
         1,
         {u"admin"_s, u""_s, u"agent"_s},
         {},
         "users_err_propre_role",
         ownAccount},
        {"one's own account renamed",
         1,
         {u"patron"_s, u""_s, u"admin"_s},
         {},
         "users_ok_modifie",
         u"1:patron:admin:"_s + adminHash},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const core::OperationResult result = users::updateUser(admin(), c.id, c.draft, c.hash);
        EXPECT_EQ(result.key, QLatin1String(c.key));
        // Read after refusals as well as successes, so an edit that is refused but partly written
        // would fail here.
        EXPECT_EQ(stored(c.id), c.after);
    }
}

// The session changes only when the edited id is that of the logged-in user. The new name is
// trimmed as it is on saving, so the session and the stored account agree.
TEST(FollowOwnAccountEdit, RenamesTheSessionOnlyForOnesOwnAccount)
{
    core::session() = {7, u"karim"_s, u"admin"_s};
    EXPECT_FALSE(users::followOwnAccountEdit(8, {u"autre"_s, u""_s, u"agent"_s}));
    EXPECT_EQ(core::session().userName, u"karim"_s);
    EXPECT_TRUE(users::followOwnAccountEdit(7, {u" patron "_s, u""_s, u"admin"_s}));
    EXPECT_EQ(core::session().userName, u"patron"_s);
    EXPECT_EQ(core::session().role, u"admin"_s);
    // Serves the last check and also leaves no logged-in user behind, since the session outlives
    // the test.
    core::clearSession();
    EXPECT_FALSE(users::followOwnAccountEdit(7, {u"x"_s, u""_s, u"admin"_s})) << "logged out";
}

TEST_F(UserStoreTest, DeletesAnyAccountButOnesOwn)
{
    const qint64 karim = shop().addUser({.username = u"karim"_s, .role = u"livreur"_s});
    struct Case
    {
        const char *behaviour;
        qint64 id;
        const char *key;
    };
    // The second row repeats the id the first one deleted, so the order matters: a second deletion
    // must report that the account is not found.
    const Case cases[] = {
        {"another account", karim, "users_ok_supprime"},
        {"an account already gone", karim, "users_err_introuvable"},
        {"no account", 0, "users_err_introuvable"},
        {"one's own account", 1, "users_err_propre_compte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(users::deleteUser(admin(), c.id).key, QLatin1String(c.key));
    }
    // Only the administrator is left: karim was deleted once, and the attempt on one's own account
    // removed nothing.
    EXPECT_EQ(count(), 1);
}

TEST_F(UserStoreTest, ListsByIdAndTellsTakenNames)
{
    // Added before amel on purpose: sorting by name would put amel first, so the order checked
    // below can only come from the ids.
    const qint64 zed = shop().addUser({.username = u"zed"_s, .role = u"fournisseur"_s});
    shop().addUser({.username = u"amel"_s, .role = u"agent"_s});
    const std::vector<UserAccount> accounts = users::listUsers(admin());
    // Stops the test on a wrong size, since the lines below index the vector directly.
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0].id, 1);
    EXPECT_EQ(accounts[1].id, zed);
    EXPECT_EQ(accounts[1].role, u"fournisseur"_s);
    EXPECT_EQ(accounts[2].username, u"amel"_s);

    // The last argument is the id whose own name does not count as taken, as an edit needs. With 0
    // no account is left out, as for a new one.
    EXPECT_TRUE(users::usernameTaken(admin(), u"zed"_s, 0));
    EXPECT_FALSE(users::usernameTaken(admin(), u"zed"_s, zed)) << "its own name";
    EXPECT_FALSE(users::usernameTaken(admin(), u"Zed"_s, 0)) << "plain equality";
    EXPECT_TRUE(users::usernameTaken(admin(), u"amel"_s, zed));
}

// The stored role word is found whatever the language, and the translated role in its own
// language. The query is trimmed and letter case is ignored, so " NADIA " finds nadia, and an
// empty query shows everyone.
TEST(UserSearch, FindsTheIdTheNameAndTheRoleInBothLanguages)
{
    const UserAccount livreur{7, u"karim"_s, u"livreur"_s};
    const UserAccount agent{12, u"nadia"_s, u"agent"_s};
    struct Case
    {
        const char *language;
        QString query;
        bool livreurShown;
        bool agentShown;
    };
    const Case cases[] = {
        {"fr", u"livreur"_s, true, false}, {"ar", u"livreur"_s, true, false},
        {"ar", u"التوصيل"_s, true, false}, {"fr", u"12"_s, false, true},
        {"fr", u" NADIA "_s, false, true}, {"fr", u""_s, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.query.toStdString());
        testsupport::setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(users::matchesUserSearch(livreur, c.query), c.livreurShown);
        EXPECT_EQ(users::matchesUserSearch(agent, c.query), c.agentShown);
    }
    // The language is shared by the whole program, so it is set back for the tests that follow.
    testsupport::setLanguage(u"fr"_s);
}

} // namespace
