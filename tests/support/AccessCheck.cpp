/*
 * Checks widgets the way a keyboard user and a screen reader meet them, and returns what is wrong
 * as lines of text. One group of functions works on real focus: it collects the controls that take
 * Tab, presses the key through them and compares each step with their places on screen. The other
 * group walks Qt's accessibility tree, mostly through forEachShown, which hands visible nodes to a
 * callback that tests role, name or state. The focus checks and the row menu check move the focus
 * and send key events, so they need a shown, active window and change its state.
 */
#include "support/AccessCheck.h"

#include "core/i18n/Language.h"
#include "core/i18n/Translations.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QRect>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace testsupport {
namespace {

// Where the widget stands in its window as laid out, whatever a scroll area scrolled away.
QRect layoutRect(const QWidget *widget)
{
    // Adds up pos() from the widget to its window, but leaves out the position of a part that sits
    // directly in a viewport, because scrolling is what changes it. With a viewport at y 50 and
    // its content scrolled to y -200, a field at y 300 in the content comes out at 350, not at
    // 150.
    QPoint at;
    for (const QWidget *part = widget; part && !part->isWindow(); part = part->parentWidget()) {
        const QWidget *parent = part->parentWidget();
        const auto *area =
            parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        if (!area || area->viewport() != parent) {
            at += part->pos();
        }
    }
    return QRect(at, widget->size());
}

bool takesTabFocus(const QWidget *widget)
{
    // A widget with a focus proxy passes the focus on, so the proxy is counted in its place.
    // isVisible() and isEnabled() also depend on the ancestors: a control in a hidden or disabled
    // container does not count.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisible() &&
           widget->isEnabled();
}

// The scroll area that moves the widget, none when nothing does.
const QAbstractScrollArea *scrolledBy(const QWidget *widget)
{
    // The nearest area wins when areas are nested. A scroll area is not scrolled by itself, so its
    // own frame and the controls beside it give null or an outer area.
    for (const QWidget *part = widget; part && !part->isWindow(); part = part->parentWidget()) {
        const QWidget *parent = part->parentWidget();
        const auto *area =
            parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        if (area && area->viewport() == parent) {
            return area;
        }
    }
    return nullptr;
}

// A step from a to b that goes against the reading order: on the same row towards its start, or
// up to a control wholly above in the same column. Controls in and out of a scrolling part (the
// lines and the bar fixed under them) have no order by place.
bool goesBack(const QWidget *a, const QWidget *b)
{
    if (scrolledBy(a) != scrolledBy(b)) {
        return false;
    }
    const QRect from = layoutRect(a);
    const QRect to = layoutRect(b);
    // Side by side: they share at least half the height of the lower of the two.
    const int shared = std::min(from.bottom(), to.bottom()) - std::max(from.top(), to.top());
    // For a control at top 100 and height 30 (bottom 129) and another at top 110 and height 40,
    // shared is 129 - 110 = 19, and 38 >= 30 makes them one row. With the second at top 120,
    // shared is 9, and 18 < 30 does not. Controls with no common height give a negative number.
    const bool sameRow = shared * 2 >= std::min(from.height(), to.height());
    if (sameRow) {
        // The row reads in its container's direction: a field lays its text out in the direction
        // of what it holds (a Latin code, a price), which says nothing of the row's.
        const QWidget *row = b->parentWidget() ? b->parentWidget() : b;
        const bool rightToLeft = row->layoutDirection() == Qt::RightToLeft;
        // Centres are compared, so controls of different widths are still ordered, and equal
        // centres are not a step back. Going from centre 200 to centre 120 is a step back from
        // left to right and a normal one from right to left.
        return rightToLeft ? to.center().x() > from.center().x()
                           : to.center().x() < from.center().x();
    }
    // Two controls share a column when their horizontal extents overlap. A step up that also moves
    // to another column is accepted, as from the foot of one column to the head of the next.
    const bool sameColumn = to.left() < from.right() && from.left() < to.right();
    return sameColumn && to.bottom() <= from.top();
}

QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
        return QStringLiteral("button");
    case QAccessible::EditableText:
        return QStringLiteral("text field");
    case QAccessible::ComboBox:
        return QStringLiteral("combo box");
    case QAccessible::StaticText:
        return QStringLiteral("label");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::ListItem:
        return QStringLiteral("list item");
    case QAccessible::Dialog:
        return QStringLiteral("dialog");
    case QAccessible::AlertMessage:
        return QStringLiteral("alert");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::Grouping:
        return QStringLiteral("group");
    case QAccessible::PageTab:
        return QStringLiteral("tab");
    case QAccessible::SpinBox:
        return QStringLiteral("spin box");
    default:
        // A role without a word here keeps its Qt number, so two such roles can still be told
        // apart in a report.
        return QStringLiteral("role %1").arg(int(role));
    }
}

