#include "core/ui/UniformRowsView.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace core {

namespace {

// How long measuring the rows spread over the list may take in one pass of the event loop: a
// couple of milliseconds, so that a pass that also draws the rows stays well within a frame.
constexpr qint64 kMeasuringNs = 2'000'000;
// How many rows spread over a long list are measured, so that the cost stays the same over a whole
// ledger.
constexpr int kSpread = 256;

} // namespace

UniformRowsView::UniformRowsView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] {
        QElapsedTimer clock;
        clock.start();
        measureSpread(clock);
        regrow();
        if (!rowsMeasured()) {
            m_slices.start();
        }
    });
}

void UniformRowsView::doItemsLayout()
{
    // The row at the top stays at the top when the rows change height.
    const int offset = verticalOffset();
    const int top = offset / m_rowHeight;
    const int within = offset % m_rowHeight;
    m_rowHeight = 1;
    m_laidOutWidth = viewport()->width();
    m_slices.stop();
    const int count = rowCount();
    m_measured.assign(static_cast<std::size_t>(count), false);
    m_toMeasure.clear();
    m_nextToMeasure = 0;
    if (count > 0) {
        // A row's height follows what it holds at the width (a long line takes two): the tallest
        // of the rows measured. The rows in sight now; then, from the next pass of the event loop
        // on, a slice at a time, every row of a short list or rows spread over a long one, the
        // last row first (a step that lays the rows out often has more to do: it draws them, and
        // the width may change again within it, as when the scroll bar shows).
        measureRowsInSight(std::min(top, count - 1));
        const int step = std::max(1, count / kSpread);
        for (int row = count - 1; row >= 0; row -= step) {
            if (!m_measured[static_cast<std::size_t>(row)]) {
                m_toMeasure.push_back(row);
            }
        }
        if (!rowsMeasured()) {
            m_slices.start();
        }
    }
    m_placedHeight = m_rowHeight;
    QAbstractItemView::doItemsLayout(); // the scroll bars, then a repaint
    if (count > 0) {
        verticalScrollBar()->setValue(top * m_rowHeight + std::min(within, m_rowHeight - 1));
    }
}

bool UniformRowsView::measure(const QStyleOptionViewItem &option, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_measured.size() ||
        m_measured[static_cast<std::size_t>(row)]) {
        return false;
    }
    m_measured[static_cast<std::size_t>(row)] = true;
    const int height = itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    if (height <= m_rowHeight) {
        return false;
    }
    m_rowHeight = height;
    return true;
}

void UniformRowsView::measureRowsInSight(int top)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int count = rowCount();
    const int height = viewport()->height();
    // Rows down from the top one while they do not fill the viewport (one more for a row cut at
    // the top), then, at the end of the list, rows up from it.
    int measured = 0;
    for (int row = top; row < count && measured * m_rowHeight <= height; ++row, ++measured) {
        measure(option, row);
    }
    for (int row = top - 1; row >= 0 && measured * m_rowHeight <= height; --row, ++measured) {
        measure(option, row);
    }
}

void UniformRowsView::measureSpread(const QElapsedTimer &clock)
{
    // A count changed while its layout waits: that layout measures anew.
    if (m_measured.size() != static_cast<std::size_t>(rowCount())) {
        m_toMeasure.clear();
        m_nextToMeasure = 0;
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    while (!rowsMeasured() && clock.nsecsElapsed() < kMeasuringNs) {
        measure(option, m_toMeasure[m_nextToMeasure++]);
    }
}

void UniformRowsView::regrow()
{
    if (m_rowHeight == m_placedHeight) {
        return;
    }
    const int offset = verticalOffset();
    const int top = offset / m_placedHeight;
    const int within = offset % m_placedHeight;
    m_placedHeight = m_rowHeight;
    updateGeometries();
    verticalScrollBar()->setValue(top * m_rowHeight + std::min(within, m_rowHeight - 1));
    viewport()->update();
}

void UniformRowsView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The rows' height depends on the width.
    if (viewport()->width() != m_laidOutWidth) {
        doItemsLayout();
    }
}

