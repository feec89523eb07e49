/*
 * Runs the purchase history and detail screens against four seeded purchases, once per language.
 * The fixture adds products, suppliers and purchases on top of what VoucherHistoryTest sets up;
 * each test then opens a route, acts on the page as a user would, and compares the texts shown
 * with amounts that follow from the seeded quantities, prices and payments. Tests that change data
 * also read the tables, the stock and the ledger back.
 */
#include "purchasing/PurchaseDetailScreen.h"
#include "purchasing/PurchaseHistoryScreen.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "purchasing/PurchasingScreens.h"
#include "support/VoucherHistoryTest.h"

#include <QToolButton>

// The purchase history and a purchase's detail in the real window: the month's purchases and their
// summary, the search, printing again, opening a purchase, its edit, and deleting it (refused while
// its goods are partly sold).
namespace {

using namespace Qt::StringLiterals;

class PurchaseHistoryTest : public testsupport::VoucherHistoryTest
{
protected:
    // The base comes first, since the shop it provides is used right after. Total less paid, the
    // purchases leave 600 - 600 = 0, 800 - 300 = 500, 300 - 400 = -100 and 100 - 0 = 100. The last
    // one is from February, outside the month the history opens on.
    void SetUp() override
    {
        VoucherHistoryTest::SetUp();
        purchasing::registerScreens();
        m_huile = shop().addProduct({.code = u"H1"_s, .nom = u"Huile"_s, .unite = u"litre"_s});
        m_sucre = shop().addProduct({.code = u"S1"_s, .nom = u"Sucre"_s, .unite = u"kg"_s});
        const qint64 oran = shop().addSupplier({.nom = u"Grossiste Oran"_s});
        const qint64 atlas = shop().addSupplier({.nom = u"Sarl Atlas"_s});
        const qint64 gone = shop().addSupplier({.nom = u"Parti"_s});
        m_fullyPaid = buy(u"BA000001"_s, u"2025-03-07 08:00:00"_s, oran, m_huile, 10, 60, 600);
        // Stored at the same second as the one before.
        m_partlyPaid = buy(u"BA000002"_s, u"2025-03-07 08:00:00"_s, atlas, m_sucre, 20, 40, 300);
        m_paidOver = buy(u"BA000003"_s, u"2025-03-05 15:30:00"_s, oran, m_huile, 2.5, 120, 400);
        buy(u"BA000004"_s, u"2025-02-20 10:00:00"_s, gone, m_sucre, 1, 100, 0);
        // Deleted only after its purchase is stored, so BA000004 keeps the id of a supplier that
        // no longer exists.
        db().executeSql(u"DELETE FROM fournisseurs WHERE id = :id"_s, {{u"id"_s, gone}});
    }

    void TearDown() override
    {
        VoucherHistoryTest::TearDown();
        // This form is set outside the fixture, so it is cleared here to keep it from reaching the
        // next test.
        purchasing::setNewSupplierForm({});
    }

    // Stores a purchase of a single line, so its total is quantity x price and its row shows a
    // count of 1. Returns the new purchase's id.
    qint64 buy(const QString &num, const QString &date, qint64 supplier, qint64 product,
               double quantity, double price, double paid)
    {
        return shop().addPurchase(
            {.num = num,
             .date = date,
             .fournisseur = supplier,
             .versement = paid,
             .lines = {{.produit = product, .quantite = quantity, .prixAchat = price}}});
    }

    // Null when the current page is not a purchase's detail, so tests check it after opening the
    // route.
    static purchasing::PurchaseDetailScreen *detail()
    {
        return qobject_cast<purchasing::PurchaseDetailScreen *>(core::navigator().currentPage());
    }

