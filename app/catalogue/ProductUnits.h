#pragma once

#include <QString>

#include <array>

namespace catalogue {

// The suggested product units, in the order the product form offers them (UTF-8).
extern const std::array<const char *, 6> kProductUnits;
// One of kProductUnits (exactly) in the interface language; any other unit as it was typed.
QString unitLabel(const QString &unit);
// A quantity and its unit as every screen shows them: "17 pièce", the number isolated (it keeps
// its place in an Arabic line) and joined to its unit by a no-break space, so that a line never
// wraps between them. Every quantity shown with its unit is written here.
QString quantityWithUnit(double quantity, const QString &unit);

} // namespace catalogue
