/*
 * Opens a stored sale on its detail page in the real window, clicks the page's buttons and checks
 * the texts, the route and the database afterwards. The role logged in and the window width decide
 * which parts appear. pairs() and linesText() flatten the header and the lines into strings joined
 * by "|", so a part that is missing, added or out of place shows as a difference. Answers to
 * questions are set before the click that asks them, and settleWindow() lets the window finish its
 * work before anything is read.
 */
#include "HistoryFixture.h"

#include "vouchers/VoucherDetailHeader.h"
#include "vouchers/VoucherDetailLines.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class SaleDetailTest : public salestest::HistoryTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines after it already write to the shop.
        HistoryTest::SetUp();
        m_huile = addProduct(u"P1"_s, u"Huile"_s, 100, u"litre"_s);
        m_tomate = addProduct(u"T7"_s, u"Tomates"_s, 50, u"kg"_s);
        // Litre and kg are translated on the page, while sac is shown as it is stored, in both
        // languages.
        m_sac = addProduct(u"S2"_s, u"Semoule"_s, 20, u"sac"_s);
        m_karim = shop().addClient({.nom = u"Karim"_s, .telephone = u"0555 12 34 56"_s});
    }

    // A sale of 2 l of oil at 150 (bought at 60), 2.5 kg of tomatoes at 80 (bought at 50) and one
    // sack of semolina at 1 200 (bought at 1 000): 1 700 in all, 455 of profit.
    qint64 addSale(qint64 client, double paid)
    {
        // The profit is 2 x (150 - 60) + 2.5 x (80 - 50) + (1200 - 1000) = 180 + 75 + 200 = 455.
        // The fixture gives each product a purchase price of 60, so 455 comes out only when the
        // cost is taken from the sale's own lines.
        return shop().addSale(
            {.num = u"BV000001"_s,
             .date = u"2025-03-06 18:30:00"_s,
             .client = client,
             .versement = paid,
             .lines = {{.produit = m_huile, .quantite = 2, .prixAchat = 60, .prixVente = 150},
                       {.produit = m_tomate, .quantite = 2.5, .prixAchat = 50, .prixVente = 80},
                       {.produit = m_sac, .quantite = 1, .prixAchat = 1000, .prixVente = 1200}}});
    }

    // The result is null when another page is current, as the cast in detail() then fails, so it
    // can be asserted directly. The default width gives the table layout; 480 gives the narrow
    // one.
    sales::SaleDetailScreen *openDetail(qint64 id, int width = 1280)
    {
        open(u"/historique_vente_detail"_s, QVariant::fromValue(id), width);
        return detail();
    }

    qint64 m_huile = 0;
    qint64 m_tomate = 0;
    qint64 m_sac = 0;
    qint64 m_karim = 0;
};

