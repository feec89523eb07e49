/*
 * Drives the cash book screen and its charge and count dialogs with real clicks and keys over a
 * temporary ledger, once in each language. A test usually seeds rows with addRow, opens the
 * screen, then compares what the widgets show with strings composed by the fixture's helpers,
 * direction characters included. Where a dialog is opened from the screen, the code that fills it
 * is registered before the click. Reads and writes finish after the click returns, so
 * waitForDatabase comes between an action on the ledger and the checks on its result.
 */
#include "CashBookFixture.h"
#include "cashbook/AddChargeDialog.h"
#include "cashbook/AdjustCashDialog.h"
#include "core/i18n/Language.h"
#include "core/ui/CardList.h"
#include "core/ui/PeriodChips.h"
#include "core/ui/ScannerKeys.h"
#include "support/AccessCheck.h"
#include "support/TimedKeys.h"
#include "support/Wording.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using cashbook::AddChargeDialog;
using cashbook::AdjustCashDialog;
using cashbook::CashBookScreen;
using cashbook::testing::lineText;
using cashbook::testing::money;

namespace {

// The words the screen must show, in each language.
struct Words
{
    // Doubles as the argument of setLanguage when a test switches to the other entry's language.
    const char *code;
    const char *adjustment; // the kind "ajustement"
    const char *charge;     // the kind "charge"
    const char *apport;
    const char *retrait;
    // Holds no colon: the helpers append testsupport::colon(), which follows the language.
    const char *balanceAfter;
    const char *inflow;
    const char *outflow;
    const char *exactCount;
};

// French must stay first and Arabic second: words() and the language switch test pick entries by
// index. The words are written out instead of fetched with core::tr, so expectations built on them
// do not depend on the translation lookup.
const Words kWords[] = {
    {"fr", "Ajustement", "Charge", "Apport", "Retrait", "Solde",
     "Entrées : ", "Sorties : ", "La caisse est juste : aucun ajustement."},
    {"ar", "تسوية", "مصروف", "إيداع", "سحب", "الرصيد",
     "المداخيل : ", "النفقات : ", "الصندوق مضبوط: لا حاجة إلى تسوية."},
};

// The helpers come in two halves that must agree to the character: rows(), labelText() and
// totals() read the screen, while row(), kindRow() and adminSubtitle() compose what it should
// show. A change in a card's layout has to be carried into the second half.
class CashBookScreenTest : public cashbook::testing::CashBookTest
{
protected:
    // Anything other than "fr" selects the Arabic entry, so a third language would need a change
    // here as well as in the table.
    static const Words &words() { return qstrcmp(GetParam(), "fr") == 0 ? kWords[0] : kWords[1]; }
    static QString w(const char *utf8) { return QString::fromUtf8(utf8); }

    // "title | subtitle | amount" of every row shown, newest first.
    QStringList rows() const
    {
        // Each card field is a list of styled pieces; lineText joins them, so only the text is
        // compared, not how it was cut up.
        QStringList shown;
        for (int i = 0; i < m_screen->list()->itemCount(); ++i) {
            const core::RecordCard card = m_screen->movementCard(i);
            shown << lineText(card.title) + u" | "_s + lineText(card.subtitle) + u" | "_s +
                         lineText(card.trailing);
        }
        return shown;
    }

    // The subtitle of a row written by the administrator.
    QString adminSubtitle(const QString &balance, const QString &time = u"07/03/2025 10:30"_s)
    {
        // The time sits in a left-to-right isolate (U+2066), the name in one that takes the
        // direction of its own first strong letter (U+2068), and U+2069 closes each. The default
        // time is that of the fixture's fixed clock, so rows added by hand at another hour must
        // pass their own.
        return u'\u2066' + time + u"\u2069  •  \u2068"_s + adminName() + u"\u2069  •  "_s +
               w(words().balanceAfter) + testsupport::colon() + balance;
    }

    // A row written by the administrator.
    QString row(const char *kind, const QString &details, const QString &balance,
                const QString &amount, const QString &time = u"07/03/2025 10:30"_s)
    {
        // The three spaces and the isolate are expected even when the details are empty: an
        // adjustment without a note reads as its kind, three spaces and an empty pair of marks.
        return w(kind) + u"   \u2068"_s + details + u"\u2069 | "_s + adminSubtitle(balance, time) +
               u" | "_s + amount;
    }

    // A row of money put into or taken out of the till: the Arabic names it by its kind alone, the
    // French keeps the charge's word before it.
    QString kindRow(const QString &title, const QString &balance, const QString &amount)
    {
        // In French the title, for example the word for a withdrawal followed by "Banque", takes
        // the place of the details of an ordinary charge row. In Arabic it stands alone, with no
        // isolate around it.
        if (qstrcmp(GetParam(), "fr") == 0) {
            return row(words().charge, title, balance, amount);
        }
        return title + u" | "_s + adminSubtitle(balance) + u" | "_s + amount;
    }

