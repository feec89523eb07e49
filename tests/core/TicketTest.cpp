/*
 * Checks tickets by laying them out, writing them to PDF and reading back the phrases with their
 * boxes. Most tests take sampleTicket, change a few fields, and go through buildVoucherTicket;
 * without a page format that yields one roll page as tall as its content, with a format it flows
 * over pages of that height. The printing tests put a fake service and a failure reporter in place
 * through global hooks, so the whole path from measuring to painting runs without a dialog, and
 * the hooks have to be reset after each test.
 */
#include "core/print/Ticket.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/shell/MessageBar.h"

#include "support/PdfText.h"
#include "support/PrintReading.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using core::TicketModel;
using printing::PageFormat;
using testsupport::PdfPhrase;
using testsupport::PdfText;
using testsupport::readPdfText;

namespace {

// Sizes and positions are in PDF points, 72 to the inch of 25.4 mm, so the 80 mm roll is about
// 226.8 points wide.
constexpr double kMm = 72.0 / 25.4;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Line i sells i units at 100, so two lines total 100 + 200 = 300 and three total 600. The payment
// rows are fixed at 50 and 25 and do not follow the lines, so they need not add up to the total.
TicketModel sampleTicket(int lineCount, bool rtl = false)
{
    TicketModel model;
    model.title = QStringLiteral("Bon de vente");
    model.numberText = QStringLiteral("N° bon : VE000042");
    model.dateText = QStringLiteral("07/03/2025 09:05");
    model.partyText = QStringLiteral("Client : Ali Meziane");
    for (int i = 1; i <= lineCount; ++i) {
        model.lines.push_back({QStringLiteral("Art%1").arg(i), double(i), 100});
    }
    model.columnLabels = {QStringLiteral("Désignation"), QStringLiteral("Qté"),
                          QStringLiteral("Prix"), QStringLiteral("Montant")};
    model.totalLabel = QStringLiteral("Total");
    model.totalRows = {{QStringLiteral("Versement"), core::formatTicketMoney(50)},
                       {QStringLiteral("Reste"), core::formatTicketMoney(25)}};
    model.infoRows = {{QStringLiteral("Paiement"), QStringLiteral("Espèces")}};
    model.footer = QStringLiteral("Merci de votre visite");
    model.rtl = rtl;
    return model;
}

PdfText voucherText(const TicketModel &model, const std::optional<PageFormat> &format)
{
    return readPdfText(core::buildVoucherTicket(model, format).pdf());
}

// A missing phrase records a failure but does not stop the test: the caller goes on with an empty
// phrase at position zero. When several checks fail together, the "no phrase" message is the one
// to read first.
PdfPhrase phrase(const PdfText &text, const QString &wanted)
{
    const std::optional<PdfPhrase> found = text.find(wanted);
    if (!found) {
        ADD_FAILURE() << "no phrase " << wanted.toStdString();
        return {};
    }
    return *found;
}

// The texts of the row that holds the phrase, from left to right.
QStringList rowOf(const PdfText &text, const PdfPhrase &anchor)
{
    std::vector<PdfPhrase> row;
    for (const PdfPhrase &p : text.phrases) {
        // Tops less than one point apart count as one row. The page must match too, since rows on
        // different pages can stand at the same height.
        if (p.page == anchor.page && std::abs(p.box.top() - anchor.box.top()) < 1) {
            row.push_back(p);
        }
    }
    // The order in which the PDF yields its phrases is not relied on; only their left edges
    // decide.
    std::sort(row.begin(), row.end(),
              [](const PdfPhrase &a, const PdfPhrase &b) { return a.box.left() < b.box.left(); });
    QStringList texts;
    for (const PdfPhrase &p : row) {
        texts.append(p.text);
    }
    return texts;
}

// The margin is in points and applies to all four sides; callers with millimetres multiply by kMm
// first.
PageFormat a4(double margin = 0)
{
    return {QSizeF(210 * kMm, 297 * kMm), QMarginsF(margin, margin, margin, margin)};
}

// Stands for the system print dialog: records what it is offered and paints the ticket into a
// PDF of the paper that the "user" picks (the offered page when none), at a printer's resolution
// and with the paper's own margins, as a QPrinter would be set up.
class FakePrintService final : public printing::PrintService
{
public:
    // The fields down to noPrinter are set by a test before it prints; jobName, offered and
    // printed hold what came of it. With no choice made, the offered page is used as it stands.
    std::optional<PageFormat> chosen;
    bool cancel = false;
    bool refuse = false;    // the device cannot be painted on, as a failing printer
    bool noPrinter = false; // the system offers no printer: no dialog opens

    QString jobName;
    PageFormat offered;
    QByteArray printed;

