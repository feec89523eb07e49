#pragma once

class QDialog;

namespace core {

// The dialog closes at a click outside it, as if cancelled, and the click does nothing else (it
// does not reach the page under it). Such a dialog stands over the window as a pop-up: it has no
// frame of the window system, and while it is open the keyboard and the mouse are its. Called
// before the dialog is first shown.
void closeOnClickOutside(QDialog *dialog);

} // namespace core
