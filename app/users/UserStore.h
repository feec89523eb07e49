#pragma once

#include "core/db/Database.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace users {

// One account that can log in. role is the stored text, which may be none of kUserRoles (an
// account made by hand); the program then treats it as core::normalisedRole says.
struct UserAccount
{
    qint64 id = 0;
    QString username;
    QString role;
};

// The only roles that can be given, in the order the form offers them.
inline constexpr std::array<QLatin1String, 3> kUserRoles{
    QLatin1String("admin"), QLatin1String("agent"), QLatin1String("livreur")};
bool isUserRole(const QString &role);

// The values of the user form as typed. An empty password on an edit keeps the stored one.
struct UserDraft
{
    QString username;
    QString password;
    QString role;
};

// The username as stored and compared: cleaned like every one-line text, so that a name cannot
// pass for another one by hidden characters ("admin" followed by a direction override).
QString storedUsername(const UserDraft &draft);

// The translation key of the form's first error, or none; the checks that need no database, in
// the order addUser (editedId none) or updateUser (editedId set) makes them. sessionUserId is the
// logged-in user, who may not take the administrator role away from their own account.
std::optional<QString> validateUserForm(const UserDraft &draft, std::optional<qint64> editedId,
                                        std::optional<qint64> sessionUserId);
// The role the form shows first: "admin" for a new account; for an edit, the role the program
// already gives the account (core::normalisedRole), so that saving it never grants more.
QString initialUserRole(const std::optional<UserAccount> &edited);

// Every account by id. Throws DatabaseError.
std::vector<UserAccount> listUsers(core::SqlRunner &db);
// Whether another account (ignoredId excluded, 0 for none) has exactly this username. Throws.
bool usernameTaken(core::SqlRunner &db, const QString &username, qint64 ignoredId);

// A bcrypt hash of the password as typed: "$2a$", cost 10, a fresh random salt; 60 characters.
// Takes about a tenth of a second, so screens run it on the worker pool, never on the window's
// thread nor the database thread. Answers what the hasher gave when it fails (a failure token or
// ""), which isStorableHash refuses.
QString hashPassword(const QString &password);
// Only what hashPassword makes when it succeeds may be stored: 60 characters starting "$2a$10$".
bool isStorableHash(const QString &hash);

// The saves take the password's hash, made beforehand by hashPassword (off the database thread),
// and check the form again. The logged-in user is db.userId(). An edit with an empty password
// ignores passwordHash and keeps the stored hash byte for byte. A hash that isStorableHash
// refuses stores nothing and answers "users_err_db".
core::OperationResult addUser(core::SqlRunner &db, const UserDraft &draft,
                              const QString &passwordHash);
core::OperationResult updateUser(core::SqlRunner &db, qint64 id, const UserDraft &draft,
                                 const QString &passwordHash);
// After a successful updateUser, on the window's thread: when the account edited is the logged-in
// one, the session takes its new name (trimmed) and role at once; other accounts change nothing.
// Answers whether the session changed, so that the side menu is shown again.
bool followOwnAccountEdit(qint64 id, const UserDraft &draft);
// Refused for one's own account. Records that name the account stay.
core::OperationResult deleteUser(core::SqlRunner &db, qint64 id);

// The users screen's search: the id, the username, the stored role and its label in the
// interface language.
bool matchesUserSearch(const UserAccount &account, const QString &query);

} // namespace users
