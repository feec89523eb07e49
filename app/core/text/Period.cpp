/*
 * Turns a period choice into the first and last day of a date filter, and into the name that its
 * label key is built from. Both bounds go through dayOf, so they share one text form, the first 10
 * characters of formatDateTime.
 */
#include "core/text/Period.h"

#include "core/base/Clock.h"
#include "core/text/Format.h"

namespace core {
namespace {

QString dayOf(const QDateTime &t)
{
    return formatDateTime(t).left(10);
}

QString dayOf(QDate date)
{
    return dayOf(QDateTime(date, QTime(0, 0), Qt::UTC));
}

} // namespace

QString periodeName(Periode p)
{
    switch (p) {
    case Periode::jour:
        return QStringLiteral("jour");
    case Periode::semaine:
        return QStringLiteral("semaine");
    case Periode::mois:
        return QStringLiteral("mois");
    case Periode::tout:
        return QStringLiteral("tout");
    case Periode::autre:
        return QStringLiteral("autre");
    }
    Q_ASSERT_X(false, "periodeName", "unknown period");
    return QStringLiteral("tout");
}

QString periodeKey(Periode p)
{
    return QStringLiteral("periode_") + periodeName(p);
}

std::pair<std::optional<QString>, std::optional<QString>>
periodBounds(Periode p, const QDateTime &reference, const std::optional<DateRange> &range)
{
    switch (p) {
    case Periode::jour:
        return {dayOf(reference), dayOf(reference)};
    case Periode::semaine:
        // Today and the six days before it.
        return {dayOf(subtractDuration(reference, std::chrono::days(6))), dayOf(reference)};
    // From the 1st up to the reference day, not to the month's end: a reference on 2024-03-15
    // gives 2024-03-01 and 2024-03-15.
    case Periode::mois:
        return {dayOf(QDate(reference.date().year(), reference.date().month(), 1)),
                dayOf(reference)};
    case Periode::tout:
        return {};
    case Periode::autre:
        // Without a range, the custom period limits neither side, just as tout does.
        if (!range) {
            return {};
        }
        return {dayOf(range->start), dayOf(range->end)};
    }
    return {};
}

} // namespace core