    QString labelText(const char *name) const
    {
        // Only the mark that sets the label's direction is dropped; the isolates around an amount
        // remain, which is why the result can be compared directly with money(). The label must
        // exist, as the pointer is used at once.
        return core::withoutDirectionMark(
            m_screen->findChild<QLabel *>(QString::fromLatin1(name))->text());
    }

    QString totals() const
    {
        // Both figures are expected without a sign: outflows of -100 and -20 read 120,00.
        return labelText("inflowTotal") + u" / "_s + labelText("outflowTotal");
    }

    void addCharge(const char *segment, const QString &details, const QString &amount)
    {
        // The handler is registered first because it has to be waiting when the click below opens
        // the dialog. It captures by copy, so it holds its own details and amount whenever it
        // runs.
        testsupport::whenDialogOpens<AddChargeDialog>([=](AddChargeDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(segment)),
                              Qt::LeftButton);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(u"detailsEdit"_s), details);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(u"amountEdit"_s), amount);
            // Enter in the amount field submits the form, so the amount comes last, after the kind
            // and the details.
            QTest::keyClick(dialog->findChild<QLineEdit *>(u"amountEdit"_s), Qt::Key_Return);
        });
        QTest::mouseClick(m_screen->floatingButton(), Qt::LeftButton);
        // Lets the insertion and the screen's new read finish, so callers can check rows and
        // totals straight away.
        testsupport::waitForDatabase();
    }

    void countTill(const QString &counted)
    {
        // Same order as in addCharge, but saved with the button instead of Enter, so both ways of
        // submitting are exercised from the screen.
        testsupport::whenDialogOpens<AdjustCashDialog>([=](AdjustCashDialog *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(u"countedEdit"_s), counted);
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"adjustCashButton"_s),
                          Qt::LeftButton);
        testsupport::waitForDatabase();
    }

    QString adminName()
    {
        // User 1 is the one the fixture puts in the session, so this is the name expected on rows
        // written by the dialogs.
        return db().queryScalar(u"SELECT username FROM users WHERE id = 1"_s).value_or(QString());
    }

    qint64 ledgerRows()
    {
        // Counts the stored rows whatever the period or search, which tells "nothing was written"
        // apart from "nothing is shown".
        return db().queryScalar(u"SELECT COUNT(*) FROM balances"_s)->toLongLong();
    }
};

TEST_P(CashBookScreenTest, ANewTillOpensWithACountThenTakesACharge_AnApportAndARetrait)
{
    CashBookScreen *screen = openScreen();
    EXPECT_EQ(screen->periodChips()->period(), core::Periode::jour);
    EXPECT_EQ(screen->list()->itemCount(), 0);
    EXPECT_EQ(labelText("balanceAmount"), money("0,00"));

    // The count is stored as its difference from the ledger: 350 counted against 0 gives an
    // adjustment of +350. The running balance then goes 350 - 100 = 250, + 50 = 300, - 20 = 280.
    countTill(u"350"_s);
    addCharge("chargeTypeCharge", u"Loyer"_s, u"100"_s);
    addCharge("chargeTypeApport", QString(), u"50"_s);
    addCharge("chargeTypeRetrait", u"Banque"_s, u"20"_s);

    // The fixed clock gives all four rows the same time, so the newest-first order expected here
    // cannot come from the date alone.
    EXPECT_EQ(rows().join(u'\n').toStdString(),
              (QStringList{
                  kindRow(w(words().retrait) + testsupport::colon() + u"Banque"_s, money("280,00"),
                          money("-20,00")),
                  kindRow(w(words().apport), money("300,00"), money("+50,00")),
                  row(words().charge, u"Loyer"_s, money("250,00"), money("-100,00")),
                  row(words().adjustment, QString(), money("350,00"), money("+350,00")),
              }
                   .join(u'\n')
                   .toStdString()));
    // Adjustments count in the totals too: 350 + 50 came in, 100 + 20 went out.
    EXPECT_EQ(totals(), money("400,00") + u" / "_s + money("120,00"));
    EXPECT_EQ(labelText("balanceAmount"), money("280,00"));
    EXPECT_EQ(screen->findChild<QLabel *>(u"balanceAmount"_s)->property("tone"), u"success"_s);
    // The last entry was a withdrawal; the three kinds saved by the charge dialog share one
    // message.
    EXPECT_EQ(message(), core::tr("bal_ok_charge"));
    // Charges and adjustments can be deleted; each row offers it.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(screen->movementCard(i).actions.size(), 1);
    }

    // The till counted right to the cent writes nothing and says so.
    countTill(u"280,00"_s);
    // 280,00 counted against a balance of 280,00 leaves no difference, so the four rows stay four.
    EXPECT_EQ(message(), w(words().exactCount));
    EXPECT_EQ(ledgerRows(), 4);
    EXPECT_EQ(screen->list()->itemCount(), 4);
}

