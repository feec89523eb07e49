/*
 * Turns trees of TicketBlock into pages of paint operations, then replays those pages on a paged
 * device or into a PDF. The builder functions only fill in blocks; addPage and addFlowingSection
 * pass the tree to a Layouter, which measures widths, places the content in points and returns it
 * as bands, the slices between which a page may break. Each nesting level shifts its children's
 * operations by their offset until they stand in page coordinates. Pages gather in the order they
 * are added, so they must be added before paint or toPdf is called.
 */
#include "core/print/TicketDocument.h"

#include "core/ui/Palette.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace core {

TicketBlock ticketText(const QString &text, TicketTextStyle style, TicketAlign align,
                       bool leftToRight)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Text;
    block.text = text;
    block.style = style;
    block.align = align;
    block.leftToRight = leftToRight;
    return block;
}

TicketBlock ticketGap(double extent)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Gap;
    block.extent = extent;
    return block;
}

TicketBlock ticketBox(TicketBlock child, double border, const QMarginsF &padding, double width)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Box;
    block.border = border;
    block.padding = padding;
    block.width = width;
    block.children.push_back(std::move(child));
    return block;
}

TicketBlock ticketRow(std::vector<TicketBlock> children, TicketBlock::RowAlign align)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Row;
    block.rowAlign = align;
    block.children = std::move(children);
    return block;
}

TicketBlock ticketColumn(std::vector<TicketBlock> children)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Column;
    block.children = std::move(children);
    return block;
}

TicketBlock ticketTable(std::vector<TicketBlock::ColumnWidth> columns,
                        std::vector<std::vector<TicketBlock>> rows, double outerBorder,
                        double innerBorder)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Table;
    block.columns = std::move(columns);
    block.rows = std::move(rows);
    block.outerBorder = outerBorder;
    block.innerBorder = innerBorder;
    return block;
}

// The limit counts lines after wrapping, over the whole text and not per paragraph. Zero or less
// means no limit. Layout reads it for Text blocks only, so setting it on a box or a row changes
// nothing.
TicketBlock limitLines(TicketBlock text, int maxLines)
{
    text.maxLines = maxLines;
    return text;
}

// The text never wraps. With a positive smallestSize, layoutText lowers its size step by step
// until it fits the width or reaches that size; with 0 it keeps its size and may run past the
// width it was given.
TicketBlock wholeText(TicketBlock text, int smallestSize)
{
    text.whole = true;
    text.smallestSize = smallestSize;
    return text;
}

// The first strongly directed letter decides how the text runs, unless the block is also marked
// leftToRight, which comes first in Layouter::rightToLeft. The side the text starts on still
// follows the ticket.
TicketBlock inOwnDirection(TicketBlock text)
{
    text.ownDirection = true;
    return text;
}

// The modules are relative widths that alternate bar, space, bar and so on, beginning with a bar.
// layoutBars stretches their sum over the width, so only their proportions matter.
TicketBlock ticketBars(std::vector<int> modules, double width, double height)
{
    TicketBlock block;
    block.kind = TicketBlock::Kind::Bars;
    block.modules = std::move(modules);
    block.width = width;
    block.extent = height;
    return block;
}

// The weight matters only against the siblings in the same row, and a weight of 0 leaves the block
// at its natural width while the row has room. See rowWidths for how the room is shared.
TicketBlock flexible(TicketBlock block, double weight)
{
    block.flex = weight;
    return block;
}

namespace {

using PaintOp = TicketDocument::PaintOp;
using Ops = std::vector<PaintOp>;

// A text laid out at exactly its natural width must not wrap because of rounding.
constexpr double kFitSlack = 0.01;

// An operation uses only the members its kind needs, and moving the others does no harm. The text
// lines of a Glyphs operation are stored relative to at, so they follow without a shift of their
// own.
void shift(Ops &ops, QPointF by)
{
    for (PaintOp &op : ops) {
        op.at += by;
        op.line.translate(by);
        op.frame.translate(by);
    }
}

// The operations are taken by value because they are shifted before being added: callers move in
// what they no longer need, or pass a copy, as the closing line of a page does.
void appendAt(Ops &to, Ops from, QPointF at)
{
    shift(from, at);
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

PaintOp lineOp(QLineF line, double width)
{
    PaintOp op;
    op.kind = PaintOp::Kind::Line;
    op.line = line;
    op.penWidth = width;
    return op;
}

// A laid-out block: the height it takes, and its operations relative to its own top left corner.
struct Placed
{
    double height = 0;
    Ops ops;
};

// A horizontal slice of the content; pages break only between bands.
struct Band
{
    double height = 0;
    Ops ops;
    // Drawn only when the band is the last of its page: the line that closes a table cut there.
    Ops closingOps;
    // True only for a Gap block that forms a band by itself, at any depth of columns. A gap inside
    // a box belongs to that box's band and is kept with it.
    bool gap = false;
};

// Every kind of line break becomes a paragraph break. Windows line ends are replaced first;
// otherwise "\r\n" would count as two breaks and leave an empty line between paragraphs. Empty
// paragraphs are kept, so a blank line in the text stays blank on the ticket.
QStringList paragraphsOf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar breakChar :
         {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)}) {
        text.replace(breakChar, QLatin1Char('\n'));
    }
    return text.split(QLatin1Char('\n'));
}

