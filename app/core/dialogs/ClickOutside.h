#pragma once

class QDialog;

namespace core {

// The dialog closes at a click outside it, as if cancelled, and the click does nothing else (it
// does not reach the page under it). It stays a dialog window of its own, activated when it
// opens, so that a screen reader announces it and the keyboard is in it; only the window it was
// opened from is left open to the mouse, to hear the click that closes it; that window activated
// while the dialog shows (its title bar, Alt+Tab) gives the dialog the keyboard back on top of it.
// Called before the dialog is first shown.
void closeOnClickOutside(QDialog *dialog);

} // namespace core