// A till whose ledger cannot be read says why, with no figure above the reason: neither the
// balance nor the totals read 0,00 for money that could not be counted. Read again, they show.
TEST_P(CashBookScreenTest, AFailedReadShowsNoFigureAboveItsReason)
{
    // The rows show the name of their user, so the read depends on both tables and losing either
    // one must fail it as a whole.
    const struct
    {
        const char *behaviour;
        const char *hide;
        const char *restore;
    } cases[] = {
        {"the ledger's table is missing", "ALTER TABLE balances RENAME TO balances_cachees",
         "ALTER TABLE balances_cachees RENAME TO balances"},
        {"the users' table is missing", "ALTER TABLE users RENAME TO users_caches",
         "ALTER TABLE users_caches RENAME TO users"},
    };
    // Declared before the loop because the renamed tables make the queries fail with this warning
    // on purpose.
    testsupport::expectQtWarning(u"no such table"_s);
    addRow(u"2025-03-07 09:00:00"_s, u"vente"_s, u"BV000001"_s, 100);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        db().executeSql(QString::fromLatin1(c.hide));
        // The table is hidden before the screen is built, so it is the very first read that fails.
        // Opening also replaces the screen of the previous case.
        CashBookScreen *screen = openScreen();
        ASSERT_TRUE(screen->loadError());
        EXPECT_TRUE(screen->findChild<QLabel *>(u"loadErrorText"_s)->isVisible());
        // Looks at every visible label and not just the known ones, so a zero shown anywhere
        // beside the reason is caught. Hidden labels may keep their text.
        for (const QLabel *label : screen->findChildren<QLabel *>()) {
            if (label->isVisible()) {
                EXPECT_FALSE(label->text().contains(u"0,00"_s))
                    << label->objectName().toStdString() << ": " << label->text().toStdString();
            }
        }
        EXPECT_FALSE(screen->findChild<QLabel *>(u"balanceAmount"_s)->isVisible());
        EXPECT_FALSE(screen->findChild<QLabel *>(u"inflowTotal"_s)->isVisible());

        // The table must be back before the retry, which has to recover on the same screen. It
        // also leaves the database whole for the next case.
        db().executeSql(QString::fromLatin1(c.restore));
        QTest::mouseClick(screen->findChild<QPushButton *>(u"retryButton"_s), Qt::LeftButton);
        testsupport::waitForDatabase();
        EXPECT_FALSE(screen->loadError());
        EXPECT_TRUE(screen->findChild<QLabel *>(u"balanceAmount"_s)->isVisible());
        EXPECT_EQ(labelText("balanceAmount"), money("100,00"));
        EXPECT_EQ(totals(), money("100,00") + u" / "_s + money("0,00"));
    }
}