// Works in two steps: widthOf says how wide a block would like to be or must be, and the layout
// functions place it in the width finally given. Nothing is remembered between calls. The theme is
// held by reference, so it must outlive the Layouter.
class Layouter
{
public:
    Layouter(const TicketTheme &theme, bool rtl) : m_theme(theme), m_rtl(rtl) {}

    Placed layout(const TicketBlock &block, double width) const
    {
        switch (block.kind) {
        case TicketBlock::Kind::Text:
            return layoutText(block, width);
        case TicketBlock::Kind::Gap:
            return Placed{block.extent, {}};
        case TicketBlock::Kind::Box:
            return layoutBox(block, width);
        case TicketBlock::Kind::Row:
            return layoutRow(block, width);
        case TicketBlock::Kind::Bars:
            return layoutBars(block, width);
        case TicketBlock::Kind::Column:
        case TicketBlock::Kind::Table:
            break;
        }
        Placed placed;
        // The bands are stacked back into one piece, so a table inside a row or a box is not split
        // between pages. Their closing lines are left out, because the last row already carries
        // the table's bottom line.
        for (Band &band : bands(block, width)) {
            appendAt(placed.ops, std::move(band.ops), QPointF(0, placed.height));
            placed.height += band.height;
        }
        return placed;
    }

