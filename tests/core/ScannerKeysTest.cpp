/*
 * Checks how a scanner's burst of keys is told from a person's typing. The first part feeds
 * KeyBurst key events with made-up times, so it needs no waiting and can test the limits to the
 * millisecond. The second part types into a guarded amount field in a shown window, where a
 * scanned code must go to the window's handler and typed keys must go to the field. The fixture
 * collects the codes handed to that handler, and the tests compare them with the field's text and
 * signals.
 */
#include "core/ui/ScannerKeys.h"
#include "core/ui/Theme.h"
#include "support/TestSupport.h"
#include "support/TimedKeys.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using core::KeyBurst;
using testsupport::kPersonGapMs;
using testsupport::kScannedCode;
using testsupport::kScannerGapMs;

// ---- KeyBurst ----------------------------------------------------------------------------------

struct TimedKey
{
    int key;
    // Null lets the test make the text from the key: '6' gives "6", while Shift and Backspace lie
    // above 0x100 and give an empty text.
    const char *text;
    // In milliseconds. Keys that all carry 0 are the case of keys with no time.
    unsigned long time;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

// The keys of digits from time t0, gap apart, then Enter enterGap after the last.
std::vector<TimedKey> run(const char *digits, unsigned long t0, unsigned long gap,
                          unsigned long enterGap)
{
    std::vector<TimedKey> keys;
    unsigned long time = t0;
    for (const char *c = digits; *c; ++c) {
        keys.push_back({*c, nullptr, time});
        time += gap;
    }
    // The loop has already added one gap too many, so it is taken off first. For 8 digits from
    // 5000 with a gap of 4, the last is at 5028 and time is 5032; an enterGap of 60 puts Enter at
    // 5032 - 4 + 60 = 5088.
    keys.push_back({Qt::Key_Return, "\r", time - gap + enterGap});
    return keys;
}

struct BurstCase
{
    const char *behaviour;
    std::vector<TimedKey> keys;
    const char *burst; // the code the last key ends, none: no burst
};

TEST(KeyBurstTest, TellsAScannersBurstFromAPersonsKeys)
{
    // The spacing decides, not the repeat flag: zeros flagged as repeats 40 ms apart are no burst,
    // those 4 ms apart stay in the code. Backspace must end the run and not just be skipped:
    // skipping it would leave 6, 1, 3, 0, four fast keys and so a burst, while ending it leaves
    // two.
    const BurstCase cases[] = {
        {"13 digits 4 ms apart then Enter", run("6130000015838", 5000, 4, 4), "6130000015838"},
        {"keys 30 ms apart are still a scanner's", run("61300000", 5000, 30, 30), "61300000"},
        {"four keys are enough", run("0009", 5000, 5, 5), "0009"},
        {"the same digits at a person's pace", run("6130000015838", 5000, 150, 150), nullptr},
        {"a gap of 31 ms", run("61300000", 5000, 31, 5), nullptr},
        {"a scanner's pause before its Enter", run("61300000", 5000, 4, 60), "61300000"},
        {"Enter pressed late after a fast run", run("61300000", 5000, 4, 200), nullptr},
        {"three keys are a person's", run("613", 5000, 4, 4), nullptr},
        {"keys with no time are typed", run("6130000015838", 0, 0, 0), nullptr},
        {"a burst after a person's keys counts from its own start",
         [] {
             // The gap of 800 ms between 1200 and 2000 starts a new run, so the 1 and 2 typed
             // before it must not appear in the code.
             std::vector<TimedKey> keys = {{'1', nullptr, 1000}, {'2', nullptr, 1200}};
             for (const TimedKey &key : run("61300000", 2000, 4, 4)) {
                 keys.push_back(key);
             }
             return keys;
         }(),
         "61300000"},
        {"Shift between capitals leaves the burst whole",
         {{Qt::Key_Shift, nullptr, 900, Qt::ShiftModifier},
          {'A', "A", 900, Qt::ShiftModifier},
          {'B', "B", 904, Qt::ShiftModifier},
          {Qt::Key_Shift, nullptr, 906},
          {'1', nullptr, 908},
          {'2', nullptr, 912},
          {Qt::Key_Return, "\r", 916}},
         "AB12"},
        {"a held key repeats too slowly for a burst",
         {{'0', nullptr, 900, Qt::NoModifier, true},
          {'0', nullptr, 940, Qt::NoModifier, true},
          {'0', nullptr, 980, Qt::NoModifier, true},
          {'0', nullptr, 1020, Qt::NoModifier, true},
          {Qt::Key_Return, "\r", 1030}},
         nullptr},
        {"a scanner's repeated digit, taken for a repeat, stays in the burst",
         {{'6', nullptr, 900},
          {'0', nullptr, 904},
          {'0', nullptr, 908, Qt::NoModifier, true},
          {'0', nullptr, 912, Qt::NoModifier, true},
          {'9', nullptr, 916},
          {Qt::Key_Return, "\r", 920}},
         "60009"},
        {"Backspace breaks the run",
         {{'6', nullptr, 900},
          {'1', nullptr, 904},
          {Qt::Key_Backspace, nullptr, 908},
          {'3', nullptr, 912},
          {'0', nullptr, 916},
          {Qt::Key_Return, "\r", 920}},
         nullptr},
        {"Ctrl+V is no character",
         {{'6', nullptr, 900},
          {'1', nullptr, 904},
          {'V', "\x16", 906, Qt::ControlModifier},
          {'3', nullptr, 908},
          {Qt::Key_Return, "\r", 912}},
         nullptr},
    };
    for (const BurstCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A fresh object for each case, so that no run carries over into the next one.
        KeyBurst burst;
        KeyBurst::Step last = KeyBurst::Step::Other;
        for (const TimedKey &k : c.keys) {
            const QString text = k.text ? QString::fromLatin1(k.text)
                                 : k.key < 0x100 && k.key != Qt::Key_Shift ? QString(QChar(k.key))
                                                                           : QString();
            QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, text, k.autoRepeat);
            // The QKeyEvent constructor takes no time, so it is set apart, before follow() reads
            // the event.
            event.setTimestamp(k.time);
            // Overwritten by each key, so what gets checked is the answer to the last one, the
            // Enter.
            last = burst.follow(event);
        }
        if (c.burst) {
            EXPECT_EQ(last, KeyBurst::Step::Burst);
            EXPECT_EQ(burst.code(), QString::fromLatin1(c.burst));
        } else {
            // Which of the other steps it is does not matter here.
            EXPECT_NE(last, KeyBurst::Step::Burst);
        }
    }
}

