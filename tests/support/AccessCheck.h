#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QListView;
class QWidget;

namespace testsupport {

// What a keyboard user and a screen reader meet in a screen or a dialog, checked through Qt's
// accessibility interfaces as an assistive technology reads them. Each check answers its
// problems, one line per control ("objectName (Class): what is wrong"), empty when all is well:
//
//     EXPECT_EQ(testsupport::unnamedControls(screen), QStringList());
//     EXPECT_EQ(testsupport::tabOrderProblems(screen, screen->searchField()), QStringList());

// The name a screen reader says for widget, "" when it has none.
QString accessibleName(QWidget *widget);
// "objectName (Class)", for the lines of a problem.
QString describeControl(QWidget *widget);

// The controls inside root that the keyboard can reach: shown, enabled and taking the focus with
// Tab (a compound control once, by its focus proxy).
QList<QWidget *> reachableControls(QWidget *root);
// Reachable controls without a name.
QStringList unnamedControls(QWidget *root);

// Presses Tab (Shift+Tab backwards) from first, as the keyboard does, until the focus leaves root
// or comes back to a control already visited: the controls visited, first included.
QList<QWidget *> tabWalk(QWidget *first, QWidget *root, bool backwards = false);
// Tab from first: reachable controls of root that it never visits, stops that are no reachable
// control (a frame, a hidden widget), and each step that goes back against the reading order of
// the language (to a control wholly above in the same column, or on the row before it).
QStringList tabOrderProblems(QWidget *root, QWidget *first);

// The first control of root in the Tab order, the one its keyboard user starts from.
QWidget *firstStop(QWidget *root);

// Reachable controls whose name is in the other language than the one shown: Arabic letters in
// French, a French text of the translation table in Arabic.
QStringList foreignNames(QWidget *root);
// Objects of root's accessible tree that a screen reader offers to act on or to type in (buttons,
// fields, boxes, rows) but names with nothing, the ones that never take the focus included (the
// icons inside a field).
QStringList unnamedAccessibles(QWidget *root);
// The actions of the list's first row as a screen reader lists them, against the actions that
// the keyboard's menu (Shift+F10) offers for it.
QStringList rowActionProblems(QListView *list);
// A dialog as a screen reader meets it: one of the application's windows, read as a dialog or an
// alert with its title or text, its buttons inside it, active, with the keyboard in it.
QStringList dialogProblems(QWidget *dialog);
// Windows inside a window: a screen reader takes an object read as a window (or a border, which
// it reads as one) for a window of its own, never active, and keeps silent about the focus in it.
// The window itself is read as a named window (a dialog as a dialog).
QStringList windowRoleProblems(QWidget *window);

// The accessible tree under root as a screen reader walks it: one line per object that has a
// name or a value, indented by depth, "role: name [value]".
QStringList accessibleTree(QWidget *root);

} // namespace testsupport