QRect UniformRowsView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.row() >= rowCount()) {
        return {};
    }
    return {0, index.row() * m_rowHeight - verticalOffset(), viewport()->width(), m_rowHeight};
}

QModelIndex UniformRowsView::indexAt(const QPoint &point) const
{
    const int row = rowAtY(point.y());
    if (point.x() < 0 || point.x() >= viewport()->width() || row < 0 || row >= rowCount()) {
        return {};
    }
    return model()->index(row, 0);
}

void UniformRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model()) {
        return;
    }
    executeDelayedItemsLayout();
    const int top = index.row() * m_rowHeight;
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(top + m_rowHeight - height);
        break;
    case PositionAtCenter:
        bar->setValue(top - (height - m_rowHeight) / 2);
        break;
    case EnsureVisible:
        if (top < bar->value()) {
            bar->setValue(top);
        } else if (top + m_rowHeight > bar->value() + height) {
            bar->setValue(top + m_rowHeight - height);
        }
        break;
    }
}

void UniformRowsView::reset()
{
    m_hoveredRow = -1;
    QListView::reset();
}

int UniformRowsView::rowAtY(int y) const
{
    const int content = y + verticalOffset();
    return content < 0 ? -1 : content / m_rowHeight;
}

int UniformRowsView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void UniformRowsView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, rowCount() * m_rowHeight - viewport()->height()));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void UniformRowsView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

QModelIndex UniformRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    const QModelIndex current = currentIndex();
    if (count == 0) {
        return {};
    }
    if (!current.isValid()) {
        return model()->index(0, 0);
    }
    const int page = std::max(1, viewport()->height() / m_rowHeight);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, count - 1), 0);
}

void UniformRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rowCount() - 1, rowAtY(area.bottom()));
    if (first <= last) {
        selectionModel()->select(QItemSelection(model()->index(first, 0), model()->index(last, 0)),
                                 command);
    }
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        region += visualRect(model()->index(range.top(), 0))
                      .united(visualRect(model()->index(range.bottom(), 0)));
    }
    return region;
}

void UniformRowsView::focusInEvent(QFocusEvent *event)
{
    // Taking the keyboard makes a row current, the first when none is, so that the keys act on a
    // row a screen reader has said: the reader is told the row after the list itself
    // (installReaderEvents), not as it becomes current here, before the list. A click makes
    // current the row it lands on.
    m_takingFocus = true;
    QListView::focusInEvent(event);
    if (!currentIndex().isValid() && rowCount() > 0 && selectionModel() &&
        event->reason() != Qt::MouseFocusReason) {
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    m_takingFocus = false;
}

void UniformRowsView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A screen reader hears the row that became current while the list has the keyboard
    // (QListView would name it by its own layout, which this view does not keep).
    if (QAccessible::isActive() && current.isValid() && hasFocus() && !m_takingFocus) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void UniformRowsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (rowCount() == 0) {
        paintEmpty(painter);
        return;
    }
    // Only the rows that cross the area are drawn.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    // A row scrolled into sight is measured before it is drawn: one taller than the others makes
    // them all grow at once, so that no row is drawn short of its room (the scroll bar and the
    // row at the top follow in the next pass of the event loop).
    bool grew = false;
    for (bool again = true; again; grew = grew || again) {
        again = false;
        const int last = std::min(rowCount() - 1, rowAtY(area.bottom()));
        for (int row = std::max(0, rowAtY(area.top())); row <= last; ++row) {
            again = measure(option, row) || again;
        }
    }
    if (grew) {
        QTimer::singleShot(0, this, [this] { regrow(); });
    }
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rowCount() - 1, rowAtY(area.bottom()));
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        QStyleOptionViewItem rowOption = option;
        rowOption.rect = visualRect(index);
        rowOption.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        rowOption.state.setFlag(QStyle::State_MouseOver, row == m_hoveredRow);
        itemDelegate()->paint(&painter, rowOption, index);
    }
}

bool UniformRowsView::viewportEvent(QEvent *event)
{
    // The row under the mouse, for State_MouseOver: QAbstractItemView repaints the rows it leaves
    // and enters, but keeps which one to itself.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hoveredRow = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint()).row();
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hoveredRow = -1;
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

} // namespace core
