/*
 * Joins a Latin-1 prefix to the next id, for which six digits are a minimum width.
 */
#include "purchasing/VoucherNumber.h"

#include "core/db/StoredValues.h"

namespace purchasing {

QString voucherNumber(const char *prefix, const std::optional<QString> &nextId)
{
    const qint64 n = core::readInteger(nextId).value_or(1);
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

} // namespace purchasing