    // The content cut where a page may break: between the children of columns and between the
    // rows of tables.
    std::vector<Band> bands(const TicketBlock &block, double width) const
    {
        std::vector<Band> result;
        if (block.kind == TicketBlock::Kind::Column) {
            for (const TicketBlock &child : block.children) {
                // The child's bands join the list one by one instead of as a single block, so a
                // page can break between the rows of a table that sits inside nested columns.
                std::vector<Band> childBands = bands(child, width);
                std::move(childBands.begin(), childBands.end(), std::back_inserter(result));
            }
        } else if (block.kind == TicketBlock::Kind::Table) {
            // Fitted columns must be settled first: columnWidths reads only the fixed and flexible
            // widths, and would give a fitted column its least width however wide its figures are.
            const TicketBlock table = settledTable(block, width);
            const std::vector<double> widths = columnWidths(table, width);
            for (std::size_t row = 0; row < table.rows.size(); ++row) {
                result.push_back(tableRow(table, row, widths));
            }
        } else if (block.kind == TicketBlock::Kind::Gap) {
            result.push_back(Band{block.extent, {}, {}, true});
        } else {
            Placed placed = layout(block, width);
            result.push_back(Band{placed.height, std::move(placed.ops), {}, false});
        }
        return result;
    }

private:
    QFont font(TicketTextStyle style) const
    {
        QFont font(style.bold ? m_theme.boldFamily : m_theme.regularFamily);
        // The size is in pixels because one layout unit is one point, and paint scales units to
        // the device. A point size would bring the device's resolution in a second time. The floor
        // of 1 keeps the size valid for Qt.
        font.setPixelSize(std::max(1, style.size));
        font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
        // Unhinted glyphs scale evenly, so the widths measured here still hold once the painter
        // has scaled them to the device.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    // A forced left-to-right text comes first, then the first strong letter if the text follows
    // its own direction, then the ticket's direction. On an Arabic ticket "12 kg" marked
    // ownDirection runs left to right because of its "k", while "500" has no strong letter and
    // follows the ticket.
    bool rightToLeft(const TicketBlock &block) const
    {
        if (block.leftToRight) {
            return false;
        }
        if (block.ownDirection) {
            for (const QChar c : block.text) {
                switch (c.direction()) {
                case QChar::DirL:
                    return false;
                case QChar::DirR:
                case QChar::DirAL:
                    return true;
                default:
                    break;
                }
            }
        }
        return m_rtl;
    }

    QTextOption textOption(const TicketBlock &block) const
    {
        QTextOption option;
        option.setWrapMode(block.whole ? QTextOption::NoWrap
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Lines are placed by hand below, so the layout itself aligns nothing.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(rightToLeft(block) ? Qt::RightToLeft : Qt::LeftToRight);
        option.setUseDesignMetrics(true);
        return option;
    }

    // The width of the widest paragraph when nothing wraps, whatever the block's own wrap mode.
    // The block's direction still applies, since it can change how the characters are shaped and
    // ordered.
    double naturalTextWidth(const TicketBlock &block) const
    {
        const QFont textFont = font(block.style);
        double widest = 0;
        for (const QString &paragraph : paragraphsOf(block.text)) {
            QTextLayout layout(paragraph, textFont);
            QTextOption option = textOption(block);
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // A line needs a width before it can be measured; this one is far wider than any
                // ticket, so it does not limit the result.
                line.setLineWidth(1e6);
                widest = std::max(widest, line.naturalTextWidth());
            }
            layout.endLayout();
        }
        return widest + kFitSlack;
    }

    // What a width is measured for: the width a block takes when it has room, with the widths its
    // tables' flexible columns want (Wanted) or only what its content needs (Content); the least
    // it needs (Least): a figure whole, the widest word of a text that wraps.
    enum class Measure { Wanted, Content, Least };

    double widthOf(const TicketBlock &block, Measure measure) const
    {
        switch (block.kind) {
        case TicketBlock::Kind::Text: {
            if (measure != Measure::Least || block.whole) {
                return naturalTextWidth(block);
            }
            // The least width of a text that wraps is that of its widest word: for "Espèces +
            // crédit" the widest of "Espèces", "+" and "crédit". The word is measured in a copy of
            // the block, so it keeps the style and direction. A blank text needs 0.
            TicketBlock word = block;
            double widest = 0;
            for (const QString &part :
                 QString(block.text)
                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                word.text = part;
                widest = std::max(widest, naturalTextWidth(word));
            }
            return widest;
        }
        case TicketBlock::Kind::Gap:
            return block.extent;
        case TicketBlock::Kind::Bars:
            return block.width;
        case TicketBlock::Kind::Box:
            // A box with a width of its own answers with it, whatever it holds. Otherwise the
            // border and padding are added to the child: a text 30 wide with a padding of 2 on
            // each side and no border asks for 34.
            if (block.width > 0) {
                return block.width;
            }
            return (block.children.empty() ? 0 : widthOf(block.children.front(), measure)) +
                   2 * block.border + block.padding.left() + block.padding.right();
        case TicketBlock::Kind::Row: {
            double sum = 0;
            for (const TicketBlock &child : block.children) {
                sum += widthOf(child, measure);
            }
            return sum;
        }
        case TicketBlock::Kind::Column: {
            double widest = 0;
            for (const TicketBlock &child : block.children) {
                widest = std::max(widest, widthOf(child, measure));
            }
            return widest;
        }
        case TicketBlock::Kind::Table: {
            double sum = 0;
            for (std::size_t column = 0; column < block.columns.size(); ++column) {
                if (block.columns[column].flex <= 0) {
                    sum += fixedOrFitted(block, column);
                    continue;
                }
                // A flexible column with a width of its own takes that width whatever its row
                // leaves, its texts wrapping within it; only a word that cannot be cut widens it.
                const double own = block.columns[column].fixed;
                // With a width of its own of 70, a column whose widest word asks for 62 counts as
                // 70, and one whose widest word asks for 82 counts as 82. Without one, the cells
                // are measured as the caller asked.
                const Measure cells = own > 0 ? Measure::Least : measure;
                sum +=
                    std::max(own, widestCell(block, column, [this, cells](const TicketBlock &cell) {
                                 return widthOf(cell, cells);
                             }));
            }
            return sum;
        }
        }
        return 0;
    }

    // The template parameter Measure is the type of the measuring function and hides the enum of
    // the same name. Rows may hold fewer cells than the table has columns; they are passed over
    // for the columns they lack.
    template <typename Measure>
    static double widestCell(const TicketBlock &table, std::size_t column, Measure measure)
    {
        double widest = 0;
        for (const std::vector<TicketBlock> &row : table.rows) {
            if (column < row.size()) {
                widest = std::max(widest, measure(row[column]));
            }
        }
        return widest;
    }

    // A fitted column with a least width of 44 stays at 44 while its cells ask for less, and
    // becomes 52 when one of them asks for 52. The fixed width of a column that is not fitted is
    // returned without looking at its cells.
    double fixedOrFitted(const TicketBlock &table, std::size_t column) const
    {
        const TicketBlock::ColumnWidth &width = table.columns[column];
        if (!width.fit) {
            return width.fixed;
        }
        return std::max(width.fixed, widestCell(table, column, [this](const TicketBlock &cell) {
                            return widthOf(cell, Measure::Wanted);
                        }));
    }

    // The block with each of its texts one size smaller, none below the floor; false when none
    // could be made smaller.
    static bool shrink(TicketBlock &block, int floor)
    {
        bool shrunk = false;
        if (block.kind == TicketBlock::Kind::Text && block.style.size > floor) {
            --block.style.size;
            shrunk = true;
        }
        for (TicketBlock &child : block.children) {
            // The call stands before the "||" so that it runs for every child. The other way
            // round, the first text made smaller would stop its siblings from shrinking with it.
            shrunk = shrink(child, floor) || shrunk;
        }
        return shrunk;
    }

    // The table with its fitted columns fixed at the width of their widest cell, their texts made
    // smaller while they leave the flexible columns less than their room and may still shrink.
    TicketBlock settledTable(const TicketBlock &table, double width) const
    {
        // The work is done on a copy, because shrinking changes the texts inside the cells and the
        // caller's table must stay as it was given.
        TicketBlock settled = table;
        const auto fittedWidths = [this, &settled] {
            std::vector<double> widths;
            for (std::size_t column = 0; column < settled.columns.size(); ++column) {
                widths.push_back(fixedOrFitted(settled, column));
            }
            return widths;
        };
        std::vector<double> widths = fittedWidths();
        const bool anyFlexible =
            std::any_of(table.columns.begin(), table.columns.end(),
                        [](const TicketBlock::ColumnWidth &column) { return column.flex > 0; });
        // In a width of 220 with a flexRoom of 64, the other columns may take 156. While they take
        // more, each text in the fitted columns that is above the floor loses one size, and the
        // columns are measured again. The loop ends because every pass lowers at least one size or
        // stops. Without a flexible column there is no room to protect, so nothing shrinks.
        while (anyFlexible && settled.smallestFitSize > 0) {
            double taken = 0;
            for (std::size_t column = 0; column < widths.size(); ++column) {
                taken += settled.columns[column].flex > 0 ? 0 : widths[column];
            }
            if (width - taken >= settled.flexRoom) {
                break;
            }
            bool shrunk = false;
            for (std::vector<TicketBlock> &row : settled.rows) {
                for (std::size_t column = 0; column < row.size() && column < widths.size();
                     ++column) {
                    if (settled.columns[column].fit) {
                        shrunk = shrink(row[column], settled.smallestFitSize) || shrunk;
                    }
                }
            }
            if (!shrunk) {
                break;
            }
            widths = fittedWidths();
        }
        for (std::size_t column = 0; column < widths.size(); ++column) {
            if (settled.columns[column].fit) {
                // From here on the column is a plain fixed one, so each row is laid out with the
                // same width and its cells are not measured again.
                settled.columns[column] = {widths[column], 0, false};
            }
        }
        return settled;
    }

    Placed layoutText(const TicketBlock &given, double width) const
    {
        TicketBlock block = given;
        // Only a text that must stay whole and has a positive smallest size shrinks. The text is
        // measured again at each size, and at the smallest size it is kept even if it is still too
        // wide.
        while (block.whole && block.style.size > block.smallestSize && block.smallestSize > 0 &&
               naturalTextWidth(block) > width) {
            --block.style.size;
        }
        const QFont textFont = font(block.style);
        const QTextOption option = textOption(block);
        // A box may leave its child a width of 0; the floor of 1 still gives the lines a positive
        // width to break at.
        const double lineWidth = std::max(width, 1.0);
        Placed placed;
        // The count runs on across paragraphs. With a limit of 8, a first paragraph that wraps
        // into 6 lines leaves 2 for the next, and the paragraphs after that are skipped.
        int linesLeft = block.maxLines > 0 ? block.maxLines : std::numeric_limits<int>::max();
        for (const QString &paragraph : paragraphsOf(block.text)) {
            if (linesLeft == 0) {
                break;
            }
            QTextLayout layout(paragraph, textFont);
            layout.setTextOption(option);
            layout.beginLayout();
            double y = 0;
            int kept = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                const double room = std::max(0.0, lineWidth - line.naturalTextWidth());
                double x = 0;
                switch (block.align) {
                // Start means the ticket's starting side, not the text's: a French product name on
                // an Arabic ticket reads left to right but stands against the right edge. Right is
                // the right edge in both directions.
                case TicketAlign::Start:
                    x = m_rtl ? room : 0;
                    break;
                case TicketAlign::Centre:
                    x = room / 2;
                    break;
                case TicketAlign::Right:
                    x = room;
                    break;
                }
                line.setPosition(QPointF(x, y));
                // Lines past the limit are still created, so the layout runs to its end, but they
                // add no height and the loop below does not paint them.
                if (kept < linesLeft) {
                    y += line.height();
                    ++kept;
                }
            }
            layout.endLayout();
            linesLeft -= kept;
            PaintOp op;
            op.kind = PaintOp::Kind::Glyphs;
            // Each paragraph has its own layout whose y starts at 0, so the height of the
            // paragraphs above goes into the operation's position.
            op.at = QPointF(0, placed.height);
            for (int i = 0; i < kept; ++i) {
                const QTextLine line = layout.lineAt(i);
                op.glyphs.append(line.glyphRuns());
                // The characters of the line are kept beside its glyphs, with baseline and width,
                // because glyph numbers cannot be turned back into text; paintReadableGlyphs needs
                // them for a PDF.
                op.lines.push_back({paragraph.mid(line.textStart(), line.textLength()),
                                    QPointF(line.x(), line.y() + line.ascent()),
                                    line.naturalTextWidth(),
                                    option.textDirection() == Qt::RightToLeft, textFont});
            }
            placed.ops.push_back(std::move(op));
            placed.height += y;
        }
        return placed;
    }

