#pragma once

#include <QColor>
#include <QString>

namespace core {

// The colour of a balance or of a remaining amount, judged on the amount rounded to cents: danger
// red above 0 (money is owed), primary blue below 0, success green at 0.
QColor balanceColour(double value);
// The same judgement as a label's tone in the style sheet ("danger", "primary", "success"). A label
// whose colour follows a value takes it from its tone: a palette set on the label is put back to
// the one it had when first shown whenever the style sheet polishes it again (a resize across the
// narrow limit does).
QString balanceTone(double value);

} // namespace core
