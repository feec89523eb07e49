#pragma once

class QDialog;

namespace core {

// While the dialog is shown over a window, that window is dimmed by a scrim and the dialog casts
// a soft shadow on it, so that the dialog stands apart from the page even where no window manager
// draws a frame. A dialog without a parent window is left as it is.
void dimWindowWhileShown(QDialog *dialog);

} // namespace core
