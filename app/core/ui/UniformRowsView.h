#pragma once

#include <QListView>

namespace core {

// A list view whose rows all share one height, the tallest of the rows it measures, so that they
// are placed by arithmetic: a new count, a resize or a search costs the same over ten rows as over
// a whole ledger or catalogue, where QListView's own layout walks every row. Only the rows that
// cross the area to repaint are drawn, each by the item delegate, with the row under the mouse
// marked State_MouseOver and the current one State_HasFocus while the list has the focus. A list of
// such rows derives from it and draws what it shows without rows in paintEmpty().
class UniformRowsView : public QListView
{
public:
    explicit UniformRowsView(QWidget *parent = nullptr);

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
    int m_rowHeight = 1;
    int m_laidOutWidth = -1;
    int m_hoveredRow = -1;
    bool m_takingFocus = false;
};

} // namespace core
