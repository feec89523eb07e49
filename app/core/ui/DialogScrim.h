#pragma once

class QDialog;

namespace core {

// How every dialog of the program stands over the window it was opened from, forms, prompts,
// statements and pickers alike: while it is shown that window is dimmed by a scrim and the dialog
// casts a soft shadow on it, so that it stands apart from the page even where no window manager
// draws a frame; and it opens centred inside that window (a dialog sized to leave an inset keeps
// it on every side) rather than wherever the system would put it. A dialog opened from another
// dialog dims that dialog. A dialog without a parent is left as it is.
void presentOverWindow(QDialog *dialog);

} // namespace core
