#pragma once

#include <QString>

#include <array>

namespace catalogue {

// The suggested product units, in the order the product form offers them (UTF-8).
extern const std::array<const char *, 6> kProductUnits;
// One of kProductUnits (exactly) in the interface language; any other unit as it was typed.
QString unitLabel(const QString &unit);

} // namespace catalogue
