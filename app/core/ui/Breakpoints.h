#pragma once

#include <QtGlobal>

// Every width at which the program changes its layout, in logical pixels of the main window. A
// dialog follows the window it was opened from (NarrowLayout.h).
namespace core {

// The narrowest window, the one the narrow layouts are made for: every page fits it, so the window
// can be narrowed to it on any page and no page widens it when it opens.
inline constexpr int kLeastWindowWidth = 480;
// The shortest window: a page taller than that scrolls.
inline constexpr int kLeastWindowHeight = 400;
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