TEST_P(CashBookScreenTest, ACountRightToTheCentOfAnAwkwardLedgerWritesNothing)
{
    const QString now = u"2025-03-07 09:00:00"_s;
    // None of these amounts is exact in binary, so their sum can miss 30.03 by a tiny fraction.
    // Comparing the raw difference with zero could then write a meaningless adjustment; the count
    // has to be judged in whole cents.
    addRow(now, u"vente"_s, u"BV000001"_s, 100.10);
    addRow(now, u"achat"_s, u"BA000001"_s, -50.05);
    addRow(now, u"charge"_s, u"Sacs"_s, -20.02);
    openScreen();
    EXPECT_EQ(labelText("balanceAmount"), money("30,03"));

    // Set inside the handler and checked at the end: if the dialog did not open, the expectations
    // in the handler would be skipped without failing.
    bool checked = false;
    testsupport::whenDialogOpens<AdjustCashDialog>([&](AdjustCashDialog *dialog) {
        auto *difference = dialog->findChild<QLabel *>(u"differenceLine"_s);
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"countedEdit"_s), u"30,03"_s);
        EXPECT_EQ(core::withoutDirectionMark(difference->text()),
                  core::tr("bal_ecart") + testsupport::colon() + money("0,00"));
        EXPECT_EQ(difference->property("tone"), u"success"_s);
        checked = true;
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(m_screen->findChild<QPushButton *>(u"adjustCashButton"_s), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_TRUE(checked);
    EXPECT_EQ(message(), w(words().exactCount));
    EXPECT_EQ(ledgerRows(), 3);
}

TEST_P(CashBookScreenTest, YesterdayCountsInTheBalancesButShowsOnlyInItsPeriod)
{
    // The sale falls outside the default period, today, yet the charge's balance builds on it:
    // 1000 - 200 = 800. The totals cover the period only, hence 0,00 in and 200,00 out.
    addRow(u"2025-03-06 18:00:00"_s, u"vente"_s, u"BV000001"_s, 1000);
    addRow(u"2025-03-07 09:00:00"_s, u"charge"_s, u"Loyer"_s, -200);
    CashBookScreen *screen = openScreen();
    EXPECT_EQ(rows(), QStringList{row(words().charge, u"Loyer"_s, money("800,00"), money("-200,00"),
                                      u"07/03/2025 09:00"_s)});
    EXPECT_EQ(totals(), money("0,00") + u" / "_s + money("200,00"));
    EXPECT_EQ(labelText("balanceAmount"), money("800,00"));

    core::PeriodChips *period = screen->periodChips();
    QTest::mouseClick(period->chip(core::Periode::tout), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->list()->itemCount(), 2);
    EXPECT_EQ(labelText("balanceAmount"), money("800,00"));

    // A cancelled picker leaves "Tout" chosen and reads nothing again.
    core::dateRangeSeam().setNext(std::nullopt);
    QTest::mouseClick(period->chip(core::Periode::autre), Qt::LeftButton);
    // Checked right after the click, with no wait, because waiting would let a read that had
    // started finish unnoticed.
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(period->chip(core::Periode::tout)->isChecked());
    EXPECT_FALSE(period->chip(core::Periode::autre)->isChecked());

    // Yesterday alone: its row carries the balance of the ledger up to its end.
    const QDate yesterday(2025, 3, 6);
    // Both ends of a range are included: the same day twice covers that whole day, with its 18:00
    // sale.
    core::dateRangeSeam().setNext(core::DateRange{yesterday, yesterday});
    QTest::mouseClick(period->chip(core::Periode::autre), Qt::LeftButton);
    testsupport::waitForDatabase();
    ASSERT_EQ(screen->list()->itemCount(), 1);
    EXPECT_EQ(lineText(screen->movementCard(0).subtitle),
              u"\u206606/03/2025 18:00\u2069  •  \u2068"_s + adminName() + u"\u2069  •  "_s +
                  w(words().balanceAfter) + testsupport::colon() + money("1\u00a0000,00"));
    EXPECT_TRUE(screen->movementCard(0).actions.isEmpty()) << "a sale's row stays";
    // The balance at the top is that of the entire ledger. It stays at 800,00 while the only row
    // shown carries 1 000,00, the balance just after it.
    EXPECT_EQ(labelText("balanceAmount"), money("800,00"));
}

TEST_P(CashBookScreenTest, DeletesAChargeAfterAConfirmationNamingItsDetailsAndAmount)
{
    addRow(u"2025-03-07 08:00:00"_s, u"vente"_s, u"BV000001"_s, 500);
    // The id is kept so that the end of the test can prove this very row went. The tags in the
    // details would vanish from the title if it were rendered as rich text.
    const qint64 charge = addRow(u"2025-03-07 09:00:00"_s, u"charge"_s, u"<b>Loyer</b>"_s, -100);
    CashBookScreen *screen = openScreen();
    ASSERT_EQ(screen->list()->itemCount(), 2);
    const core::RecordCard chargeCard = screen->movementCard(0);
    EXPECT_TRUE(lineText(chargeCard.title).contains(u"<b>Loyer</b>"_s)) << "typed text is plain";

    core::ConfirmRequest asked;
    // Records the question and answers no, so one pass checks both its wording and that a refusal
    // deletes nothing.
    core::confirmationSeam().answerWith([&](const core::ConfirmRequest &request) {
        asked = request;
        return false;
    });
    ASSERT_EQ(chargeCard.actions.size(), 1);
    chargeCard.actions[0].onTap();
    // Waits even though the answer was no: a deletion started by mistake would otherwise still be
    // pending when the rows are counted.
    testsupport::waitForDatabase();
    EXPECT_EQ(asked.messageKey, u"bal_confirmer_suppr"_s);
    // The amount is asked about without its sign: the row stores -100, the question says 100,00.
    EXPECT_EQ(asked.name, u"<b>Loyer</b> ("_s + money("100,00") + u')');
    EXPECT_EQ(screen->list()->itemCount(), 2) << "no is no";

    // Removes the recording handler, which would answer no again, before the single yes is queued.
    core::confirmationSeam().reset();
    core::confirmationSeam().setNext(true);
    screen->movementCard(0).actions[0].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(message(), core::tr("bal_ok_supprime"));
    EXPECT_EQ(
        db().queryScalar(u"SELECT COUNT(*) FROM balances WHERE id = :id"_s, {{u"id"_s, charge}})
            ->toLongLong(),
        0);
    ASSERT_EQ(screen->list()->itemCount(), 1);
    // The subtitle splits at its bullets into time, user and balance, and index 2 is the balance.
    // Only the sale remains, so it reads 500,00.
    EXPECT_EQ(lineText(screen->movementCard(0).subtitle).section(u"  •  "_s, 2),
              w(words().balanceAfter) + testsupport::colon() + money("500,00"));
    EXPECT_EQ(labelText("balanceAmount"), money("500,00"));
}

TEST_P(CashBookScreenTest, SearchesTheKindAndDetailsAsShownAndTheUser)
{
    const QString now = u"2025-03-07 09:00:00"_s;
    // Money put into the till is stored as a charge whose details start with the French word. The
    // screen translates that word, so in Arabic the stored text and the text shown differ.
    addRow(now, u"charge"_s, u"Apport : fond"_s, 300);
    addRow(now, u"charge"_s, u"Loyer"_s, -100);
    const qint64 karim = shop().addUser({.username = u"Karim"_s});
    // Only this row belongs to another user, so a search for that name can match nothing else. The
    // "(modification)" in its details is likewise shown translated.
    shop().addLedgerRow({now, u"vente"_s, u"BV000007 (modification)"_s, 40, karim});
    CashBookScreen *screen = openScreen();
    ASSERT_EQ(screen->list()->itemCount(), 3);
    QLineEdit *search = screen->searchField();

    struct Case
    {
        QString typed;
        int rows;
        QString totals;
    };
    // The totals follow the search: with one sale of 40 left they read 40,00 and 0,00. Spaces
    // alone count as no search, so all rows return: 300 + 40 in, 100 out.
    const Case cases[] = {
        // The Apport is found by the word the interface shows, not by the stored French one.
        {w(words().apport).toLower(), 1, money("300,00") + u" / "_s + money("0,00")},
        {u"karim"_s, 1, money("40,00") + u" / "_s + money("0,00")},
        {core::tr("bal_modification"), 1, money("40,00") + u" / "_s + money("0,00")},
        {u"  "_s, 3, money("340,00") + u" / "_s + money("100,00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        search->setText(c.typed);
        // No wait is needed after setText: the search filters rows already loaded instead of
        // reading the ledger again.
        EXPECT_EQ(screen->list()->itemCount(), c.rows);
        EXPECT_EQ(totals(), c.totals);
    }
    // The French word matches in French only. In Arabic it is in the stored details but not on the
    // screen, so it must find nothing.
    search->setText(u"apport"_s);
    EXPECT_EQ(screen->list()->itemCount(), qstrcmp(GetParam(), "fr") == 0 ? 1 : 0);
    // A search hides rows, not the balances of those it keeps.
    search->setText(u"loyer"_s);
    ASSERT_EQ(screen->list()->itemCount(), 1);
    // 300 - 100 = 200: the hidden deposit still counts in the balance of the row kept, while the
    // sale entered after it does not.
    EXPECT_TRUE(lineText(screen->movementCard(0).subtitle).endsWith(money("200,00")));
}

// A supplier's Arabic name with a Latin brand, then a French note: each part reads in its own
// direction, the name whole before the note; a charge's typed details stay one text.
TEST_P(CashBookScreenTest, APaymentsPartyAndNoteEachKeepTheirOwnDirection)
{
    const QString now = u"2025-03-07 09:00:00"_s;
    // The first " : " separates the party from the note of a payment, and each gets its own
    // isolate. The charge below contains the same separator but must stay in a single isolate.
    addRow(now, u"versement_fournisseur"_s, u"مؤسسة النور Condor : virement CPA"_s, -500);
    addRow(now, u"charge"_s, u"Loyer : mars"_s, -100);
    openScreen();
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 2);
    // Rows at the same time show the last one added first, so the charge is at 0 and the payment
    // at 1. Only the title is compared, up to the bar.
    EXPECT_TRUE(shown[0].startsWith(w(words().charge) + u"   \u2068Loyer : mars\u2069 | "_s))
        << shown[0].toStdString();
    EXPECT_TRUE(
        shown[1].startsWith(core::tr("mvt_versement_fournisseur") +
                            u"   \u2068مؤسسة النور Condor\u2069 : \u2068virement CPA\u2069 | "_s))
        << shown[1].toStdString();
}

TEST_P(CashBookScreenTest, AfterALanguageSwitchTheSearchFindsTheWordsNowShown)
{
    addRow(u"2025-03-07 09:00:00"_s, u"charge"_s, u"Apport : fond"_s, 300);
    addRow(u"2025-03-07 09:10:00"_s, u"charge"_s, u"Loyer"_s, -100);
    CashBookScreen *screen = openScreen();
    const bool french = qstrcmp(GetParam(), "fr") == 0;
    const Words &other = french ? kWords[1] : kWords[0];
    QLineEdit *search = screen->searchField();
    // A word of the language not yet shown finds nothing at first, so a match after the switch can
    // only come from the new wording.
    const QString typed = w(other.apport).toLower();
    search->setText(typed);
    ASSERT_EQ(screen->list()->itemCount(), 0);

    testsupport::setLanguage(QString::fromLatin1(other.code));
    testsupport::waitForDatabase();
    EXPECT_EQ(search->text(), typed);
    // The search text was not touched, so the switch itself must filter again with the new words.
    // The deposit is found and the totals shrink to its 300.
    EXPECT_EQ(screen->list()->itemCount(), 1);
    EXPECT_EQ(totals(), money("300,00") + u" / "_s + money("0,00"));
    // words() follows the test's parameter, not the current language, so here it still gives the
    // word of the language just left.
    search->setText(w(words().apport).toLower());
    EXPECT_EQ(screen->list()->itemCount(), 0) << "the word of the language left finds nothing";
}

TEST_P(CashBookScreenTest, TheChargeDialogsTitleFollowsTheChosenKind)
{
    AddChargeDialog dialog;
    // A new dialog starts on the plain charge, so that kind comes last: each click in the loop
    // then really changes the choice.
    const struct
    {
        const char *segment;
        const char *title;
    } cases[] = {
        {"chargeTypeApport", "bal_apport"},
        {"chargeTypeRetrait", "bal_retrait"},
        {"chargeTypeCharge", "bal_ajouter_charge"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segment);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromLatin1(c.segment)),
                          Qt::LeftButton);
        EXPECT_EQ(dialog.windowTitle(), core::tr(c.title));
        // One choice of three: a screen reader reads radio buttons, the chosen one checked.
        for (const auto &segment : cases) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(
                dialog.findChild<QPushButton *>(QString::fromLatin1(segment.segment)));
            // A push button is normally announced as a button, so the radio role has to be given
            // to it explicitly.
            EXPECT_EQ(read->role(), QAccessible::RadioButton) << segment.segment;
            EXPECT_EQ(read->state().checked, &segment == &c) << segment.segment;
        }
    }
}

