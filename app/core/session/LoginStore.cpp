/*
 * Reads the account that a login names and picks the hash its typed password is checked against.
 * findLogin answers none when no row matches, and hashToCheck takes that result as it is, so a
 * caller needs no branch for an unknown name.
 */
#include "core/session/LoginStore.h"

#include "core/db/Database.h"

namespace core {
namespace {
const QString kFindLogin = QStringLiteral(
    "SELECT id, username, password, `rank` FROM users WHERE username = :username LIMIT 1");
} // namespace

std::optional<StoredLogin> findLogin(SqlRunner &db, const QString &userName)
{
    // The name travels as the :username parameter, apart from the SQL text.
    const std::optional<TextRow> row =
        db.queryFirstRow(kFindLogin, {{QStringLiteral("username"), userName}});
    if (!row) {
        return std::nullopt;
    }
    return StoredLogin{row->text(QStringLiteral("id")), row->text(QStringLiteral("username")),
                       row->text(QStringLiteral("password")), row->text(QStringLiteral("rank"))};
}

QString hashToCheck(const std::optional<StoredLogin> &account)
{
    // The bcrypt hash (cost 10, like every stored one) of a random text that was thrown away.
    static const QString unknownUser =
        QStringLiteral("$2b$10$WkM2ImmVc/HgAIoRw1F73uBi7XCoyphZmC55Ue/j4PA.Je.49.U0.");
    return account && !account->passwordHash.isEmpty() ? account->passwordHash : unknownUser;
}

} // namespace core
