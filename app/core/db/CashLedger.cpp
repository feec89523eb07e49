#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "core/text/Format.h"

namespace core {

void SqlRunner::recordCashMovement(const QString &kind, const QString &details, double amount)
{
    // The till counts cents: a difference smaller than one (a stored payment that was never
    // rounded against the same payment rounded) is no movement, and a real one is written in cents.
    const double cents = roundToCents(amount);
    if (cents == 0) { // -0.0 too
        return;
    }
    // The moment of writing on the shop's clock, not the voucher's date.
    executeSql(QStringLiteral("INSERT INTO balances (`date`, mouvement, details, montant, id_user) "
                              "VALUES (:date, :m, :details, :montant, :u)"),
               {{QStringLiteral("date"), formatDateTime(now())},
                {QStringLiteral("m"), kind},
                {QStringLiteral("details"), details},
                {QStringLiteral("montant"), cents},
                {QStringLiteral("u"), m_userId ? QVariant(*m_userId) : QVariant()}});
}

} // namespace core
