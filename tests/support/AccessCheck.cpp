#include "support/AccessCheck.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QRect>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace testsupport {
namespace {

// Where the widget stands in its window as laid out, whatever a scroll area scrolled away.
QRect layoutRect(const QWidget *widget)
{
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
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisible() &&
           widget->isEnabled();
}

// The scroll area that moves the widget, none when nothing does.
const QAbstractScrollArea *scrolledBy(const QWidget *widget)
{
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
    const bool sameRow = shared * 2 >= std::min(from.height(), to.height());
    if (sameRow) {
        const bool rightToLeft = b->layoutDirection() == Qt::RightToLeft;
        return rightToLeft ? to.center().x() > from.center().x()
                           : to.center().x() < from.center().x();
    }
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
        return QStringLiteral("role %1").arg(int(role));
    }
}

void walkTree(QAccessibleInterface *node, int depth, QStringList &lines, QSet<QObject *> &seen)
{
    if (!node || !node->isValid() || depth > 40) {
        return;
    }
    if (QObject *object = node->object()) {
        if (seen.contains(object)) {
            return;
        }
        seen.insert(object);
    }
    const QAccessible::State state = node->state();
    if (state.invisible) {
        return;
    }
    const QString name = node->text(QAccessible::Name);
    const QString value = node->text(QAccessible::Value);
    if (!name.isEmpty() || !value.isEmpty()) {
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

} // namespace

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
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
    first->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QWidget *current = QApplication::focusWidget();
    while (current && (current == root || root->isAncestorOf(current)) &&
           !visited.contains(current) && visited.size() < 1000) {
        visited.append(current);
        QTest::keyClick(current, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        current = QApplication::focusWidget();
    }
    return visited;
}

QStringList tabOrderProblems(QWidget *root, QWidget *first)
{
    QStringList problems;
    const QList<QWidget *> walk = tabWalk(first, root);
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
        if (i > 0 && goesBack(walk[i - 1], stop)) {
            problems.append(describeControl(walk[i - 1]) + QStringLiteral(" -> ") +
                            describeControl(stop) + QStringLiteral(": against the reading order"));
        }
    }
    return problems;
}

QStringList accessibleTree(QWidget *root)
{
    QStringList lines;
    QSet<QObject *> seen;
    walkTree(QAccessible::queryAccessibleInterface(root), 0, lines, seen);
    return lines;
}

} // namespace testsupport
