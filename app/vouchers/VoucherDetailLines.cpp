/*
 * Shows a voucher's lines as a table or as stacked lines, whichever the card's width allows.
 * detailLine prepares the texts for both forms at once, so a change of form needs no new data.
 * setLines stores the columns, lines and total, and rebuild makes every widget again from them;
 * resizeEvent calls it too, but only when the form has to change.
 */
#include "vouchers/VoucherDetailLines.h"

#include "catalogue/ProductUnits.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/WrappedLabel.h"

#include <QBoxLayout>
#include <QLabel>

namespace vouchers {
namespace {

// The least width a product's name keeps beside the table's columns, and the gap between cells.
constexpr int kNameRoom = 160;
// Used both to work out the needed width and as the spacing of the rows, so that tableFits counts
// the gaps really laid out.
constexpr int kCellGap = 8;

// The alignment is the horizontal part only, as vertical centring is added here. A null look
// leaves the label without the property, in the normal style.
QLabel *text(const QString &value, const char *look, Qt::Alignment alignment = Qt::AlignLeading,
             bool wraps = false)
{
    QLabel *label = wraps ? new core::WrappedLabel : new QLabel;
    label->setTextFormat(Qt::PlainText);
    if (look) {
        label->setProperty("look", QString::fromLatin1(look));
    }
    label->setAlignment(alignment | Qt::AlignVCenter);
    core::setDirectedText(label, value);
    return label;
}

// The product's name above what follows it (its code, or the compact line and note), taking the
// remaining width; an empty text is left out.
QWidget *stacked(const QString &name, std::initializer_list<std::pair<QString, const char *>> below)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Only the name wraps: a long one grows downwards instead of pushing the figures beside it.
    auto *title = text(name, "lineName", Qt::AlignLeading, true);
    column->addWidget(title);
    for (const auto &[value, look] : below) {
        if (!value.isEmpty()) {
            column->addWidget(text(value, look));
        }
    }
    return widget;
}

} // namespace

// With a price of 120, a quantity of 2.5 and no cost, the amount is 300 and there are three cells:
// price, quantity, amount. A cost adds a fourth in front. The columns given to setLines have to
// follow the same order, because cells are matched to columns by index alone.
DetailLine detailLine(const QString &name, const QString &code, double price, double quantity,
                      const QString &unit, std::optional<double> cost)
{
    const QString quantityText = catalogue::quantityWithUnit(quantity, unit);
    DetailLine line{.name = name,
                    .code = code,
                    .compactLine =
                        quantityText + QStringLiteral("  x  ") + core::formatMoneyDisplay(price),
                    .amount = core::formatMoneyDisplay(price * quantity)};
    if (cost) {
        line.cells << core::formatMoneyDisplay(*cost);
        line.compactNote =
            core::tr("prod_prix_achat") + core::labelColon() + core::formatMoneyDisplay(*cost);
    }
    line.cells << core::formatMoneyDisplay(price) << quantityText << line.amount;
    return line;
}

