#pragma once

#include <QtGlobal>

// Every width at which the program changes its layout, in logical pixels of the main window. A
// dialog follows the window it was opened from (NarrowLayout.h).
namespace core {

// Below it the window is narrow: compact record rows, stacked form rows, roomier input fields,
// the chips of a list under its search field.
inline constexpr int kNarrowWidth = 600;
// From it the side menu stands beside the page; below, it lives in a drawer.
inline constexpr int kWideWindowWidth = 992;

inline bool isNarrowWidth(qreal width)
{
    return width < kNarrowWidth;
}

inline bool isWideWidth(qreal width)
{
    return width >= kWideWindowWidth;
}

} // namespace core
