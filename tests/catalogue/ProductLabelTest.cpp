/*
 * Checks product labels by reading the finished PDF back: its page size, its text and the barcodes
 * found in an image of the page. Layout tests call buildProductLabel() directly and store the
 * result with writePdf(), since the reading helpers work on files. Printing tests go through
 * printProductLabel() with a PdfPrintService installed in place of the printer. That service is
 * shared state for the whole program, so TearDown() takes it out again before another test runs.
 */
#include "catalogue/ProductLabel.h"
#include "catalogue/Product.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "support/PrintReading.h"
#include "support/TestSupport.h"
#include "support/TicketFigures.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using catalogue::buildProductLabel;

// 80 mm in PDF points, at 72 points to an inch of 25.4 mm: about 226.77.
constexpr double kRollWidth = 80 * 72.0 / 25.4;

class ProductLabelTest : public testing::Test
{
protected:
    // A second call with the same name overwrites the first file, so labels whose files are needed
    // together take different names.
    QString writePdf(const QByteArray &pdf, const QString &name = QStringLiteral("label"))
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The file is closed when out goes out of scope, so the whole PDF is on disk before the
        // caller reads it.
        out.write(pdf);
        return file;
    }

    // The barcodes that a reader finds on the label printed at a receipt printer's resolution.
    QStringList barcodesOn(const QString &pdfFile)
    {
        const QString png =
            testsupport::renderPdfPage(pdfFile, 300, m_dir.filePath(QStringLiteral("page")));
        // A page that failed to render could otherwise pass for a label without barcodes, which
        // some cases expect.
        EXPECT_FALSE(png.isEmpty());
        return testsupport::readBarcodes(png);
    }

    // Holds the PDFs and page images of one test and removes them with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(ProductLabelTest, PrintsABarcodeOnlyForAsciiCodes)
{
    struct Case
    {
        const char *name;
        QString code;
        bool isArabic;
        QStringList barcodes;
        QString text; // all the label's text, blanks simplified; "" when it cannot be extracted
    };
    // An empty barcode list means that the code is printed as text or, when there is none, left
    // out. One letter outside ASCII, as in "café", is enough to lose the bars.
    const Case cases[] = {
        {"digits only",
         QStringLiteral("6130000012345"),
         false,
         {QStringLiteral("6130000012345")},
         QStringLiteral("Huile 5 L 6130000012345 1 250,00 DA")},
        {"letters and digits in Arabic",
         QStringLiteral("REF-42a"),
         true,
         {QStringLiteral("REF-42a")},
         QStringLiteral("Huile 5 L REF-42a 1 250,00 DA")},
        {"accented letter",
         QStringLiteral("caf\u00e9"),
         false,
         {},
         QStringLiteral("Huile 5 L caf\u00e9 1 250,00 DA")},
        // Text extraction does not give shaped Arabic back as typed; the bars are what matters.
        {"Arabic letters", QStringLiteral("\u0643\u0648\u062f7"), true, {}, QString()},
        {"no code", QString(), false, {}, QStringLiteral("Huile 5 L 1 250,00 DA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto label = buildProductLabel(QStringLiteral("Huile 5 L"), c.code, 1250, c.isArabic);
        const QString file = writePdf(label.pdf);
        EXPECT_EQ(barcodesOn(file), c.barcodes);
        if (!c.text.isEmpty()) {
            QString text = testsupport::pdfText(file);
            // The price has a no-break space between its thousands; as a plain blank it matches
            // the text typed in the cases. simplified() then joins the lines of the label with
            // single blanks.
            text.replace(QChar(0xa0), QLatin1Char(' '));
            EXPECT_EQ(text.simplified(), c.text);
        }
    }
}

TEST_F(ProductLabelTest, PageIsAsTallAsTheContentAndAsWideAsTheRoll)
{
    // The three labels differ in their code alone: bars, plain text because of the accented
    // letter, and nothing. Any difference in height therefore comes from that part.
    const auto withBars =
        buildProductLabel(QStringLiteral("Sucre"), QStringLiteral("123456"), 90, false);
    const auto asText =
        buildProductLabel(QStringLiteral("Sucre"), QStringLiteral("sucr\u00e9"), 90, false);
    const auto noCode = buildProductLabel(QStringLiteral("Sucre"), QString(), 90, false);

    const QSizeF page = testsupport::pdfPageSize(writePdf(withBars.pdf));
    // PDF pages are written in whole points.
    EXPECT_NEAR(page.width(), kRollWidth, 0.5);
    // usedHeight is in points too, so it compares directly with the height read from the PDF.
    EXPECT_NEAR(page.height(), withBars.usedHeight, 0.5);
    // The 60-point bars take more than the code alone, which takes more than nothing.
    EXPECT_GT(withBars.usedHeight, asText.usedHeight + 55);
    EXPECT_GT(asText.usedHeight, noCode.usedHeight + 8);
}

TEST_F(ProductLabelTest, NameIsCutAfterTheThirdLine)
{
    // Each word is too long to share a line with another on an 80 mm roll.
    const QString three = QStringLiteral(
        "Alphaalphaalphaalphaalpha Bravobravobravobravobravo Charliecharliecharliecharlie");
    const QString four = three + QStringLiteral(" Deltadeltadeltadeltadelta");
    const auto threeLines = buildProductLabel(three, QStringLiteral("1"), 5, false);
    const auto fourLines = buildProductLabel(four, QStringLiteral("1"), 5, false);
    const auto oneLine = buildProductLabel(QStringLiteral("Alpha"), QStringLiteral("1"), 5, false);

    // Two more lines of name must add over 20 points, which proves that the words really wrapped.
    EXPECT_GT(threeLines.usedHeight, oneLine.usedHeight + 20);
    // An equal height shows that the fourth word was dropped and did not push the label longer.
    EXPECT_DOUBLE_EQ(fourLines.usedHeight, threeLines.usedHeight);
    const QString text = testsupport::pdfText(writePdf(fourLines.pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Charliecharliecharliecharlie")));
    EXPECT_FALSE(text.contains(QStringLiteral("Delta")));
}

TEST_F(ProductLabelTest, NarrowPrinterPageNarrowsTheLabel)
{
    // 58 mm is about 164.41 points, narrower than the default roll.
    const double mm58 = 58 * 72.0 / 25.4;
    // The label takes the smaller of the roll and the page: A4 leaves it at 80 mm, the narrow page
    // brings it down to 58 mm.
    const printing::PageFormat a4{QSizeF(595.28, 841.89), QMarginsF(10, 10, 10, 10)};
    const printing::PageFormat narrow{QSizeF(mm58, 400), QMarginsF()};
    const auto onA4 =
        buildProductLabel(QStringLiteral("Lait"), QStringLiteral("42"), 60, false, a4);
    const auto onNarrow =
        buildProductLabel(QStringLiteral("Lait"), QStringLiteral("42"), 60, false, narrow);

    EXPECT_NEAR(testsupport::pdfPageSize(writePdf(onA4.pdf, QStringLiteral("a4"))).width(),
                kRollWidth, 0.5);
    const QString narrowFile = writePdf(onNarrow.pdf, QStringLiteral("narrow"));
    EXPECT_NEAR(testsupport::pdfPageSize(narrowFile).width(), mm58, 0.5);
    // The narrower label must still carry bars that can be read, not just fit the paper.
    EXPECT_EQ(barcodesOn(narrowFile), QStringList{QStringLiteral("42")});
}

// A price in the tens of millions stands whole under a long name, on the 80 mm roll and on a
// narrower one, in both directions.
TEST_F(ProductLabelTest, APriceOfMillionsIsNeverBroken)
{
    struct Case
    {
        const char *behaviour;
        QString name;
        double price;
        bool isArabic;
        double rollMm;
    };
    const Case cases[] = {
        {"a French label of a fridge", QStringLiteral("Réfrigérateur Condor CRF-T42 420 litres"),
         1290000, false, 80},
        {"an Arabic label of tens of millions", QStringLiteral("ثلاجة Condor CRF-T42 سعة 420 لتر"),
         11858350, true, 80},
        {"the largest price on a 58 mm roll", QStringLiteral("زيت المائدة Elio قارورة 5 لتر"),
         99999999.99, true, 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const double width = c.rollMm * 72.0 / 25.4;
        const auto label =
            buildProductLabel(c.name, QStringLiteral("6130000012345"), c.price, c.isArabic,
                              printing::PageFormat{QSizeF(width, 400), {}});
        // The name holds direction and width, fr-80, ar-80 and ar-58, so no case replaces
        // another's picture.
        testsupport::keepTicketPicture(
            label.pdf,
            QStringLiteral("real-label-%1-%2mm").arg(c.isArabic ? u"ar" : u"fr").arg(c.rollMm));
        // The expected figure comes from core::formatMoney(), so its separators need not be
        // repeated here. An empty list means that no figure was found broken.
        EXPECT_EQ(testsupport::figuresNotWhole(label.pdf, {core::formatMoney(c.price)}),
                  QStringList());
    }
}

using testsupport::PdfPrintService;

// Adds a product and a parent widget for the tests that go through the print service.
class PrintLabelTest : public ProductLabelTest
{
protected:
    // The services are local variables of the tests, so the pointer must be cleared before it
    // outlives them.
    void TearDown() override { core::setPrintServiceForTesting(nullptr); }

    catalogue::Product product()
    {
        catalogue::Product p;
        p.nom = QStringLiteral("Farine T55");
        p.code = QStringLiteral("3017620422003");
        // The two prices differ so that the printed text reveals which one was used.
        p.prixVente = 95;
        p.prixVente2 = 90;
        return p;
    }

    QWidget m_context;
};

TEST_F(PrintLabelTest, PrintsOnARollPageAsTallAsTheLabel)
{
    // The expectations are the same for both resolutions: sizes are in points and must not follow
    // the device's dots.
    for (int dpi : {72, 600}) {
        SCOPED_TRACE(dpi);
        const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
        PdfPrintService service(file, dpi);
        core::setPrintServiceForTesting(&service);
        catalogue::printProductLabel(product(), &m_context);

        EXPECT_EQ(service.m_jobName, QStringLiteral("Farine T55 3017620422003"));
        // Rebuilt from the same values as product(), to learn the height that the printed label
        // must have.
        const double used =
            buildProductLabel(QStringLiteral("Farine T55"), product().code, 95, false).usedHeight;
        EXPECT_NEAR(service.m_offered.size.width(), kRollWidth, 0.001);
        // The page offered to the printer is 10 mm longer than the content, about 28.35 points.
        EXPECT_NEAR(service.m_offered.size.height(), used + 10 * 72.0 / 25.4, 0.001);
        EXPECT_EQ(barcodesOn(file), QStringList{product().code});
        QString text = testsupport::pdfText(file);
        text.replace(QChar(0xa0), QLatin1Char(' '));
        // The first sale price, whatever the other levels.
        EXPECT_EQ(text.simplified(), QStringLiteral("Farine T55 3017620422003 95,00 DA"));
    }
    // A successful print stays silent; a message is shown for failures.
    EXPECT_FALSE(core::MessageBar::current());
}

TEST_F(PrintLabelTest, FailureIsReportedInRed)
{
    // The warnings are announced before the loop because the failing cases below raise them.
    testsupport::expectQtWarning(QStringLiteral("Print failure"));
    testsupport::expectQtWarning(QStringLiteral("QPainter::begin"));
    struct Case
    {
        const char *behaviour;
        bool serviceFails;
        QString file;
        const char *reasonKey;
        // The defaults let the cases that have a printer and use French leave out the last two
        // values.
        bool noPrinter = false;
        const char *language = "fr";
    };
    // A file that cannot be written stands for a printer that refuses the document: the label of
    // a product with a 255-character code once made no PDF and no message. A computer without a
    // printer once showed nothing at all.
    const QString never = m_dir.filePath(QStringLiteral("never.pdf"));
    // The folder "missing" does not exist, so that file cannot be opened. The other cases fail for
    // another reason and use the path never, which must not come into being.
    const Case cases[] = {
        {"the service fails", true, never, "impression_err_inconnue"},
        {"the device refuses", false, m_dir.filePath(QStringLiteral("missing/label.pdf")),
         "impression_err_refus"},
        {"no printer", false, never, "impression_err_aucune_imprimante", true},
        {"no printer, in Arabic", false, never, "impression_err_aucune_imprimante", true, "ar"},
    };
    catalogue::Product longCode = product();
    longCode.code = QString(255, QLatin1Char('7'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        testsupport::setLanguage(QString::fromLatin1(c.language));
        PdfPrintService service(c.file, 72);
        // Both switches are off in the second case, where the unwritable file alone causes the
        // failure.
        service.m_fail = c.serviceFails;
        service.m_noPrinter = c.noPrinter;
        core::setPrintServiceForTesting(&service);
        catalogue::printProductLabel(longCode, &m_context);
        // Stops here when there is no message, since the next lines use the pointer.
        ASSERT_TRUE(core::MessageBar::current());
        // The message is a general opening followed by the reason, both in the language of the
        // case.
        EXPECT_EQ(
            core::MessageBar::current()->text(),
            core::trIn(QString::fromLatin1(c.language), QStringLiteral("erreur_impression")) +
                core::trIn(QString::fromLatin1(c.language), QString::fromLatin1(c.reasonKey)));
        EXPECT_FALSE(core::MessageBar::current()->isOk());
        EXPECT_FALSE(QFile::exists(never));
        // Without this the next case could pass on the message of the one before.
        core::hideMessage();
    }
    // The language is shared by the whole program, so it goes back to French for the tests that
    // follow.
    testsupport::setLanguage(QStringLiteral("fr"));
}

} // namespace
