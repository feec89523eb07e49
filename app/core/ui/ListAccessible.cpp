#include "core/ui/ListAccessible.h"

#include <QAbstractItemView>

namespace core {

ListRowAccessible::ListRowAccessible(QAbstractItemView *view, int row) : m_view(view), m_row(row) {}

bool ListRowAccessible::isValid() const
{
    return m_view && m_view->model() && m_row < m_view->model()->rowCount();
}

QModelIndex ListRowAccessible::index() const
{
    return isValid() ? m_view->model()->index(m_row, 0) : QModelIndex();
}

QWindow *ListRowAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ListRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString ListRowAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return index().data(Qt::AccessibleTextRole).toString();
    }
    if (kind == QAccessible::Description) {
        return index().data(Qt::AccessibleDescriptionRole).toString();
    }
    return {};
}

QRect ListRowAccessible::onScreen(const QRect &inViewport) const
{
    return m_view ? QRect(m_view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size())
                  : QRect();
}

QRect ListRowAccessible::rect() const
{
    return isValid() ? onScreen(m_view->visualRect(index())) : QRect();
}

QAccessible::State ListRowAccessible::state() const
{
    QAccessible::State shown;
    if (!isValid()) {
        shown.invalid = true;
        return shown;
    }
    shown.focusable = true;
    const bool current = m_view->currentIndex().row() == m_row;
    shown.focused = current && m_view->hasFocus();
    shown.active = current;
    shown.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
    return shown;
}

LazyListAccessible::LazyListAccessible(QAbstractItemView *view)
    : QAccessibleWidget(view, QAccessible::List), m_view(view)
{}

LazyListAccessible::~LazyListAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QString LazyListAccessible::text(QAccessible::Text kind) const
{
    const QString own = QAccessibleWidget::text(kind);
    return kind == QAccessible::Name && own.isEmpty() ? widget()->window()->windowTitle() : own;
}

int LazyListAccessible::childCount() const
{
    return m_view && m_view->model() ? m_view->model()->rowCount() : 0;
}

QAccessibleInterface *LazyListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    if (const auto found = m_rows.constFind(index); found != m_rows.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    ListRowAccessible *row = makeRow(index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int LazyListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child) {
            return it.key();
        }
    }
    return -1;
}

QAccessibleInterface *LazyListAccessible::focusChild() const
{
    return m_view && m_view->currentIndex().isValid() ? child(m_view->currentIndex().row())
                                                      : nullptr;
}

QAccessibleInterface *LazyListAccessible::childAt(int x, int y) const
{
    if (!m_view) {
        return nullptr;
    }
    const QModelIndex index = m_view->indexAt(m_view->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

} // namespace core
