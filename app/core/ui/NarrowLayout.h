#pragma once

#include <functional>

class QWidget;

namespace core {

// Compact layouts (record rows, form rows) follow the width of the main window: below
// kNarrowWidth (Theme.h) it is narrow. A dialog follows the window it was opened from, so a form
// keeps its wide rows in a wide window however small the dialog itself is.
const QWidget *layoutWindow(const QWidget *widget);
// Whether that window is narrower than 600; false for no widget and while its width is unknown.
bool isNarrow(const QWidget *context);

// Runs changed(narrow) now, then each time the width of widget's layout window crosses
// kNarrowWidth, for as long as widget lives. Follows the widget when it moves to another window.
void onNarrowChanged(QWidget *widget, std::function<void(bool narrow)> changed);

} // namespace core
