#pragma once

#include "core/ui/Palette.h"

#include <QString>

class QWidget;

namespace core {

using palette::kPageBackground;
using palette::kPrimary;

// The application's look: Fusion style, a palette from the primary colour, one style sheet. Shared
// looks are chosen by dynamic properties (for example "look" = "primary" on a button).
void applyAppTheme();
QString appStyleSheet();

// Below 600 pixels of width every input field gets more room around its text.
inline constexpr int kNarrowWidth = 600;
void narrowInputTheme(QWidget *root, int width);

} // namespace core