// ---- An amount field ---------------------------------------------------------------------------

class ScannerKeysTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::applyAppTheme();
        m_window.resize(400, 300);
        auto *column = new QVBoxLayout(&m_window);
        m_amount = new QLineEdit(&m_window);
        m_other = new QLineEdit(&m_window);
        column->addWidget(m_amount);
        column->addWidget(m_other);
        core::guardAmountField(m_amount);
        // The handler is set on the window, the area around the field, and not on the field
        // itself.
        core::onCodeInAmount(&m_window, [this](const QString &code) { m_codes.append(code); });
        m_window.show();
        // What the field holds before a scan; the tests expect to find it again after a burst.
        m_amount->setText(QStringLiteral("12"));
        m_amount->setFocus();
        testsupport::settle();
    }

    // Parent of both fields, which are destroyed with it.
    QWidget m_window;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_other = nullptr;
    QStringList m_codes;
};

// A scanner's burst never reaches the amount, whatever the window's pace: the code goes to the
// area around it and the field keeps what it held; a person's keys reach it, Enter included.
TEST_F(ScannerKeysTest, ABurstGoesAroundTheAmountAndTypingReachesIt)
{
    QSignalSpy edited(m_amount, &QLineEdit::textEdited);
    QSignalSpy entered(m_amount, &QLineEdit::returnPressed);
    testsupport::typeTimed(kScannedCode, kScannerGapMs);
    EXPECT_EQ(m_amount->text(), QStringLiteral("12"));
    EXPECT_EQ(m_codes, QStringList{kScannedCode});
    EXPECT_EQ(edited.count(), 0) << "a burst edits nothing";
    EXPECT_EQ(entered.count(), 0) << "its Enter is not the field's";

    // Emptied so that the isEmpty() check below speaks of the typed keys alone and not of the scan
    // before.
    m_codes.clear();
    testsupport::typeTimed(kScannedCode, kPersonGapMs);
    // The same characters at a person's pace are added after the 12, where setText left the
    // cursor.
    EXPECT_EQ(m_amount->text(), QStringLiteral("12") + kScannedCode);
    EXPECT_TRUE(m_codes.isEmpty());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(edited.count(), kScannedCode.size()) << "each key an edit, in order";

    // Keys without a time reach the field at once.
    m_amount->setText(QStringLiteral("12"));
    QTest::keyClicks(m_amount, QStringLiteral("345"));
    EXPECT_EQ(m_amount->text(), QStringLiteral("12345"));
    EXPECT_TRUE(m_codes.isEmpty());
}

// A person's last key, with nothing after it, shows after a moment; the keyboard leaving the field
// brings what was held into it first.
TEST_F(ScannerKeysTest, APersonsLastKeyIsNeverKeptBack)
{
    testsupport::typeTimed(QStringLiteral("5"), kPersonGapMs, false);
    // Polls for up to 100 x 10 ms, about a second, and stops as soon as the key shows. The check
    // after the loop then reports the real text if it never did.
    for (int i = 0; i < 100 && m_amount->text() != QStringLiteral("125"); ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(m_amount->text(), QStringLiteral("125"));

    testsupport::typeTimed(QStringLiteral("7"), kPersonGapMs, false);
    // The focus moves within this call and the text is read right after it with no waiting, so the
    // 7 must come from the field losing the focus and not from a delay running out.
    m_other->setFocus();
    EXPECT_EQ(m_amount->text(), QStringLiteral("1257"));
    EXPECT_TRUE(m_codes.isEmpty());
}

// A window too busy to tell at once lets the first keys of a burst reach the field; the burst's
// Enter gives the field back what it held, as typed again, and the code goes around it.
TEST_F(ScannerKeysTest, ASlowWindowStillGivesTheAmountBack)
{
    QSignalSpy edited(m_amount, &QLineEdit::textEdited);
    // The events get their times here, before they are sent. The wait in the loop therefore delays
    // their delivery but leaves the scanner's spacing in their timestamps.
    std::vector<std::unique_ptr<QKeyEvent>> keys =
        testsupport::timedKeys(kScannedCode, kScannerGapMs);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i == 6) {
            QTest::qWait(200);
            // Makes sure that some keys really reached the field; otherwise the test would end
            // well without anything having been given back.
            ASSERT_NE(m_amount->text(), QStringLiteral("12")) << "the first keys were held";
        }
        // sendEvent delivers at once and does not take the event over, so the vector goes on
        // owning it.
        QApplication::sendEvent(m_amount, keys[i].get());
    }
    EXPECT_EQ(m_amount->text(), QStringLiteral("12"));
    ASSERT_FALSE(edited.isEmpty());
    // Giving the text back must be announced as an edit too, or code that follows textEdited would
    // keep the amount with the stray digits in it.
    EXPECT_EQ(edited.last().first().toString(), QStringLiteral("12"));
    EXPECT_EQ(m_codes, QStringList{kScannedCode});
}

} // namespace