// The kind, drawn first, comes first in the Tab order, then the fields, "Annuler" and the save
// button; the dialog still opens in the details.
TEST_P(CashBookScreenTest, TheChargeDialogsTabOrderStartsWithItsKind)
{
    AddChargeDialog dialog;
    dialog.show();
    testsupport::settle();
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit *>(u"detailsEdit"_s));
    // The walk starts from the first Tab stop and not from the focused field, since the dialog
    // opens in the details, after the kind.
    QWidget *first = testsupport::firstStop(&dialog);
    ASSERT_NE(first, nullptr);
    QStringList walk;
    for (QWidget *stop : testsupport::tabWalk(first, &dialog)) {
        walk << stop->objectName();
    }
    // One stop for the kind, the chosen one (the arrows move between the three).
    EXPECT_EQ(walk.join(u' ').toStdString(),
              "chargeTypeCharge detailsEdit amountEdit cancelButton saveButton");
}

// The list is named for what it lists, in the language shown, not after the window.
TEST_P(CashBookScreenTest, TheListIsNamedForWhatItLists)
{
    CashBookScreen *screen = openScreen();
    EXPECT_EQ(testsupport::accessibleName(screen->list()->view()), core::tr("menu_balance"));
    // Switches to whichever language is not shown. The expected name is looked up again
    // afterwards, so a name set once at construction would fail.
    testsupport::setLanguage(core::isArabic() ? u"fr"_s : u"ar"_s);
    EXPECT_EQ(testsupport::accessibleName(screen->list()->view()), core::tr("menu_balance"));
}