// Visits the node before its children and appends one line for each node that says something.
// Unlike forEachShown, it goes through all the rows of a list.
void walkTree(QAccessibleInterface *node, int depth, QStringList &lines, QSet<QObject *> &seen)
{
    // The depth limit ends the recursion even for nodes without a QObject, which the seen set
    // cannot recognise.
    if (!node || !node->isValid() || depth > 40) {
        return;
    }
    if (QObject *object = node->object()) {
        // An object that the tree offers under two parents is listed only at the first place it is
        // met.
        if (seen.contains(object)) {
            return;
        }
        seen.insert(object);
    }
    const QAccessible::State state = node->state();
    // Returning here drops the children as well: nothing under an invisible node is listed.
    if (state.invisible) {
        return;
    }
    const QString name = node->text(QAccessible::Name);
    const QString value = node->text(QAccessible::Value);
    if (!name.isEmpty() || !value.isEmpty()) {
        // A field at depth 2 named "Nom" with the value "Karim" gives four spaces and "text field:
        // Nom [Karim]". A node with neither name nor value gets no line, yet its children are
        // still indented one level deeper than it.
        QString line = QString(depth * 2, QLatin1Char(' ')) + roleName(node->role()) +
                       QStringLiteral(": ") + name;
        if (!value.isEmpty() && value != name) {
            line += QStringLiteral(" [") + value + QLatin1Char(']');
        }
        lines.append(line);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        walkTree(node->child(i), depth + 1, lines, seen);
    }
}

// Roles a screen reader offers to press, tick, type in or choose: each needs a name.
bool asksForAName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString describeNode(QAccessibleInterface *node)
{
    QString what = roleName(node->role());
    // Some nodes, such as the rows of a list, may have no QObject of their own. The climb finds
    // the nearest ancestor that has one, which gives a line like "list item in clientList
    // (QListView)"; if there is none, the role stands alone.
    for (QAccessibleInterface *part = node; part; part = part->parent()) {
        if (QObject *object = part->object()) {
            return what + QStringLiteral(" in ") + object->objectName() + QStringLiteral(" (") +
                   QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(')');
        }
    }
    return what;
}

// Each shown object of the tree under node, node included, once.
void forEachShown(QAccessibleInterface *node,
                  const std::function<void(QAccessibleInterface *)> &act,
                  QSet<QAccessibleInterface *> &seen, int depth = 0)
{
    // The set holds interfaces, not objects, so nodes without a QObject are also visited only
    // once. An invisible node ends the walk for everything below it.
    if (!node || !node->isValid() || depth > 40 || seen.contains(node) || node->state().invisible) {
        return;
    }
    seen.insert(node);
    act(node);
    // A list's rows are made one by one as a reader asks: the first ones stand for the others.
    const int count =
        node->role() == QAccessible::List ? std::min(node->childCount(), 3) : node->childCount();
    for (int i = 0; i < count; ++i) {
        forEachShown(node->child(i), act, seen, depth + 1);
    }
}

