#pragma once

#include "core/print/Ticket.h"
#include "core/print/TicketDocument.h"

#include "PrintService.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace core {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
inline constexpr double kRollWidth = 80 * kPointsPerMm;
// Left under the content of a roll page, so that the cutter does not cut into the footer.
inline constexpr double kRollBottomAllowance = 10 * kPointsPerMm;
inline constexpr double kLongestRollPage = 3270 * kPointsPerMm;
inline constexpr double kMinimumMargin = 3 * kPointsPerMm; // top, left and right
inline constexpr double kMinimumBottomMargin = 6 * kPointsPerMm;

// A ticket laid out for one page format, with the height that its content used (margins
// included), ready to be painted on a printer or serialised to PDF.
struct LaidOutTicket
{
    TicketDocument document;
    double usedHeight = 0;

    QByteArray pdf() const { return document.toPdf(); }
};

// Lays a ticket out for a page format, or, with none, on an unbounded 80 mm page to measure it.
// Throws std::exception on failure.
using TicketBuilder =
    std::function<LaidOutTicket(const std::optional<printing::PageFormat> &format)>;

// The page offered to the print dialog: 80 mm wide, as tall as the content plus the bottom
// allowance (at most the longest roll page), no margins.
printing::PageFormat rollPageFormat(double usedHeight);
// The format a ticket is laid out in for the page a printer offers: at most 80 mm wide, unbounded
// without a page or a finite height, margins raised to the minimums.
printing::PageFormat fitPrinterFormat(const std::optional<printing::PageFormat> &format);

// Adds one page of the format made unbounded, holding the content; the used height is that page's.
LaidOutTicket layoutTicket(TicketDocument document, const printing::PageFormat &format,
                           Qt::LayoutDirection direction, const TicketBlock &content);
// The voucher ticket for a page format (none: measuring). A ticket taller than a bounded page
// continues on further pages of that format; the used height is always that of the single page.
LaidOutTicket buildVoucherTicket(const TicketModel &model,
                                 const std::optional<printing::PageFormat> &format);

// Measures the ticket, offers its roll page to the print service and paints the ticket on the
// device at the format that the user chose. A cancelled dialog is not a failure; a failure of the
// builder, a missing print service, a system without a printer or a device that refuses to print
// throws, and nothing is shown.
// Answers whether the ticket was printed (false: the dialog was cancelled).
bool printTicket(const QString &jobName, const TicketBuilder &builder);
// printTicket, with a failure shown to the user instead of thrown: whatever follows a print (the
// steps after a save) always runs. A printed ticket is said to a screen reader ("Ticket imprimé"),
// as the printer is heard by whoever stands at it.
void printTicketReporting(QWidget *context, const QString &jobName, const TicketBuilder &builder);
// Prints a voucher ticket under the job name "title numberText"; failures are shown, never thrown.
void printVoucher(QWidget *context, const TicketModel &model);

// Shows a print failure: a red message "erreur_impression" followed by the error text (what
// happened in plain words: printTicketReporting gives the text of a PrintFailure's key, and logs
// its technical detail).
void reportPrintFailure(QWidget *context, const QString &text);
// The same with the text of a key, which follows a language switch while the message shows.
void reportPrintFailureKey(QWidget *context, const QString &key);
using PrintFailureReporter = std::function<void(QWidget *context, const QString &message)>;
// Replaces where reportPrintFailure sends its message; an empty reporter restores the message bar.
void setPrintFailureReporterForTesting(PrintFailureReporter reporter);

} // namespace core
