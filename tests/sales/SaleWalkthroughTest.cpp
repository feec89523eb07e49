#include "SaleScreenFixture.h"

#include "core/shell/AppRoot.h"
#include "core/shell/Router.h"
#include "sales/SaleTab.h"
#include "sales/SalesScreens.h"

// Two sales as a cashier makes them in the real window: a walk-in sale by scanning a code twice
// and pressing F6, its ticket printed; then a credit sale to a ranked client at its price level
// with a partial payment, its ticket printed with the old and new credit. The rows written and the
// tickets' text are checked; pictures of the screen (wide and narrow, three open sales) and of the
// tickets go to VELMORAN_SHOTS_DIR when it is set.
namespace {

class SaleWalkthrough : public salestest::SaleWalkthroughTest
{
protected:
    SaleWalkthrough() : salestest::SaleWalkthroughTest("pos", sales::registerScreens) {}
};

TEST_P(SaleWalkthrough, AWalkInSaleThenACreditSaleToARankedClient)
{
    const bool arabic = core::isArabic();
    const qint64 huile = addProduct(QStringLiteral("6130001"),
                                    arabic ? QStringLiteral("زيت") : QStringLiteral("Huile"), 500);
    const qint64 sucre =
        addProduct(QStringLiteral("SUC"), arabic ? QStringLiteral("سكر") : QStringLiteral("Sucre"),
                   120, 100, std::nullopt, 4);
    const qint64 karim = addRankedClient(QStringLiteral("Karim"), 2, 200);

    core::AppRoot root;
    root.resize(1280, 720);
    root.show();
    sales::SaleVoucherScreen *pos = goTo(QStringLiteral("/bon_vente"));
    ASSERT_TRUE(pos);

    // The walk-in sale: the scanner twice, then F6 for a third.
    scan(QStringLiteral("6130001"));
    scan(QStringLiteral("6130001"));
    QTest::keyClick(pos->searchField(), Qt::Key_F6);
    EXPECT_EQ(tab().lines[0].quantityText, QStringLiteral("3"));
    EXPECT_FALSE(pos->totalsBar()->paymentField()->isVisible());
    snap(root, QStringLiteral("1-walk-in"));
    printNextTo(QStringLiteral("ticket-walk-in"));
    save(vouchers::kAnswerPrint);
    ASSERT_EQ(routedScreen(), pos) << "a new sale goes on in the same screen";

    EXPECT_EQ(scalar(QStringLiteral("SELECT num || '|' || id_client || '|' || versement FROM "
                                    "ventes WHERE id = 1")),
              QStringLiteral("BV000001|0|1500"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_produit || '|' || quantite || '|' || prix_vente || "
                                    "'|' || prix_achat FROM ventes_details WHERE id_vente = 1")),
              QStringLiteral("%1|3|500|60").arg(huile));
    EXPECT_EQ(scalar(QStringLiteral("SELECT mouvement || '|' || details || '|' || montant FROM "
                                    "balances ORDER BY id DESC LIMIT 1")),
              QStringLiteral("vente|BV000001|1500"));
    const QString walkIn = printedTicket(QStringLiteral("ticket-walk-in"));
    for (const QString &expected : {QStringLiteral("BV000001"), QStringLiteral("1 500,00")}) {
        EXPECT_TRUE(walkIn.contains(expected)) << expected.toStdString() << "\n"
                                               << walkIn.toStdString();
    }
    // Arabic words come back from the PDF's text in shaped forms; their layout is looked at in
    // the pictures, the amounts and numbers are checked in both languages.
    if (!arabic) {
        EXPECT_TRUE(walkIn.contains(QStringLiteral("Client de passage")));
        for (const QString &row :
             {QStringLiteral("Paiement : Espèces"), QStringLiteral("Articles : 1")}) {
            EXPECT_TRUE(walkIn.contains(row)) << row.toStdString() << "\n" << walkIn.toStdString();
        }
        EXPECT_FALSE(walkIn.contains(QStringLiteral("Ancien crédit"))) << "no credit rows";
    }
    EXPECT_TRUE(tab().lines.empty()) << "the printed sale's tab made way for a fresh one";