TEST_P(CashBookScreenTest, TheChargeDialogKeepsWhatWasTypedWithTheReasonOfARefusal)
{
    AddChargeDialog dialog;
    dialog.show();
    testsupport::settle();
    auto *details = dialog.findChild<QLineEdit *>(u"detailsEdit"_s);
    auto *amount = dialog.findChild<QLineEdit *>(u"amountEdit"_s);
    EXPECT_EQ(dialog.focusWidget(), details);
    EXPECT_TRUE(dialog.findChild<QPushButton *>(u"chargeTypeCharge"_s)->isChecked());
    // The label has no name to search by, so it is taken as the first item in the layout around
    // the field. It is read afresh at each call because its text follows the kind.
    const auto detailsLabel = [&] {
        return qobject_cast<QLabel *>(details->parentWidget()->layout()->itemAt(0)->widget())
            ->text();
    };
    EXPECT_EQ(detailsLabel(), core::tr("bal_charge_details"));

    QTest::keyClicks(amount, u"100"_s);
    // A plain charge needs details, so this attempt is refused even though the amount is valid.
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.errorKey(), u"bal_err_details"_s);
    EXPECT_EQ(amount->text(), u"100"_s);

    // Another kind clears the reason; its note may stay empty.
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"chargeTypeRetrait"_s), Qt::LeftButton);
    EXPECT_EQ(dialog.chargeType(), cashbook::ChargeType::Retrait);
    EXPECT_TRUE(dialog.errorKey().isEmpty());
    EXPECT_EQ(detailsLabel(), core::tr("vers_note"));
    EXPECT_FALSE(dialog.findChild<QPushButton *>(u"chargeTypeCharge"_s)->isChecked());

    // 1e999 is beyond the range of a double, so it must be refused as a number and not stored as
    // infinity.
    amount->setText(u"1e999"_s);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog.errorKey(), u"saisie_err_nombre"_s);
    EXPECT_EQ(ledgerRows(), 0);

    // With no note, the kind's French word alone becomes the details in either language, and the
    // positive 20 typed is stored as -20 because money leaves the till.
    amount->setText(u"20"_s);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    testsupport::waitForDatabase();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.answer(), u"bal_ok_charge"_s);
    EXPECT_EQ(
        db().queryScalar(u"SELECT details || '|' || montant FROM balances"_s).value_or(QString()),
        u"Retrait|-20"_s);
}

