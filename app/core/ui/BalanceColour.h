#pragma once

#include <QColor>

namespace core {

// The colour of a balance or of a remaining amount, judged on the amount rounded to cents: danger
// red above 0 (money is owed), primary blue below 0, success green at 0.
QColor balanceColour(double value);

} // namespace core
