/*
 * Checks the purchase ticket at three stages: the model built from a stored purchase, the PDF that
 * reaches the print service, and the layout of tickets with large amounts and long names. The
 * first two start from storedPurchase, which writes to the shop and loads the detail back; the
 * last fills its structures by hand. Labels in the model are compared with the translated texts,
 * so the same tests serve both languages.
 */
#include "purchasing/PurchaseTicket.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "purchasing/SupplierOrderTicket.h"
#include "support/Fixtures.h"
#include "support/PrintReading.h"
#include "support/TicketFigures.h"
#include "support/Wording.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class PurchaseTicketTest : public testsupport::ScreenTest
{
protected:
    // The print service set by a test is a local object of that test and is already destroyed
    // here, while the pointer to it remains. It has to be cleared so that later printing does not
    // reach a dead object.
    void TearDown() override
    {
        core::setPrintServiceForTesting(nullptr);
        ScreenTest::TearDown();
    }

    // A stored purchase of 12 000 (10 x 1 000 and 4 x 500) of which payment was paid.
    purchasing::PurchaseDetail storedPurchase(double payment, const QString &supplierName)
    {
        // The cases of one test call this several times, so the products are created on the first
        // call and reused; 0 means not created yet.
        if (!m_riz) {
            m_riz = shop().addProduct(
                {.code = QStringLiteral("R1"), .nom = QStringLiteral("Riz 5 kg")});
            m_the = shop().addProduct(
                {.code = QStringLiteral("T1"), .nom = QStringLiteral("Thé vert")});
        }
        // With an empty name the purchase is stored without naming a supplier, which is how a test
        // gets a ticket that has no supplier name to print.
        std::optional<qint64> supplier;
        if (!supplierName.isEmpty()) {
            supplier = shop().addSupplier({.nom = supplierName});
        }
        // Each call stores another purchase under the same number BA000007, so the detail has to
        // be loaded by id and not by number.
        const qint64 id =
            shop().addPurchase({.num = QStringLiteral("BA000007"),
                                .date = QStringLiteral("2025-03-07 09:05:00"),
                                .fournisseur = supplier,
                                .versement = payment,
                                .lines = {{.produit = m_riz, .quantite = 10, .prixAchat = 1000},
                                          {.produit = m_the, .quantite = 4, .prixAchat = 500}}});
        return *purchasing::loadPurchaseDetail(db(), id);
    }

    // Flattens the pairs into "label = value" texts, so that one comparison covers labels, values
    // and order, and a failure is readable.
    static QStringList rows(const core::TicketPairs &pairs)
    {
        QStringList texts;
        for (const auto &[label, value] : pairs) {
            texts.append(label + QStringLiteral(" = ") + value);
        }
        return texts;
    }

    qint64 m_riz = 0;
    qint64 m_the = 0;
};

