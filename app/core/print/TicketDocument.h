#pragma once

#include "PrintService.h"

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <stdexcept>
#include <vector>

class QPagedPaintDevice;

namespace core {

// The two faces that tickets and labels are written with.
struct TicketTheme
{
    QString regularFamily;
    QString boldFamily;
};

// Sizes are in points and whole (8, 9, 10, 14...).
struct TicketTextStyle
{
    bool bold = false;
    int size = 9;
};

// Where the lines of a text stand within the width they are given. Start is the side where the
// ticket's direction begins (the right in a right-to-left ticket); Right is always the right.
enum class TicketAlign { Start, Centre, Right };

// One block of a ticket. Blocks are positioned by this code, never mirrored by the painter: rows
// put their first child on the ticket's starting side, tables keep their columns in the order
// given (callers order them with orderForDirection).
struct TicketBlock
{
    enum class Kind { Text, Gap, Box, Row, Column, Table, Bars };
    Kind kind = Kind::Column;

    // Text: may hold line breaks; wraps within its width.
    QString text;
    TicketTextStyle style;
    TicketAlign align = TicketAlign::Start;
    // Written left to right whatever the ticket's direction (numbers, dates).
    bool leftToRight = false;
    // Written in the direction of its own first letters (a product's or a party's name, which may
    // be Arabic on a French ticket), standing on the ticket's starting side as other texts do.
    bool ownDirection = false;
    // Never broken across lines (a figure): laid out on one line whatever the width it is given.
    bool whole = false;
    // A whole text wider than the width it is given is written one size smaller, and again, down
    // to this size (0: never smaller).
    int smallestSize = 0;
    // The text is cut after this many lines; 0: no limit.
    int maxLines = 0;

    // Gap: its extent along the column or row that holds it.
    double extent = 0;

    // Box: a border of this width on all four sides (0: none), then the padding, around its one
    // child; a fixed width when positive, else the width it is given.
    double border = 0;
    QMarginsF padding;
    double width = 0;

    // Bars: black bars extent high, given as alternating bar and space widths in modules (a bar
    // first), spread over a box of `width` (or the width given when it is narrower), centred.
    std::vector<int> modules;

    // Row: children side by side, aligned at their top, centred vertically, or at their bottom.
    // Children that all fit take their own widths (flexible ones share what is left); when they do
    // not, the widths a table's flexible columns want beyond their content give way first, then
    // each child keeps the least it needs (its widest word, a whole figure) and the rest of the
    // row is shared by how much more each one holds.
    enum class RowAlign { Top, Centre, Bottom };
    RowAlign rowAlign = RowAlign::Centre;

    // Row, column and box children.
    std::vector<TicketBlock> children;
    // Inside a row: 0 keeps the child's own width; a positive weight shares the width left.
    double flex = 0;