TEST_P(CashBookScreenTest, TheCountDialogShowsTheDifferenceWhileTyping)
{
    // The dialog is given the balance to compare with, so no ledger row is needed for the
    // differences below.
    AdjustCashDialog dialog(350);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    testsupport::settle();
    auto *counted = dialog.findChild<QLineEdit *>(u"countedEdit"_s);
    auto *difference = dialog.findChild<QLabel *>(u"differenceLine"_s);
    // What a screen reader was last told, wherever its focus is.
    const auto said = [&dialog] {
        auto *status = dialog.findChild<QWidget *>(u"spokenStatus"_s);
        return status ? status->accessibleName() : QString();
    };
    EXPECT_EQ(dialog.focusWidget(), counted);
    EXPECT_EQ(core::withoutDirectionMark(dialog.findChild<QLabel *>(u"balanceLine"_s)->text()),
              core::tr("bal_solde") + testsupport::colon() + money("350,00"));

    struct Case
    {
        QString typed;
        QString shown; // empty: no line
        const char *tone;
    };
    const QString ecart = core::tr("bal_ecart") + testsupport::colon();
    // Empty or unreadable text shows no line. 400,5 gives +50,50 and 300 gives -50,00. 349,999
    // rounds to 350,00, so the line reads 0,00 with the tone of a right count, not a shortage of a
    // fraction of a cent.
    const Case cases[] = {
        {QString(), QString(), ""},
        {u"beaucoup"_s, QString(), ""},
        {u"400,5"_s, ecart + money("+50,50"), "success"},
        {u"300"_s, ecart + money("-50,00"), "danger"},
        {u"350"_s, ecart + money("0,00"), "success"},
        {u"349,999"_s, ecart + money("0,00"), "success"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        counted->setText(c.typed);
        EXPECT_EQ(difference->isVisibleTo(&dialog), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(core::withoutDirectionMark(difference->text()), c.shown);
            EXPECT_EQ(difference->property("tone"), QString::fromLatin1(c.tone));
        }
        // The field being typed in says it too, so a screen reader hears it change.
        EXPECT_EQ(core::withoutDirectionMark(counted->accessibleDescription()), c.shown);
        if (!c.shown.isEmpty()) {
            // The spoken text is plain, so the direction marks and isolates that money() puts in
            // are removed from the expected line first.
            static const QRegularExpression marks(u"[\u200E\u200F\u2066-\u2069]"_s);
            EXPECT_EQ(said(), QString(c.shown).remove(marks));
        }
    }
}

TEST_P(CashBookScreenTest, TheCashDialogsSaveWithEnterFromTheAmountAndSayWhyUnderTheFields)
{
    struct Case
    {
        const char *dialog;
        // Builds a new dialog for each case; the caller takes ownership of the pointer.
        std::function<core::FormDialog *()> make;
        const char *textField; // Enter there saves nothing
        const char *amountField;
        QString refused;
        const char *key;
        const char *lastLine; // the error stands under it
    };
    // Each case starts with an amount its dialog refuses: zero for a charge, and for the count a
    // negative so small that it would round to 0,00.
    const Case cases[] = {
        {"a charge", [] { return new AddChargeDialog; }, "detailsEdit", "amountEdit", u"0"_s,
         "vers_err_montant", "amountEdit"},
        {"a count", [] { return new AdjustCashDialog(350); }, "noteEdit", "countedEdit",
         u"-0,004"_s, "bal_err_compte", "differenceLine"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<core::FormDialog> dialog(c.make());
        dialog->show();
        testsupport::settle();
        auto *text = dialog->findChild<QLineEdit *>(QString::fromLatin1(c.textField));
        auto *amount = dialog->findChild<QLineEdit *>(QString::fromLatin1(c.amountField));
        ASSERT_TRUE(text && amount);
        EXPECT_FALSE(dialog->saveButton()->icon().isNull());

        QTest::keyClicks(text, u"Loyer"_s);
        QTest::keyClicks(amount, c.refused);
        // The refused amount is already typed, so an attempt to save would leave a reason. An
        // empty error key therefore proves that Enter here did not even try.
        QTest::keyClick(text, Qt::Key_Return);
        testsupport::waitForDatabase();
        EXPECT_TRUE(dialog->errorKey().isEmpty()) << "Enter in the text saves nothing";
        EXPECT_TRUE(dialog->isVisible());

        QTest::keyClick(amount, Qt::Key_Return);
        testsupport::waitForDatabase();
        EXPECT_EQ(dialog->errorKey(), QString::fromLatin1(c.key));
        const auto *error = dialog->findChild<QLabel *>(u"errorBanner"_s);
        const auto *last = dialog->findChild<QWidget *>(QString::fromLatin1(c.lastLine));
        ASSERT_TRUE(error && last);
        EXPECT_TRUE(error->isVisibleTo(dialog.get()));
        // Both positions are brought into the dialog's coordinates, then the top of the error is
        // compared with the bottom edge of the last line.
        EXPECT_GT(error->mapTo(dialog.get(), QPoint()).y(),
                  last->mapTo(dialog.get(), QPoint(0, last->height() - 1)).y());
        EXPECT_EQ(error->property("tone"), u"danger"_s);
        EXPECT_EQ(ledgerRows(), 0);

        // The same form is corrected and saved without reopening. The charge stores its amount,
        // the count its difference, 400 - 350 = 50; one row either way.
        amount->setText(u"400"_s);
        QTest::keyClick(amount, Qt::Key_Return);
        testsupport::waitForDatabase();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ledgerRows(), 1);
        // Each case checks for an empty ledger before its own save, so the row just written has to
        // go.
        admin().executeSql(u"DELETE FROM balances"_s);
    }
}

// A code scanned into the amount of a charge or into the counted cash (Enter saves) stores nothing
// and the form says a code was read where an amount is expected; a person typing the same digits
// saves them as ever.
TEST_P(CashBookScreenTest, AScannedCodeIsNoAmountOfTheCashDialogs)
{
    const struct
    {
        const char *dialog;
        std::function<core::FormDialog *()> make;
        const char *amountField;
    } cases[] = {
        {"a charge", [] { return new AddChargeDialog; }, "amountEdit"},
        {"a count", [] { return new AdjustCashDialog(350); }, "countedEdit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<core::FormDialog> dialog(c.make());
        dialog->show();
        testsupport::settle();
        // Only the charge has this field. Its details are required, so filling them leaves the
        // amount as the only reason for a refusal.
        if (auto *details = dialog->findChild<QLineEdit *>(u"detailsEdit"_s)) {
            QTest::keyClicks(details, u"Loyer"_s);
        }
        auto *amount = dialog->findChild<QLineEdit *>(QString::fromLatin1(c.amountField));
        ASSERT_NE(amount, nullptr);
        // typeTimed is given no target, so the amount needs the focus before the keys are sent.
        amount->setFocus();

        // The digits are the same in both passes; only the delay between keys tells a scanner from
        // a person.
        testsupport::typeTimed(testsupport::kScannedCode, testsupport::kScannerGapMs);
        testsupport::waitForDatabase();
        EXPECT_EQ(ledgerRows(), 0) << "the code was stored";
        EXPECT_TRUE(dialog->isVisible());
        // The field is emptied as well, so the digits typed next do not follow those of the code.
        EXPECT_EQ(amount->text(), QString());
        EXPECT_EQ(dialog->errorKey(), QLatin1String(core::kCodeInAmountKey));
        EXPECT_EQ(core::withoutDirectionMark(dialog->findChild<QLabel *>(u"errorBanner"_s)->text()),
                  core::tr(core::kCodeInAmountKey));

        testsupport::typeTimed(testsupport::kScannedCode, testsupport::kPersonGapMs);
        testsupport::waitForDatabase();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ledgerRows(), 1) << "a person's amount is saved";
        admin().executeSql(u"DELETE FROM balances"_s);
    }
}

TEST_P(CashBookScreenTest, TheAppBarOffersTheCountBeforeTheRefresh)
{
    CashBookScreen *screen = openScreen();
    auto *adjust = screen->findChild<QWidget *>(u"adjustCashButton"_s);
    auto *refresh = screen->findChild<QWidget *>(u"refreshButton"_s);
    ASSERT_TRUE(adjust && refresh);
    // Both buttons are measured from the screen's own corner, so the comparison holds whatever
    // widgets contain them.
    const int adjustX = adjust->mapTo(screen, QPoint()).x();
    const int refreshX = refresh->mapTo(screen, QPoint()).x();
    // Before means further from the end side, which is the left in Arabic.
    if (qstrcmp(GetParam(), "fr") == 0) {
        EXPECT_LT(adjustX, refreshX);
    } else {
        EXPECT_GT(adjustX, refreshX);
    }
}

// Runs each test above once per language; the parameter is what words() and the "fr" comparisons
// read through GetParam().
INSTANTIATE_TEST_SUITE_P(Languages, CashBookScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
