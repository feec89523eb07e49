/*
 * Prints into a PDF file and reads pages and images back with outside programs, so that a test
 * judges the printed result and not the calls that made it. A file written by PdfPrintService can
 * go to pdfText and pdfPageSize directly, or through renderPdfPage to readBarcodes, which needs an
 * image. The readers block for up to a minute per program and report failure by an empty or
 * invalid value, leaving it to the caller to check.
 */
#include "support/PrintReading.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace testsupport {

QStringList readBarcodes(const QString &imageFile)
{
    QProcess zbar;
    // --raw: the data alone, one barcode per line.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode128.enable"), imageFile});
    // The exit code is left unchecked, as zbarimg also reports an image without barcodes through
    // it; such an image simply gives an empty list.
    if (!zbar.waitForFinished(60000)) {
        return {};
    }
    QStringList found;
    const QString output = QString::fromUtf8(zbar.readAllStandardOutput());
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        found.append(line);
    }
    return found;
}

QString renderPdfPage(const QString &pdfFile, int dpi, const QString &pngBase)
{
    QProcess render;
    // With -singlefile pdftoppm adds no page number to the name, so the file is exactly pngBase
    // plus ".png".
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                  QStringLiteral("-singlefile"), pdfFile, pngBase});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        return {};
    }
    const QString png = pngBase + QStringLiteral(".png");
    return QFileInfo::exists(png) ? png : QString();
}

QString pdfText(const QString &pdfFile)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(extract.readAllStandardOutput());
}

QSizeF pdfPageSize(const QString &pdfFile)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdfFile});
    if (!info.waitForFinished(60000) || info.exitCode() != 0) {
        // A default QSizeF is -1 by -1, so isValid() tells a failure from a real size.
        return {};
    }
    // "Page size:      226.772 x 170.5 pts"
    static const QRegularExpression pageSize(
        QStringLiteral("Page size:\\s*([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match =
        pageSize.match(QString::fromUtf8(info.readAllStandardOutput()));
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

QImage drawBars(const std::vector<int> &widths, int pixelsPerModule, int height)
{
    constexpr int quiet = 10;
    // Widths {2, 1, 1} give 20 + 4 = 24 modules, so 72 pixels at 3 pixels per module; the bars
    // start at x = 30 and x = 39.
    int modules = 2 * quiet;
    for (int w : widths) {
        modules += w;
    }
    QImage image(modules * pixelsPerModule, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = quiet * pixelsPerModule;
    bool bar = true;
    for (int w : widths) {
        if (bar) {
            painter.fillRect(x, 0, w * pixelsPerModule, height, Qt::black);
        }
        x += w * pixelsPerModule;
        bar = !bar;
    }
    return image;
}

printing::PrintOutcome PdfPrintService::print(const QString &jobName,
                                              const printing::PageFormat &initial,
                                              const printing::PaintDocument &paint)
{
    // Job name and page are kept before either failure is played, so a test can check them even
    // when nothing is printed.
    m_jobName = jobName;
    m_offered = initial;
    if (m_fail) {
        throw std::runtime_error("imprimante hors ligne");
    }
    if (m_noPrinter) {
        return printing::PrintOutcome::NoPrinter;
    }
    QPdfWriter writer(m_file);
    writer.setResolution(m_dpi);
    // ExactMatch keeps the size asked for, where a fuzzy match could swap a receipt's size for a
    // close standard one.
    writer.setPageLayout(
        QPageLayout(QPageSize(initial.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, initial.margins, QPageLayout::Point));
    paint(writer, initial);
    return printing::PrintOutcome::Printed;
}

} // namespace testsupport
