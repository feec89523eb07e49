#pragma once

#include "core/ui/UniformRowsView.h"

#include <vector>

class QLineEdit;

namespace purchasing {

struct ReorderCandidate;
struct ReorderState;

// The figures of a candidate's row: stock, minimum, sales per day, delivery delay (marked when it
// is the default) and, when there is some, the quantity already on order.
QString candidateFigures(const ReorderCandidate &c);

// The rows of the suggestions tab, placed by arithmetic and painted by a delegate so that a
// catalogue of 300,000 products costs no more than a screenful: the tick, the name, code and
// importance, the product's figures (red when it is low on stock), its quantity under "À commander"
// and the line's amount. Only the row being typed in has an editor ("quantite_commande_" + the
// product id, so that it stays with its product whatever the filters); each key it takes goes
// straight into the state.
//   Wide: the quantity and the amount (in a column 130 wide) at the end of the row.
//   Narrow: they stand on a line of their own under the figures, the quantity at the start.
// The mouse ticks with the box and types in the field; from the keyboard, Space ticks the current
// row, Enter, F2 or a digit types in its quantity, and Tab goes on to the next row's.
class ReorderCandidateList final : public core::UniformRowsView
{
    Q_OBJECT
public:
    explicit ReorderCandidateList(ReorderState &state, QWidget *parent = nullptr);

    // The candidates shown, in list order (pointers into the state's candidates); an open editor
    // closes.
    void setRows(std::vector<const ReorderCandidate *> rows);
    const std::vector<const ReorderCandidate *> &rows() const { return m_rows; }
    // The text shown without rows.
    void setEmptyTextKey(const char *key) { m_emptyKey = key; }

    // Scrolls to the product's row and opens its quantity editor; null when the row is not shown.
    QLineEdit *editQuantity(qint64 productId);
    // The editor open now, if any.
    QLineEdit *quantityEditor() const;
    // Ticks or unticks the row's product, as a click on its box does.
    void toggleRow(int row);
    // Where the row's tick box and quantity field stand, in the viewport.
    QRect tickRect(int row) const;
    QRect quantityRect(int row) const;

    bool isNarrow() const { return m_narrow; }

Q_SIGNALS:
    // A tick or a quantity changed: what the selection holds may have changed.
    void selectionEdited();

protected:
    void paintEmpty(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class ReorderRowDelegate;
    enum class Part { None, Tick, Quantity, Figures, Title };
    Part partAt(const QModelIndex &index, const QPoint &point) const;

    ReorderState &m_state;
    std::vector<const ReorderCandidate *> m_rows;
    class ReorderRowModel *m_model = nullptr;
    class ReorderRowDelegate *m_delegate = nullptr;
    const char *m_emptyKey = "";
    bool m_narrow = false;
    int m_pressedRow = -1;
    Part m_pressedPart = Part::None;
};

} // namespace purchasing
