/*
 * Holds the rules and the SQL of the accounts: the form's checks, the bcrypt hashing and the reads
 * and writes of the users table. A save validates the form, asks whether the name is taken, checks
 * the hash when one is to be written, and only then writes, so a refusal on the way leaves the
 * table as it was. The saves and the deletion turn database failures into a result key, whereas
 * listUsers and usernameTaken let them reach the caller.
 */
#include "users/UserStore.h"

#include "core/db/StoreKit.h"
#include "core/i18n/Language.h"
#include "core/session/Password.h"
#include "core/session/Session.h"
#include "core/shell/RouteTable.h"
#include "core/text/ListFilter.h"
#include "core/text/TextInput.h"

#include <QByteArray>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace users {
namespace {

// The backticks keep rank a column name where RANK is a reserved word, as in MySQL.
constexpr auto kListSql = "SELECT id, username, `rank` FROM users ORDER BY id ASC";
constexpr auto kTakenSql = "SELECT COUNT(*) FROM users WHERE username = :username AND id <> :id";
constexpr auto kInsertSql =
    "INSERT INTO users (username, password, `rank`) VALUES (:username, :password, :rank)";
// Two update statements, so that an edit without a new password does not mention the password
// column at all.
constexpr auto kUpdateWithPasswordSql = "UPDATE users SET username = :username, "
                                        "password = :password, `rank` = :rank WHERE id = :id";
constexpr auto kUpdateSql = "UPDATE users SET username = :username, `rank` = :rank WHERE id = :id";
constexpr auto kDeleteSql = "DELETE FROM users WHERE id = :id";

constexpr qsizetype kShortestPassword = 4;
// Repeated in the "$2a$10$" that isStorableHash expects; changing one without the other would get
// new hashes refused.
constexpr int kCost = 10;
constexpr qsizetype kHashLength = 60;

// Counted in the UTF-8 bytes the hash is made of.
bool tooLong(const QString &password)
{
    // An "é" counts 2 and an emoji 4. bcrypt ignores the bytes past its limit, so passwords
    // differing only there would hash alike.
    return password.toUtf8().size() > core::kLongestPasswordBytes;
}

// Characters as the user sees them: a letter outside the basic plane counts once.
bool tooShort(const QString &password)
{
    // Two emoji are 4 QChars but 2 code points, so they are too short.
    return password.toUcs4().size() < kShortestPassword;
}

} // namespace

QString storedUsername(const UserDraft &draft)
{
    return core::cleanLineText(draft.username);
}

bool isUserRole(const QString &role)
{
    for (const QLatin1String known : kUserRoles) {
        if (role == known) {
            return true;
        }
    }
    return false;
}

std::optional<QString> validateUserForm(const UserDraft &draft, std::optional<qint64> editedId,
                                        std::optional<qint64> sessionUserId)
{
    // The checks see the cleaned name, so one made only of characters that the cleaning removes
    // counts as empty.
    const QString username = storedUsername(draft);
    if (!editedId) {
        if (username.isEmpty() || draft.password.isEmpty()) {
            return QStringLiteral("users_err_obligatoires");
        }
        // With the name "ana", the password "abc" and the role "agent", 3 < 4 answers
        // "users_err_mdp_court" before the role is looked at.
        if (tooShort(draft.password)) {
            return QStringLiteral("users_err_mdp_court");
        }
        if (tooLong(draft.password)) {
            return QStringLiteral("users_err_mdp_long");
        }
        if (!isUserRole(draft.role)) {
            return QStringLiteral("users_err_role");
        }
        return std::nullopt;
    }
    if (*editedId < 1 || username.isEmpty()) {
        return QStringLiteral("users_err_username");
    }
    // Here the role comes before the password, unlike for a new account: a form wrong in both
    // answers "users_err_role".
    if (!isUserRole(draft.role)) {
        return QStringLiteral("users_err_role");
    }
    // The empty password must be let through first, as its 0 characters would count as too short;
    // the length limit below needs no such guard.
    if (!draft.password.isEmpty() && tooShort(draft.password)) {
        return QStringLiteral("users_err_mdp_court");
    }
    if (tooLong(draft.password)) {
        return QStringLiteral("users_err_mdp_long");
    }
    // editedId is set at this point, so without a logged-in user the two differ and the rule does
    // not apply.
    if (editedId == sessionUserId && draft.role != QLatin1String("admin")) {
        return QStringLiteral("users_err_propre_role");
    }
    return std::nullopt;
}

QString initialUserRole(const std::optional<UserAccount> &edited)
{
    return edited ? core::normalisedRole(edited->role) : QStringLiteral("admin");
}

std::vector<UserAccount> listUsers(core::SqlRunner &db)
{
    core::RowReader rows(db, core::sqlText(kListSql));
    const int id = rows.column("id"), username = rows.column("username"),
              role = rows.column("rank");
    std::vector<UserAccount> accounts;
    while (rows.next()) {
        // A NULL name or role is read as an empty text, so the account is still listed.
        accounts.push_back({rows.id(id), rows.text(username).value_or(QString()),
                            rows.text(role).value_or(QString())});
    }
    return accounts;
}