void forEachShown(QWidget *root, const std::function<void(QAccessibleInterface *)> &act)
{
    // Each call starts with a new set, so checks do not affect one another. If root has no
    // accessible interface, act is never called.
    QSet<QAccessibleInterface *> seen;
    forEachShown(QAccessible::queryAccessibleInterface(root), act, seen);
}

bool hasArabicLetter(const QString &text)
{
    // One Arabic letter is enough, and isLetter() keeps digits and punctuation from counting.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
}

bool hasLatinLettersOf(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Latin && c.isLetter(); });
}

// The French texts of the table that Arabic says otherwise.
const QSet<QString> &frenchOnlyTexts()
{
    // Built at the first call and kept for the rest of the run, since the tables are walked in
    // full to make it.
    static const QSet<QString> texts = [] {
        QSet<QString> all;
        const auto add = [&all](const core::TranslationRow *rows, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const QString fr = QString::fromUtf8(rows[i].fr).trimmed();
                // A text that is the same in both languages, say "OK" in both columns, is left
                // out, because meeting it in Arabic proves nothing. Texts with a brace or without
                // a Latin letter are left out too. Both sides are trimmed, as the names compared
                // with this set are.
                if (fr != QString::fromUtf8(rows[i].ar).trimmed() && !fr.isEmpty() &&
                    !fr.contains(QLatin1Char('{')) && hasLatinLettersOf(fr)) {
                    all.insert(fr);
                }
            }
        };
        add(core::kTranslations, core::kTranslationCount);
        add(core::kControlTexts, core::kControlTextCount);
        return all;
    }();
    return texts;
}

} // namespace

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    // Trimming makes a name of nothing but spaces count as no name for the callers that test
    // isEmpty().
    return node ? node->text(QAccessible::Name).trimmed() : QString();
}

QString describeControl(QWidget *widget)
{
    return widget->objectName() + QStringLiteral(" (") +
           QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(')');
}

QList<QWidget *> reachableControls(QWidget *root)
{
    QList<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // findChildren() also returns widgets of dialogs and popups owned by something inside
        // root. Comparing the windows leaves them out, since Tab does not lead there. root itself
        // is not among its own children and is never listed.
        if (widget->window() == root->window() && takesTabFocus(widget)) {
            controls.append(widget);
        }
    }
    return controls;
}

QStringList unnamedControls(QWidget *root)
{
    QStringList problems;
    for (QWidget *control : reachableControls(root)) {
        if (accessibleName(control).isEmpty()) {
            problems.append(describeControl(control) + QStringLiteral(": no name"));
        }
    }
    return problems;
}