VoucherDetailLines::VoucherDetailLines(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("voucherLinesCard"));
    setProperty("look", QStringLiteral("card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 12, 20, 16);
    outer->setSpacing(0);
    // The lines sit in an inner widget so that its width policy can change apart from the card's.
    // While it is Ignored, the outer layout disregards the table's minimum width; the card can
    // then become narrower than the table, which is how resizeEvent gets to see that it no longer
    // fits.
    m_content = new QWidget;
    outer->addWidget(m_content);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Columns of 100, 90 and 120 need 160 + 3 x 8 + 310 = 494 pixels. The card's own side margins, 20
// each, are taken off its width first, so the table appears from 534 pixels inside the frame.
bool VoucherDetailLines::tableFits() const
{
    int needed = kNameRoom;
    for (const DetailColumn &column : m_columns) {
        needed += kCellGap + column.width;
    }
    const QMargins margins = layout()->contentsMargins();
    return contentsRect().width() - margins.left() - margins.right() >= needed;
}

void VoucherDetailLines::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Within one form the layouts adapt by themselves, so the widgets are rebuilt only when the
    // width crosses the limit.
    if (tableFits() != m_table) {
        rebuild();
    }
}

void VoucherDetailLines::setLines(std::vector<DetailColumn> columns, std::vector<DetailLine> lines,
                                  const QString &total)
{
    m_columns = std::move(columns);
    m_lines = std::move(lines);
    m_total = total;
    rebuild();
}

void VoucherDetailLines::rebuild()
{
    // Everything goes, the header, dividers and total included, so a pointer to a label of this
    // card does not outlive a rebuild.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    // Settled before any widget is added, because the width policy and the form of each line
    // follow from it.
    m_table = tableFits();
    // The table's fixed columns never hold the card wider than the page: the card follows the page,
    // and stacks its lines when the columns no longer fit.
    m_content->setSizePolicy(m_table ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                             QSizePolicy::Preferred);
    if (m_table) {
        addTableHeader();
    }
    for (const DetailLine &line : m_lines) {
        if (m_table) {
            addTableLine(line);
        } else {
            addCompactLine(line);
        }
        addDivider();
    }
    auto *total = new QWidget;
    total->setObjectName(QStringLiteral("linesTotal"));
    auto *row = new QHBoxLayout(total);
    row->setContentsMargins(0, 12, 0, 0);
    // The stretch pushes the caption and the total to the end of the row, whichever side that is
    // in the current reading direction.
    row->addStretch();
    row->addWidget(text(core::tr("achat_total") + core::labelColon(), "totalCaption"));
    QLabel *amount = text(m_total, "grandTotal");
    amount->setObjectName(QStringLiteral("linesTotalAmount"));
    amount->setAccessibleName(core::labelled("achat_total", m_total));
    row->addWidget(amount);
    m_column->addWidget(total);
}

void VoucherDetailLines::addTableHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("linesHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 8);
    row->setSpacing(kCellGap);
    row->addWidget(text(core::tr("achat_produit"), "columnHeader"), 1);
    // The header has the same spacing, side margins and column widths as addTableLine, and its
    // first cell also takes the stretch. A change to one without the other would put the titles
    // out of line with their values.
    for (const DetailColumn &column : m_columns) {
        QLabel *label = text(core::tr(column.labelKey), "columnHeader", Qt::AlignTrailing);
        label->setFixedWidth(column.width);
        row->addWidget(label);
    }
    m_column->addWidget(header);
    addDivider();
}

void VoucherDetailLines::addTableLine(const DetailLine &line)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("detailLine"));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(kCellGap);
    row->addWidget(stacked(line.name, {{line.code, "lineDetail"}}), 1);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const bool last = i + 1 == m_columns.size();
        // A line with fewer cells than columns gets blank cells of full width, so its other values
        // stay under their headers: with four columns and three cells, the fourth is empty. Cells
        // beyond the columns are not shown.
        const QString value = i < static_cast<std::size_t>(line.cells.size())
                                  ? line.cells[static_cast<qsizetype>(i)]
                                  : QString();
        QLabel *cell = text(value,
                            last                 ? "lineAmount"
                            : m_columns[i].muted ? "help"
                                                 : nullptr,
                            Qt::AlignTrailing);
        cell->setFixedWidth(m_columns[i].width);
        row->addWidget(cell);
    }
    m_column->addWidget(widget);
}

void VoucherDetailLines::addCompactLine(const DetailLine &line)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("detailLine"));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(kCellGap);
    // A line without a cost has an empty note, which stacked leaves out, so no gap remains under
    // the compact line.
    row->addWidget(
        stacked(line.name, {{line.compactLine, nullptr}, {line.compactNote, "lineDetail"}}), 1);
    row->addWidget(text(line.amount, "lineAmount", Qt::AlignTrailing));
    m_column->addWidget(widget);
}

void VoucherDetailLines::addDivider()
{
    auto *divider = new QFrame;
    divider->setProperty("look", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    m_column->addWidget(divider);
}

} // namespace vouchers
