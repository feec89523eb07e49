#pragma once

#include <QColor>

namespace core {

// The colour of a balance or of a remaining amount, judged on the amount rounded to cents: red
// #DC3545 above 0 (money is owed), blue #0D6EFD below 0, green #198754 at 0.
QColor balanceColour(double value);

} // namespace core
