/*
 * Exercises the sales history screen, once per interface language, on six sales stored before it
 * opens. A test opens the route, may then change the period, type a search, tap a row's action or
 * press retry, and compares the rows and the summary line with amounts worked out by hand. Sales
 * are written straight to the shop's database, so one added later shows only once the screen reads
 * its period again. What a tap or a retry starts has ended after settleWindow(), so the checks on
 * its outcome follow that call.
 */
#include "HistoryFixture.h"

#include "core/ui/CardList.h"
#include "core/ui/PeriodChips.h"
#include "vouchers/VoucherSummaryLine.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The walk-in label, and a part of it to search, in each language.
struct WalkIn
{
    const char *label;
    const char *query;
};
const WalkIn kFrench{"Client de passage", "passage"};
const WalkIn kArabic{"زبون عابر", "عابر"};

// On opening, the screen lists the three sales of 7 March 2025, and the tests rely on their
// places: row 0 is BV000003, row 1 is BV000002, row 2 is BV000001. The other three fall on 6
// March, 1 March and 20 February, for the wider periods.
class SalesHistoryTest : public salestest::HistoryTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use the shop. The sales must
        // be stored before a test calls open(), which reads them.
        HistoryTest::SetUp();
        m_huile = addProduct(u"P1"_s, u"Huile"_s, 100);
        m_karim = shop().addClient({.nom = u"Karim"_s});
        m_nadia = shop().addClient({.nom = u"Nadia"_s});
        // A walk-in sale is paid whole, whatever payment it holds: nothing of it is on credit.
        sell(u"BV000001"_s, u"2025-03-07 08:00:00"_s, 0, {250}, 0);
        // 300 + 200 makes 500, of which 200 is paid: the 300 left is the one remaining amount
        // among the day's rows.
        sell(u"BV000002"_s, u"2025-03-07 09:00:00"_s, m_karim, {300, 200}, 200);
        // Stored at the same second as the one before, and paid above its total.
        sell(u"BV000003"_s, u"2025-03-07 09:00:00"_s, m_karim, {100}, 150);
        // The evening before: outside the opening day, yet inside a range that ends on 6 March.
        sell(u"BV000004"_s, u"2025-03-06 18:00:00"_s, 0, {80}, 80);
        // 0.1 + 0.2 paid with 0.3: nothing is left to pay.
        sell(u"BV000005"_s, u"2025-03-01 10:00:00"_s, m_nadia, {0.1, 0.2}, 0.3);
        // In February, so the month of March leaves it out and it comes in with the period tout.
        sell(u"BV000006"_s, u"2025-02-20 10:00:00"_s, m_nadia, {1000}, 0);
    }

    const WalkIn &walkIn() const { return arabic() ? kArabic : kFrench; }
    QString w(const char *utf8) const { return QString::fromUtf8(utf8); }

    // Client 0 makes a walk-in sale. Each price becomes a line of its own for the same product, so
    // {300, 200} is a sale of 2 lines with a total of 500. The payment is stored as given, even
    // above the total.
    qint64 sell(const QString &num, const QString &date, qint64 client,
                const std::vector<double> &prices, double paid)
    {
        testsupport::SaleRow sale{.num = num, .date = date, .client = client, .versement = paid};
        for (const double price : prices) {
            sale.lines.push_back({.produit = m_huile, .prixAchat = 60, .prixVente = price});
        }
        return shop().addSale(sale);
    }

    qint64 m_huile = 0;
    qint64 m_karim = 0;
    qint64 m_nadia = 0;
};