bool usernameTaken(core::SqlRunner &db, const QString &username, qint64 ignoredId)
{
    const auto count =
        db.queryScalar(core::sqlText(kTakenSql),
                       {{QStringLiteral("username"), username}, {QStringLiteral("id"), ignoredId}});
    return core::readInteger(count).value_or(0) > 0;
}

QString hashPassword(const QString &password)
{
    const QByteArray setting = core::newBcryptSetting(kCost);
    // The empty answer is refused later by isStorableHash, so a missing setting cannot lead to a
    // stored password.
    if (setting.isEmpty()) {
        return {};
    }
    QByteArray phrase = password.toUtf8();
    // crypt_data is a large structure, hence the heap rather than the worker's stack. crypt_r
    // needs it zeroed before its first use.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char *hashed = crypt_r(phrase.constData(), setting.constData(), data.get());
    // crypt_r answers a pointer into data, or null on failure, so the text has to be copied before
    // data is wiped below.
    QString hash = hashed ? QString::fromLatin1(hashed) : QString();
    core::wipeMemory(phrase.data(), static_cast<std::size_t>(phrase.size()));
    core::wipeMemory(data.get(), sizeof(crypt_data));
    return hash;
}

bool isStorableHash(const QString &hash)
{
    // The prefix takes 7 characters, the salt 22 and the digest 31, 60 in all. A failure token
    // such as "*0" fails on its length alone.
    return hash.size() == kHashLength && hash.startsWith(QLatin1String("$2a$10$"));
}

core::OperationResult addUser(core::SqlRunner &db, const UserDraft &draft,
                              const QString &passwordHash)
{
    if (const auto error = validateUserForm(draft, std::nullopt, db.userId())) {
        return {false, *error};
    }
    const QString username = storedUsername(draft);
    return core::answerDatabaseFailure("users_err_db", [&] {
        if (usernameTaken(db, username, 0)) {
            return core::OperationResult::of(false, "users_err_existe");
        }
        if (!isStorableHash(passwordHash)) {
            return core::OperationResult::of(false, "users_err_db");
        }
        db.executeSql(core::sqlText(kInsertSql), {{QStringLiteral("username"), username},
                                                  {QStringLiteral("password"), passwordHash},
                                                  {QStringLiteral("rank"), draft.role}});
        return core::OperationResult::of(true, "users_ok_ajoute");
    });
}

core::OperationResult updateUser(core::SqlRunner &db, qint64 id, const UserDraft &draft,
                                 const QString &passwordHash)
{
    if (const auto error = validateUserForm(draft, id, db.userId())) {
        return {false, *error};
    }
    const QString username = storedUsername(draft);
    return core::answerDatabaseFailure("users_err_db", [&] {
        if (usernameTaken(db, username, id)) {
            return core::OperationResult::of(false, "users_err_existe");
        }
        core::SqlParams params{{QStringLiteral("username"), username},
                               {QStringLiteral("rank"), draft.role},
                               {QStringLiteral("id"), id}};
        // The typed password decides, not the hash: an empty hash beside a typed password is a
        // failed hashing and is refused, instead of passing for an edit that keeps the stored one.
        if (draft.password.isEmpty()) {
            db.executeSql(core::sqlText(kUpdateSql), params);
        } else {
            if (!isStorableHash(passwordHash)) {
                return core::OperationResult::of(false, "users_err_db");
            }
            // Added only here, as kUpdateSql has no :password placeholder to bind it to.
            params.insert(QStringLiteral("password"), passwordHash);
            db.executeSql(core::sqlText(kUpdateWithPasswordSql), params);
        }
        return core::OperationResult::of(true, "users_ok_modifie");
    });
}

bool followOwnAccountEdit(qint64 id, const UserDraft &draft)
{
    core::Session &session = core::session();
    if (session.userId != id) {
        return false;
    }
    // The cleaned name, the same text that updateUser stored, so that the session and the record
    // agree.
    session.userName = storedUsername(draft);
    session.role = draft.role;
    return true;
}

core::OperationResult deleteUser(core::SqlRunner &db, qint64 id)
{
    if (id < 1) {
        return core::OperationResult::of(false, "users_err_introuvable");
    }
    // Checked here as well as in the list, so the rule does not depend on which actions a screen
    // offers.
    if (db.userId() == id) {
        return core::OperationResult::of(false, "users_err_propre_compte");
    }
    return core::answerDatabaseFailure("users_err_db", [&] {
        const core::SqlResult deleted =
            db.executeSql(core::sqlText(kDeleteSql), {{QStringLiteral("id"), id}});
        // No changed row means the account was already gone, for instance deleted from another
        // session, and is answered as not found.
        return deleted.changes > 0 ? core::OperationResult::of(true, "users_ok_supprime")
                                   : core::OperationResult::of(false, "users_err_introuvable");
    });
}

bool matchesUserSearch(const UserAccount &account, const QString &query)
{
    // The role's label is looked up at each call, so the search follows a change of language.
    return core::matchesQuery({QString::number(account.id), account.username, account.role,
                               core::tr(QStringLiteral("role_") + account.role)},
                              query);
}

} // namespace users