// What remains is the total less the payment: 12 000 - 5 000 gives 7 000, and 12 000 - 12 500
// gives -500, which is shown and not hidden. With 11 999.996 paid, 0.004 remains; that is under
// half a cent and would print as zero, so the row is left out.
TEST_P(PurchaseTicketTest, WhatWasPaidAndWhatRemainsOwedToTheSupplier)
{
    struct Case
    {
        const char *name;
        double payment;
        const char *remaining; // nullptr: no remaining row
    };
    const Case cases[] = {
        {"paid in full: no remaining row", 12000, nullptr},
        {"partly paid: what remains", 5000, "7 000,00"},
        {"nothing paid: the whole total", 0, "12 000,00"},
        {"paid past the total: negative", 12500, "-500,00"},
        {"less than a cent short counts as paid", 11999.996, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const purchasing::PurchaseDetail detail =
            storedPurchase(c.payment, QStringLiteral("Grossiste Amine"));
        const core::TicketModel model = purchasing::purchaseTicketModel(detail);
        EXPECT_EQ(model.title, core::tr("menu_bon_achat"));
        EXPECT_EQ(model.numberText,
                  core::tr("col_num") + testsupport::colon() + QStringLiteral("BA000007"));
        EXPECT_EQ(model.partyText, core::tr("achat_fournisseur") + testsupport::colon() +
                                       QStringLiteral("Grossiste Amine"));
        EXPECT_EQ(core::ticketTotal(model), 12000);
        // The rows are expected in a fixed order: the payment, what remains if anything does, then
        // the number of articles.
        QStringList expected = {core::tr("ticket_versement") + QStringLiteral(" = ") +
                                core::formatTicketMoney(c.payment)};
        // The table writes amounts with plain spaces, while the ticket separates thousands with a
        // no-break space. Only the amount is converted, so the translated label keeps its own
        // spaces.
        if (c.remaining) {
            expected.append(core::tr("achat_reste") + QStringLiteral(" = ") +
                            QString::fromUtf8(c.remaining).replace(u' ', QChar(0x00A0)));
        }
        // The purchase has 14 pieces, 10 and 4, on 2 lines.
        expected.append(core::tr("ticket_nb_articles") + QStringLiteral(" = 2"));
        EXPECT_EQ(rows(model.infoRows), expected) << "the count is of lines, not of pieces";
        EXPECT_TRUE(model.totalRows.empty());
        EXPECT_TRUE(model.footer.isEmpty());
        EXPECT_EQ(model.rtl, core::isArabic());
    }
}

TEST_P(PurchaseTicketTest, APurchaseWhoseSupplierIsGoneStillPrintsTheLabel)
{
    const core::TicketModel model = purchasing::purchaseTicketModel(storedPurchase(0, QString()));
    // The label and its colon stay, with no placeholder after them.
    EXPECT_EQ(model.partyText, core::tr("achat_fournisseur") + testsupport::colon());
}

// The ticket as the printer receives it, rendered to a picture in the shots folder.
TEST_P(PurchaseTicketTest, PrintsToThePrinterWithItsAmounts)
{
    testsupport::ShotsFolder shots;
    const QString base =
        QDir(shots.path())
            .filePath(QStringLiteral("purchase-ticket-") + QString::fromLatin1(GetParam()));
    testsupport::PdfPrintService printer(base + QStringLiteral(".pdf"), 300);
    // Must come before the print call, so that the ticket goes to a PDF file and not to a printer
    // of the machine.
    core::setPrintServiceForTesting(&printer);
    purchasing::printPurchaseTicket(nullptr,
                                    storedPurchase(5000, QStringLiteral("Grossiste Amine")));
    // Stops the test when no file was written, since the steps below read it.
    ASSERT_TRUE(QFile::exists(printer.m_file));
    EXPECT_EQ(printer.m_jobName, core::tr("menu_bon_achat") + QLatin1Char(' ') +
                                     core::tr("col_num") + testsupport::colon() +
                                     QStringLiteral("BA000007"));
    EXPECT_FALSE(testsupport::renderPdfPage(printer.m_file, 100, base).isEmpty());
    // Without blanks: the narrow column beside the total may break an amount over two lines.
    const QString text =
        testsupport::pdfText(printer.m_file)
            .remove(QRegularExpression(QStringLiteral("\\s"),
                                       QRegularExpression::UseUnicodePropertiesOption));
    // The Unicode option makes the pattern above also match the no-break spaces inside amounts, so
    // the expected texts only need their plain spaces removed. 10 000 and 2 000 are the amounts of
    // the two lines, 10 at 1 000 and 4 at 500.
    for (const char *expected : {"BA000007", "07/03/2025", "Grossiste Amine", "12 000,00",
                                 "5 000,00", "7 000,00", "10 000,00", "2 000,00"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(u' '))) << expected << "\n"
                                                                             << text.toStdString();
    }
    // These wordings are French, so they can't be found in the Arabic run, which relies on the
    // number, date, supplier and amounts checked above.
    if (!core::isArabic()) {
        for (const char *expected :
             {"Bon d'achat", "Fournisseur : Grossiste Amine", "Riz 5 kg", "Thé vert",
              "Versement : 5 000,00", "Reste (crédit) : 7 000,00", "Articles : 2"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(u' ')))
                << expected << "\n"
                << text.toStdString();
        }
    }
}

// A real shop's purchase and order: millions on every line, long French and Arabic designations.
// No figure is broken across lines or pushed off the roll, whatever the designations' length.
TEST_P(PurchaseTicketTest, EveryFigureOfARealShopsTicketPrintsWhole)
{
    // The same lines feed both tickets, so the purchase and the order are tried on equal
    // designations, quantities and prices.
    const std::vector<core::TicketLine> lines = testsupport::realShopTicketLines();
    purchasing::PurchaseDetail purchase;
    purchase.num = QStringLiteral("BA004217");
    purchase.date = QStringLiteral("2025-03-07 09:05:00");
    purchase.supplierName = QStringLiteral("مؤسسة النور للتوزيع Condor");
    // A payment in the millions puts long figures in the rows under the total as well.
    purchase.versement = 1850000;
    purchasing::SupplierOrder order;
    order.num = QStringLiteral("BC000318");
    order.date = QStringLiteral("2025-03-07 09:05:00");
    order.supplierName = QStringLiteral("SPA Cevital Agro-Industrie – dépôt de Béjaïa");
    for (const core::TicketLine &line : lines) {
        purchasing::PurchaseDetailLine bought;
        bought.product.nom = line.name;
        bought.prix_achat = line.unitPrice;
        bought.quantite = line.quantity;
        purchase.lines.push_back(bought);
        purchasing::SupplierOrderLine ordered;
        ordered.nom = line.name;
        ordered.quantite = line.quantity;
        ordered.prix_achat = line.unitPrice;
        order.lines.push_back(ordered);
    }
    const std::pair<const char *, core::TicketModel> kinds[] = {
        {"purchase", purchasing::purchaseTicketModel(purchase)},
        {"supplier-order", purchasing::supplierOrderTicketModel(order)},
    };
    for (const auto &[kind, model] : kinds) {
        SCOPED_TRACE(kind);
        const QByteArray pdf = core::buildVoucherTicket(model, std::nullopt).pdf();
        // The kind and the language are both in the name, so the four pictures do not overwrite
        // one another.
        testsupport::keepTicketPicture(
            pdf, QStringLiteral("real-%1-ticket-%2")
                     .arg(QString::fromLatin1(kind), QString::fromLatin1(GetParam())));
        // The result lists the figures that were not found whole, so an empty list is a pass and a
        // failure names the ones at fault.
        EXPECT_EQ(testsupport::figuresNotWhole(pdf, testsupport::ticketFigures(model)),
                  QStringList());
    }
}

// The language is also the parameter the tests put into their picture names, which keeps the runs
// apart.
INSTANTIATE_TEST_SUITE_P(Languages, PurchaseTicketTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