    printing::PrintOutcome print(const QString &job, const PageFormat &initialFormat,
                                 const printing::PaintDocument &paint) override
    {
        // Recorded before the early returns, so a test can still see what was offered after a
        // cancelled dialog, while printed stays empty.
        jobName = job;
        offered = initialFormat;
        if (noPrinter) {
            return printing::PrintOutcome::NoPrinter;
        }
        if (cancel) {
            return printing::PrintOutcome::Cancelled;
        }
        const PageFormat paper = chosen.value_or(initialFormat);
        // The writer is declared after this buffer and therefore destroyed before it, so its
        // device outlives it.
        QBuffer buffer(&printed);
        buffer.open(QIODevice::WriteOnly);
        // A file in a folder that does not exist cannot be opened: the device refuses to paint.
        const auto writer = refuse ? std::make_unique<QPdfWriter>(
                                         QStringLiteral("/velmoran-no-such-folder/ticket.pdf"))
                                   : std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(600);
        // ExactMatch keeps the paper's own size; a looser match could replace a roll page by a
        // standard size close to it.
        writer->setPageLayout(
            QPageLayout(QPageSize(paper.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, paper.margins, QPageLayout::Point));
        // The painting is not checked here: an exception thrown by paint goes straight on to
        // whoever called print, and anything else counts as Printed.
        paint(*writer, paper);
        return printing::PrintOutcome::Printed;
    }
};

class TicketPrintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The hook receives a plain pointer to a member of the fixture, and the reporter captures
        // this. Both must be taken back in TearDown, or a later print would reach a destroyed
        // fixture.
        core::setPrintServiceForTesting(&service);
        core::setPrintFailureReporterForTesting(
            [this](QWidget *, const QString &message) { reported.push_back(message); });
    }
    void TearDown() override
    {
        core::setPrintServiceForTesting(nullptr);
        core::setPrintFailureReporterForTesting({});
    }

    FakePrintService service;
    QStringList reported;
};

TEST(TicketTest, AmountsAndQuantitiesPrintInTheTicketFormat)
{
    TicketModel model = sampleTicket(0);
    model.lines = {{QStringLiteral("Sucre"), 2, 1500},
                   {QStringLiteral("Farine"), 2.0, 0.5},
                   {QStringLiteral("Huile"), 1.25, 1234.5}};
    const PdfText text = voucherText(model, std::nullopt);

    struct Case
    {
        const char *name;
        const char *quantity;
        const char *unitPrice;
        const char *amount;
    };
    // A whole quantity prints without decimals, whether written 2 or 2.0, and a fraction keeps its
    // own: 1,25. Amounts have two decimals with the half rounded up: 1.25 × 1234.5 = 1543.125
    // prints as 1 543,13.
    const Case cases[] = {
        {"Sucre", "2", "1 500,00", "3 000,00"},
        {"Farine", "2", "0,50", "1,00"},
        {"Huile", "1,25", "1 234,50", "1 543,13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList expected = {QString::fromUtf8(c.name), QString::fromUtf8(c.quantity),
                                      QString::fromUtf8(c.unitPrice), QString::fromUtf8(c.amount)};
        // Compares the whole row, so a cell that is missing, added or out of place fails as well
        // as a wrong figure.
        EXPECT_EQ(rowOf(text, phrase(text, QString::fromUtf8(c.name))), expected);
    }
    // The total keeps the lines' cents: 3 000 + 1 + 1 543,125.
    EXPECT_NEAR(phrase(text, QStringLiteral("4 544,13")).box.top(),
                phrase(text, QStringLiteral("Total")).box.top(), 3);
    // The function itself puts a no-break space between the thousands, so a text layout cannot
    // split the amount there. The minus sign stands directly before the first digit.
    EXPECT_EQ(core::formatTicketMoney(-1234.5), QStringLiteral("-1\u00A0234,50"));
}

TEST(TicketTest, AMeasuredTicketIsOneRollPageAsTallAsItsContent)
{
    // Without a format the page height comes from the content, so usedHeight and the height of the
    // only PDF page have to agree.
    const core::LaidOutTicket ticket = core::buildVoucherTicket(sampleTicket(10), std::nullopt);
    const PdfText text = readPdfText(ticket.pdf());

    ASSERT_EQ(text.pageSizes.size(), 1u);
    EXPECT_NEAR(text.pageSizes[0].width(), 80 * kMm, 1);
    EXPECT_NEAR(text.pageSizes[0].height(), ticket.usedHeight, 1);
    // The document title joins the model's title and number text; the print job of a voucher goes
    // by the same words.
    EXPECT_EQ(text.title, QStringLiteral("Bon de vente N° bon : VE000042"));

    // The content ends 6 mm above the bottom edge: the footer is the last text.
    const PdfPhrase footer = phrase(text, QStringLiteral("Merci de votre visite"));
    // The footer is compared with itself too, which passes; the half point allows for small
    // differences between boxes.
    for (const PdfPhrase &other : text.phrases) {
        EXPECT_LE(other.box.bottom(), footer.box.bottom() + 0.5) << other.text.toStdString();
    }
    EXPECT_NEAR(ticket.usedHeight - footer.box.bottom(), 6 * kMm, 3);
}