    Placed layoutBox(const TicketBlock &block, double width) const
    {
        const double outer = block.width > 0 ? std::min(block.width, width) : width;
        const QMarginsF &padding = block.padding;
        // A box 200 wide with a border of 0.6 and a padding of 4 on each side leaves its child
        // 190.8. When border and padding take more than the box has, the child gets 0 and not a
        // negative width.
        const double inner =
            std::max(0.0, outer - 2 * block.border - padding.left() - padding.right());
        Placed child = block.children.empty() ? Placed{} : layout(block.children.front(), inner);
        Placed placed;
        placed.height = child.height + 2 * block.border + padding.top() + padding.bottom();
        // A box narrower than the room stands on the ticket's starting side: 80 wide in 200, it
        // begins at 0 on a left-to-right ticket and at 120 on a right-to-left one.
        const double x = block.width > 0 && m_rtl ? width - outer : 0;
        if (block.border > 0) {
            PaintOp frame;
            frame.kind = PaintOp::Kind::Frame;
            frame.frame = QRectF(x, 0, outer, placed.height);
            frame.penWidth = block.border;
            placed.ops.push_back(std::move(frame));
        }
        appendAt(placed.ops, std::move(child.ops),
                 QPointF(x + block.border + padding.left(), block.border + padding.top()));
        return placed;
    }

