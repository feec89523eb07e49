#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace printing {

// The name under which the printing plug-in publishes its service to the engine.
inline constexpr char kPrintServiceName[] = "velmoran.printing";

// A page format in points (1/72 inch): the paper size and its printable margins.
struct PageFormat
{
    QSizeF size;
    QMarginsF margins;
};

// Lays a document out at the given format and paints it on the device, one page after the other
// (newPage() for each further page). The device's pages are the paper that the service chose, of
// that format; the document scales itself to the device's resolution and places itself from the
// paper's top-left corner. Throws std::exception on failure; the service lets it through to the
// caller.
using PaintDocument = std::function<void(QPagedPaintDevice &device, const PageFormat &format)>;

// NoPrinter: the system offers nothing to print on (no printer installed), so no dialog opened
// and nothing was painted; the application tells its user.
enum class PrintOutcome { Printed, Cancelled, NoPrinter };

// Prints documents that the application lays out itself: the service chooses the device (the
// system print dialog and its printer, or a PDF file) and asks the application to paint on it.
// print() returns once the document is painted, the dialog was cancelled (no failure) or the system
// offers no printer; the initial format (the page the dialog is preset with) has a finite size.
class PrintService
{
public:
    virtual ~PrintService() = default;
    virtual PrintOutcome print(const QString &jobName, const PageFormat &initialFormat,
                               const PaintDocument &paint) = 0;
};

} // namespace printing
