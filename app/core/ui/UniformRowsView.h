#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

#include <vector>

namespace core {

// A list view whose rows all share one height, the tallest of the rows it measures, so that they
// are placed by arithmetic: a new count, a resize or a search costs the same over ten rows as over
// a whole ledger or catalogue, where QListView's own layout walks every row. Only the rows that
// cross the area to repaint are drawn, each by the item delegate, with the row under the mouse
// marked State_MouseOver and the current one State_HasFocus while the list has the focus. A list of
// such rows derives from it and draws what it shows without rows in paintEmpty().
//
// Measuring a row (its delegate's sizeHint) can cost a fraction of a millisecond, so the rows are
// never all measured in one step of the window's thread: at each new count, width or font the
// rows in sight are measured at once, then rows spread over the whole list a few at a time, one
// slice per pass of the event loop, the rows growing when one of them needs more room. A row is
// measured before it is drawn, wherever the list is scrolled.
class UniformRowsView : public QListView
{
public:
    explicit UniformRowsView(QWidget *parent = nullptr);

    // Whether the rows spread over the list have all been measured since the last count, width or
    // font (until then the rows may still grow).
    bool rowsMeasured() const { return m_nextToMeasure >= m_toMeasure.size(); }

    void doItemsLayout() override;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void reset() override;

protected:
    // The viewport without rows.
    virtual void paintEmpty(QPainter &painter) = 0;

    int rowCount() const { return model() ? model()->rowCount() : 0; }
    // The row at a height of the viewport, -1 above the first; it may be past the last.
    int rowAtY(int y) const;
    int rowHeight() const { return m_rowHeight; }

    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Measures the row once since the last layout; answers whether it needs more than the rows'
    // height, which then grows to it (regrow() places the rows anew).
    bool measure(const QStyleOptionViewItem &option, int row);
    // The rows in sight, from top (the row at the top of the viewport) down, then up from it at
    // the end of the list, until they fill the viewport.
    void measureRowsInSight(int top);
    // The rows spread over the list still to measure, until clock reaches the time one step of the
    // window's thread may spend on them.
    void measureSpread(const QElapsedTimer &clock);
    // The rows placed again at the height they grew to, the row at the top of the viewport kept
    // there.
    void regrow();

    int m_rowHeight = 1;
    int m_laidOutWidth = -1;
    int m_hoveredRow = -1;
    bool m_takingFocus = false;
    // Which rows have been measured since the last layout, and the rows still to measure in slices.
    std::vector<bool> m_measured;
    std::vector<int> m_toMeasure;
    std::size_t m_nextToMeasure = 0;
    QTimer m_slices;
    // The height the scroll bar and the row at the top were placed for.
    int m_placedHeight = 1;
};

} // namespace core
