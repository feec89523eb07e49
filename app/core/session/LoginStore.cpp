#include "core/session/LoginStore.h"

#include "core/db/Database.h"

namespace core {
namespace {
const QString kFindLogin = QStringLiteral(
    "SELECT id, username, password, `rank` FROM users WHERE username = :username LIMIT 1");
} // namespace

std::optional<StoredLogin> findLogin(SqlRunner &db, const QString &userName)
{
    const std::optional<TextRow> row =
        db.queryFirstRow(kFindLogin, {{QStringLiteral("username"), userName}});
    if (!row) {
        return std::nullopt;
    }
    return StoredLogin{row->text(QStringLiteral("id")), row->text(QStringLiteral("username")),
                       row->text(QStringLiteral("password")), row->text(QStringLiteral("rank"))};
}

} // namespace core
