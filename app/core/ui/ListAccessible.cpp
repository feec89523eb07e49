/*
 * Serves accessibility interfaces for long lists and for tables. A list makes the interface of a
 * row the first time child() is asked for it, registers it with QAccessible and remembers its id;
 * later calls, and searches in indexOfChild(), go through those ids. The table wraps Qt's own
 * interface, forwards to it, and swaps each column title for a cell that computes its own
 * rectangle. Interfaces are kept as ids and views as QPointers, so one that has been deleted
 * resolves to null and the methods give an empty answer.
 */
#include "core/ui/ListAccessible.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

namespace core {

ListRowAccessible::ListRowAccessible(QAbstractItemView *view, int row) : m_view(view), m_row(row) {}

bool ListRowAccessible::isValid() const
{
    // The object holds a row number, not a record. With 5 rows left, the object for row 5 turns
    // invalid, and it becomes valid again if the model grows back.
    return m_view && m_view->model() && m_row < m_view->model()->rowCount();
}

QModelIndex ListRowAccessible::index() const
{
    // An invalid index yields empty data, which lets text() skip its own validity check.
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
    // Only the corner is mapped to the screen; the size carries over unchanged.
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
    // With no current index, row() is -1 and matches no row of the list.
    const bool current = m_view->currentIndex().row() == m_row;
    shown.focused = current && m_view->hasFocus();
    shown.active = current;
    // visualRect() is in viewport coordinates, so it is compared with the viewport's rectangle and
    // not with the view's.
    shown.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
    return shown;
}

LazyListAccessible::LazyListAccessible(QAbstractItemView *view)
    : QAccessibleWidget(view, QAccessible::List), m_view(view)
{}

LazyListAccessible::~LazyListAccessible()
{
    // Registering a row handed it to QAccessible. A row has no QObject whose destruction would
    // make Qt drop it, so the list deletes its rows here.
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
    // The key is the row number, so after a sort the same object reads out whichever record now
    // stands in that row. Entries past a shrunken model stay in the hash, but the range check
    // above keeps them from being returned.
    if (const auto found = m_rows.constFind(index); found != m_rows.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    ListRowAccessible *row = makeRow(index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int LazyListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Searches only the rows made so far, so a row that child() never handed out gives -1.
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child) {
            return it.key();
        }
    }
    return -1;
}

QAccessibleInterface *LazyListAccessible::focusChild() const
{
    // Goes through child(), so the current row is made and registered here if nobody has asked for
    // it yet.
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

namespace {

// The title of a table's column: Qt's own title cell (title) for what it says, standing where the
// header draws its section, as the table's cells stand where the view draws them.
class HeaderCellAccessible final : public QAccessibleInterface
{
public:
    // title is the id of Qt's own title interface, which supplies text and state; section is the
    // header's logical index, used for the rectangle.
    HeaderCellAccessible(QTableView *view, QAccessible::Id title, int section)
        : m_view(view), m_title(title), m_section(section)
    {}

    // Once Qt discards the title behind m_title, own() is null and this cell reports itself
    // invalid.
    bool isValid() const override { return m_view && own() && own()->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return own() ? own()->text(kind) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        return own()->state();
    }
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QHeaderView *header = m_view->horizontalHeader();
        const int start = header->sectionViewportPosition(m_section);
        // A negative start alone does not mean hidden: in a left-to-right table scrolled by 30
        // pixels, the first section starts at -30 and still needs its rectangle.
        if (start < 0 && header->isSectionHidden(m_section)) {
            return {};
        }
        const QWidget *drawn = header->viewport();
        const QRect inViewport(start, 0, header->sectionSize(m_section), drawn->height());
        return {drawn->mapToGlobal(inViewport.topLeft()), inViewport.size()};
    }

private:
    QAccessibleInterface *own() const { return QAccessible::accessibleInterface(m_title); }

    QPointer<QTableView> m_view;
    QAccessible::Id m_title;
    int m_section;
};

// Qt's table with its titles in their place: everything else is Qt's own answer. Qt keeps its table
// among the interfaces it made for the view, under an id of its own, and would keep it after the
// view: it goes with this one.
class TableAccessible final : public QAccessibleInterface
{
public:
    // uniqueId() registers qtOwn if it has no id yet. From then on it is reached through own(),
    // which gives null once it is gone.
    TableAccessible(QTableView *view, QAccessibleInterface *qtOwn)
        : m_view(view), m_own(QAccessible::uniqueId(qtOwn))
    {}
    ~TableAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_titles)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        if (own()) {
            QAccessible::deleteAccessibleInterface(m_own);
        }
    }

