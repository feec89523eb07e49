#pragma once

class QDialog;
class QPainter;
class QRect;

namespace core {

// How every dialog of the program stands over the window it was opened from, forms, prompts,
// statements and pickers alike: while it is shown that window is dimmed by a scrim and the dialog
// casts a soft shadow on it, so that it stands apart from the page even where no window manager
// draws a frame; and it opens centred inside that window (a dialog sized to leave an inset keeps
// it on every side) rather than wherever the system would put it. A dialog opened from another
// dialog dims that dialog. A dialog without a parent is left as it is.
void presentOverWindow(QDialog *dialog);

// The soft shadow a raised card casts on what lies under it, a little lower than the card: painted
// by the widget under the card, around box (in that widget's coordinates), for a card whose corners
// are rounded by corner. A widget lifted by a graphics effect instead would be painted with a
// painter that reads left to right, which sends the words of its buttons to the wrong end in
// Arabic.
void paintSoftShadow(QPainter &painter, const QRect &box, int corner);

} // namespace core