TEST(TicketTest, TheBlocksFollowOneAnotherFromTheTop)
{
    const PdfText text = voucherText(sampleTicket(3), std::nullopt);
    // Lists only texts that stand on successive rows. The date and the information row are left
    // out because they share their height with a neighbour, and the strict comparison below would
    // reject them; they are checked on their own after the loop.
    const QString order[] = {
        QStringLiteral("VELMORAN"),
        QStringLiteral("Bon de vente"),
        QStringLiteral("Client : Ali Meziane"),
        QStringLiteral("N° bon : VE000042"),
        QStringLiteral("Désignation"),
        QStringLiteral("Art1"),
        QStringLiteral("Art2"),
        QStringLiteral("Art3"),
        QStringLiteral("Total"),
        QStringLiteral("Versement"),
        QStringLiteral("Reste"),
        QStringLiteral("Merci de votre visite"),
    };
    // Starts below zero so that a first block at the very top of the page would still pass.
    double previous = -1;
    for (const QString &wanted : order) {
        SCOPED_TRACE(wanted.toStdString());
        const double top = phrase(text, wanted).box.top();
        EXPECT_GT(top, previous);
        previous = top;
    }
    const PdfPhrase header = phrase(text, QStringLiteral("VELMORAN"));
    EXPECT_NEAR(header.box.center().x(), 40 * kMm, 1);

    // The date shares the number's row at the far end; the information column stands beside the
    // totals, at the starting side.
    const PdfPhrase number = phrase(text, QStringLiteral("N° bon : VE000042"));
    const PdfPhrase date = phrase(text, QStringLiteral("07/03/2025 09:05"));
    EXPECT_NEAR(date.box.top(), number.box.top(), 0.5);
    // 77 mm is the roll's 80 mm less the 3 mm margin at the right.
    EXPECT_NEAR(date.box.right(), 77 * kMm, 1);
    // An information row prints its label and value as one phrase with a colon between them,
    // whereas the label and value of a totals row are separate phrases.
    const PdfPhrase info = phrase(text, QStringLiteral("Paiement : Espèces"));
    const PdfPhrase total = phrase(text, QStringLiteral("Total"));
    EXPECT_LT(info.box.right(), total.box.left());
    EXPECT_LT(std::abs(info.box.top() - total.box.top()), 5);
}

TEST(TicketTest, OptionalBlocksLeaveNoTrace)
{
    TicketModel full = sampleTicket(2);
    // Both tickets have the same two lines, so a difference between them can come only from the
    // four blocks cleared here.
    TicketModel bare = full;
    bare.partyText.clear();
    bare.footer.clear();
    bare.infoRows.clear();
    bare.totalRows.clear();
    const core::LaidOutTicket fullTicket = core::buildVoucherTicket(full, std::nullopt);
    const core::LaidOutTicket bareTicket = core::buildVoucherTicket(bare, std::nullopt);
    const PdfText fullText = readPdfText(fullTicket.pdf());
    const PdfText bareText = readPdfText(bareTicket.pdf());

    EXPECT_FALSE(bareText.find(QStringLiteral("Client : Ali Meziane")));
    EXPECT_FALSE(bareText.find(QStringLiteral("Merci de votre visite")));
    EXPECT_FALSE(bareText.find(QStringLiteral("Versement")));
    EXPECT_FALSE(bareText.find(QStringLiteral("Paiement : Espèces")));
    // Without a party the number row comes up by the height of the party box.
    const double lift = phrase(fullText, QStringLiteral("N° bon : VE000042")).box.top() -
                        phrase(bareText, QStringLiteral("N° bon : VE000042")).box.top();
    EXPECT_GT(lift, 15);
    // The totals keep their place without information rows; nothing follows them.
    const PdfPhrase fullTotal = phrase(fullText, QStringLiteral("Total"));
    const PdfPhrase bareTotal = phrase(bareText, QStringLiteral("Total"));
    EXPECT_NEAR(bareTotal.box.left(), fullTotal.box.left(), 0.5);
    // Removing the party moves everything below it up by the same amount, so the total must rise
    // by exactly the lift measured on the number row. Its left edge stays, as the space beside the
    // totals is kept even with no information to print.
    EXPECT_NEAR(bareTotal.box.top(), fullTotal.box.top() - lift, 0.5);
    // The two lines add up to 100 + 200 = 300. With the payment rows and the footer gone this
    // amount is the last text, and the 6 mm bottom margin must follow it directly.
    const PdfPhrase amount = phrase(bareText, core::formatTicketMoney(300));
    EXPECT_NEAR(bareTicket.usedHeight - amount.box.bottom(), 6 * kMm, 4);
}

TEST(TicketTest, ATicketWithoutLinesHasItsHeaderRowAndAZeroTotal)
{
    const PdfText text = voucherText(sampleTicket(0), std::nullopt);
    const double labelsTop = phrase(text, QStringLiteral("Montant")).box.top();
    const PdfPhrase total = phrase(text, QStringLiteral("Total"));
    EXPECT_NEAR(phrase(text, QStringLiteral("0,00")).box.top(), total.box.top(), 3);
    // Looks for stray text in the band between the column labels and the total. One point below
    // the labels' top leaves out their own row, and five points above the total leave out the
    // information row, which may start slightly higher than the total.
    for (const PdfPhrase &p : text.phrases) {
        EXPECT_FALSE(p.box.top() > labelsTop + 1 && p.box.top() < total.box.top() - 5)
            << "between the labels and the total: " << p.text.toStdString();
    }
}

