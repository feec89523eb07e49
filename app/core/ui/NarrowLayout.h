#pragma once

#include "core/ui/Breakpoints.h"

#include <functional>

class QWidget;

namespace core {

// The one way a widget follows the narrow limit (kNarrowWidth, Breakpoints.h): compact record
// rows, stacked form rows, the roomier fields of the whole window and the scaffold's
// narrowChanged all come from onNarrowChanged. A dialog follows the window it was opened from, so a
// form keeps its wide rows in a wide window however small the dialog itself is.
const QWidget *layoutWindow(const QWidget *widget);
// Whether that window is narrower than 600; false for no widget and while its width is unknown.
bool isNarrow(const QWidget *context);

// Runs changed(narrow) now, then each time the width of widget's layout window crosses
// kNarrowWidth, for as long as widget lives. Follows the widget when it moves to another window.
void onNarrowChanged(QWidget *widget, std::function<void(bool narrow)> changed);

} // namespace core
