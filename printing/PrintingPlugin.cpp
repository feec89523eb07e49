#include "PrintService.h"
#include "velmoran_printing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <stdexcept>

namespace printing {
namespace {

QPageLayout pageLayoutOf(const PageFormat &format)
{
    return QPageLayout(QPageSize(format.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, format.margins, QPageLayout::Point);
}

// Windows' print dialog lists the system's printers alone and does not open when there is none;
// Qt's own dialog (Linux) always offers to print into a PDF file as well.
#ifdef Q_OS_WIN
constexpr bool kDialogNeedsAPrinter = true;
#else
constexpr bool kDialogNeedsAPrinter = false;
#endif

// The system print dialog, preset with the application's page format and job name.
class DialogPrintService final : public PrintService
{
public:
    PrintOutcome print(const QString &jobName, const PageFormat &initialFormat,
                       const PaintDocument &paint) override
    {
        if (kDialogNeedsAPrinter && QPrinterInfo::availablePrinterNames().isEmpty()) {
            return PrintOutcome::NoPrinter;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(jobName);
        // The roll page of the ticket, not the printer's usual paper; the user may still pick
        // another in the dialog.
        printer.setPageLayout(pageLayoutOf(initialFormat));
        // The document places everything from the paper's corner, margins included.
        printer.setFullPage(true);
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(jobName);
        if (dialog.exec() != QDialog::Accepted) {
            return PrintOutcome::Cancelled;
        }
        const QPageLayout chosen = printer.pageLayout();
        PageFormat format{chosen.fullRect(QPageLayout::Point).size(),
                          chosen.margins(QPageLayout::Point)};
        paint(printer, format);
        return PrintOutcome::Printed;
    }
};

// Names Windows keeps for devices, whatever extension follows them.
bool isDeviceName(const QString &name)
{
    static const QStringList kDevices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    return kDevices.contains(name.section(QLatin1Char('.'), 0, 0).trimmed(), Qt::CaseInsensitive);
}

// The file name of a job, one that every file system takes, Windows' included: the job name with
// each colon and the blanks around it ("N° bon : BV000001") turned into " - ", what else no file
// system takes (separators, control characters, the characters Windows refuses) into "_", without
// the dots and blanks that Windows drops from a name's end, never a leading dot or a device's name,
// and a name too long for a file cut and told apart by a short hash of the whole job name.
QString pdfFileName(const QString &jobName)
{
    constexpr qsizetype kLongestName = 120; // bytes in UTF-8, ".pdf" and the hash aside
    QString name;
    for (qsizetype i = 0; i < jobName.size(); ++i) {
        const QChar c = jobName.at(i);
        if (c == QLatin1Char(':')) {
            // " - " whatever blanks the language puts around its colon ("N° bon : " in French,
            // "رقم الوصل: " in Arabic), so that both names read alike.
            while (name.endsWith(QLatin1Char(' '))) {
                name.chop(1);
            }
            name += QStringLiteral(" - ");
            while (i + 1 < jobName.size() && jobName.at(i + 1) == QLatin1Char(' ')) {
                ++i;
            }
            continue;
        }
        const bool refused = c.category() == QChar::Other_Control ||
                             c.category() == QChar::Other_Format ||
                             QStringLiteral("/\\<>\"|?*").contains(c);
        name += refused ? QLatin1Char('_') : c;
    }
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || isDeviceName(name)) {
        name.prepend(QLatin1Char('_'));
    }
    if (name.toUtf8().size() > kLongestName) {
        while (name.toUtf8().size() > kLongestName) {
            name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        }
        const QByteArray hash =
            QCryptographicHash::hash(jobName.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        name += QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return name + QStringLiteral(".pdf");
}

// Writes "<job name>.pdf" into a folder instead of printing: for tests and for looking at
// documents without a printer. Chosen with the environment variable VELMORAN_PRINT_TO_DIR.
class PdfFolderPrintService final : public PrintService
{
public:
    explicit PdfFolderPrintService(QString folder) : m_folder(std::move(folder)) {}

    PrintOutcome print(const QString &jobName, const PageFormat &initialFormat,
                       const PaintDocument &paint) override
    {
        if (!QDir().mkpath(m_folder)) {
            throw std::runtime_error("cannot create the PDF folder " + m_folder.toStdString());
        }
        QPdfWriter writer(QDir(m_folder).filePath(pdfFileName(jobName)));
        writer.setResolution(72);
        writer.setTitle(jobName);
        writer.setPageLayout(pageLayoutOf(initialFormat));
        paint(writer, initialFormat);
        return PrintOutcome::Printed;
    }

private:
    QString m_folder;
};

} // namespace
} // namespace printing

void VelPrintingPluginRegister(VelPluginRegistrar *registrar)
{
    static std::unique_ptr<printing::PrintService> service;
    const QString folder = qEnvironmentVariable("VELMORAN_PRINT_TO_DIR");
    if (folder.isEmpty()) {
        service = std::make_unique<printing::DialogPrintService>();
    } else {
        service = std::make_unique<printing::PdfFolderPrintService>(folder);
    }
    VelRegistrarPublishService(registrar, printing::kPrintServiceName, service.get());
}
