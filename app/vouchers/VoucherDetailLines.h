#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vouchers {

// A column of the lines table after the product: its header's key, its width, and whether its
// values are grey.
struct DetailColumn
{
    const char *labelKey = nullptr;
    int width = 0;
    bool muted = false;
};

// One stored line as the card shows it.
struct DetailLine
{
    QString name{};
    QString code{};
    QStringList cells{};   // one text per column, in order (the table)
    QString compactLine{}; // under the name on a narrow window: "2,5 kg  x  120,00 DA"
    QString compactNote{}; // a small grey line under it, or ""
    QString amount{};      // the line's amount: the table's last column, the compact one's end
};

// A stored line as the card shows it: the price and the quantity with the product's unit, the
// amount price x quantity. A cost (the purchase price of a sold line) stands before the price and
// is noted under the compact line.
DetailLine detailLine(const QString &name, const QString &code, double price, double quantity,
                      const QString &unit, std::optional<double> cost = std::nullopt);

// The lines card of a stored voucher, in the order of its lines. While the card holds the columns
// and room for the products' names beside them, a table: a grey header row (the product taking the
// remaining width, then the columns), a divider, then each line with its name above its code and
// its values aligned to the end. In a narrower card each line is its name, the compact line and
// note under it, and its amount at the end: the names give way, never a figure. A divider after
// each line; last, "Total : " and the voucher's total in large bold. The screen gives the lines
// again after each language switch (their units and the header's words follow it).
class VoucherDetailLines final : public QFrame
{
    Q_OBJECT
public:
    explicit VoucherDetailLines(QWidget *parent = nullptr);

    // The columns after the product (the last one the line amount), the lines and the total.
    void setLines(std::vector<DetailColumn> columns, std::vector<DetailLine> lines,
                  const QString &total);

    bool isTable() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether the columns and the least room for a name fit the card's width.
    bool tableFits() const;
    void rebuild();
    void addTableHeader();
    void addTableLine(const DetailLine &line);
    void addCompactLine(const DetailLine &line);
    void addDivider();

    std::vector<DetailColumn> m_columns;
    std::vector<DetailLine> m_lines;
    QString m_total;
    bool m_table = true;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace vouchers