QList<QWidget *> tabWalk(QWidget *first, QWidget *root, bool backwards)
{
    QList<QWidget *> visited;
    // The walk reads back where the focus really went, so if first has a focus proxy, the proxy is
    // the first control visited. Without an active window focusWidget() may be null, and the walk
    // is then empty.
    first->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QWidget *current = QApplication::focusWidget();
    // A control that keeps Tab for itself leaves the focus where it is, and the visited test then
    // ends the walk. The limit of 1000 bounds the walk whatever the focus does.
    while (current && (current == root || root->isAncestorOf(current)) &&
           !visited.contains(current) && visited.size() < 1000) {
        visited.append(current);
        // Qt takes Tab with Shift as a step backwards, so the same key serves both directions.
        QTest::keyClick(current, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        current = QApplication::focusWidget();
    }
    return visited;
}

QStringList tabOrderProblems(QWidget *root, QWidget *first)
{
    QStringList problems;
    const QList<QWidget *> walk = tabWalk(first, root);
    // The walk stops at the first control it meets twice, so one control that holds the focus
    // makes all those after it show up here as never reached.
    for (QWidget *control : reachableControls(root)) {
        if (!walk.contains(control)) {
            problems.append(describeControl(control) + QStringLiteral(": never reached by Tab"));
        }
    }
    for (qsizetype i = 0; i < walk.size(); ++i) {
        QWidget *stop = walk[i];
        if (!takesTabFocus(stop)) {
            problems.append(describeControl(stop) + QStringLiteral(": a stop that is no control"));
        }
        // Only steps between neighbours in the walk are judged. The return from the last stop to
        // the first is not in the list, so it is not taken for a step back.
        if (i > 0 && goesBack(walk[i - 1], stop)) {
            problems.append(describeControl(walk[i - 1]) + QStringLiteral(" -> ") +
                            describeControl(stop) + QStringLiteral(": against the reading order"));
        }
    }
    return problems;
}

QWidget *firstStop(QWidget *root)
{
    // The focus chain is a ring through the whole window, so coming back to root means that all of
    // it was seen. The ancestor test passes over the controls of the window that lie outside root.
    // When nothing inside takes Tab, root itself is returned, never null.
    for (QWidget *next = root->nextInFocusChain(); next && next != root;
         next = next->nextInFocusChain()) {
        if (root->isAncestorOf(next) && takesTabFocus(next)) {
            return next;
        }
    }
    return root;
}

QStringList foreignNames(QWidget *root)
{
    QStringList problems;
    const bool arabic = core::isArabic();
    // Looks at shown accessible objects, labels included, whether or not they can take the focus.
    // The two languages are tested differently: in French one Arabic letter is enough, while in
    // Arabic Latin letters alone are accepted and only a text known from the tables counts.
    forEachShown(root, [&](QAccessibleInterface *node) {
        const QString name = node->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) {
            return;
        }
        // A caption and its value read as one ("Total : 1 350,00 DA"): the caption is the text.
        const QString caption = name.section(QLatin1Char(':'), 0, 0).trimmed();
        // "Total : 1 350,00 DA" is cut at the first colon and gives "Total", which can match the
        // table where the full name cannot. A name without a colon is its own caption. The full
        // name is tried as well, for table texts that contain a colon themselves.
        const bool foreign =
            arabic ? frenchOnlyTexts().contains(name) || frenchOnlyTexts().contains(caption)
                   : hasArabicLetter(name);
        if (foreign) {
            problems.append(describeNode(node) +
                            QStringLiteral(": named in the other language, \"") + name +
                            QLatin1Char('"'));
        }
    });
    return problems;
}

QStringList unnamedAccessibles(QWidget *root)
{
    QStringList problems;
    forEachShown(root, [&](QAccessibleInterface *node) {
        if (asksForAName(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            problems.append(describeNode(node) + QStringLiteral(": no name"));
        }
    });
    return problems;
}

QStringList rowActionProblems(QListView *list)
{
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface *row = shown && shown->childCount() > 0 ? shown->child(0) : nullptr;
    // An empty list ends here too, so the caller has to fill it first; the code below relies on
    // row 0.
    if (!row) {
        return {describeControl(list) +
                QStringLiteral(": its rows are not in the accessible tree")};
    }
    // The names are read before the menu opens, so they describe the row as it is at rest. A row
    // without an action interface offers none.
    const QStringList accessible =
        row->actionInterface() ? row->actionInterface()->actionNames() : QStringList();
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    // keyClick() returns only once the key is handled. The menu therefore has to be opened without
    // blocking, as popup() does: one run with exec() would hold the test here until it closed.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QStringList keyboard;
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible()) {
                // The ampersand marks the shortcut letter and is not part of the spoken name:
                // "&Modifier" is compared as "Modifier".
                keyboard.append(action->text().remove(QLatin1Char('&')));
            }
        }
        menu->close();
        // Handles the events left by closing the menu, so that the caller does not go on with a
        // popup still half open.
        QApplication::processEvents();
    }
    // Each action of the keyboard's menu is one of the row's (a row may offer more, as a box
    // offers to be ticked).
    const bool reachable = std::all_of(keyboard.begin(), keyboard.end(), [&](const QString &name) {
        return accessible.contains(name);
    });
    if (!reachable) {
        return {describeControl(list) + QStringLiteral(": the first row's accessible actions (") +
                accessible.join(QStringLiteral(", ")) + QStringLiteral(") are not its menu's (") +
                keyboard.join(QStringLiteral(", ")) + QLatin1Char(')')};
    }
    return {};
}