    Placed layoutBars(const TicketBlock &block, double width) const
    {
        Placed placed;
        placed.height = block.extent;
        double modules = 0;
        for (int w : block.modules) {
            modules += w;
        }
        // With no modules, or only zeros, there is nothing to share the width between; leaving
        // here avoids a division by zero while the height stays reserved.
        if (modules <= 0) {
            return placed;
        }
        const double boxWidth = block.width > 0 ? std::min(block.width, width) : width;
        const double module = boxWidth / modules;
        // Bars read the same whatever the direction: always placed from the left.
        double x = (width - boxWidth) / 2;
        bool bar = true;
        for (int w : block.modules) {
            // With modules 2, 1, 1 and a width of 80, one module is 20: a bar from 0 to 40, a
            // space to 60, a bar to 80. A width of 0 paints nothing but still flips bar and space,
            // so the entries after it keep their meaning.
            if (bar && w > 0) {
                PaintOp op;
                op.kind = PaintOp::Kind::Fill;
                op.frame = QRectF(x, 0, w * module, block.extent);
                placed.ops.push_back(std::move(op));
            }
            x += w * module;
            bar = !bar;
        }
        return placed;
    }

    std::vector<double> rowWidths(const TicketBlock &block, double width) const
    {
        const std::size_t count = block.children.size();
        std::vector<double> natural(count, 0);
        std::vector<double> content(count, 0);
        std::vector<double> least(count, 0);
        double naturalSum = 0;
        double contentSum = 0;
        double leastSum = 0;
        double flexTotal = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const TicketBlock &child = block.children[i];
            natural[i] = widthOf(child, Measure::Wanted);
            // Taking the minimum keeps least <= content <= natural for each child, so no child has
            // a negative share when the room between two of these widths is divided.
            content[i] = std::min(widthOf(child, Measure::Content), natural[i]);
            least[i] = std::min(widthOf(child, Measure::Least), content[i]);
            naturalSum += natural[i];
            contentSum += content[i];
            leastSum += least[i];
            flexTotal += child.flex;
        }
        // Between two widths per child, the room is shared by how much more each one asks.
        const auto share = [&widthOf = width, count](const std::vector<double> &low,
                                                     const std::vector<double> &high, double lowSum,
                                                     double highSum) {
            std::vector<double> shared(count, 0);
            for (std::size_t i = 0; i < count; ++i) {
                // Here widthOf is the lambda's name for the row's width, not the method. Each
                // child gets its low width plus a part of the spare room in proportion to high
                // minus low.
                shared[i] = low[i] + (widthOf - lowSum) * (high[i] - low[i]) / (highSum - lowSum);
            }
            return shared;
        };
        std::vector<double> widths(count, 0);
        // Everything fits: the inflexible children keep their natural widths, and the flexible
        // ones split the rest by weight, not by what they hold. In a width of 200 with 50 taken,
        // weights 1 and 2 give 50 and 100.
        if (naturalSum <= width) {
            double taken = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (block.children[i].flex <= 0) {
                    widths[i] = natural[i];
                    taken += natural[i];
                }
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (block.children[i].flex > 0) {
                    widths[i] = (width - taken) * block.children[i].flex / flexTotal;
                }
            }
        } else if (contentSum <= width) {
            // What the content needs first; what a table wants beyond it gives way.
            widths = share(content, natural, contentSum, naturalSum);
        } else if (leastSum < width) {
            // For least widths 40 and 60, contents 100 and 180 and a row of 160, the spare 60 is
            // split 20 to 40, giving 60 and 100. The divisor cannot be zero, since leastSum is
            // below the width and contentSum above it.
            widths = share(least, content, leastSum, contentSum);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                // Even the least widths do not fit, so they are scaled down together: 120 and 60
                // in a width of 90 become 60 and 30. If they fit exactly, they are kept as they
                // are.
                widths[i] = leastSum > 0 ? least[i] * width / leastSum : 0;
            }
        }
        return widths;
    }

    Placed layoutRow(const TicketBlock &block, double width) const
    {
        const std::size_t count = block.children.size();
        const std::vector<double> widths = rowWidths(block, width);
        double taken = 0;
        double flexTotal = 0;
        for (std::size_t i = 0; i < count; ++i) {
            taken += widths[i];
            flexTotal += block.children[i].flex;
        }
        // Children of 30, 40 and 50 without flex in a row of 200 leave 80, so 40 goes between each
        // pair. A lone child gets no spacing, which also avoids dividing by zero.
        const double left = std::max(0.0, width - taken);
        // With nothing flexible, the first and last children go to the two ends.
        const double spacing = flexTotal == 0 && count > 1 ? left / double(count - 1) : 0;

        std::vector<Placed> children(count);
        double height = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // In a row a gap is horizontal: it keeps its place in widths, but laying it out would
            // wrongly turn its extent into a height and could make the row taller.
            if (block.children[i].kind != TicketBlock::Kind::Gap) {
                children[i] = layout(block.children[i], widths[i]);
                height = std::max(height, children[i].height);
            }
        }
        Placed placed;
        placed.height = height;
        double cursor = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Children are listed in reading order and mirrored here, so on a right-to-left ticket
            // the first one stands at the right. Callers must not reverse them beforehand.
            const double x = m_rtl ? width - cursor - widths[i] : cursor;
            const double room = height - children[i].height;
            const double y = block.rowAlign == TicketBlock::RowAlign::Top      ? 0
                             : block.rowAlign == TicketBlock::RowAlign::Bottom ? room
                                                                               : room / 2;
            appendAt(placed.ops, std::move(children[i].ops), QPointF(x, y));
            cursor += widths[i] + spacing;
        }
        return placed;
    }

    std::vector<double> columnWidths(const TicketBlock &table, double width) const
    {
        double fixed = 0;
        double flexTotal = 0;
        for (const TicketBlock::ColumnWidth &column : table.columns) {
            fixed += column.flex > 0 ? 0 : column.fixed;
            flexTotal += column.flex;
        }
        const double left = std::max(0.0, width - fixed);
        std::vector<double> widths;
        for (const TicketBlock::ColumnWidth &column : table.columns) {
            // With 118 taken by fixed columns in a width of 220, a single flexible column gets
            // 102. Its own fixed width plays no part here; it counts only when widthOf measures
            // the table. If the fixed columns exceed the width, flexible ones get 0 and the table
            // runs over.
            widths.push_back(column.flex > 0 ? left * column.flex / flexTotal : column.fixed);
        }
        return widths;
    }

    Band tableRow(const TicketBlock &table, std::size_t row,
                  const std::vector<double> &widths) const
    {
        const std::vector<TicketBlock> &cells = table.rows[row];
        std::vector<Placed> placed(widths.size());
        double height = 0;
        // A row with fewer cells than columns leaves the remaining places empty, but their lines
        // are still drawn below.
        for (std::size_t column = 0; column < widths.size() && column < cells.size(); ++column) {
            placed[column] = layout(cells[column], widths[column]);
            height = std::max(height, placed[column].height);
        }
        Band band;
        band.height = height;
        double x = 0;
        // Unlike the children of a row, columns are placed from the left in both directions, so
        // the caller must already have reversed cells and column widths for a right-to-left
        // ticket, as orderForDirection does. Each cell is centred in the row's height. The lines
        // lie on the cells' edges and take no room of their own.
        for (std::size_t column = 0; column < widths.size(); ++column) {
            appendAt(band.ops, std::move(placed[column].ops),
                     QPointF(x, (height - placed[column].height) / 2));
            const double lineWidth =
                column == 0 ? table.outerBorder : table.innerBorder; // the line on its left
            band.ops.push_back(lineOp(QLineF(x, 0, x, height), lineWidth));
            x += widths[column];
        }
        const double tableWidth = x;
        band.ops.push_back(lineOp(QLineF(tableWidth, 0, tableWidth, height), table.outerBorder));
        // Each row draws its top line but leaves its bottom one to the next row, so a line between
        // two rows is drawn once, and a row that starts a new page brings its own top line.
        band.ops.push_back(
            lineOp(QLineF(0, 0, tableWidth, 0), row == 0 ? table.outerBorder : table.innerBorder));
        const PaintOp bottom = lineOp(QLineF(0, height, tableWidth, height), table.outerBorder);
        // Only the last row surely ends the table. For the others the bottom line waits in
        // closingOps until addFlowingSection finds that the page ends after that row.
        if (row + 1 == table.rows.size()) {
            band.ops.push_back(bottom);
        } else {
            band.closingOps.push_back(bottom);
        }
        return band;
    }

    const TicketTheme &m_theme;
    bool m_rtl;
};