// Columns stand where their widths put them, from the left: designation (the rest), quantity 24,
// unit price 44, amount 50; a right-to-left ticket reads them the other way round.
TEST(TicketTest, ColumnsFollowTheTicketsDirectionWithTheirWidths)
{
    // Amount and price are given by their right edge and the quantity by its centre, since it is
    // centred in its column. All three are distances from the left edge of the page.
    struct Case
    {
        const char *behaviour;
        bool rtl;
        double amountRight;
        double priceRight;
        double quantityCentre;
    };
    const double left = 3 * kMm;
    const double right = 77 * kMm;
    // The table runs from 8.5 to 218.3 points and its cells keep 2 points of padding. Left to
    // right, the amount ends at 216.3, the price 50 further left at 166.3, and the quantity is
    // centred at 218.3 - 94 - 12 = 112.3. Right to left, the columns start at 8.5: the amount ends
    // at 56.5, the price at 100.5, and the quantity is centred at 114.5. Figures end at the right
    // of their column in both directions.
    const Case cases[] = {
        {"left to right: amount at the right", false, right - 2, right - 50 - 2, right - 94 - 12},
        {"right to left: amount at the left", true, left + 50 - 2, left + 94 - 2, left + 106},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        TicketModel model = sampleTicket(0, c.rtl);
        model.lines = {{QStringLiteral("Tapis"), 3, 1500}};
        const PdfText text = voucherText(model, std::nullopt);

        const PdfPhrase name = phrase(text, QStringLiteral("Tapis"));
        QStringList cells = {QStringLiteral("Tapis"), QStringLiteral("3"),
                             QStringLiteral("1 500,00"), QStringLiteral("4 500,00")};
        if (c.rtl) {
            std::reverse(cells.begin(), cells.end());
        }
        EXPECT_EQ(rowOf(text, name), cells);
        // The designation starts at the reading side of the table, so a right-to-left ticket is
        // checked by its right edge and the other by its left.
        if (c.rtl) {
            EXPECT_NEAR(name.box.right(), right - 2, 1);
        } else {
            EXPECT_NEAR(name.box.left(), left + 2, 1);
        }
        EXPECT_NEAR(phrase(text, QStringLiteral("3")).box.center().x(), c.quantityCentre, 1);
        EXPECT_NEAR(phrase(text, QStringLiteral("1 500,00")).box.right(), c.priceRight, 1);
        EXPECT_NEAR(phrase(text, QStringLiteral("4 500,00")).box.right(), c.amountRight, 1);

        // Dates and amounts read left to right in both directions; the date goes to the end.
        const PdfPhrase date = phrase(text, QStringLiteral("07/03/2025 09:05"));
        EXPECT_NEAR(c.rtl ? date.box.left() : date.box.right(), c.rtl ? left : right, 1);
        // The totals' value column is on the ticket's ending side.
        const PdfPhrase label = phrase(text, QStringLiteral("Versement"));
        // Compares two booleans: the value must be the leftmost text of its row on a right-to-left
        // ticket, and must not be on the other.
        EXPECT_EQ(rowOf(text, label).first() == QStringLiteral("50,00"), c.rtl);
    }
}

