#include "core/print/Ticket.h"

#include "core/base/AppPaths.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>

namespace core {
namespace {

constexpr TicketTextStyle kRegular8{false, 8};
constexpr TicketTextStyle kBold8{true, 8};
constexpr TicketTextStyle kBold9{true, 9};

constexpr double kOuterBorder = 0.6;
constexpr double kInnerBorder = 0.4;

TicketBlock::ColumnWidth flexibleColumn(double width = 0)
{
    return {width, 1, false};
}

// A column of figures: as wide as its widest figure, never narrower than the width given.
TicketBlock::ColumnWidth figureColumn(double least)
{
    return {least, 0, true};
}

// Beside the figures the designation keeps room for a few words; below it the figures are written
// smaller, down to this size.
constexpr double kDesignationRoom = 64;
constexpr int kSmallestFigureSize = 6;

const QMarginsF kCellPadding(2, 1.5, 2, 1.5);

// A cell of a figure: right-aligned or centred, always left to right, never broken.
TicketBlock figureCell(const QString &text, TicketTextStyle style, TicketAlign align)
{
    return ticketBox(wholeText(ticketText(text, style, align, true)), 0, kCellPadding);
}

// One information row: "label : " then its value. A figure (an amount, a count) stands whole at
// the end of the column, the figures of the rows one under the other, on the line of the label's
// last line: a label too long for the narrow column beside the totals wraps instead of breaking
// its amount. Words ("Espèces + crédit") follow the label and wrap within the width left.
TicketBlock infoRow(const std::pair<QString, QString> &entry)
{
    const QString label = entry.first + core::labelColon();
    const bool figure = std::none_of(entry.second.begin(), entry.second.end(),
                                     [](QChar c) { return c.isLetter(); });
    if (!figure) {
        return ticketRow({ticketText(label, kBold8), flexible(ticketText(entry.second, kRegular8))},
                         TicketBlock::RowAlign::Top);
    }
    // The colon of a label that wraps never starts a line of its own.
    const QString wrapping =
        QString(label).replace(QStringLiteral(" :"), QStringLiteral("\u00A0:"));
    return ticketRow({flexible(ticketText(wrapping, kBold8)), ticketGap(4),
                      wholeText(ticketText(entry.second, kRegular8, TicketAlign::Start, true))},
                     TicketBlock::RowAlign::Bottom);
}

} // namespace

double lineAmount(const TicketLine &line)
{
    return line.unitPrice * line.quantity;
}

double ticketTotal(const TicketModel &model)
{
    double total = 0;
    for (const TicketLine &line : model.lines) {
        total += lineAmount(line);
    }
    return total;
}

std::array<QString, 4> ticketColumnLabels()
{
    return {core::tr("ticket_designation"), core::tr("ticket_quantite"), core::tr("ticket_prix"),
            core::tr("ticket_montant")};
}

QString formatTicketMoney(double amount)
{
    return formatMoney(amount).remove(QStringLiteral("\u00A0DA"));
}

QString formatTicketQuantity(double quantity)
{
    return formatDecimal(quantity);
}

QString readTicketHeader(const QString &path)
{
    // A header is a few lines of a shop's name and address; whatever a damaged or mistaken file
    // holds beyond that is ignored, so printing never waits on a huge file.
    constexpr qint64 kMostBytes = 4096;
    constexpr qsizetype kMostLines = 8;
    const QString fallback = QStringLiteral("VELMORAN");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fallback;
    }
    QByteArray bytes = file.read(kMostBytes);
    if (file.error() != QFileDevice::NoError) {
        return fallback;
    }
    if (!file.atEnd()) {
        // The cut may fall inside a character: drop its first bytes rather than call the whole
        // file unreadable.
        qsizetype end = bytes.size();
        while (end > 0 && (uchar(bytes[end - 1]) & 0xC0) == 0x80) {
            --end;
        }
        if (end > 0 && uchar(bytes[end - 1]) >= 0xC0) {
            --end;
        }
        if (end < bytes.size() && end >= bytes.size() - 4) {
            bytes.truncate(end);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return fallback;
    }
    text.remove(QChar(0xFEFF));
    // Control characters other than line breaks and tabs (a file of NUL bytes) print as nothing.
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r') && c != QLatin1Char('\t');
    });
    text = text.trimmed();
    qsizetype lineEnd = -1;
    for (qsizetype line = 0; line < kMostLines; ++line) {
        lineEnd = text.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0) {
            break;
        }
    }
    if (lineEnd >= 0) {
        text = text.left(lineEnd).trimmed();
    }
    return text.isEmpty() ? fallback : text;
}

QString loadTicketHeader()
{
    // Read at the first print: an edited file is seen at the next start of the program.
    static const QString header =
        readTicketHeader(QDir(executableFolder()).filePath(QStringLiteral("entete_ticket.txt")));
    return header;
}

TicketTheme loadTicketTheme()
{
    static std::optional<TicketTheme> cached;
    if (cached) {
        return *cached;
    }
    const auto load = [](const QString &file) {
        const QString path = assetPath(QStringLiteral("assets/polices/") + file);
        const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            throw PrintFailure("impression_err_police", QDir::toNativeSeparators(path));
        }
        return families.first();
    };
    TicketTheme theme{load(QStringLiteral("Amiri-Regular.ttf")),
                      load(QStringLiteral("Amiri-Bold.ttf"))};
    cached = theme;
    return theme;
}

