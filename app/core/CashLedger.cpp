#include "core/Database.h"

#include <QDateTime>

namespace core {
namespace {

// The stored date of a ledger row: the shop's clock (UTC plus one hour whatever the machine's
// time zone), as "yyyy-MM-dd HH:mm:ss".
// TODO(merge): use core::formatDateTime(core::now()) from core/Format.h once it lands, so the
// clock seam of the tests reaches the ledger too.
QString ledgerDate()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void SqlRunner::recordCashMovement(const QString &kind, const QString &details, double amount)
{
    if (amount == 0) { // -0.0 too
        return;
    }
    executeSql(QStringLiteral("INSERT INTO balances (`date`, mouvement, details, montant, id_user) "
                              "VALUES (:date, :m, :details, :montant, :u)"),
               {{QStringLiteral("date"), ledgerDate()},
                {QStringLiteral("m"), kind},
                {QStringLiteral("details"), details},
                {QStringLiteral("montant"), amount},
                {QStringLiteral("u"), m_userId ? QVariant(*m_userId) : QVariant()}});
}

} // namespace core
