/*
 * Checks the cash book's store functions against a real ledger table, then its helpers for
 * differences, details, search, totals and icons without one. Store tests plant rows through
 * shop(), call the function under test with admin(), and compare the result key and the rows left
 * behind, read back either by SQL or as a list of movements. Most tests loop over a table of
 * cases, so a case that writes rows has to start from a known ledger. The helpers that follow the
 * interface language need it set before the call, and those tests put French back at the end.
 */
#include "cashbook/CashBookStore.h"
#include "core/base/Clock.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using cashbook::CashMovement;
using cashbook::ChargeType;

namespace {

// A ledger written by hand, as the sales, purchases and payments would have left it.
class CashBookStoreTest : public testsupport::StoreTest
{
protected:
    // Goes around the checks of addCashCharge and adjustCash, so a test can plant sales and
    // purchases, any date and an amount of 0. Returns the id of the new row; std::nullopt as user
    // plants a row that belongs to nobody.
    qint64 addRow(const QString &date, const QString &kind, const QString &details, double amount,
                  std::optional<qint64> user = 1)
    {
        return shop().addLedgerRow({date, kind, details, amount, user});
    }

    // "kind|details|amount" of every row, oldest first.
    QStringList ledger()
    {
        QStringList rows;
        // Ordering by id gives the order of writing, whatever the dates say. The amount is
        // compared as the text read from the column, so a charge of 1500,50 must come back as
        // -1500.5.
        for (const core::TextRow &r : admin().selectRows(
                 u"SELECT mouvement, details, montant FROM balances ORDER BY id"_s)) {
            rows << r.text(u"mouvement"_s) + u'|' + r.text(u"details"_s) + u'|' +
                        r.text(u"montant"_s);
        }
        return rows;
    }

