#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace core {

// The period filter of the sales history, the purchase history and the cash book, in the order
// the screens offer it.
enum class Periode { jour, semaine, mois, tout, autre };
inline constexpr std::array<Periode, 5> kPeriodes{Periode::jour, Periode::semaine, Periode::mois,
                                                  Periode::tout, Periode::autre};
QString periodeName(Periode p); // "jour", "semaine", ...
QString periodeKey(Periode p);  // its label key: "periode_jour", ...

// A custom range of whole days; the end is on or after the start.
struct DateRange
{
    QDate start;
    QDate end;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The first and last day ("yyyy-MM-dd", both inclusive) that a period covers around reference
// (callers pass now()); none means no limit on that side. The queries compare the first 10
// characters of their stored dates with these texts.
std::pair<std::optional<QString>, std::optional<QString>>
periodBounds(Periode p, const QDateTime &reference, const std::optional<DateRange> &range);

} // namespace core
