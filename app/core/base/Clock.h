#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace core {

// The application clock: the current instant in UTC plus exactly one hour, marked UTC, so that its
// fields are those of UTC+1 whatever the machine's zone, with no daylight saving. Every stamp
// written to the database and every "today" rests on it.
QDateTime now();
// The application time of an instant given in any time spec (what now() answers at that instant).
QDateTime applicationTimeAt(const QDateTime &instant);
// Fixes what now() answers; none goes back to the system clock. The value's date and time fields
// are kept and marked UTC, as now() marks its own.
void setNowForTesting(std::optional<QDateTime> fixed);

// d minus the duration, keeping d's UTC or local marking.
QDateTime subtractDuration(const QDateTime &d, std::chrono::seconds duration);

} // namespace core