// A page height that is zero, negative, infinite or not a number counts as paper without a fixed
// length, whose page becomes as tall as its content.
bool isBounded(double length)
{
    return std::isfinite(length) && length > 0;
}

// ExactMatch keeps Qt from replacing the ticket's size with a standard paper size close to it.
// Full-page mode with empty margins puts the origin at the paper's corner; the format's margins
// are already in the positions of the operations.
QPageLayout pageLayoutOf(QSizeF size)
{
    QPageLayout layout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// A PDF names each glyph by the character its font maps to it; a joined Arabic letter, or the
// "fi" ligature, is a glyph no character maps to, so its text would be lost to a search or a copy.
// In a PDF the glyphs are therefore drawn as shapes, and under them, in invisible ink, the line's
// words in unjoined letters, stretched over the glyphs' width: what is read is the text, what is
// seen is the shaped writing.
void paintReadableGlyphs(QPainter &painter, const PaintOp &op)
{
    // The shapes are filled without an outline, which would make the letters look bolder than the
    // font.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kPrintInk);
    for (const QGlyphRun &run : op.glyphs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QPainterPath shapes;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // A glyph's outline starts at its own origin, and its position is relative to the
            // paragraph's layout, so both that position and op.at are needed to put it on the
            // page.
            shapes.addPath(font.pathForGlyph(glyphs[i]).translated(op.at + positions[i]));
        }
        painter.drawPath(shapes);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::transparent);
    for (const TicketDocument::LineText &line : op.lines) {
        QFont letters = line.font;
        letters.setStyleStrategy(QFont::PreferNoShaping);
        const double lettersWidth = QFontMetricsF(letters).horizontalAdvance(line.text);
        // A blank line has nothing to search or copy, and a width of 0 could not be divided by in
        // the scale below.
        if (line.text.trimmed().isEmpty() || lettersWidth <= 0) {
            continue;
        }
        painter.save();
        painter.translate(op.at + line.baseline);
        painter.scale(line.width / lettersWidth, 1);
        painter.setFont(letters);
        painter.setLayoutDirection(line.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QPointF(0, 0), line.text);
        painter.restore();
    }
}