TEST_P(SalesHistoryTest, OpensOnTheDaysSalesNewestFirstWithTheirSummary)
{
    open(u"/historique_vente"_s);
    ASSERT_TRUE(history());
    EXPECT_EQ(history()->title(), core::tr("menu_historique_vente"));
    EXPECT_EQ(history()->periodChips()->period(), core::Periode::jour);
    // BV000002 and BV000003 share their second, so the date alone cannot order them: the one
    // stored later comes first. The last amount of a row is what is left to pay; BV000003, at 100
    // - 150 = -50, shows none.
    EXPECT_EQ(rows(),
              (QStringList{
                  expectedRow("BV000003", u"Karim"_s, "07/03/2025 09:00", 1, "100,00"),
                  expectedRow("BV000002", u"Karim"_s, "07/03/2025 09:00", 2, "500,00", "300,00"),
                  expectedRow("BV000001", w(walkIn().label), "07/03/2025 08:00", 1, "250,00"),
              }));
    // The paid-over sale lowers what is on credit.
    EXPECT_EQ(summary(), expectedSummary(3, "850,00", "250,00", true));

    const core::RecordCard card = history()->voucherCard(0);
    // Asserted, as the two accesses below would run past the end of a shorter list. The print test
    // counts on the same order when it taps actions[0].
    ASSERT_EQ(card.actions.size(), 2);
    EXPECT_EQ(card.actions[0].label, core::tr("imprimer"));
    EXPECT_EQ(card.actions[1].label, core::tr("hist_details"));
}

// In a narrow window a row's subtitle has no room for what is left to pay: the amount stands on
// the total's line instead, whole, in both languages.
TEST_P(SalesHistoryTest, ANarrowRowShowsWhatIsLeftToPayWhole)
{
    open(u"/historique_vente"_s, {}, 480);
    ASSERT_TRUE(history());
    auto *view = history()->findChild<QListView *>(QStringLiteral("cardListView"));
    ASSERT_NE(view, nullptr);
    const core::RecordCard card = history()->voucherCard(1);
    const QString amount = money("300,00");
    const QString trailing = plain(core::cardLineText(card.trailing));
    EXPECT_TRUE(trailing.endsWith(amount)) << trailing.toStdString();
    EXPECT_FALSE(plain(core::cardLineText(card.subtitle)).contains(amount));

    // The layout is worked out from the view's own width, direction and font, so the space
    // measured is that of this narrow window in the current language.
    const QRect row(0, 0, view->viewport()->width(),
                    core::recordCardHeight(card, view->viewport()->width(), true, view->font()));
    const core::CardGeometry geometry =
        core::layoutRecordCard(card, row, true, view->layoutDirection(), view->font());
    // The amount stands at the end of the line, so a line wider than its rectangle would lose part
    // of it. The text is therefore measured in bold.
    QFont bold = view->font();
    bold.setBold(true);
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(core::cardLineText(card.trailing)),
              geometry.trailing.width());
}

TEST_P(SalesHistoryTest, TheSearchFindsANumberOrAClientAndTheSummaryFollowsIt)
{
    open(u"/historique_vente"_s);
    // Each entry holds the behaviour, the text typed, the numbers of the rows kept, in order, and
    // the summary of those rows alone. For Karim that is 500 + 100 = 600 sold and 300 - 50 = 250
    // on credit.
    expectSearches({
        {"the walk-in label of the interface language",
         w(walkIn().query),
         {u"BV000001"_s},
         expectedSummary(1, "250,00", "0,00", false)},
        {"the walk-in label of the other language finds nothing",
         arabic() ? w(kFrench.query) : w(kArabic.query),
         {},
         expectedSummary(0, "0,00", "0,00", false)},
        {"a number in capitals or not",
         u"bv000002"_s,
         {u"BV000002"_s},
         expectedSummary(1, "500,00", "300,00", true)},
        {"a client, with blanks around",
         u"  KARIM "_s,
         {u"BV000003"_s, u"BV000002"_s},
         expectedSummary(2, "600,00", "250,00", true)},
        {"the paid-over sale alone leaves a credit below zero, not red",
         u"bv000003"_s,
         {u"BV000003"_s},
         expectedSummary(1, "100,00", "-50,00", false)},
        {"blanks only keep every row",
         u"   "_s,
         {u"BV000003"_s, u"BV000002"_s, u"BV000001"_s},
         expectedSummary(3, "850,00", "250,00", true)},
    });
}