    // "details:amount:balance after" of the listed movements, newest first.
    static QStringList shown(const cashbook::CashMovements &movements)
    {
        QStringList rows;
        for (const CashMovement &m : movements) {
            // Numbers print with six significant digits at most, so 1512.5 appears whole while
            // binary noise far behind the point stays hidden. Tests that care about such noise
            // compare the doubles themselves.
            rows << u"%1:%2:%3"_s.arg(m.details).arg(m.montant).arg(m.balanceAfter);
        }
        return rows;
    }

private:
    // Stops the time at 10:30 UTC for the life of each test, so rows written by the store
    // functions carry the date 2025-03-07 10:30:00.
    testsupport::FixedClock m_clock{QDateTime(QDate(2025, 3, 7), QTime(10, 30), Qt::UTC)};
};

// The order of the checks shows in the keys: first the text must be a finite number, then it must
// exceed zero once rounded to the cent, and last a Charge needs a designation. An empty amount
// counts as zero, not as a bad number. Charge and Retrait are stored negative and Apport positive.
TEST_F(CashBookStoreTest, ChargesAreCheckedInOrderAndSignedByType)
{
    struct Case
    {
        const char *behaviour;
        QString amount;
        QString details;
        ChargeType type;
        const char *key;
        // Left empty for a refused entry. Its size also gives the expected ok flag, since an
        // accepted entry writes exactly one row.
        QStringList written;
    };
    // Rounding decides the small amounts: 0,006 becomes 0.01 and is stored, while 0,004 becomes 0
    // and is refused. An Apport or Retrait stores its own word, followed by " : " and the trimmed
    // note if there is one, which is why these two types may go without a note.
    const Case cases[] = {
        {"a plain charge goes out with its designation",
         u"100"_s,
         u"  Loyer "_s,
         ChargeType::Charge,
         "bal_ok_charge",
         {u"charge|Loyer|-100"_s}},
        {"an amount typed with blanks and a comma",
         u"1 500,50"_s,
         u"Électricité"_s,
         ChargeType::Charge,
         "bal_ok_charge",
         {u"charge|Électricité|-1500.5"_s}},
        {"an Apport without a note comes in",
         u"50"_s,
         u""_s,
         ChargeType::Apport,
         "bal_ok_charge",
         {u"charge|Apport|50"_s}},
        {"a Retrait keeps its trimmed note",
         u"20"_s,
         u"  banque  "_s,
         ChargeType::Retrait,
         "bal_ok_charge",
         {u"charge|Retrait : banque|-20"_s}},
        {"an amount is stored to the cent",
         u"0,006"_s,
         u"Loyer"_s,
         ChargeType::Charge,
         "bal_ok_charge",
         {u"charge|Loyer|-0.01"_s}},
        {"hidden characters are not stored",
         u"10"_s,
         u"\x1b[2J banque\u202E"_s,
         ChargeType::Retrait,
         "bal_ok_charge",
         {u"charge|Retrait : [2J banque|-10"_s}},
        {"a designation of hidden characters is none",
         u"10"_s,
         u"\x01\u2066"_s,
         ChargeType::Charge,
         "bal_err_details",
         {}},
        {"a zero amount", u"0"_s, u"Loyer"_s, ChargeType::Charge, "vers_err_montant", {}},
        {"a negative amount", u"-5"_s, u"Loyer"_s, ChargeType::Charge, "vers_err_montant", {}},
        {"a word", u"cent"_s, u"Loyer"_s, ChargeType::Charge, "saisie_err_nombre", {}},
        {"an empty amount", u""_s, u"Loyer"_s, ChargeType::Charge, "vers_err_montant", {}},
        {"infinity", u"Infinity"_s, u"Loyer"_s, ChargeType::Apport, "saisie_err_nombre", {}},
        {"not a number", u"NaN"_s, u"Loyer"_s, ChargeType::Apport, "saisie_err_nombre", {}},
        {"an overflowing number",
         u"1e999"_s,
         u"Loyer"_s,
         ChargeType::Retrait,
         "saisie_err_nombre",
         {}},
        {"a leading plus sign",
         u"+7"_s,
         u"Loyer"_s,
         ChargeType::Charge,
         "bal_ok_charge",
         {u"charge|Loyer|-7"_s}},
        {"an Arabic keyboard's digits",
         u"\u0661\u0662,\u0665"_s,
         u"Loyer"_s,
         ChargeType::Apport,
         "bal_ok_charge",
         {u"charge|Apport : Loyer|12.5"_s}},
        {"less than half a cent is nothing",
         u"0,004"_s,
         u"Loyer"_s,
         ChargeType::Charge,
         "vers_err_montant",
         {}},
        {"the amount is checked before the designation",
         u"0"_s,
         u" "_s,
         ChargeType::Charge,
         "vers_err_montant",
         {}},
        {"a designation of blanks", u"100"_s, u"   "_s, ChargeType::Charge, "bal_err_details", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Without this the rows of earlier cases would still be in ledger() and the comparison
        // with c.written would fail.
        admin().executeSql(u"DELETE FROM balances"_s);
        const core::OperationResult result =
            cashbook::addCashCharge(admin(), c.amount, c.details, c.type);
        EXPECT_EQ(result.key, QLatin1String(c.key));
        EXPECT_EQ(result.ok, c.written.size() == 1);
        EXPECT_EQ(ledger(), c.written);
    }
}

// adjustCash takes the counted sum minus the ledger's balance, rounds it to the cent and writes it
// as one ajustement row, or writes nothing when it is zero. The balance after a count therefore
// equals what was counted.
TEST_F(CashBookStoreTest, ACountWritesTheDifferenceToTheCent)
{
    struct Case
    {
        const char *behaviour;
        // Amounts planted as rows before the count; their sum is the balance it is compared with.
        std::vector<double> before;
        QString counted;
        QString note;
        const char *key;
        QStringList added; // rows written by the count
    };
    // The amounts 100.10, -50.05 and -20.02 leave 30.03, so 30,03 is right and 30,04 writes 0.01.
    // The sign is judged on the number as typed: -0,004 is refused although it would round to
    // zero, while -0 passes as zero.
    const Case cases[] = {
        {"the first count of an empty ledger is the opening float",
         {},
         u"350"_s,
         u" fond "_s,
         "bal_ok_ajuste",
         {u"ajustement|fond|350"_s}},
        {"a count equal to the balance writes nothing", {350}, u"350"_s, u""_s, "bal_ok_juste", {}},
        {"a count of 0 empties the till",
         {350},
         u"0"_s,
         u""_s,
         "bal_ok_ajuste",
         {u"ajustement||-350"_s}},
        {"cents that do not add up exactly in binary are still right",
         {100.10, -50.05, -20.02},
         u"30,03"_s,
         u""_s,
         "bal_ok_juste",
         {}},
        {"one cent more is written as one cent",
         {100.10, -50.05, -20.02},
         u"30,04"_s,
         u""_s,
         "bal_ok_ajuste",
         {u"ajustement||0.01"_s}},
        {"less than half a cent off is right", {10}, u"10,004"_s, u""_s, "bal_ok_juste", {}},
        {"a negative count", {}, u"-1"_s, u""_s, "bal_err_compte", {}},
        {"a count below zero by less than a cent", {}, u"-0,004"_s, u""_s, "bal_err_compte", {}},
        {"minus zero is zero", {}, u"-0"_s, u""_s, "bal_ok_juste", {}},
        {"a word", {}, u"beaucoup"_s, u""_s, "saisie_err_nombre", {}},
        {"infinity", {}, u"Infinity"_s, u""_s, "saisie_err_nombre", {}},
        {"not a number", {}, u"NaN"_s, u""_s, "saisie_err_nombre", {}},
        {"an overflowing number", {}, u"1e999"_s, u""_s, "saisie_err_nombre", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        admin().executeSql(u"DELETE FROM balances"_s);
        for (const double amount : c.before) {
            addRow(u"2025-03-06 09:00:00"_s, u"vente"_s, u"BV000001"_s, amount);
        }
        // Read after planting, so comparing with before + c.added also proves that the count left
        // the older rows as they were.
        const QStringList before = ledger();
        const core::OperationResult result = cashbook::adjustCash(admin(), c.counted, c.note);
        EXPECT_EQ(result.key, QLatin1String(c.key));
        // Unlike a charge, a count can succeed without writing a row: bal_ok_juste is a success
        // too. The flag is therefore derived from the key and not from the rows added.
        EXPECT_EQ(result.ok, QLatin1String(c.key).startsWith(QLatin1String("bal_ok")));
        EXPECT_EQ(ledger(), before + c.added);
    }
}

// One day followed through the store: 350 counted, 100 out, 50 in and 20 out leave 280, so the
// second count of 280 finds nothing to write and the list holds four rows.
TEST_F(CashBookStoreTest, TheNewcomersDayReadsAsThePartsExample)
{
    // These steps assert, because each later balance builds on them and would fail for a
    // misleading reason if one were refused.
    ASSERT_TRUE(cashbook::adjustCash(admin(), u"350"_s, u""_s).ok);
    ASSERT_TRUE(cashbook::addCashCharge(admin(), u"100"_s, u"Loyer"_s, ChargeType::Charge).ok);
    ASSERT_TRUE(cashbook::addCashCharge(admin(), u"50"_s, u""_s, ChargeType::Apport).ok);
    ASSERT_TRUE(cashbook::addCashCharge(admin(), u"20"_s, u"banque"_s, ChargeType::Retrait).ok);
    EXPECT_EQ(cashbook::adjustCash(admin(), u"280"_s, u""_s).key, u"bal_ok_juste"_s);

    // The four rows share the one time of the fixed clock, so their order here rests on the id
    // alone.
    const cashbook::CashMovements today =
        cashbook::listCashMovements(admin(), u"2025-03-07"_s, u"2025-03-07"_s);
    EXPECT_EQ(shown(today), (QStringList{u"Retrait : banque:-20:280"_s, u"Apport:50:300"_s,
                                         u"Loyer:-100:250"_s, u":350:350"_s}));
    EXPECT_EQ(today[0].mouvement, u"charge"_s);
    EXPECT_EQ(today[3].mouvement, u"ajustement"_s);
    EXPECT_EQ(today[0].username, u"admin"_s);
    EXPECT_EQ(today[0].date, u"2025-03-07 10:30:00"_s);
    // The opening count is money in like the Apport, 350 + 50 = 400. Money out is given as a
    // positive sum, 100 + 20 = 120, and the difference is the balance of 280.
    EXPECT_EQ(today.totals().cashInflowTotal, 400);
    EXPECT_EQ(today.totals().cashOutflowTotal, 120);
    EXPECT_EQ(cashbook::cashBalance(admin()), 280);
}

// The balance beside a row sums the whole ledger up to that row, not just the period listed: 1000,
// then 800, 750 and 780. A list that started from zero would show -200 for the first row of the
// 7th.
TEST_F(CashBookStoreTest, RunningBalancesCountRowsBeforeThePeriod)
{
    // The first and last rows sit right at the edges of the 7th, one second before it begins and
    // at the midnight that ends it, so a bound that is off by a moment lists one of them.
    addRow(u"2025-03-06 23:59:59"_s, u"vente"_s, u"BV000001"_s, 1000);
    const qint64 older = addRow(u"2025-03-07 08:00:00"_s, u"achat"_s, u"BA000001"_s, -200);
    const qint64 newer = addRow(u"2025-03-07 08:00:00"_s, u"charge"_s, u"Loyer"_s, -50);
    addRow(u"2025-03-08 00:00:00"_s, u"vente"_s, u"BV000002"_s, 30);

    struct Case
    {
        const char *behaviour;
        // Both bounds are days and both are included; std::nullopt leaves that side open.
        std::optional<QString> du;
        std::optional<QString> au;
        QStringList rows;
    };
    const Case cases[] = {
        {"a day lists its rows, the day before counted in the balances",
         u"2025-03-07"_s,
         u"2025-03-07"_s,
         {u"Loyer:-50:750"_s, u"BA000001:-200:800"_s}},
        {"no bounds lists everything",
         std::nullopt,
         std::nullopt,
         {u"BV000002:30:780"_s, u"Loyer:-50:750"_s, u"BA000001:-200:800"_s,
          u"BV000001:1000:1000"_s}},
        {"an open start", std::nullopt, u"2025-03-06"_s, {u"BV000001:1000:1000"_s}},
        {"a period without rows", u"2025-03-09"_s, u"2025-03-10"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(shown(cashbook::listCashMovements(admin(), c.du, c.au)), c.rows);
    }
    // On the same date text the higher id is the newer row.
    const auto sameDate = cashbook::listCashMovements(admin(), u"2025-03-07"_s, u"2025-03-07"_s);
    EXPECT_EQ(sameDate[0].id, newer);
    EXPECT_EQ(sameDate[1].id, older);

    // With a day given, the balance runs to the end of that day: 1000 - 200 - 50 = 750, without
    // the 30 of the following midnight. A day before the first row gives 0.
    EXPECT_EQ(cashbook::cashBalance(admin(), u"2025-03-07"_s), 750) << "the whole day, any time";
    EXPECT_EQ(cashbook::cashBalance(admin(), u"2025-03-05"_s), 0);
    EXPECT_EQ(cashbook::cashBalance(admin()), 780);
}

// Rows with a missing user or an unreadable amount must stay in the list, because dropping one
// would hide a movement from the reader.
TEST_F(CashBookStoreTest, StoredValuesAreReadLeniently)
{
    EXPECT_EQ(cashbook::cashBalance(admin()), 0) << "an empty ledger";
    EXPECT_TRUE(cashbook::listCashMovements(admin(), std::nullopt, std::nullopt).empty());

    const qint64 gone = shop().addUser({.username = u"parti"_s});
    addRow(u"2025-03-07 08:00:00"_s, u"vente"_s, u"BV000001"_s, 1500);
    addRow(u"2025-03-07 08:00:01"_s, u"vente"_s, u"BV000002"_s, 12.5, gone);
    const qint64 unreadable =
        addRow(u"2025-03-07 08:00:02"_s, u"vente"_s, u"BV000003"_s, 0, std::nullopt);
    // addRow takes a double, so the text has to be put in by SQL. It reads as 0, which leaves the
    // running balance at 1512.5 beside that row.
    admin().executeSql(u"UPDATE balances SET montant = 'douze' WHERE id = :id"_s,
                       {{u"id"_s, unreadable}});
    // Removed after its row was planted, so the row outlives its user and is listed with an empty
    // name.
    admin().executeSql(u"DELETE FROM users WHERE id = :id"_s, {{u"id"_s, gone}});

    const auto rows = cashbook::listCashMovements(admin(), std::nullopt, std::nullopt);
    // Asserted because the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(shown(rows), (QStringList{u"BV000003:0:1512.5"_s, u"BV000002:12.5:1512.5"_s,
                                        u"BV000001:1500:1500"_s}));
    EXPECT_EQ(rows[1].username, u""_s) << "a user deleted since";
    EXPECT_EQ(rows[0].username, u""_s) << "no user";
}

// In binary 0.1 + 0.2 is slightly more than 0.3, so taking 0.3 away leaves a crumb instead of
// zero. The ledger settles twice, after c and after f, and a crumb on the wrong side of zero would
// print with a minus sign.
TEST_F(CashBookStoreTest, BalancesThatSettleShowNoNegativeZero)
{
    addRow(u"2025-03-07 08:00:00"_s, u"vente"_s, u"a"_s, 0.1);
    addRow(u"2025-03-07 08:00:01"_s, u"vente"_s, u"b"_s, 0.2);
    addRow(u"2025-03-07 08:00:02"_s, u"charge"_s, u"c"_s, -0.3);
    addRow(u"2025-03-07 08:00:03"_s, u"vente"_s, u"d"_s, 0.3);
    addRow(u"2025-03-07 08:00:04"_s, u"charge"_s, u"e"_s, -0.1);
    addRow(u"2025-03-07 08:00:05"_s, u"charge"_s, u"f"_s, -0.2);

    const double balance = cashbook::cashBalance(admin());
    EXPECT_EQ(core::formatMoney(balance), u"0,00\u00a0DA"_s);
    // -0.0 compares equal to 0.0, so the sign bit has to be looked at directly.
    EXPECT_FALSE(std::signbit(balance));
    for (const CashMovement &m : cashbook::listCashMovements(admin(), std::nullopt, std::nullopt)) {
        SCOPED_TRACE(m.details.toStdString());
        EXPECT_FALSE(core::formatMoney(m.balanceAfter).startsWith(u'-'));
    }
}

// Rows of sales, purchases and payments are refused, and the refusal carries the same key as an id
// that does not exist.
TEST_F(CashBookStoreTest, OnlyChargesAndAdjustmentsCanBeDeleted)
{
    struct Case
    {
        const char *kind;
        bool deleted;
    };
    const Case cases[] = {
        {"vente", false},
        {"achat", false},
        {"versement_client", false},
        {"versement_fournisseur", false},
        {"charge", true},
        {"ajustement", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Refused rows stay in the ledger from case to case, so the check below looks for this id
        // and does not count the whole table.
        const qint64 id =
            addRow(u"2025-03-07 08:00:00"_s, QString::fromLatin1(c.kind), u"x"_s, -10);
        const core::OperationResult result = cashbook::deleteCashMovement(admin(), id);
        EXPECT_EQ(result.ok, c.deleted);
        EXPECT_EQ(result.key, c.deleted ? u"bal_ok_supprime"_s : u"users_err_db"_s);
        // Asks the table itself, so a result that reports success without removing the row, or a
        // refusal that removes it anyway, is caught.
        EXPECT_EQ(
            admin().queryScalar(u"SELECT COUNT(*) FROM balances WHERE id = :id"_s, {{u"id"_s, id}}),
            c.deleted ? u"0"_s : u"1"_s);
    }
    EXPECT_EQ(cashbook::deleteCashMovement(admin(), 9999).key, u"users_err_db"_s) << "no such row";
}

// The difference is counted minus balance, so a shortage is negative: 7 against 10 gives -3. Text
// that is empty or not a finite number gives no value at all, which differs from 0, the answer for
// a count that is right.
TEST(CountDifference, IsTheLiveEcartToTheCent)
{
    struct Case
    {
        const char *behaviour;
        QString counted;
        double balance;
        std::optional<double> difference;
    };
    const Case cases[] = {
        {"nothing typed", u""_s, 10, std::nullopt},
        {"not a number", u"dix"_s, 10, std::nullopt},
        {"infinity", u"Infinity"_s, 10, std::nullopt},
        {"more counted", u"12,5"_s, 10, 2.5},
        {"less counted", u"7"_s, 10, -3},
        {"equal", u"10"_s, 10, 0},
        {"equal up to binary noise", u"30,03"_s, 100.10 - 50.05 - 20.02, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto difference = cashbook::countDifference(c.counted, c.balance);
        // An exact comparison: 100.10 - 50.05 - 20.02 is not quite 30.03 in binary, so the 0
        // expected there needs the result rounded to the cent.
        EXPECT_EQ(difference, c.difference);
        if (difference && *difference == 0) {
            EXPECT_FALSE(std::signbit(*difference)) << "no -0,00 DA in red";
        }
    }
}

// Apport and Retrait are translated when they are the whole text or are followed by " : ", and a
// closing (modification) or (suppression) when it ends the text. Other words are the user's own
// and stay as stored, so "Apports divers" and "Retrait:x" come back unchanged in Arabic.
TEST(DescribeMovementDetails, TranslatesTheStoredFrenchWords)
{
    struct Case
    {
        const char *behaviour;
        QString stored;
        QString french;
        QString arabic;
    };
    const Case cases[] = {
        {"an Apport alone", u"Apport"_s, u"Apport"_s, u"إيداع"_s},
        {"an Apport with a note", u"Apport : banque"_s, u"Apport : banque"_s, u"إيداع: banque"_s},
        {"a Retrait with a note", u"Retrait : patron"_s, u"Retrait : patron"_s, u"سحب: patron"_s},
        {"a word that only begins like Apport", u"Apports divers"_s, u"Apports divers"_s,
         u"Apports divers"_s},
        {"the word without its separator", u"Retrait:x"_s, u"Retrait:x"_s, u"Retrait:x"_s},
        {"a sale edit", u"BV000012 (modification)"_s, u"BV000012 (modification)"_s,
         u"BV000012 (تعديل)"_s},
        {"a payment deletion", u"Ali : acompte (suppression)"_s, u"Ali : acompte (suppression)"_s,
         u"Ali : acompte (حذف)"_s},
        {"only the last ending", u"x (suppression) (modification)"_s,
         u"x (suppression) (modification)"_s, u"x (suppression) (تعديل)"_s},
        {"a designation left alone", u"Loyer"_s, u"Loyer"_s, u"Loyer"_s},
        {"empty", u""_s, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // describeMovementDetails takes no language and answers in the current one, so the same
        // stored text is asked for twice.
        testsupport::setLanguage(u"fr"_s);
        EXPECT_EQ(cashbook::describeMovementDetails(c.stored), c.french);
        testsupport::setLanguage(u"ar"_s);
        EXPECT_EQ(cashbook::describeMovementDetails(c.stored), c.arabic);
    }
    // The setting outlasts the test, so French is put back for those that follow.
    testsupport::setLanguage(u"fr"_s);
}

// The same queries go through three routes that must agree: the index built for the whole list, an
// index filled movement by movement, and matchesCashSearch on single rows. Case and outer blanks
// do not matter, and all words must match, so "charge loyer" finds the third row but not the
// first, which is a charge without that word.
TEST(CashSearch, FindsTheKindAndDetailsAsShownAndTheUser)
{
    cashbook::CashMovements movements;
    // The values are id, date, mouvement, details, montant, username and the balance after the
    // row.
    movements.push_back({1, u""_s, u"charge"_s, u"Apport : banque"_s, 50, u"karim"_s, 50});
    movements.push_back({2, u""_s, u"vente"_s, u"BV000012 (modification)"_s, 30, u"nadia"_s, 80});
    movements.push_back({3, u""_s, u"charge"_s, u"Loyer"_s, -20, u"karim"_s, 60});
    struct Case
    {
        const char *language;
        QString query;
        // Positions in the list, counted from 0, and not ids: the movement with id 1 is 0 here.
        std::vector<int> shown;
    };
    // The text searched is the one shown, not the one stored. In Arabic "apport" therefore finds
    // nothing, although the first row is stored with that word.
    const Case cases[] = {
        {"fr", u"  APPORT "_s, {0}},    {"fr", u"vente"_s, {1}},  {"fr", u"karim"_s, {0, 2}},
        {"fr", u"charge loyer"_s, {2}}, {"fr", u""_s, {0, 1, 2}}, {"ar", u"إيداع"_s, {0}},
        {"ar", u"apport"_s, {}},        {"ar", u"تعديل"_s, {1}},  {"ar", u"مصروف"_s, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.query.toStdString());
        // The keys of a load are made in its language, whatever the interface shows meanwhile,
        // all at once as the screen makes them or one movement at a time.
        const QString language = QString::fromLatin1(c.language);
        // The first Arabic case arrives here with the interface still French, so it passes only if
        // the keys follow the argument.
        EXPECT_EQ(movements.searchIndex(language).matching(core::SearchQuery(c.query)), c.shown);
        core::SearchIndex index;
        for (const CashMovement &m : movements) {
            index.append(cashbook::cashSearchFields(m, language));
        }
        EXPECT_EQ(index.matching(core::SearchQuery(c.query)), c.shown);
        // matchesCashSearch has no language argument, so the interface must be switched before it
        // is asked.
        testsupport::setLanguage(language);
        for (int i = 0; i < movements.size(); ++i) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(cashbook::matchesCashSearch(movements[i], c.query), expected);
        }
    }
    testsupport::setLanguage(u"fr"_s);
}

// An amount that rounds to zero is left out before summing, so 0.004 beside 10.003 gives 10.00;
// added in, it would make 10.007 and round to 10.01. Money out is reported as a positive sum,
// 50.05 + 20.02 = 70.07.
TEST(CashTotals, CountTheRowsShownToTheCent)
{
    cashbook::CashMovements movements;
    // Under half a cent (0,004) is neither in nor out.
    for (const double amount : {100.10, -50.05, -20.02, 0.004, -0.004, 10.003, -10.003}) {
        CashMovement movement;
        movement.montant = amount;
        movements.push_back(movement);
    }
    struct Case
    {
        const char *behaviour;
        // Positions of the rows a search leaves visible; an empty list means that none are, and
        // both totals are then 0.
        std::vector<int> shown;
        double inflow;
        double outflow;
    };
    const Case cases[] = {
        {"the first five rows shown", {0, 1, 2, 3, 4}, 100.10, 70.07},
        {"every row shown, as the load counted them", {0, 1, 2, 3, 4, 5, 6}, 110.10, 80.07},
        {"a search hides the rows in", {1, 2}, 0, 70.07},
        {"nothing shown", {}, 0, 0},
        // Counted by its own sign, a crumb would tip 10,003 over to 10,01.
        {"a +0,004 crumb beside 10,003 counts for nothing", {3, 5}, 10.00, 0},
        {"a -0,004 crumb beside -10,003 counts for nothing", {4, 6}, 0, 10.00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const cashbook::CashTotals totals = movements.totals(c.shown);
        // Compared as exact doubles, so the totals must come back rounded to the cent and not as
        // raw sums.
        EXPECT_EQ(totals.cashInflowTotal, c.inflow);
        EXPECT_EQ(totals.cashOutflowTotal, c.outflow);
    }
}

// Copies may share storage, but a row added to one must not appear in the other, nor change its
// totals.
TEST(CashMovements, ACopySharesTheRowsUntilOneOfThemGrows)
{
    cashbook::CashMovements screens;
    screens.push_back({1, u"2025-03-07 10:30:00"_s, u"vente"_s, u"BV000001"_s, 10, u"nadia"_s, 10});
    // The search keys are made from a copy while the screen keeps the rows.
    cashbook::CashMovements forKeys = screens;
    // The copy grows first and the original second, so a leak in either direction would show as an
    // extra row.
    forKeys.push_back({2, u"2025-03-07 10:31:00"_s, u"charge"_s, u"Loyer"_s, -4, u""_s, 6});
    screens.push_back({3, u"2025-03-07 10:32:00"_s, u"achat"_s, u"BA000001"_s, -1, u""_s, 9});
    // "date details" of each movement, then the money out.
    const auto rows = [](const cashbook::CashMovements &movements) {
        QStringList texts;
        for (const CashMovement &m : movements) {
            texts << m.date + u' ' + m.details;
        }
        // The total is added as a last text because it must part along with the rows: 1 for the
        // original and 4 for the copy.
        return texts << QString::number(movements.totals().cashOutflowTotal);
    };
    EXPECT_EQ(rows(screens), (QStringList{u"2025-03-07 10:30:00 BV000001"_s,
                                          u"2025-03-07 10:32:00 BA000001"_s, u"1"_s}));
    EXPECT_EQ(rows(forKeys), (QStringList{u"2025-03-07 10:30:00 BV000001"_s,
                                          u"2025-03-07 10:31:00 Loyer"_s, u"4"_s}));
    // Rows handed on leave an empty list behind, as the screen's own when it goes.
    const cashbook::CashMovements taken = std::move(screens);
    // Two movements and the total make three texts.
    EXPECT_EQ(rows(taken).size(), 3);
    // One text is left, the total of 0, so a move must clear the totals as well as the rows.
    EXPECT_EQ(rows(screens), QStringList{u"0"_s}); // NOLINT(bugprone-use-after-move)
}

// An empty kind gets the same icon as a charge, so a row without a kind still has one.
TEST(MovementIcon, ShowsTheScreenThatWroteTheRow)
{
    const std::pair<const char *, const char *> cases[] = {
        {"vente", "add_shopping_cart"},
        {"achat", "move_to_inbox"},
        {"versement_client", "south_west"},
        {"versement_fournisseur", "north_east"},
        {"ajustement", "calculate"},
        {"charge", "payments"},
        {"", "payments"},
    };
    for (const auto &[kind, icon] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(cashbook::movementIcon(QString::fromLatin1(kind)), QLatin1String(icon));
    }
}

} // namespace