TicketBlock ticketCell(const QString &text, std::optional<TicketTextStyle> style, bool centred,
                       bool right)
{
    const TicketTextStyle textStyle = style.value_or(TicketTextStyle{});
    if (centred) {
        return ticketBox(ticketText(text, textStyle, TicketAlign::Centre), 0, kCellPadding);
    }
    if (right) {
        return figureCell(text, textStyle, TicketAlign::Right);
    }
    return ticketBox(ticketText(text, textStyle), 0, kCellPadding);
}

TicketBlock buildNumberDateRow(const QString &start, const QString &end,
                               std::optional<TicketTextStyle> style)
{
    const TicketTextStyle textStyle = style.value_or(TicketTextStyle{});
    return ticketRow({flexible(ticketText(start, textStyle)), ticketGap(4),
                      wholeText(ticketText(end, textStyle, TicketAlign::Start, true))});
}

TicketBlock buildLinesTable(const TicketModel &model)
{
    std::vector<std::vector<TicketBlock>> rows;
    std::vector<TicketBlock> header;
    for (const QString &label : model.columnLabels) {
        header.push_back(ticketCell(label, kBold8, true));
    }
    rows.push_back(orderForDirection(std::move(header), model.rtl));
    for (const TicketLine &line : model.lines) {
        rows.push_back(orderForDirection(
            std::vector<TicketBlock>{
                ticketBox(inOwnDirection(ticketText(line.name, kRegular8)), 0, kCellPadding),
                figureCell(formatTicketQuantity(line.quantity), kRegular8, TicketAlign::Centre),
                figureCell(formatTicketMoney(line.unitPrice), kRegular8, TicketAlign::Right),
                figureCell(formatTicketMoney(lineAmount(line)), kRegular8, TicketAlign::Right)},
            model.rtl));
    }
    TicketBlock table = ticketTable(
        orderForDirection(std::vector<TicketBlock::ColumnWidth>{flexibleColumn(), figureColumn(24),
                                                                figureColumn(44), figureColumn(50)},
                          model.rtl),
        std::move(rows), kOuterBorder, kInnerBorder);
    table.flexRoom = kDesignationRoom;
    table.smallestFitSize = kSmallestFigureSize;
    return table;
}

TicketBlock buildTotalsTable(const TicketModel &model)
{
    std::vector<std::vector<TicketBlock>> rows;
    rows.push_back(orderForDirection(
        std::vector<TicketBlock>{ticketCell(model.totalLabel, kBold8),
                                 ticketCell(formatTicketMoney(ticketTotal(model)),
                                            TicketTextStyle{true, 10}, false, true)},
        model.rtl));
    for (std::size_t i = 0; i < model.totalRows.size(); ++i) {
        const bool last = i + 1 == model.totalRows.size();
        rows.push_back(orderForDirection(
            std::vector<TicketBlock>{
                ticketCell(model.totalRows[i].first, kRegular8),
                ticketCell(model.totalRows[i].second, TicketTextStyle{last, 9}, false, true)},
            model.rtl));
    }
    // 128 points wide (70 for the labels, which wrap within them, 58 for the figures) however much
    // the information rows beside it hold, and wider only where a figure asks for more.
    return ticketTable(
        orderForDirection(
            std::vector<TicketBlock::ColumnWidth>{flexibleColumn(70), figureColumn(58)}, model.rtl),
        std::move(rows), kOuterBorder, kInnerBorder);
}

std::vector<TicketBlock> buildVoucherContent(const TicketModel &model, const QString &header)
{
    std::vector<TicketBlock> blocks;
    // A shop's name and address take a few lines; a header file that says more (one long line
    // wraps as much as many short ones) is cut where it would print its ninth line.
    blocks.push_back(
        limitLines(ticketText(header, TicketTextStyle{true, 14}, TicketAlign::Centre), 8));
    blocks.push_back(ticketGap(2));
    blocks.push_back(ticketText(model.title, kBold9, TicketAlign::Centre));
    if (!model.partyText.isEmpty()) {
        blocks.push_back(ticketGap(3));
        blocks.push_back(ticketBox(ticketText(model.partyText, kBold9, TicketAlign::Centre),
                                   kOuterBorder, QMarginsF(4, 2, 4, 2)));
    }
    blocks.push_back(ticketGap(4));
    blocks.push_back(buildNumberDateRow(model.numberText, model.dateText, kBold8));
    blocks.push_back(ticketGap(3));
    blocks.push_back(buildLinesTable(model));
    blocks.push_back(ticketGap(4));

    std::vector<TicketBlock> info;
    for (const auto &entry : model.infoRows) {
        info.push_back(infoRow(entry));
        info.push_back(ticketGap(3));
    }
    // The information rows and the totals share the width by what they hold; the total's figures
    // are never broken.
    blocks.push_back(
        ticketRow({flexible(ticketColumn(std::move(info))), ticketGap(4), buildTotalsTable(model)},
                  TicketBlock::RowAlign::Top));

    if (!model.footer.isEmpty()) {
        blocks.push_back(ticketGap(6));
        blocks.push_back(ticketText(model.footer, kBold8, TicketAlign::Centre));
    }
    return blocks;
}

} // namespace core
