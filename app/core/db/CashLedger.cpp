#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "core/text/Format.h"

namespace core {

void SqlRunner::recordCashMovement(const QString &kind, const QString &details, double amount)
{
    if (amount == 0) { // -0.0 too
        return;
    }
    // The moment of writing on the shop's clock, not the voucher's date.
    executeSql(QStringLiteral("INSERT INTO balances (`date`, mouvement, details, montant, id_user) "
                              "VALUES (:date, :m, :details, :montant, :u)"),
               {{QStringLiteral("date"), formatDateTime(now())},
                {QStringLiteral("m"), kind},
                {QStringLiteral("details"), details},
                {QStringLiteral("montant"), amount},
                {QStringLiteral("u"), m_userId ? QVariant(*m_userId) : QVariant()}});
}

} // namespace core