    // The credit sale: the client's level-2 price, ten typed, 400 paid of 1 000.
    chooseClient(karim);
    scan(QStringLiteral("SUC"));
    EXPECT_EQ(tab().lines[0].priceText, QStringLiteral("100"));
    retype(pos->linesPanel()->quantityField(0), QStringLiteral("10"));
    retype(pos->totalsBar()->paymentField(), QStringLiteral("400"));
    EXPECT_TRUE(pos->totalsBar()->remainingLabel()->text().contains(core::formatMoneyDisplay(600)));
    snap(root, QStringLiteral("2-credit-sale"));
    printNextTo(QStringLiteral("ticket-credit"));
    save(vouchers::kAnswerPrint);
    ASSERT_EQ(routedScreen(), pos) << "a new sale goes on in the same screen";

    EXPECT_EQ(scalar(QStringLiteral("SELECT num || '|' || id_client || '|' || versement FROM "
                                    "ventes WHERE id = 2")),
              QStringLiteral("BV000002|%1|400").arg(karim));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_produit || '|' || quantite || '|' || prix_vente "
                                    "FROM ventes_details WHERE id_vente = 2")),
              QStringLiteral("%1|10|100").arg(sucre));
    EXPECT_EQ(count("balances"), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT details || '|' || montant FROM balances ORDER BY id "
                                    "DESC LIMIT 1")),
              QStringLiteral("BV000002|400"));
    const QString credit = printedTicket(QStringLiteral("ticket-credit"));
    for (const QString &expected :
         {QStringLiteral("Karim"), QStringLiteral("200,00"), QStringLiteral("400,00"),
          QStringLiteral("800,00"), QStringLiteral("1 000,00")}) {
        EXPECT_TRUE(credit.contains(expected)) << expected.toStdString() << "\n"
                                               << credit.toStdString();
    }
    if (!arabic) {
        for (const char *label :
             {"Ancien crédit 200,00", "Versement 400,00", "Nouveau crédit 800,00",
              // The totals keep their 128 points: the way of payment wraps in the room left.
              "Paiement", "Espèces +", "Articles :"}) {
            EXPECT_TRUE(credit.contains(QString::fromUtf8(label))) << label << "\n"
                                                                   << credit.toStdString();
        }
    }

    // Three open sales: one with lines, one with a typed number, one for a client.
    scan(QStringLiteral("6130001"));
    pos->openSaleTab();
    testsupport::waitForDatabase();
    retype(pos->headerCard()->numberField(), QStringLiteral("COMPTOIR-2"));
    scan(QStringLiteral("SUC"));
    pos->openSaleTab();
    testsupport::waitForDatabase();
    chooseClient(karim);
    scan(QStringLiteral("SUC"));
    retype(pos->linesPanel()->quantityField(0), QStringLiteral("6"));
    EXPECT_EQ(sales::saleTabCount(), 3);
    snapWideAndNarrow(root, QStringLiteral("3-three-tabs-wide"),
                      QStringLiteral("4-three-tabs-narrow"));

    // Leaving and coming back keeps the three sales as they were typed.
    goTo(QStringLiteral("/home"));
    pos = goTo(QStringLiteral("/bon_vente"));
    ASSERT_TRUE(pos);
    EXPECT_EQ(sales::saleTabCount(), 3);
    EXPECT_EQ(tab().clientId, karim);
    EXPECT_EQ(pos->linesPanel()->quantityField(0)->text(), QStringLiteral("6"));
    EXPECT_EQ(sales::saleTabAt(1)->numberText, QStringLiteral("COMPTOIR-2"));
    EXPECT_EQ(sales::saleTabAt(2)->numberText, QStringLiteral("BV000004"));
    m_shown = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, SaleWalkthrough, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