// A printed ticket can be searched and copied: every word reads back from the PDF as it was
// written, joined Arabic letters and the "fi" of a French word included.
TEST(TicketTest, ThePrintedWordsReadBackAsTheyWereWritten)
{
    struct Case
    {
        const char *behaviour;
        bool rtl;
        QString title;
        QString party;
        QString product;
        QString footer;
    };
    const Case cases[] = {
        {"French, with the fi ligature", false, QStringLiteral("Bon de vente"),
         QStringLiteral("Client : Rafik Benali"), QStringLiteral("Café filtre vérifié"),
         QStringLiteral("Merci de votre fidélité")},
        {"Arabic, letters joined", true, QStringLiteral("وصل البيع"),
         QStringLiteral("الزبون : محمد بن علي"), QStringLiteral("حليب مبستر Lait UHT 1L"),
         QStringLiteral("شكرا على زيارتكم")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        TicketModel model = sampleTicket(0, c.rtl);
        model.title = c.title;
        model.partyText = c.party;
        model.lines = {{c.product, 2, 1500}};
        model.footer = c.footer;
        QTemporaryDir folder;
        QFile pdf(folder.filePath(QStringLiteral("ticket.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(core::buildVoucherTicket(model, std::nullopt).pdf());
        // Closed before it is read back, so that all the bytes are in the file; pdfText is given a
        // path and not the bytes.
        pdf.close();
        QString plain = testsupport::pdfText(pdf.fileName());
        // pdftotext marks the direction of each run and places a colon between runs of both
        // directions as it sees fit; the words are what matters.
        plain.removeIf([](QChar mark) {
            return mark.category() == QChar::Other_Format || mark == QLatin1Char(':');
        });
        const QStringList read = plain.split(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString &written : {c.title, c.party, c.product, c.footer}) {
            for (const QString &word :
                 QString(written).remove(QLatin1Char(':')).split(u' ', Qt::SkipEmptyParts)) {
                // Whole words are compared, so a word split in two or holding a ligature character
                // instead of its letters is not found. The order of the words is not checked here.
                EXPECT_TRUE(read.contains(word))
                    << word.toStdString() << " not in " << read.join(u'|').toStdString();
            }
        }
    }
}

// A designation reads in the direction of its own text whatever the ticket's: an Arabic name with a
// Latin brand on a French ticket reads from the right as a whole ("5 لتر" left of the brand), a
// French name with an Arabic word on an Arabic ticket from the left ("5 L" right of it).
TEST(TicketTest, ADesignationReadsInTheDirectionOfItsOwnText)
{
    struct Case
    {
        const char *behaviour;
        bool rtl;
        QString name;
        bool numberRightOfBrand;
    };
    const Case cases[] = {
        {"an Arabic name with a Latin brand on a French ticket", false,
         QStringLiteral("زيت المائدة Elio قارورة 5 لتر"), false},
        {"a French name with an Arabic word on an Arabic ticket", true,
         QStringLiteral("Huile Elio زيت 5 L"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        TicketModel model = sampleTicket(0, c.rtl);
        model.lines = {{c.name, 2, 1500}};
        const PdfText text = voucherText(model, std::nullopt);
        // Searches single words, since a phrase would hold the brand and the number together and
        // hide their order. The first match wins; a missing word records a failure and gives an
        // empty box.
        const auto word = [&text](const QString &wanted) {
            for (const PdfPhrase &w : text.words) {
                if (w.text == wanted) {
                    return w.box;
                }
            }
            ADD_FAILURE() << "no word " << wanted.toStdString();
            return QRectF();
        };
        // Both sides are booleans: the number stands right of the brand exactly when the name
        // reads from the left.
        EXPECT_EQ(word(QStringLiteral("5")).left() > word(QStringLiteral("Elio")).left(),
                  c.numberRightOfBrand);
    }
}

TEST(TicketTest, TheHeaderFileIsTrimmedAndFallsBackToTheProductName)
{
    struct Case
    {
        const char *behaviour;
        std::optional<QByteArray> content; // none: no file
        QString header;
    };
    // The limit of 4096 counts bytes: "Nour " takes 5 and leaves 4091 for the x's. In the last
    // case the two bytes of "é" would be the 4096th and 4097th, so the cut halves the letter and
    // it is dropped with no fallback; invalid bytes elsewhere reject the whole text. The NUL case
    // gives its length, 4 + 2 + 7 = 13, because a plain C string would end at the first NUL.
    const Case cases[] = {
        {"no file", std::nullopt, QStringLiteral("VELMORAN")},
        {"a byte-order mark and blanks only", QByteArray("\xEF\xBB\xBF  \r\n\t \n"),
         QStringLiteral("VELMORAN")},
        {"not UTF-8", QByteArray("\xC9picerie\xFF"), QStringLiteral("VELMORAN")},
        {"two lines around blanks",
         QByteArray("\xEF\xBB\xBF  \xC3\x89picerie Nour\r\nT\xC3\xA9l 0550 12 34 56\n\n"),
         QStringLiteral("Épicerie Nour\r\nTél 0550 12 34 56")},
        {"a mark inside the text", QByteArray("Nour\xEF\xBB\xBF Market"),
         QStringLiteral("Nour Market")},
        {"a megabyte of NUL bytes", QByteArray(1 << 20, '\0'), QStringLiteral("VELMORAN")},
        {"NUL bytes inside the name", QByteArray("Nour\0\0 Market", 13),
         QStringLiteral("Nour Market")},
        {"only the first eight lines", QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"),
         QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8")},
        {"ten megabytes: only the first four kilobytes",
         QByteArray("Nour ") + QByteArray(10 << 20, 'x'),
         QStringLiteral("Nour ") + QString(4096 - 5, QLatin1Char('x'))},
        {"a cut inside an accented letter keeps the text before it",
         QByteArray(4095, 'a') + QByteArray("\xC3\xA9 rest"), QString(4095, QLatin1Char('a'))},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const QString path = folder.filePath(QString::fromUtf8(c.behaviour));
        // A case without content writes nothing, so its path names a file that does not exist.
        // Every case has a path of its own in the shared folder, so none reads what another wrote.
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.content);
        }
        EXPECT_EQ(core::readTicketHeader(path), c.header);
    }
}

TEST(TicketTest, EveryLineOfTheHeaderIsCentred)
{
    const TicketModel model = sampleTicket(1);
    const QString header = QStringLiteral("Épicerie Nour\r\nTél 0550 12 34 56");
    // Goes through the layout steps one by one instead of buildVoucherTicket, because
    // buildVoucherContent accepts the header as a text and no file has to be prepared. An empty
    // format is fitted to the unbounded roll.
    const core::LaidOutTicket ticket = core::layoutTicket(
        core::TicketDocument(core::loadTicketTheme(), model.title), core::fitPrinterFormat({}),
        Qt::LeftToRight, core::ticketColumn(core::buildVoucherContent(model, header)));
    const PdfText text = readPdfText(ticket.pdf());

    const PdfPhrase first = phrase(text, QStringLiteral("Épicerie Nour"));
    const PdfPhrase second = phrase(text, QStringLiteral("Tél 0550 12 34 56"));
    EXPECT_NEAR(first.box.center().x(), 40 * kMm, 1);
    EXPECT_NEAR(second.box.center().x(), 40 * kMm, 1);
    // The two lines must be stacked and not merely centred over each other; one point of overlap
    // between their boxes is allowed.
    EXPECT_GT(second.box.top(), first.box.bottom() - 1);
    EXPECT_LT(second.box.top(), phrase(text, model.title).box.top());
}

TEST(TicketTest, TheHeaderPrintsAtMostEightLinesHoweverItsTextWraps)
{
    const TicketModel model = sampleTicket(1);
    // Measures the header by where the title below it begins: each extra header line pushes the
    // title down. This counts printed lines even when a line of the text wraps into several.
    const auto titleTop = [&](const QString &header) {
        const core::LaidOutTicket ticket = core::layoutTicket(
            core::TicketDocument(core::loadTicketTheme(), model.title), core::fitPrinterFormat({}),
            Qt::LeftToRight, core::ticketColumn(core::buildVoucherContent(model, header)));
        return phrase(readPdfText(ticket.pdf()), model.title).box.top();
    };
    // The reference height: eight short lines that do not wrap.
    const double eightLines = titleTop(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    // One line of the file, as long as a header file may be, wraps over the width of the roll.
    EXPECT_NEAR(titleTop(QStringLiteral("Nour Market ").repeated(340)), eightLines, 1);
    // Here the eighth line is the long one, so whatever it wraps into must not push the title
    // further down.
    EXPECT_NEAR(titleTop(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8 ") +
                         QStringLiteral("Nour Market ").repeated(4)),
                eightLines, 1);
    // Shows that the measure does react: with one line fewer the title must stand more than 5
    // points higher, otherwise the equalities above would prove nothing.
    EXPECT_LT(titleTop(QStringLiteral("1\n2\n3\n4\n5\n6\n7")), eightLines - 5);
}

TEST(TicketTest, PrinterPagesAreFittedToTheRoll)
{
    struct Case
    {
        const char *behaviour;
        std::optional<PageFormat> format;
        PageFormat fitted;
    };
    // In the order left, top, right, bottom: 3 mm on three sides and 6 mm below.
    const QMarginsF minimums(3 * kMm, 3 * kMm, 3 * kMm, 6 * kMm);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The width is cut to 80 mm at most, so A4 keeps only its height, while a 58 mm roll stays as
    // narrow as it is. Each margin is the larger of the paper's and the minimum: a top of 1 point
    // rises to 3 mm, and sides of 5 and 10 mm stay. An undefined width or height is treated as if
    // no page had been given.
    const Case cases[] = {
        {"no page: the roll, unbounded", std::nullopt, {QSizeF(80 * kMm, kInfinity), minimums}},
        {"A4 without margins", a4(), {QSizeF(80 * kMm, 297 * kMm), minimums}},
        {"wider margins stay",
         PageFormat{QSizeF(80 * kMm, 200 * kMm), QMarginsF(5 * kMm, 1, 10 * kMm, 8 * kMm)},
         {QSizeF(80 * kMm, 200 * kMm), QMarginsF(5 * kMm, 3 * kMm, 10 * kMm, 8 * kMm)}},
        {"a 58 mm roll",
         PageFormat{QSizeF(58 * kMm, 100 * kMm), {}},
         {QSizeF(58 * kMm, 100 * kMm), minimums}},
        {"infinite height",
         PageFormat{QSizeF(80 * kMm, kInfinity), {}},
         {QSizeF(80 * kMm, kInfinity), minimums}},
        {"undefined sizes",
         PageFormat{QSizeF(nan, nan), {}},
         {QSizeF(80 * kMm, kInfinity), minimums}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const PageFormat fitted = core::fitPrinterFormat(c.format);
        EXPECT_DOUBLE_EQ(fitted.size.width(), c.fitted.size.width());
        // Two infinite heights count as equal here; a tolerance on their difference would meet
        // infinity minus infinity, which is not a number.
        EXPECT_DOUBLE_EQ(fitted.size.height(), c.fitted.size.height());
        EXPECT_EQ(fitted.margins, c.fitted.margins);
    }
}

TEST(TicketTest, TheRollPageAddsTheAllowanceUpToTheLongestPage)
{
    // The allowance is 10 mm, so 150 mm becomes 160. Near the limit it is cut: 3265 + 10 would be
    // 3275, but the page stops at 3270 mm. The page carries no margins of its own; fitting it to
    // the roll adds the minimums.
    EXPECT_EQ(core::rollPageFormat(150 * kMm).size, QSizeF(80 * kMm, 160 * kMm));
    EXPECT_EQ(core::rollPageFormat(150 * kMm).margins, QMarginsF());
    EXPECT_DOUBLE_EQ(core::rollPageFormat(3265 * kMm).size.height(), 3270 * kMm);
}

TEST(TicketTest, ATicketLongerThanItsPageContinuesOnPagesOfThatFormat)
{
    const TicketModel model = sampleTicket(60);
    const double measured = core::buildVoucherTicket(model, std::nullopt).usedHeight;
    // The A4 case below flows only if the ticket is taller than that page, so the test stops here
    // if the sample ever becomes too short.
    ASSERT_GT(measured, 297 * kMm);

    struct Case
    {
        const char *behaviour;
        std::optional<PageFormat> format;
        QSizeF firstPage; // height 0: the measured height
        bool flows;
    };
    // The roll page is 10 mm longer than the ticket, so nothing flows over, and the PDF page still
    // takes the content's height and not the format's. The two bounded pages are shorter than
    // sixty lines and must be used several times.
    const Case cases[] = {
        {"its own roll page", core::rollPageFormat(measured), QSizeF(80 * kMm, 0), false},
        {"an infinite page", PageFormat{QSizeF(80 * kMm, kInfinity), {}}, QSizeF(80 * kMm, 0),
         false},
        {"A4", a4(), QSizeF(80 * kMm, 297 * kMm), true},
        {"a short 58 mm page", PageFormat{QSizeF(58 * kMm, 120 * kMm), {}},
         QSizeF(58 * kMm, 120 * kMm), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const core::LaidOutTicket ticket = core::buildVoucherTicket(model, c.format);
        const PdfText text = readPdfText(ticket.pdf());
        ASSERT_FALSE(text.pageSizes.empty());
        EXPECT_EQ(text.pageSizes.size() > 1, c.flows);
        // All pages are checked, the last included: it keeps the full height even when the ticket
        // ends halfway down.
        for (const QSizeF &size : text.pageSizes) {
            EXPECT_NEAR(size.width(), c.firstPage.width(), 1);
            EXPECT_NEAR(size.height(),
                        c.firstPage.height() > 0 ? c.firstPage.height() : ticket.usedHeight, 1);
        }
        // From 80 mm on, the content has the same width as when it was measured, so its height
        // must not change, even when it is spread over pages. A 58 mm page leaves less room for
        // the texts, so its height is not compared.
        if (c.format && c.format->size.width() >= 80 * kMm) {
            EXPECT_NEAR(ticket.usedHeight, measured, 0.01);
        }
        // Every line is printed once, in order, and only the last page holds the footer.
        int page = 0;
        double top = 0;
        for (int i = 1; i <= 60; ++i) {
            const PdfPhrase line = phrase(text, QStringLiteral("Art%1").arg(i));
            // A line must stand lower than the one before it, or on a later page, where its top
            // may be smaller again. A line printed out of order fails at its number.
            EXPECT_TRUE(line.page > page || (line.page == page && line.box.top() > top)) << i;
            page = line.page;
            top = line.box.top();
        }
        // Pages are counted from zero, so the last one is the number of pages less one.
        EXPECT_EQ(phrase(text, QStringLiteral("Merci de votre visite")).page,
                  int(text.pageSizes.size()) - 1);
    }
}

TEST_F(TicketPrintTest, TheRollPageOfTheMeasuredTicketIsOfferedUnderTheVouchersName)
{
    const TicketModel model = sampleTicket(10);
    // Measured separately here to know what printVoucher should offer: that height plus the 10 mm
    // allowance, as ten lines are far below the longest page.
    const double measured = core::buildVoucherTicket(model, std::nullopt).usedHeight;
    core::printVoucher(nullptr, model);

    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    EXPECT_EQ(service.jobName, QStringLiteral("Bon de vente N° bon : VE000042"));
    EXPECT_NEAR(service.offered.size.width(), 80 * kMm, 0.01);
    EXPECT_NEAR(service.offered.size.height(), measured + 10 * kMm, 0.01);
    EXPECT_EQ(service.offered.margins, QMarginsF());

    // On the offered paper the ticket is one page, its content from the top.
    const PdfText printed = readPdfText(service.printed);
    ASSERT_EQ(printed.pageSizes.size(), 1u);
    EXPECT_NEAR(printed.pageSizes[0].width(), 80 * kMm, 1);
    EXPECT_NEAR(printed.pageSizes[0].height(), measured + 10 * kMm, 1);
    EXPECT_NEAR(phrase(printed, QStringLiteral("VELMORAN")).box.center().x(), 40 * kMm, 1);
    // The footer stands as far from the top as on the measured ticket, so the extra 10 mm stay
    // blank at the end of the paper.
    EXPECT_NEAR(phrase(printed, QStringLiteral("Merci de votre visite")).box.bottom(),
                phrase(voucherText(model, std::nullopt), QStringLiteral("Merci de votre visite"))
                    .box.bottom(),
                1);
}

TEST_F(TicketPrintTest, AShorterPaperChosenInTheDialogGetsSeveralPages)
{
    // Stands for a user who picks A4 with 5 mm margins instead of the offered roll page; the
    // ticket has to be laid out again for that paper.
    service.chosen = a4(5 * kMm);
    core::printVoucher(nullptr, sampleTicket(60));

    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    const PdfText printed = readPdfText(service.printed);
    ASSERT_GT(printed.pageSizes.size(), 1u);
    // The ticket keeps the roll's width at the paper's left edge, inside the paper's margins.
    EXPECT_NEAR(phrase(printed, QStringLiteral("VELMORAN")).box.center().x(), 40 * kMm, 1);
    // The paper's 5 mm margin is wider than the 3 mm minimum and so applies; 2 points of cell
    // padding come on top.
    EXPECT_NEAR(phrase(printed, QStringLiteral("Art1")).box.left(), 5 * kMm + 2, 1);
    EXPECT_TRUE(printed.find(QStringLiteral("Art60")));
    // The last line shares the final page with what follows it, so nothing was cut off at the page
    // breaks.
    EXPECT_EQ(phrase(printed, QStringLiteral("Art60")).page, int(printed.pageSizes.size()) - 1);
}

TEST_F(TicketPrintTest, ATicketLongerThanTheLongestRollPageContinuesOnASecondPage)
{
    // The expected two pages depend on the row height: 560 lines must need more than 3270 mm and
    // no more than two such pages. If the theme's rows become lower or taller, this number may
    // have to change.
    const TicketModel model = sampleTicket(560);
    core::printVoucher(nullptr, model);

    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(service.offered.size.height(), 3270 * kMm);
    EXPECT_EQ(readPdfText(service.printed).pageSizes.size(), 2u);
}

TEST_F(TicketPrintTest, ACancelledDialogIsNotAFailure)
{
    service.cancel = true;
    core::printVoucher(nullptr, sampleTicket(2));
    // The recorded name proves that printing got as far as the dialog; the empty document and the
    // empty report then show that it stopped there quietly.
    EXPECT_EQ(service.jobName, QStringLiteral("Bon de vente N° bon : VE000042"));
    EXPECT_TRUE(service.printed.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(TicketPrintTest, AFailureIsShownInPlainWordsAndNotThrown)
{
    struct Case
    {
        const char *behaviour;
        bool failWhenMeasuring;
        bool withService;
        bool refuse;
        const char *reasonKey;
        // The default lets the other cases leave this out; only the last one sets it.
        bool noPrinter = false;
    };
    // Both builder failures give the same unknown-error reason, whichever stage they happen in,
    // while a missing service, a refusing device and a missing printer each have their own.
    const Case cases[] = {
        {"the builder fails when measuring", true, true, false, "impression_err_inconnue"},
        {"the builder fails at the chosen page", false, true, false, "impression_err_inconnue"},
        {"no print service", false, false, false, "impression_err_service"},
        {"the printer refuses the document", false, true, true, "impression_err_refus"},
        // Once a print that did nothing at all, not even a dialog.
        {"the system offers no printer", false, true, false, "impression_err_aucune_imprimante",
         true},
    };
    testsupport::expectQtWarning(QStringLiteral("Print failure"));
    // This warning comes from Qt itself when a painter cannot begin on the refused device.
    testsupport::expectQtWarning(QStringLiteral("QPainter::begin"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        reported.clear();
        service.refuse = c.refuse;
        service.noPrinter = c.noPrinter;
        core::setPrintServiceForTesting(c.withService ? &service : nullptr);
        const core::TicketBuilder builder = [&c](const std::optional<PageFormat> &format) {
            // The builder runs first without a format, to measure, and then with the page chosen.
            // The equality throws at one stage only: when measuring if failWhenMeasuring is true
            // (true == true), at the chosen page if it is false (false == false). The other
            // conditions keep the builder working in the cases whose failure must come from the
            // service or the printer.
            if (c.failWhenMeasuring == !format.has_value() && !c.refuse && c.withService &&
                !c.noPrinter) {
                throw std::runtime_error("mise en page");
            }
            return core::buildVoucherTicket(sampleTicket(1), format);
        };
        EXPECT_NO_THROW(core::printTicketReporting(nullptr, QStringLiteral("Ticket"), builder));
        // What happened, not the technical reason (a title, a path, the service's name).
        EXPECT_EQ(reported, QStringList{core::tr("erreur_impression") + core::tr(c.reasonKey)});
        // The same failure does leave printTicket as an exception. It runs after the reports are
        // compared, since it is a second attempt and must not mix with the first.
        EXPECT_THROW(core::printTicket(QStringLiteral("Ticket"), builder), std::exception);
    }
}

TEST_F(TicketPrintTest, AFailureReachesTheUserAsARedMessage)
{
    // Undoes what SetUp installed: with an empty reporter the failure goes to the message bar, and
    // without a service the print is bound to fail.
    core::setPrintFailureReporterForTesting({});
    core::setPrintServiceForTesting(nullptr);
    testsupport::expectQtWarning(QStringLiteral("Print failure"));
    QWidget window;
    window.resize(800, 600);
    window.show();
    core::printTicketReporting(&window, QStringLiteral("Ticket"),
                               [](const std::optional<PageFormat> &format) {
                                   return core::buildVoucherTicket(sampleTicket(1), format);
                               });
    core::MessageBar *bar = core::MessageBar::current();
    // Stops the test if there is no bar, as the next lines use the pointer.
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isOk());
    EXPECT_TRUE(bar->text().startsWith(core::tr("erreur_impression")));
    // Run while the window still exists, so the message does not stay behind for a later test.
    core::hideMessage();
}

} // namespace
