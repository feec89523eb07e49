#pragma once

#include <functional>

class QString;
class QWidget;

namespace core {

// Everything the widgets tell a screen reader passes one gate on its way to the accessibility bus,
// which puts right what Qt tells in an order or with a content that a reader gets wrong:
// - a field taking the keyboard is announced before what it tells of its caret, its selection or
//   its text: Qt tells those while the field takes the focus, before the focus itself, and a
//   reader then moves to the field silently and drops its focus as already known; a field without
//   the keyboard tells nothing of its caret or selection (as its text is set, before it takes the
//   keyboard: a reader handling that later takes it for the same silent move);
// - the focus Qt tells for a widget as it loses it (a cleared focus) is not told;
// - a list taking the keyboard is followed by its current row, so the row is said after the list;
// - a field that hides what is typed (a password) gives a star for each character in the changes
//   of its text, never a character;
// - a closed drop-down list with the keyboard says its new choice as it changes (a reader takes
//   the change of a drop-down's name for a repeat, and its name stays its label).
// installAccessNames installs it. Installing it again after another handler of accessibility
// updates (a test's recorder) puts it in front of that one, which then receives what it lets by.
void installReaderEvents();

// Says text() to a screen reader, wherever the focus is, through window's spoken status: a
// notification of no size, shown again with each text, gone a while after. text() is built again
// after a language switch while the status stays, so a reader reading it again hears the language
// shown.
void sayInWindow(QWidget *window, std::function<QString()> text);
// The same for a text that no language switch changes (a name, a figure).
void sayInWindow(QWidget *window, const QString &text);

} // namespace core
