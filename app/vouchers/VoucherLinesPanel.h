#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vouchers {

// What the lines card shows of one line; the voucher makes it from its own line.
struct VoucherLineView
{
    QString name;
    QString detail;       // the small line under the name (code, stock...)
    bool warning = false; // the detail in the warning colour and the quantity outlined
    QString priceText;
    QString quantityText;
    double amount = 0;
};

// The lines card of a voucher, sale or purchase. Its layout follows its own width: from
// kTableWidth a table (number, product, price, quantity, amount, remove), below it stacked blocks
// with the quantity stepper. The voucher keeps the lines and says what changed; a row is made when
// its line is added and dropped when it is removed, and a keystroke only redraws its own row's
// amount and detail, so a voucher of hundreds of lines stays quick to type in.
//
//     auto *lines = new VoucherLinesPanel("prod_prix_achat", this);
//     lines->setLines([this] { return int(m_lines.size()); },
//                     [this](int row) { return lineView(m_lines[row]); });
//     connect(lines, &VoucherLinesPanel::priceEdited, this, [this](int row, const QString &t) {
//         m_lines[row].priceText = t;
//         lines->refreshRow(row);
//     });
class VoucherLinesPanel final : public QFrame
{
    Q_OBJECT
public:
    using LineCount = std::function<int()>;
    using LineView = std::function<VoucherLineView(int row)>;

    // The fixed columns, their gaps and the card's margins, with room for a name besides.
    static constexpr int kTableWidth = 576;

    // priceKey names the price column (and the price field in the stacked layout).
    explicit VoucherLinesPanel(const char *priceKey, QWidget *parent = nullptr);

    void setLines(LineCount count, LineView view);
    // Every row made again from the lines (another voucher is shown).
    void reset();
    // The voucher has one more line, at the end.
    void appendRow();
    void removeRow(int row);
    // The row's amount, detail and warning again, its fields left as typed.
    void refreshRow(int row);
    // The row's fields take the line's texts (set by the program: no edit signal), then refreshRow.
    void refreshTexts(int row);
    // Every row's texts and look again (after the lines were re-priced or reloaded).
    void refreshAll();

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isTable() const { return m_table; }
    QLineEdit *priceField(int row) const;
    // The quantity's field: the table's own, or the stepper's.
    QLineEdit *quantityField(int row) const;
    QWidget *rowWidget(int row) const;

Q_SIGNALS:
    // Typed by the user (a text set by the program says nothing).
    void priceEdited(int row, const QString &text);
    void quantityEdited(int row, const QString &text);
    // The stepper's minus or plus changed the quantity (after quantityEdited).
    void quantityStepped(int row);
    void removeRequested(int row);
    // Rows were made or dropped (their fields are new to the Tab order).
    void rowsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class LineRow;
    friend class LineRow;
    int rowOf(const LineRow *row) const;
    LineRow *makeRow(int row);
    void dropRow(LineRow *row);
    void showEmptyText();

    const char *m_priceKey;
    LineCount m_count;
    LineView m_view;
    bool m_table = true;
    QLabel *m_empty = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::vector<LineRow *> m_rows;
};

} // namespace vouchers