TEST_P(SalesHistoryTest, APickedRangeOutlivesOtherPeriodsAndACancelledPickerChangesNothing)
{
    open(u"/historique_vente"_s);
    QList<core::DateRange> offered;
    // The handler below captures this by reference, so emptying it later turns the same handler
    // into a picker that is cancelled.
    std::optional<core::DateRange> answer = core::DateRange{QDate(2025, 3, 1), QDate(2025, 3, 6)};
    core::dateRangeSeam().answerWith([&](const core::DateRangeRequest &request) {
        offered << request.initial;
        EXPECT_EQ(request.first, QDate(2000, 1, 1));
        EXPECT_EQ(request.last, QDate(2025, 3, 8));
        return answer;
    });

    choose(core::Periode::autre);
    EXPECT_EQ(history()->periodChips()->period(), core::Periode::autre);
    EXPECT_EQ(plain(history()->periodChips()->chip(core::Periode::autre)->text()),
              u"01/03/2025 - 06/03/2025"_s);
    // Both ends of the range count as whole days: the sale of 6 March at 18:00 is in, and so is
    // the one of 1 March.
    EXPECT_EQ(
        rows(),
        (QStringList{expectedRow("BV000004", w(walkIn().label), "06/03/2025 18:00", 1, "80,00"),
                     expectedRow("BV000005", u"Nadia"_s, "01/03/2025 10:00", 2, "0,30")}));

    choose(core::Periode::mois);
    EXPECT_EQ(history()->shownRows().size(), 5U);

    // The picker opens on the range picked before; cancelled, it leaves the month and its rows.
    answer.reset();
    choose(core::Periode::autre);
    // The first offer, made before any pick, runs from 1 to 7 March. The second ends on 6 March
    // although the month was chosen in between, so it can only come from the range picked before.
    EXPECT_EQ(offered, (QList<core::DateRange>{{QDate(2025, 3, 1), QDate(2025, 3, 7)},
                                               {QDate(2025, 3, 1), QDate(2025, 3, 6)}}));
    EXPECT_EQ(history()->periodChips()->period(), core::Periode::mois);
    EXPECT_FALSE(history()->isLoading());
    EXPECT_EQ(history()->shownRows().size(), 5U);

    // A tap on the chosen chip reads the period again.
    sell(u"BV000007"_s, u"2025-03-07 09:04:00"_s, 0, {40}, 40);
    choose(core::Periode::mois);
    EXPECT_EQ(history()->shownRows().size(), 6U);
    choose(core::Periode::tout);
    // The six sales of March, BV000007 included, and the one of February.
    EXPECT_EQ(history()->shownRows().size(), 7U);
}

TEST_P(SalesHistoryTest, WhatIsLeftToPayIsJudgedToTheCent)
{
    // In doubles, 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which is above zero: compared without
    // rounding, BV000005 would count as not fully paid.
    open(u"/historique_vente"_s);
    choose(core::Periode::tout);
    search(u"BV000005"_s);
    // 0.1 + 0.2 paid with 0.3: no remaining part, a credit of zero, never "-0,00".
    EXPECT_EQ(rows(),
              QStringList{expectedRow("BV000005", u"Nadia"_s, "01/03/2025 10:00", 2, "0,30")});
    EXPECT_EQ(summary(), expectedSummary(1, "0,30", "0,00", false));
    search(u"nadia"_s);
    EXPECT_EQ(summary(), expectedSummary(2, "1 000,30", "1 000,00", true));
}