    qint64 m_huile = 0;
    qint64 m_sucre = 0;
    qint64 m_fullyPaid = 0;
    qint64 m_partlyPaid = 0;
    qint64 m_paidOver = 0;
};

TEST_P(PurchaseHistoryTest, OpensOnTheMonthsPurchasesWithTheirSummaryAndSearch)
{
    open(u"/historique_achat"_s);
    ASSERT_TRUE(qobject_cast<purchasing::PurchaseHistoryScreen *>(historyScreen()));
    EXPECT_EQ(historyScreen()->title(), core::tr("menu_historique_achat"));
    EXPECT_EQ(historyScreen()->periodChips()->period(), core::Periode::mois);
    // Paid over its total, BA000003 shows nothing left and lowers what is on credit.
    EXPECT_EQ(
        rows(),
        (QStringList{
            expectedRow("BA000002", u"Sarl Atlas"_s, "07/03/2025 08:00", 1, "800,00", "500,00"),
            expectedRow("BA000001", u"Grossiste Oran"_s, "07/03/2025 08:00", 1, "600,00"),
            expectedRow("BA000003", u"Grossiste Oran"_s, "05/03/2025 15:30", 1, "300,00"),
        }));
    // 600 + 800 + 300 = 1 700 in all, and 500 + 0 - 100 = 400 on credit.
    EXPECT_EQ(summary(), expectedSummary(3, "1 700,00", "400,00", true));

    // The search ignores case and matches a number or a part of a supplier's name. For "oran" the
    // total is 600 + 300 = 900 and the credit 0 - 100 = -100; the last flag is true for the
    // positive credits and false for this negative one.
    expectSearches({
        {"a number leaves that voucher",
         u"ba000002"_s,
         {u"BA000002"_s},
         expectedSummary(1, "800,00", "500,00", true)},
        {"part of a supplier's name keeps its vouchers",
         u"oran"_s,
         {u"BA000001"_s, u"BA000003"_s},
         expectedSummary(2, "900,00", "-100,00", false)},
    });

    // A purchase whose supplier is gone shows "-".
    search(QString());
    // With the search emptied, the period alone decides. The whole time brings in February's
    // purchase, last because it is the oldest.
    choose(core::Periode::tout);
    EXPECT_EQ(rows().last(),
              expectedRow("BA000004", u"-"_s, "20/02/2025 10:00", 1, "100,00", "100,00"));
}

TEST_P(PurchaseHistoryTest, ARowPrintsItsTicketAndOpensItsDetail)
{
    open(u"/historique_achat"_s);
    // Cards follow the order of the rows, newest first: 0 is BA000002 and 2, used further down, is
    // BA000003.
    historyScreen()->voucherCard(0).actions[0].onTap(); // BA000002
    settleWindow();
    EXPECT_TRUE(m_printFailures.isEmpty()) << m_printFailures.join(u'\n').toStdString();
    const QString ticket = printedTicket();
    for (const QString &expected : {u"BA000002"_s, u"Sarl Atlas"_s, u"800,00"_s, u"300,00"_s}) {
        EXPECT_TRUE(ticket.contains(expected)) << expected.toStdString() << "\n"
                                               << ticket.toStdString();
    }

    historyScreen()->voucherCard(2).onTap();
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_achat_detail"_s);
    ASSERT_TRUE(detail());
    ASSERT_TRUE(detail()->purchase());
    EXPECT_EQ(detail()->purchase()->id, m_paidOver);
}

TEST_P(PurchaseHistoryTest, TheDetailShowsWhatRemainsOnlyWhenSomethingDoes)
{
    const QString head = u"numberValue=%1|dateValue=%2|supplierValue=Grossiste Oran|"_s;
    struct Case
    {
        const char *name;
        qint64 id;
        QString pairs;
    };
    // The remaining pair depends on the remainder not being zero, rather than on its being
    // positive: 600 - 600 hides it, while 300 - 400 shows -100,00.
    const Case cases[] = {
        {"a fully paid purchase has no remaining pair", m_fullyPaid,
         head.arg(u"BA000001"_s, u"07/03/2025 08:00"_s) +
             u"totalValue=600,00 DA|paidValue=600,00 DA"_s},
        {"one paid over its total shows a negative remainder", m_paidOver,
         head.arg(u"BA000003"_s, u"05/03/2025 15:30"_s) +
             u"totalValue=300,00 DA|paidValue=400,00 DA|remainingValue=-100,00 DA"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(u"/historique_achat_detail"_s, QVariant::fromValue(c.id));
        ASSERT_TRUE(detail());
        EXPECT_EQ(detail()->title(), core::tr("hist_achat_detail_titre"));
        EXPECT_EQ(pairs().toStdString(), c.pairs.toStdString());
    }
    // The page still shows the last case of the loop, BA000003: 2.5 x 120 = 300. A wide window
    // gives a table with headings and the product's code.
    EXPECT_EQ(linesText().toStdString(),
              QString(core::tr("achat_produit") + u"|"_s + core::tr("prod_prix_achat") + u"|"_s +
                      core::tr("achat_quantite") + u"|"_s + core::tr("col_montant") +
                      u"|Huile|H1|120,00 DA|2,5 "_s + core::tr("unite_litre") + u"|300,00 DA|"_s +
                      core::tr("achat_total") + u" : |300,00 DA"_s)
                  .toStdString());
    // At 480 the headings and the code go, and quantity and price share one text.
    open(u"/historique_achat_detail"_s, QVariant::fromValue(m_paidOver), 480);
    EXPECT_EQ(linesText().toStdString(),
              QString(u"Huile|2,5 "_s + core::tr("unite_litre") + u"  x  120,00 DA|300,00 DA|"_s +
                      core::tr("achat_total") + u" : |300,00 DA"_s)
                  .toStdString());

    // An id with no purchase still opens the page, which says so in place of the voucher.
    open(u"/historique_achat_detail"_s, QVariant::fromValue(qint64{999}));
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::NotFound);
    EXPECT_EQ(detail()->pageText()->text(), core::tr("achat_introuvable"));
}

TEST_P(PurchaseHistoryTest, ModifyOpensThePurchaseVoucherOnThePurchase)
{
    open(u"/historique_achat_detail"_s, QVariant::fromValue(m_partlyPaid));
    QTest::mouseClick(detailScreen()->header()->editButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/bon_achat"_s);
    auto *voucher =
        qobject_cast<purchasing::PurchaseVoucherScreen *>(core::navigator().currentPage());
    ASSERT_TRUE(voucher);
    // The voucher must hold the id of the purchase it came from; the route's name alone would not
    // tell an edit from a new purchase.
    EXPECT_EQ(voucher->state().editedPurchaseId, m_partlyPaid);
}

TEST_P(PurchaseHistoryTest, ADeletionOfSoldGoodsIsRefusedInRedAndAnotherGoesBackToTheHistory)
{
    // 12.5 litres bought, 5 sold: without BA000001's 10 the stock would fall below zero.
    shop().addSale({.num = u"BV000001"_s,
                    .date = u"2025-03-07 09:00:00"_s,
                    .lines = {{.produit = m_huile, .quantite = 5}}});
    // Taken after the sale, so whatever differs later comes from the deletions.
    const std::vector<testsupport::LedgerEntry> before = testsupport::ledgerEntries(db());
    open(u"/historique_achat_detail"_s, QVariant::fromValue(m_fullyPaid));

    deleteShownVoucher(true);
    // The message names the product whose stock stands in the way.
    EXPECT_EQ(shownMessage(), core::tr("achat_err_stock_suppr") + u" (Huile)"_s);
    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_FALSE(core::MessageBar::current()->isOk());
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_achat_detail"_s);
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
    // A refusal must leave nothing half done: all four purchases are there, the stock is still
    // 12.5 - 5 = 7.5 and the ledger is unchanged.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM achats"_s), u"4"_s);
    EXPECT_EQ(stockOf(m_huile), 7.5);
    EXPECT_EQ(testsupport::ledgerEntries(db()), before);

    // None of this purchase's goods were sold, so it can go.
    open(u"/historique_achat_detail"_s, QVariant::fromValue(m_partlyPaid));
    deleteShownVoucher(true);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM achats WHERE id = %1"_s.arg(m_partlyPaid)), u"0"_s);
    EXPECT_EQ(
        scalar(u"SELECT COUNT(*) FROM achats_details WHERE id_achat = %1"_s.arg(m_partlyPaid)),
        u"0"_s);
    // 20 + 1 were bought, and taking back the 20 leaves the 1 of BA000004.
    EXPECT_EQ(stockOf(m_sucre), 1);
    std::vector<testsupport::LedgerEntry> expected = before;
    // Earlier entries stay and one is added for the deletion. It carries the 300 that had been
    // paid, not the total of 800.
    expected.push_back({u"achat"_s, u"BA000002 (suppression)"_s, 300});
    EXPECT_EQ(testsupport::ledgerEntries(db()), expected);
    // Back on the history, which no longer lists it, the message stays on the main window.
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_achat"_s);
    ASSERT_TRUE(historyScreen());
    // BA000004 is missing because of its date, not the deletion: the history is back on the
    // current month.
    EXPECT_EQ(shownNumbers(), (QStringList{u"BA000001"_s, u"BA000003"_s}));
    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_TRUE(core::MessageBar::current()->isVisible());
    EXPECT_TRUE(core::MessageBar::current()->isOk());
    EXPECT_EQ(shownMessage(), core::tr("achat_ok_supprime"));
}

// Pictures of the history and of a detail, wide and narrow, in VELMORAN_SHOTS_DIR when it is set.
TEST_P(PurchaseHistoryTest, Pictures)
{
    for (const int width : {1280, 480}) {
        // Language and width are part of the name, so the four pictures of one language and those
        // of the other do not overwrite each other.
        const QString name = u"purchase-history-%1-%2-"_s.arg(
            QString::fromLatin1(GetParam()), width > 600 ? u"wide"_s : u"narrow"_s);
        open(u"/historique_achat"_s, {}, width);
        // Lets the event loop run so that the page is laid out and painted before it is grabbed.
        QTest::qWait(30);
        EXPECT_TRUE(m_root->grab().save(QDir(m_shots.path()).filePath(name + u"list.png"_s)));
        open(u"/historique_achat_detail"_s, QVariant::fromValue(m_partlyPaid), width);
        QTest::qWait(30);
        EXPECT_TRUE(m_root->grab().save(QDir(m_shots.path()).filePath(name + u"detail.png"_s)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PurchaseHistoryTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
