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

} // namespace core