QStringList dialogProblems(QWidget *dialog)
{
    // The checks do not stop at the first problem, so one call can report several. Those that read
    // the node test it for null themselves, while the focus and the buttons are checked even
    // without one.
    QStringList problems;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(dialog);
    if (!application || !node || application->indexOfChild(node) < 0) {
        problems.append(describeControl(dialog) +
                        QStringLiteral(": not in the application's tree"));
    }
    if (node && node->role() != QAccessible::Dialog && node->role() != QAccessible::AlertMessage) {
        problems.append(describeControl(dialog) + QStringLiteral(": read as ") +
                        roleName(node->role()) + QStringLiteral(", not as a dialog"));
    }
    // Either a title or a description is enough, since a message box may carry its meaning in its
    // text alone.
    if (node && node->text(QAccessible::Name).trimmed().isEmpty() &&
        node->text(QAccessible::Description).trimmed().isEmpty()) {
        problems.append(describeControl(dialog) + QStringLiteral(": neither title nor text"));
    }
    if (node && !node->state().active) {
        problems.append(describeControl(dialog) + QStringLiteral(": not reported as active"));
    }
    QWidget *focused = QApplication::focusWidget();
    // The window of the focused widget must be the dialog itself, so dialog has to be a top-level
    // widget, and focus in a second dialog opened over it is reported.
    if (!focused || focused->window() != dialog) {
        problems.append(describeControl(dialog) +
                        QStringLiteral(": the keyboard is not in it but in ") +
                        (focused ? describeControl(focused) : QStringLiteral("nothing")));
    }
    QSet<QObject *> inTree;
    // Collects the objects the accessible tree really shows, to be compared with the buttons the
    // widget tree holds. A button missing here is visible to the eye but absent for a screen
    // reader.
    forEachShown(dialog, [&](QAccessibleInterface *part) { inTree.insert(part->object()); });
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // Hidden buttons and those of another window owned by the dialog are not expected in this
        // tree.
        if (button->isVisible() && button->window() == dialog && !inTree.contains(button)) {
            problems.append(describeControl(button) + QStringLiteral(": not in its dialog's tree"));
        }
    }
    return problems;
}

QStringList windowRoleProblems(QWidget *window)
{
    QStringList problems;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    const QAccessible::Role expected =
        qobject_cast<QDialog *>(window) ? QAccessible::Dialog : QAccessible::Window;
    // An alert is accepted in place of either role. Only a plain window is asked for a name below;
    // the title or text of a dialog is checked by dialogProblems.
    if (!root || (root->role() != expected && root->role() != QAccessible::AlertMessage)) {
        problems.append(describeControl(window) + QStringLiteral(": the window is read as ") +
                        (root ? roleName(root->role()) : QStringLiteral("nothing")));
    } else if (expected == QAccessible::Window && root->text(QAccessible::Name).isEmpty()) {
        problems.append(describeControl(window) + QStringLiteral(": the window has no name"));
    }
    forEachShown(window, [&](QAccessibleInterface *node) {
        // root is passed over because it is rightly a window; the same role on any node visited
        // below it is a problem.
        if (node != root &&
            (node->role() == QAccessible::Window || node->role() == QAccessible::Border)) {
            problems.append(describeNode(node) + QStringLiteral(": a window inside the window"));
        }
    });
    return problems;
}

QStringList accessibleTree(QWidget *root)
{
    QStringList lines;
    // The set lives for one call, so two calls on an unchanged screen list the same objects again
    // and their results can be compared.
    QSet<QObject *> seen;
    walkTree(QAccessible::queryAccessibleInterface(root), 0, lines, seen);
    return lines;
}

} // namespace testsupport