    // Table: one width per column (fixed in points, or a flexible weight, or fitted to the widest
    // of its cells and at least `fixed`), rows of cells; lines around the table and between rows
    // and columns. A flexible column with a positive `fixed` is measured at that width whatever
    // room its row leaves (its texts wrap within it; only a word wider than it widens it), and
    // takes more only from a table given more than it asked for.
    struct ColumnWidth
    {
        double fixed = 0;
        double flex = 0;
        bool fit = false;
    };
    std::vector<ColumnWidth> columns;
    std::vector<std::vector<TicketBlock>> rows;
    double outerBorder = 0;
    double innerBorder = 0;
    // When fitted columns leave the flexible ones less than flexRoom, the texts of the fitted
    // columns are written one size smaller, and again, down to smallestFitSize (0: never smaller).
    double flexRoom = 0;
    int smallestFitSize = 0;
};

TicketBlock ticketText(const QString &text, TicketTextStyle style,
                       TicketAlign align = TicketAlign::Start, bool leftToRight = false);
TicketBlock ticketGap(double extent);
TicketBlock ticketBox(TicketBlock child, double border, const QMarginsF &padding, double width = 0);
TicketBlock ticketRow(std::vector<TicketBlock> children,
                      TicketBlock::RowAlign align = TicketBlock::RowAlign::Centre);
TicketBlock ticketColumn(std::vector<TicketBlock> children);
TicketBlock ticketTable(std::vector<TicketBlock::ColumnWidth> columns,
                        std::vector<std::vector<TicketBlock>> rows, double outerBorder,
                        double innerBorder);
// Text cut after maxLines lines.
TicketBlock limitLines(TicketBlock text, int maxLines);
// Text that is never broken across lines (a figure); with a smallest size, written smaller down to
// it where its width is too narrow.
TicketBlock wholeText(TicketBlock text, int smallestSize = 0);
// Text written in the direction of its own first letters.
TicketBlock inOwnDirection(TicketBlock text);
// Bars of a barcode: widths in modules, a bar first; the box includes any quiet zone wanted.
TicketBlock ticketBars(std::vector<int> modules, double width, double height);
// The block made flexible inside a row.
TicketBlock flexible(TicketBlock block, double weight = 1);

// A print that could not be made, said in plain words: key names what happened for the user
// ("impression_err_refus": the printer refused the document), detail is the technical reason kept
// for the log (a document title, a font's path, the service's name); what() gives the detail.
class PrintFailure : public std::runtime_error
{
public:
    PrintFailure(const char *key, const QString &detail)
        : std::runtime_error(detail.toStdString()), m_key(QString::fromUtf8(key)), m_detail(detail)
    {}
    const QString &key() const { return m_key; }
    const QString &detail() const { return m_detail; }

private:
    QString m_key;
    QString m_detail;
};

// A document of laid-out pages, ready to be painted on any paged device. Units are points; a page
// is laid out when it is added, so its size is known at once.
class TicketDocument
{
public:
    TicketDocument() = default;
    TicketDocument(TicketTheme theme, QString title);

    const QString &title() const { return m_title; }

    // One page of the format holding the content; a page of unbounded (infinite) height is as
    // tall as its content plus its top and bottom margins.
    void addPage(const printing::PageFormat &format, Qt::LayoutDirection direction,
                 const TicketBlock &content);
    // The blocks stacked from the top of pages of the format, continued on as many pages as they
    // need. Tables break between their rows.
    void addFlowingSection(const printing::PageFormat &format, Qt::LayoutDirection direction,
                           const std::vector<TicketBlock> &blocks);

    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSize(int index) const { return m_pages.at(std::size_t(index)).size; }
    // The height of the last page produced, its margins included; 0 without pages.
    double lastPageHeight() const;

    // Whose pages the document is painted on: sized by the document itself (a PDF of the
    // document), or the device's own paper, as a printer chose it.
    enum class Paper { FromDocument, FromDevice };
    // The one painting routine of tickets: one unit is one point whatever the device's resolution,
    // the origin is the paper's top-left corner. Throws PrintFailure when the device refuses to be
    // painted on (a printer that fails, a file that cannot be written).
    void paint(QPagedPaintDevice &device, Paper paper) const;
    QByteArray toPdf() const;

    // The words of one laid-out line of glyphs, so that a PDF of the ticket can be searched and
    // copied: joined Arabic letters and ligatures are glyphs that stand for no single character.
    struct LineText
    {
        QString text;
        QPointF baseline; // the line's start on its baseline, from the op's `at`
        double width = 0; // of its glyphs
        bool rightToLeft = false;
        QFont font;
    };

    // What a laid-out page holds; built by the layout code.
    struct PaintOp
    {
        enum class Kind { Glyphs, Line, Frame, Fill };
        Kind kind = Kind::Line;
        QPointF at; // where the glyphs' own positions start
        QList<QGlyphRun> glyphs;
        std::vector<LineText> lines; // the glyphs' words, line by line
        QLineF line;
        QRectF frame; // the outer edge of a border that lies inside it; the area a fill covers
        double penWidth = 0;
    };
    struct Page
    {
        QSizeF size;
        std::vector<PaintOp> ops;
    };

private:
    TicketTheme m_theme;
    QString m_title;
    std::vector<Page> m_pages;
};

} // namespace core
