#pragma once

#include "PrintService.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// The texts of the barcodes that zbarimg finds in an image file, one per barcode found.
QStringList readBarcodes(const QString &imageFile);

// Renders a PDF file's first page to a PNG file with pdftoppm at the given resolution; answers the
// PNG's path, or "" when pdftoppm failed.
QString renderPdfPage(const QString &pdfFile, int dpi, const QString &pngBase);

// The text that pdftotext extracts from a PDF file ("" when it failed).
QString pdfText(const QString &pdfFile);

// Width and height of a PDF file's first page in points, as pdfinfo reports them.
QSizeF pdfPageSize(const QString &pdfFile);

// Draws bar and space widths (in modules, a bar first) as a black-on-white image with a quiet zone
// of ten modules on each side.
QImage drawBars(const std::vector<int> &widths, int pixelsPerModule, int height);

// A print service that writes what it prints into a PDF file at a printer's resolution, or fails
// as an offline printer does, or finds no printer on the system. It keeps the job name and the page
// it was offered.
class PdfPrintService final : public printing::PrintService
{
public:
    PdfPrintService(QString file, int dpi) : m_file(std::move(file)), m_dpi(dpi) {}

    printing::PrintOutcome print(const QString &jobName, const printing::PageFormat &initial,
                                 const printing::PaintDocument &paint) override;

    QString m_file;
    int m_dpi;
    bool m_fail = false;
    bool m_noPrinter = false;
    QString m_jobName;
    printing::PageFormat m_offered;
};

} // namespace testsupport