    bool isValid() const override { return m_view && own() && own()->isValid(); }
    QObject *object() const override { return m_view; }
    QWindow *window() const override { return own() ? own()->window() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return own() ? own()->relations(match)
                     : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
    }
    QAccessibleInterface *focusChild() const override
    {
        return own() ? own()->focusChild() : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!m_view) {
            return nullptr;
        }
        // The header is tested before Qt's table is asked, so a point on a title returns the
        // placed cell from child() and not Qt's title.
        const QHeaderView *header = m_view->horizontalHeader();
        const QPoint at = header->viewport()->mapFromGlobal(QPoint(x, y));
        if (header->isVisible() && header->viewport()->rect().contains(at)) {
            const int section = header->logicalIndexAt(at);
            // Child indexes count the corner when there is a column of row titles: section 2 is
            // then child 3, otherwise child 2. Past the last section logicalIndexAt() gives -1,
            // and there is no child.
            return section < 0 ? nullptr : child(section + rowTitles());
        }
        return own() ? own()->childAt(x, y) : nullptr;
    }
    QAccessibleInterface *parent() const override { return own() ? own()->parent() : nullptr; }
    int childCount() const override { return own() ? own()->childCount() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // Qt's answer decides the kind of child: cells, row titles and the corner are returned as
        // they are, and only column titles are replaced.
        QAccessibleInterface *found = own() ? own()->child(index) : nullptr;
        if (!found || found->role() != QAccessible::ColumnHeader) {
            return found;
        }
        const QAccessible::Id title = QAccessible::uniqueId(found);
        // Entries whose title Qt has deleted go first, so the lookup runs only over titles that
        // still exist.
        forgetGoneTitles();
        if (const auto mine = m_titles.constFind(title); mine != m_titles.constEnd()) {
            return QAccessible::accessibleInterface(*mine);
        }
        // The reverse of the sum in childAt(): with a corner, child 3 is section 2.
        auto *placed = new HeaderCellAccessible(m_view, title, index - rowTitles());
        m_titles.insert(title, QAccessible::registerAccessibleInterface(placed));
        return placed;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Qt does not know the placed cells, so one of them is translated back to the title it
        // stands for and Qt is asked for that title's index. Other children go straight to Qt.
        for (auto it = m_titles.constBegin(); it != m_titles.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                QAccessibleInterface *title = QAccessible::accessibleInterface(it.key());
                return title && own() ? own()->indexOfChild(title) : -1;
            }
        }
        return own() ? own()->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        return own() ? own()->text(kind) : QString();
    }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (own()) {
            own()->setText(kind, text);
        }
    }
    QRect rect() const override { return own() ? own()->rect() : QRect(); }
    QAccessible::Role role() const override { return own() ? own()->role() : QAccessible::Table; }
    QAccessible::State state() const override
    {
        return own() ? own()->state() : QAccessible::State();
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Callers that cast to the table interface receive Qt's own, so their calls through it do
        // not pass through child() here.
        return own() ? own()->interface_cast(type) : nullptr;
    }

private:
    QAccessibleInterface *own() const { return QAccessible::accessibleInterface(m_own); }

    // Qt lays the table's children out row by row, the column titles as the first row, and counts
    // a first column of row titles on its own reckoning (hidden or not): its first child is then
    // the corner above them.
    int rowTitles() const
    {
        QAccessibleInterface *first = own() ? own()->child(0) : nullptr;
        return first && first->role() != QAccessible::ColumnHeader ? 1 : 0;
    }
    // Qt makes its titles anew when the table's columns or rows change.
    void forgetGoneTitles() const
    {
        // erase() already returns the next entry, so the iterator advances by hand only when an
        // entry is kept.
        for (auto it = m_titles.begin(); it != m_titles.end();) {
            if (QAccessible::accessibleInterface(it.key())) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_titles.erase(it);
            }
        }
    }

    QPointer<QTableView> m_view;
    QAccessible::Id m_own;
    // From the id of Qt's title to the id of the cell placed for it. Mutable because child() is
    // const yet fills and prunes it.
    mutable QHash<QAccessible::Id, QAccessible::Id> m_titles;
};

} // namespace

QAccessibleInterface *tableAccessible(QTableView *view, QAccessibleInterface *qtOwn)
{
    // From here the wrapper deletes qtOwn in its destructor; the caller must not delete it as
    // well.
    return new TableAccessible(view, qtOwn);
}

} // namespace core