TEST_P(SalesHistoryTest, ARowPrintsItsTicketOrOpensItsDetail)
{
    open(u"/historique_vente"_s);
    history()->voucherCard(1).actions[0].onTap(); // BV000002
    settleWindow();
    EXPECT_TRUE(m_printFailures.isEmpty()) << m_printFailures.join(u'\n').toStdString();
    const QString ticket = printedTicket();
    EXPECT_TRUE(ticket.contains(u"BV000002"_s)) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(u"500,00"_s)) << ticket.toStdString();

    // An offline printer: the reason is shown, the list stays as it was.
    testsupport::expectQtWarning(u"Print failure"_s);
    // The first ticket's file is removed so that a file found at the end of the test could only
    // come from a later tap.
    QFile::remove(m_printer.m_file);
    m_printer.m_fail = true;
    history()->voucherCard(0).actions[0].onTap();
    settleWindow();
    ASSERT_EQ(m_printFailures.size(), 1);
    EXPECT_TRUE(m_printFailures[0].startsWith(core::tr("erreur_impression")));
    EXPECT_EQ(history()->shownRows().size(), 3U);
    EXPECT_FALSE(history()->isLoading());

    // A sale deleted meanwhile prints nothing and says nothing.
    m_printer.m_fail = false;
    // Deleted directly in the database, without a new read of the list, so row 2 is still there to
    // be tapped.
    db().executeSql(u"DELETE FROM ventes WHERE num = 'BV000001'"_s);
    history()->voucherCard(2).actions[0].onTap();
    settleWindow();
    EXPECT_FALSE(QFile::exists(m_printer.m_file));
    EXPECT_EQ(m_printFailures.size(), 1);

    const qint64 id = history()->rows()[1].id;
    history()->voucherCard(1).onTap();
    settleWindow();
    EXPECT_EQ(core::navigator().currentRouteName(), u"/historique_vente_detail"_s);
    ASSERT_TRUE(detail());
    ASSERT_TRUE(detail()->sale());
    EXPECT_EQ(detail()->sale()->id, id);
}

TEST_P(SalesHistoryTest, ALanguageSwitchNamesAndSearchesWalkInSalesInTheNewLanguage)
{
    open(u"/historique_vente"_s);
    // Read before the switch, so that the choice of the new language below does not depend on what
    // arabic() answers afterwards.
    const bool wasArabic = arabic();
    testsupport::setLanguage(wasArabic ? u"fr"_s : u"ar"_s);
    const WalkIn &now = wasArabic ? kFrench : kArabic;
    EXPECT_EQ(history()->rows()[2].party, w(now.label));
    // Typed before the keys in the new language arrive, the search applies when they do.
    search(w(now.query));
    settleWindow();
    ASSERT_EQ(history()->shownRows().size(), 1U);
    // shownRows() holds positions in rows(), not the rows themselves, hence the double lookup.
    EXPECT_EQ(history()->rows()[history()->shownRows()[0]].num, u"BV000001"_s);
}

TEST_P(SalesHistoryTest, AFailedReadShowsItsReasonAndRetryReadsAgain)
{
    testsupport::expectQtWarning(u"no such table"_s);
    // With the table renamed, the screen's first read fails while the sales stay intact for the
    // retry.
    db().executeSql(u"ALTER TABLE ventes RENAME TO ventes_cachees"_s);
    open(u"/historique_vente"_s);
    ASSERT_TRUE(history()->loadError());
    EXPECT_TRUE(labelText("loadErrorText").startsWith(core::tr("erreur_db")));
    EXPECT_FALSE(history()->findChild<vouchers::VoucherSummaryLine *>()->isVisible())
        << "the totals of sales that could not be read are no 0";

    // The table must have its name back before the click, or the second read would fail like the
    // first.
    db().executeSql(u"ALTER TABLE ventes_cachees RENAME TO ventes"_s);
    QTest::mouseClick(history()->findChild<QPushButton *>(u"retryButton"_s), Qt::LeftButton);
    settleWindow();
    EXPECT_FALSE(history()->loadError());
    EXPECT_EQ(history()->shownRows().size(), 3U);
    EXPECT_TRUE(history()->findChild<vouchers::VoucherSummaryLine *>()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, SalesHistoryTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
