#pragma once

#include <QString>

#include <optional>

namespace core {

class SqlRunner;

// The account a login looks up: the texts as stored, NULL read as the empty text.
struct StoredLogin
{
    QString id;
    QString userName;
    QString passwordHash;
    QString role;
};

// The account whose user name is exactly userName (case matters), if any.
std::optional<StoredLogin> findLogin(SqlRunner &db, const QString &userName);

// The hash a login checks the typed password against: the account's own, or, for an unknown name
// or an account without a password, a bcrypt hash of the same cost that no password opens. Every
// failed login then costs the same work, so its time never tells whether an account exists.
QString hashToCheck(const std::optional<StoredLogin> &account);

} // namespace core
