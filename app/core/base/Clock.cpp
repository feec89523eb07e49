/*
 * Answers the application's time, one hour ahead of UTC, unless a fixed value has been set.
 */
#include "core/base/Clock.h"

namespace core {
namespace {

std::optional<QDateTime> &fixedNow()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}

} // namespace

QDateTime applicationTimeAt(const QDateTime &instant)
{
    // For example, 10:00 in a UTC+2 zone is 08:00 UTC and gives 09:00.
    return instant.toUTC().addSecs(3600);
}

QDateTime now()
{
    if (const auto &fixed = fixedNow()) {
        return *fixed;
    }
    return applicationTimeAt(QDateTime::currentDateTimeUtc());
}

void setNowForTesting(std::optional<QDateTime> fixed)
{
    if (fixed) {
        // Relabels the fields without converting them: 14:30 local becomes 14:30 UTC.
        fixed = QDateTime(fixed->date(), fixed->time(), Qt::UTC);
    }
    fixedNow() = std::move(fixed);
}

QDateTime subtractDuration(const QDateTime &d, std::chrono::seconds duration)
{
    return d.addSecs(-duration.count());
}

} // namespace core