TEST_P(SaleDetailTest, TheHeaderShowsPaymentForClientsAndProfitForAdministratorsOnly)
{
    const QString walkIn = core::tr("vente_passage");
    struct Case
    {
        const char *name;
        const char *role;
        bool client;
        double paid;
        // Each part is a name and its value, followed by the colour in brackets when it is not the
        // normal one.
        QString pairs;
    };
    const QString head = u"numberValue=BV000001|dateValue=06/03/2025 18:30|"_s;
    // The order of the parts counts too, as the whole string is compared. In the fourth case 1700
    // - 1700.004 = -0.004, which two decimals alone would turn into -0,00.
    const Case cases[] = {
        {"a walk-in sale shows neither payment nor remaining amount", "admin", false, 1700,
         (head + u"clientValue="_s + walkIn +
          u"|totalValue=1 700,00 DA|profitValue=455,00 DA(success)"_s)},
        {"a client sale partly paid shows what is left in red", "admin", true, 700,
         (head + u"clientValue=Karim  •  0555 12 34 56|totalValue=1 700,00 DA|paidValue=700,00 DA|"
                 u"remainingValue=1 000,00 DA(danger)|profitValue=455,00 DA(success)"_s)},
        {"a client sale fully paid shows 0 in the normal colour", "admin", true, 1700,
         (head +
          u"clientValue=Karim  •  0555 12 34 56|totalValue=1 700,00 DA|paidValue=1 700,00 DA|"
          u"remainingValue=0,00 DA|profitValue=455,00 DA(success)"_s)},
        {"a payment a hair above the total leaves 0, never -0,00", "admin", true, 1700.004,
         (head +
          u"clientValue=Karim  •  0555 12 34 56|totalValue=1 700,00 DA|paidValue=1 700,00 DA|"
          u"remainingValue=0,00 DA|profitValue=455,00 DA(success)"_s)},
        {"an agent does not see the profit", "agent", true, 700,
         (head + u"clientValue=Karim  •  0555 12 34 56|totalValue=1 700,00 DA|paidValue=700,00 DA|"
                 u"remainingValue=1 000,00 DA(danger)"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logIn(QString::fromLatin1(c.role));
        // A client id of 0 makes a walk-in sale.
        const qint64 id = addSale(c.client ? m_karim : 0, c.paid);
        ASSERT_TRUE(openDetail(id));
        EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
        EXPECT_EQ(pairs().toStdString(), c.pairs.toStdString());
        // Each case stores its sale under the same number, so the one just checked is removed,
        // lines first.
        db().executeSql(u"DELETE FROM ventes_details"_s);
        db().executeSql(u"DELETE FROM ventes"_s);
    }
}

TEST_P(SaleDetailTest, LinesShowUnitsInTheLanguageAndPurchasePricesToAdministratorsOnly)
{
    // One sale serves all the cases, since looking at it changes nothing.
    const qint64 id = addSale(m_karim, 0);
    const QString litre = core::tr("unite_litre");
    const QString kg = core::tr("unite_kg");
    // The total closes the expected text in both layouts and for both roles.
    const QString total = core::tr("achat_total") + u" : |1 700,00 DA"_s;
    struct Case
    {
        const char *name;
        const char *role;
        int width;
        QString lines;
    };
    // The table opens with its column headings and gives the product code after the name. The
    // narrow lines have neither, and put quantity and price together in one text.
    const Case cases[] = {
        {"an administrator's table has the purchase prices", "admin", 1280,
         core::tr("achat_produit") + u"|"_s + core::tr("prod_prix_achat") + u"|"_s +
             core::tr("prod_prix_vente") + u"|"_s + core::tr("achat_quantite") + u"|"_s +
             core::tr("col_montant") + u"|Huile|P1|60,00 DA|150,00 DA|2 "_s + litre +
             u"|300,00 DA|Tomates|T7|50,00 DA|80,00 DA|2,5 "_s + kg +
             u"|200,00 DA|Semoule|S2|1 000,00 DA|1 200,00 DA|1 sac|1 200,00 DA|"_s + total},
        {"an agent's table has none", "agent", 1280,
         core::tr("achat_produit") + u"|"_s + core::tr("prod_prix_vente") + u"|"_s +
             core::tr("achat_quantite") + u"|"_s + core::tr("col_montant") +
             u"|Huile|P1|150,00 DA|2 "_s + litre + u"|300,00 DA|Tomates|T7|80,00 DA|2,5 "_s + kg +
             u"|200,00 DA|Semoule|S2|1 200,00 DA|1 sac|1 200,00 DA|"_s + total},
        {"an administrator's narrow lines note the purchase price", "admin", 480,
         u"Huile|2 "_s + litre + u"  x  150,00 DA|"_s + core::tr("prod_prix_achat") +
             u" : 60,00 DA|300,00 DA|Tomates|2,5 "_s + kg + u"  x  80,00 DA|"_s +
             core::tr("prod_prix_achat") +
             u" : 50,00 DA|200,00 DA|Semoule|1 sac  x  1 200,00 DA|"_s +
             core::tr("prod_prix_achat") + u" : 1 000,00 DA|1 200,00 DA|"_s + total},
        {"an agent's narrow lines do not", "agent", 480,
         u"Huile|2 "_s + litre + u"  x  150,00 DA|300,00 DA|Tomates|2,5 "_s + kg +
             u"  x  80,00 DA|200,00 DA|Semoule|1 sac  x  1 200,00 DA|1 200,00 DA|"_s + total},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logIn(QString::fromLatin1(c.role));
        ASSERT_TRUE(openDetail(id, c.width));
        // 1280 and 480 lie on either side of the width where the layout changes.
        EXPECT_EQ(detail()->lines()->isTable(), c.width >= 600);
        EXPECT_EQ(linesText().toStdString(), c.lines.toStdString());
    }
}

TEST_P(SaleDetailTest, AnUnknownSaleSaysSoWithTheWayBack)
{
    // This test stores no sale, so the id matches nothing.
    openDetail(999);
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::NotFound);
    EXPECT_EQ(detail()->pageText()->text(), core::tr("vente_introuvable"));
    ASSERT_TRUE(detail()->backButton()->isVisible());
    QTest::mouseClick(detail()->backButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente"_s);
    // history() is null unless the page itself is the history, so this checks more than the
    // route's name.
    EXPECT_TRUE(history());
}

TEST_P(SaleDetailTest, AFailedReadShowsTheDatabaseTextWithoutRetry)
{
    const qint64 id = addSale(0, 1700);
    // Announced before the read that logs it, because an unexpected warning fails the test.
    testsupport::expectQtWarning(u"no such table"_s);
    // The sale's own row stays readable and only its lines are out of reach, which must still fail
    // the page as a whole.
    db().executeSql(u"ALTER TABLE ventes_details RENAME TO lignes_cachees"_s);
    openDetail(id);
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Failed);
    EXPECT_TRUE(detail()->pageText()->text().startsWith(core::tr("erreur_db")));
    // The text is longer than its translated opening, so a reason follows it.
    EXPECT_TRUE(detail()->pageText()->text().size() > core::tr("erreur_db").size());
    EXPECT_FALSE(detail()->backButton()->isVisible());
    // The app bar's arrow still leads back.
    QTest::mouseClick(detail()->findChild<QToolButton *>(u"historyButton"_s), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente"_s);
}

TEST_P(SaleDetailTest, PrintsItsTicketAndShowsAPrintFailureWithoutChangingAnything)
{
    const qint64 id = addSale(m_karim, 700);
    openDetail(id);
    // The first print goes through, which shows that the later failure comes from the printer's
    // flag and not from the sale.
    QTest::mouseClick(detail()->header()->printButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_TRUE(m_printFailures.isEmpty());
    const QString ticket = printedTicket();
    for (const QString &expected : {u"BV000001"_s, u"1 700,00"_s, u"700,00"_s, u"Karim"_s}) {
        EXPECT_TRUE(ticket.contains(expected)) << expected.toStdString() << "\n"
                                               << ticket.toStdString();
    }

    testsupport::expectQtWarning(u"Print failure"_s);
    // From here on the test's printer fails, so the same button now leads to the failure message.
    m_printer.m_fail = true;
    QTest::mouseClick(detail()->header()->printButton(), Qt::LeftButton);
    settleWindow();
    // Stops here when nothing was reported, as the next line reads the first entry.
    ASSERT_EQ(m_printFailures.size(), 1);
    EXPECT_TRUE(m_printFailures[0].startsWith(core::tr("erreur_impression")));
    // A failed print must leave the user where he was, with the sale still shown.
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente_detail"_s);
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
}

TEST_P(SaleDetailTest, DeletingAsksFirstThenGivesTheStockBackAndLeavesForTheHistory)
{
    const qint64 id = addSale(m_karim, 700);
    // Both stocks are read with the sale already stored, so the deletion is expected to add 2 and
    // 2.5 to these figures.
    const double huile = stockOf(m_huile);
    const double tomates = stockOf(m_tomate);
    openDetail(id);

    std::optional<core::ConfirmRequest> asked;
    // Answers no and keeps a copy of the request, so that its keys and name can be checked after
    // the click.
    core::confirmationSeam().answerWith([&](const core::ConfirmRequest &request) {
        asked = request;
        return false;
    });
    QTest::mouseClick(detail()->header()->deleteButton(), Qt::LeftButton);
    settleWindow();
    // Guards the uses of the optional that follow; it stays empty if the button never asked.
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->messageKey, u"vente_confirmer_suppr"_s);
    EXPECT_EQ(asked->name, u"BV000001"_s);
    EXPECT_EQ(asked->helpKey, u"vente_suppr_aide"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ventes"_s), u"1"_s) << "no: nothing is deleted";
    EXPECT_TRUE(detail());

    // The question ends with the language's own question mark.
    core::ConfirmDialog dialog(*asked);
    // Arabic has its own question mark, U+061F, while French puts a space before the usual one.
    EXPECT_TRUE(dialog.messageHtml().contains(arabic() ? u"\u061F"_s : u" ?"_s))
        << dialog.messageHtml().toStdString();

    // The handler above answers no and refers to a local variable, so it is dropped before the yes
    // is set.
    core::confirmationSeam().reset();
    core::confirmationSeam().setNext(true);
    QTest::mouseClick(detail()->header()->deleteButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ventes"_s), u"0"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ventes_details"_s), u"0"_s);
    EXPECT_EQ(stockOf(m_huile), huile + 2);
    // Halves are exact in binary, so these doubles can be compared with ==.
    EXPECT_EQ(stockOf(m_tomate), tomates + 2.5);
    const std::vector<testsupport::LedgerEntry> ledger = testsupport::ledgerEntries(db());
    ASSERT_FALSE(ledger.empty());
    // The entry takes back the 700 that was paid, not the total of 1 700, because the rest never
    // came in.
    EXPECT_EQ(ledger.back(),
              (testsupport::LedgerEntry{u"vente"_s, u"BV000001 (suppression)"_s, -700}));
    // Back on the history, the message stays on the main window.
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente"_s);
    ASSERT_TRUE(history());
    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_TRUE(core::MessageBar::current()->isVisible());
    EXPECT_TRUE(core::MessageBar::current()->isOk());
    EXPECT_EQ(shownMessage(), core::tr("vente_ok_supprime"));
}

TEST_P(SaleDetailTest, AFailedDeletionSaysSoInRedAndKeepsTheScreen)
{
    const qint64 id = addSale(m_karim, 700);
    openDetail(id);
    // The trigger aborts the deletion inside the database, so the failure arises after the user
    // has said yes.
    db().executeSql(u"CREATE TRIGGER garde BEFORE DELETE ON ventes BEGIN SELECT RAISE(ABORT, "
                    u"'verrou'); END"_s);
    core::confirmationSeam().setNext(true);
    QTest::mouseClick(detail()->header()->deleteButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(shownMessage(), core::tr("users_err_db"));
    ASSERT_TRUE(core::MessageBar::current());
    EXPECT_FALSE(core::MessageBar::current()->isOk());
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente_detail"_s);
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
    // All three lines are still there: lines removed before the sale's row was refused must come
    // back with it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ventes_details"_s), u"3"_s);
}

TEST_P(SaleDetailTest, ModifyOpensThePointOfSaleOnTheSaleAndItsSaveComesBackToTheDetail)
{
    const qint64 id = addSale(m_karim, 700);
    openDetail(id);
    QTest::mouseClick(detail()->header()->editButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/bon_vente"_s);
    auto *pos = qobject_cast<sales::SaleVoucherScreen *>(core::navigator().currentPage());
    ASSERT_TRUE(pos);
    // Checked first, because the next line reads the optional id, which is set only for an edit.
    ASSERT_TRUE(pos->state().isEdit());
    EXPECT_EQ(*pos->state().editSaleId, id);

    QLineEdit *payment = pos->totalsBar()->paymentField();
    // insert() replaces the selected text, so 1000 takes the place of the 700 already paid instead
    // of being joined to it.
    payment->selectAll();
    payment->insert(u"1000"_s);
    // Chooses the detail as the place to go after the save, before the click that leads to the
    // question.
    vouchers::voucherSavedSeam().setNext(vouchers::kAnswerDetail);
    QTest::mouseClick(pos->totalsBar()->saveButton(), Qt::LeftButton);
    settleWindow();
    // The save leads to another page that has to show the sale in its turn, so a second round is
    // given to it.
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente_detail"_s);
    ASSERT_TRUE(detail());
    EXPECT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
    // The same id shows that the edit changed the sale in place and did not store a second one.
    EXPECT_EQ(detail()->sale()->id, id);
    EXPECT_TRUE(pairs().contains(u"paidValue=1 000,00 DA"_s)) << pairs().toStdString();
}

TEST_P(SaleDetailTest, ALanguageSwitchTranslatesTheShownSaleInPlace)
{
    // A walk-in sale, because its client is a translated text that has to change with the
    // language, where a stored name would stay.
    const qint64 id = addSale(0, 1700);
    for (const int width : {1280, 480}) {
        SCOPED_TRACE(width);
        // The turn before ended in the other language, so each one starts again from that of the
        // run.
        testsupport::setLanguage(QString::fromLatin1(GetParam()));
        openDetail(id, width);
        // Any text left in the former language is reported as a Qt warning, which fails the test.
        testsupport::setLanguage(arabic() ? u"fr"_s : u"ar"_s);
        // core::tr() already answers in the new language here, so the page is compared with its
        // text after the switch.
        EXPECT_TRUE(pairs().contains(u"clientValue="_s + core::tr("vente_passage")));
        EXPECT_TRUE(linesText().contains(core::tr("unite_litre")));
        EXPECT_EQ(detail()->title(), core::tr("hist_vente_detail_titre"));
    }
}

// Amounts and dates are written out in the expectations because they look the same in both
// languages; only the words go through core::tr().
INSTANTIATE_TEST_SUITE_P(Languages, SaleDetailTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
