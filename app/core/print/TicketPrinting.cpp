/*
 * Turns a ticket model into laid-out pages and sends them to the print service, then tells the
 * user how it went. A builder function joins the two halves: it is called once without a format to
 * measure the ticket on an endless roll, and again with the format the service passes back, to
 * paint it. Failures travel as exceptions up to the reporting wrapper, which logs the detail and
 * shows a translated message. Those messages go through one shared reporter when it is set,
 * otherwise to the message bar.
 */
#include "core/print/TicketPrinting.h"

#include "core/shell/MessageBar.h"

#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/shell/MessageBar.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace core {
namespace {

PrintFailureReporter &printFailureReporter()
{
    // One instance lives for the whole program, shared by the setter and the failure reporting; it
    // is returned by reference so that assigning to it replaces the reporter.
    static PrintFailureReporter reporter;
    return reporter;
}

} // namespace

printing::PageFormat rollPageFormat(double usedHeight)
{
    // The margins are zero because the used height already counts the ticket's own top and bottom
    // margins.
    return {QSizeF(kRollWidth, std::min(usedHeight + kRollBottomAllowance, kLongestRollPage)),
            QMarginsF()};
}

// Paper wider than the roll still gets a ticket of the roll's width, narrower paper narrows it,
// and margins are only ever raised to the minimums.
printing::PageFormat fitPrinterFormat(const std::optional<printing::PageFormat> &format)
{
    const double infinity = std::numeric_limits<double>::infinity();
    if (!format) {
        return {QSizeF(kRollWidth, infinity),
                QMarginsF(kMinimumMargin, kMinimumMargin, kMinimumMargin, kMinimumBottomMargin)};
    }
    const double width = format->size.width();
    const double height = format->size.height();
    const QMarginsF &margins = format->margins;
    // NaN fails both comparisons, so an undefined width gives the roll's.
    return {QSizeF(std::isfinite(width) && width < kRollWidth ? width : kRollWidth,
                   std::isfinite(height) ? height : infinity),
            QMarginsF(std::max(margins.left(), kMinimumMargin),
                      std::max(margins.top(), kMinimumMargin),
                      std::max(margins.right(), kMinimumMargin),
                      std::max(margins.bottom(), kMinimumBottomMargin))};
}

LaidOutTicket layoutTicket(TicketDocument document, const printing::PageFormat &format,
                           Qt::LayoutDirection direction, const TicketBlock &content)
{
    printing::PageFormat unbounded = format;
    // With no bound, the page grows to its content, so its height tells what the ticket needs even
    // when the paper is shorter.
    unbounded.size.setHeight(std::numeric_limits<double>::infinity());
    document.addPage(unbounded, direction, content);
    const double usedHeight = document.lastPageHeight();
    return {std::move(document), usedHeight};
}

LaidOutTicket buildVoucherTicket(const TicketModel &model,
                                 const std::optional<printing::PageFormat> &format)
{
    const TicketTheme theme = loadTicketTheme();
    const QString header = loadTicketHeader();
    const Qt::LayoutDirection direction = model.rtl ? Qt::RightToLeft : Qt::LeftToRight;
    const printing::PageFormat fitted = fitPrinterFormat(format);
    const QString title = model.title + QLatin1Char(' ') + model.numberText;

    LaidOutTicket single = layoutTicket(TicketDocument(theme, title), fitted, direction,
                                        ticketColumn(buildVoucherContent(model, header)));
    const double pageHeight = fitted.size.height();
    // Written as a negation so that a NaN height also goes to the flowing layout. With a 300 point
    // page, content of 450 is flowed over several pages, yet 450 is still what is returned as used
    // height, not the height of the last page.
    if (std::isfinite(pageHeight) && !(single.usedHeight <= pageHeight)) {
        TicketDocument flowing(theme, title);
        flowing.addFlowingSection(fitted, direction, buildVoucherContent(model, header));
        return {std::move(flowing), single.usedHeight};
    }
    return single;
}

bool printTicket(const QString &jobName, const TicketBuilder &builder)
{
    // Measured before the service is looked up, so a builder that throws does so before any
    // printing starts.
    const double usedHeight = builder(std::nullopt).usedHeight;
    printing::PrintService *service = printService();
    if (!service) {
        throw PrintFailure(
            "impression_err_service",
            QStringLiteral("no service %1").arg(QString::fromLatin1(printing::kPrintServiceName)));
    }
    // The callback holds the builder by reference, so it may run only until this function returns.
    const printing::PrintOutcome outcome = service->print(
        jobName, rollPageFormat(usedHeight),
        [&builder](QPagedPaintDevice &device, const printing::PageFormat &format) {
            builder(format).document.paint(device, TicketDocument::Paper::FromDevice);
        });
    if (outcome == printing::PrintOutcome::NoPrinter) {
        // No dialog opened: without a word the print would seem to do nothing at all.
        throw PrintFailure("impression_err_aucune_imprimante",
                           QStringLiteral("the system offers no printer"));
    }
    // Any other outcome gives false without an exception, and the reporting caller then shows
    // nothing.
    return outcome == printing::PrintOutcome::Printed;
}

void printTicketReporting(QWidget *context, const QString &jobName, const TicketBuilder &builder)
{
    // The user reads what happened; the technical reason goes to the log.
    const auto report = [context, &jobName](const char *key, const QString &detail) {
        qWarning("Print failure of \"%s\" (%s): %s", qUtf8Printable(jobName), key,
                 qUtf8Printable(detail));
        reportPrintFailureKey(context, QString::fromLatin1(key));
    };
    try {
        if (printTicket(jobName, builder)) {
            announceKey(context, QStringLiteral("impression_ok"));
        }
    } catch (const PrintFailure &failure) {
        // Caught ahead of std::exception, its base, which would lose the key. The temporary UTF-8
        // bytes last until the call ends, so the pointer stays valid throughout the report.
        report(failure.key().toUtf8().constData(), failure.detail());
    } catch (const std::exception &error) {
        report("impression_err_inconnue", QString::fromUtf8(error.what()));
    } catch (...) {
        report("impression_err_inconnue", QStringLiteral("unknown exception"));
    }
}

void printVoucher(QWidget *context, const TicketModel &model)
{
    // The builder keeps its own copy of the model, as it is run more than once.
    printTicketReporting(context, model.title + QLatin1Char(' ') + model.numberText,
                         [model](const std::optional<printing::PageFormat> &format) {
                             return buildVoucherTicket(model, format);
                         });
}

namespace {

void reportPrintFailureText(QWidget *context, std::function<QString()> text)
{
    // A set reporter receives the finished string at once; the message bar is handed the function
    // that produces it.
    if (printFailureReporter()) {
        printFailureReporter()(context, text());
        return;
    }
    showMessageText(context, std::move(text), false);
}

} // namespace

void reportPrintFailure(QWidget *context, const QString &text)
{
    reportPrintFailureText(context,
                           [text]() -> QString { return core::tr("erreur_impression") + text; });
}

void reportPrintFailureKey(QWidget *context, const QString &key)
{
    // The key is captured by value and translated when the function is called, not when it is
    // created.
    reportPrintFailureText(
        context, [key]() -> QString { return core::tr("erreur_impression") + core::tr(key); });
}

void setPrintFailureReporterForTesting(PrintFailureReporter reporter)
{
    // Passing an empty reporter brings the message bar back.
    printFailureReporter() = std::move(reporter);
}

} // namespace core
