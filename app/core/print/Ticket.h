#pragma once

#include "core/print/TicketDocument.h"

#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace core {

// One line of a voucher ticket. Its amount (unitPrice x quantity) is never stored.
struct TicketLine
{
    QString name;
    double quantity = 0;
    double unitPrice = 0;
};

using TicketPairs = std::vector<std::pair<QString, QString>>;

// A sale, purchase or supplier order as printed on an 80 mm ticket. Every text is already
// translated and formatted by the screen that prints; amounts inside totalRows and infoRows are
// formatted with formatTicketMoney.
struct TicketModel
{
    QString title;      // the voucher kind, "Bon de vente"
    QString numberText; // "N° bon : VE000012"
    QString dateText;
    QString partyText; // client or supplier; empty: no party box
    std::vector<TicketLine> lines;
    std::array<QString, 4> columnLabels; // designation, quantity, unit price, amount
    QString totalLabel;
    TicketPairs totalRows; // printed under the total
    TicketPairs infoRows;  // printed beside the totals
    QString footer;        // may hold line breaks; empty: no footer
    bool rtl = false;      // laid out right to left (Arabic interface)
};

double lineAmount(const TicketLine &line);
// The sum of the line amounts; 0 without lines.
double ticketTotal(const TicketModel &model);

// "Désignation", "Qté", "Prix", "Montant" in the current language.
std::array<QString, 4> ticketColumnLabels();
// formatMoney without its currency: 1234.5 gives "1 234,50" (U+00A0 between the groups).
QString formatTicketMoney(double amount);
// A quantity as tickets print it: 3.0 gives "3", 2.5 gives "2,5".
QString formatTicketQuantity(double quantity);

// The shop's header: "entete_ticket.txt" beside the executable, read once per process.
QString loadTicketHeader();
// The header held by a file: at most its first 4 KiB and 8 lines, without byte-order marks and
// control characters other than line breaks and tabs, trimmed; "VELMORAN" when the file is
// missing, unreadable, not UTF-8 or blank.
QString readTicketHeader(const QString &path);

// The Amiri regular and bold faces of the shipped assets, loaded once per process. Throws
// std::runtime_error naming the font file that could not be loaded; nothing is kept then.
TicketTheme loadTicketTheme();

// The list unchanged for a left-to-right ticket, reversed for a right-to-left one: table cells and
// column widths are given in reading order and placed from the left.
template <typename T> std::vector<T> orderForDirection(std::vector<T> list, bool rtl)
{
    if (rtl) {
        std::reverse(list.begin(), list.end());
    }
    return list;
}

// A table cell: padding 2 left and right, 1.5 top and bottom; regular 9 without a style. Centred
// text, or right-aligned left-to-right text, or text that starts on the ticket's starting side.
TicketBlock ticketCell(const QString &text, std::optional<TicketTextStyle> style = std::nullopt,
                       bool centred = false, bool right = false);
// The start text taking the width left, a gap of 4, then the end text written left to right; both
// centred vertically. Regular 9 without a style.
TicketBlock buildNumberDateRow(const QString &start, const QString &end,
                               std::optional<TicketTextStyle> style = std::nullopt);
TicketBlock buildLinesTable(const TicketModel &model);
TicketBlock buildTotalsTable(const TicketModel &model);
// The blocks of a voucher ticket, top to bottom, each over the full width; the header prints at
// most 8 lines, counted as they wrap.
std::vector<TicketBlock> buildVoucherContent(const TicketModel &model, const QString &header);

} // namespace core