// The painter must already be active, because its paint engine is asked for its type right away.
void paintOps(QPainter &painter, const Ops &ops)
{
    const bool pdf = painter.paintEngine()->type() == QPaintEngine::Pdf;
    for (const PaintOp &op : ops) {
        switch (op.kind) {
        case PaintOp::Kind::Glyphs:
            if (pdf) {
                paintReadableGlyphs(painter, op);
                break;
            }
            painter.setPen(palette::kPrintInk);
            for (const QGlyphRun &run : op.glyphs) {
                painter.drawGlyphRun(op.at, run);
            }
            break;
        case PaintOp::Kind::Line:
            // Qt draws a pen of width 0 as a thin line, so a border of 0 must be skipped here to
            // stay invisible.
            if (op.penWidth > 0) {
                painter.setPen(QPen(palette::kPrintInk, op.penWidth, Qt::SolidLine, Qt::SquareCap));
                painter.drawLine(op.line);
            }
            break;
        case PaintOp::Kind::Frame: {
            // A pen paints half its width on each side of the path. Drawing a frame 200 wide with
            // a pen of 0.6 from 0.3 to 199.7 keeps it inside the box, in the room layoutBox set
            // aside for the border.
            const double half = op.penWidth / 2;
            painter.setPen(
                QPen(palette::kPrintInk, op.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(op.frame.adjusted(half, half, -half, -half));
            break;
        }
        case PaintOp::Kind::Fill:
            painter.fillRect(op.frame, palette::kPrintInk);
            break;
        }
    }
}

} // namespace

TicketDocument::TicketDocument(TicketTheme theme, QString title)
    : m_theme(std::move(theme)), m_title(std::move(title))
{}

// Puts all the content on a single page. With a fixed page height, content that is too long is not
// carried over; without one, the page is as tall as both margins and the content, so 300 of
// content with margins of 10 makes 320.
void TicketDocument::addPage(const printing::PageFormat &format, Qt::LayoutDirection direction,
                             const TicketBlock &content)
{
    const Layouter layouter(m_theme, direction == Qt::RightToLeft);
    const QMarginsF &margins = format.margins;
    const double width = format.size.width() - margins.left() - margins.right();
    Page page;
    double y = 0;
    for (Band &band : layouter.bands(content, width)) {
        appendAt(page.ops, std::move(band.ops), QPointF(margins.left(), margins.top() + y));
        y += band.height;
    }
    const double height = isBounded(format.size.height()) ? format.size.height()
                                                          : margins.top() + y + margins.bottom();
    page.size = QSizeF(format.size.width(), height);
    m_pages.push_back(std::move(page));
}

// Spreads the blocks over as many pages as the fixed height requires, or makes one long page when
// the paper has no fixed height. A section starts on a page of its own and does not continue the
// page added before it.
void TicketDocument::addFlowingSection(const printing::PageFormat &format,
                                       Qt::LayoutDirection direction,
                                       const std::vector<TicketBlock> &blocks)
{
    const double pageHeight = format.size.height();
    if (!isBounded(pageHeight)) {
        addPage(format, direction, ticketColumn(blocks));
        return;
    }
    const Layouter layouter(m_theme, direction == Qt::RightToLeft);
    const QMarginsF &margins = format.margins;
    const double width = format.size.width() - margins.left() - margins.right();
    const double room = pageHeight - margins.top() - margins.bottom();
    std::vector<Band> bands = layouter.bands(ticketColumn(blocks), width);

    Page page{format.size, {}};
    double y = 0;
    bool firstPage = true;
    const Band *previous = nullptr;
    double previousY = 0;
    for (Band &band : bands) {
        // With a room of 800 and 780 used, a band of 30 moves to a new page. A band taller than
        // the page is not cut: at the top of a page y is 0, so it is placed there and runs over.
        // Since y grows only after a band is placed, previous is set whenever this branch is
        // taken.
        if (y > 0 && y + band.height > room) {
            appendAt(page.ops, previous->closingOps,
                     QPointF(margins.left(), margins.top() + previousY));
            m_pages.push_back(std::move(page));
            page = Page{format.size, {}};
            y = 0;
            firstPage = false;
        }
        // A continued page starts with content, not with the gap that preceded it.
        if (band.gap && y == 0 && !firstPage) {
            // The position stays at 0, so several gaps in a row are dropped too. A gap at the top
            // of the first page is kept as space the content asked for.
            continue;
        }
        appendAt(page.ops, std::move(band.ops), QPointF(margins.left(), margins.top() + y));
        // The pointer stays valid because bands is not resized during the loop. Only the band's
        // ops have been moved out; its closingOps are still there if the page has to end after it.
        previous = &band;
        previousY = y;
        y += band.height;
    }
    // The last page is still open when the bands run out. With no blocks at all, this adds one
    // empty page.
    m_pages.push_back(std::move(page));
}

// The height of the whole page in points, margins included; 0 while there are no pages.
double TicketDocument::lastPageHeight() const
{
    return m_pages.empty() ? 0 : m_pages.back().size.height();
}

void TicketDocument::paint(QPagedPaintDevice &device, Paper paper) const
{
    if (m_pages.empty()) {
        return;
    }
    const auto refused = [this] {
        return PrintFailure("impression_err_refus",
                            QStringLiteral("the device refused to paint \"%1\"").arg(m_title));
    };
    // The size must be set before painter.begin, which opens the first page; for later pages it is
    // set before newPage for the same reason. With any other paper choice the device keeps its own
    // layout.
    if (paper == Paper::FromDocument && !device.setPageLayout(pageLayoutOf(m_pages[0].size))) {
        throw refused();
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        throw refused();
    }
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (i > 0) {
            if (paper == Paper::FromDocument) {
                device.setPageLayout(pageLayoutOf(m_pages[i].size));
            }
            if (!device.newPage()) {
                throw refused();
            }
        }
        // One unit is one point, from the paper's corner, whatever the device's resolution and
        // its own margins.
        painter.resetTransform();
        // At 72 dots per inch the scale is 1, at 600 about 8.33. The reset just before is needed
        // because the transform lasts from one page to the next, and the scales would multiply.
        painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        // The painter's origin is the corner of the area the device can paint. Moving back by that
        // corner's offset puts 0,0 at the paper's edge; coming after the scale, the offset is in
        // points.
        painter.translate(-device.pageLayout().paintRect(QPageLayout::Point).topLeft());
        paintOps(painter, m_pages[i].ops);
    }
    painter.end();
}

// At a resolution of 72 one PDF unit is one point, so paint scales by 1. The writer lives in an
// inner scope so that it is finished with the buffer before the bytes are returned. A refusal
// thrown by paint reaches the caller.
QByteArray TicketDocument::toPdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("VELMORAN"));
        paint(writer, Paper::FromDocument);
    }
    return bytes;
}

} // namespace core
