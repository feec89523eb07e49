#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace core {

// The roles a screen reader is given for what holds controls: a card or a bar (a frame that takes
// no keyboard itself) is a panel inside the window, never a window of its own, so that a reader
// follows the focus inside it as inside the window; the program's top-level window is the one
// window, named by its title, and active while it has the keyboard. A dialog keeps its own role.
// An accessible factory's answer (nullptr where Qt's own reading stands); the program's one factory
// (installAccessNames) asks it last.
QAccessibleInterface *containerAccessible(const QString &className, QObject *object);

} // namespace core
