/*
 * Drives a date range dialog through its child widgets, found by object name, and checks the range
 * it reports from calendar taps and from typed dates. The fixture opens a dialog without blocking,
 * tests act on it with simulated mouse and key events, and ranges are compared as text. The last
 * tests go through core::pickDateRange instead, acting from a timer while it waits, or answering
 * through dateRangeSeam() with no dialog. The seam and the interface language outlive a test, so
 * TearDown puts both back.
 */
#include "core/dialogs/DateRangeDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/text/Period.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using core::DateRange;
using core::DateRangeDialog;

namespace {

QDate march(int day)
{
    return QDate(2024, 3, day);
}

std::string text(const QString &value)
{
    return value.toStdString();
}

// Gives text such as "2024-03-10/2024-03-20", so a failed comparison prints readable dates. A
// plain DateRange converts to the optional, which lets both sides of a check use the same
// function.
std::string describe(const std::optional<DateRange> &range)
{
    if (!range) {
        return "none";
    }
    return text(range->start.toString(Qt::ISODate) + u'/' + range->end.toString(Qt::ISODate));
}

class DateRangeDialogTest : public testing::Test
{
protected:
    // Both limits are allowed days themselves, and the initial range lies inside them, so a dialog
    // left untouched reports 1 to 7 March.
    const QDate m_first{2024, 1, 1};
    const QDate m_last{2024, 6, 15};
    const DateRange m_initial{march(1), march(7)};

    // The offscreen platform says this of every shown dialog.
    void SetUp() override { testsupport::expectQtWarning(QStringLiteral("propagateSizeHints")); }
    void TearDown() override
    {
        // A standing answer may hold a reference to a local of the test that set it, so it must
        // not outlive that test.
        core::dateRangeSeam().reset();
        // A test that ends while Arabic is on would otherwise pass it on to the next one.
        testsupport::setLanguage(QStringLiteral("fr"));
    }

    // Uses show() and not exec(), so the test keeps control while the dialog is open. Waiting for
    // exposure matters because later steps rely on real geometry and visibility. The dialog has no
    // parent; the returned pointer is its only owner.
    std::unique_ptr<DateRangeDialog> open(QDate first, const DateRange &initial, QDate last)
    {
        auto dialog = std::make_unique<DateRangeDialog>(nullptr, first, initial, last);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    std::unique_ptr<DateRangeDialog> open() { return open(m_first, m_initial, m_last); }

    // A miss is recorded as a failure that prints the object name, so a widget renamed in the
    // dialog can be told from the output. The type must match as well as the name.
    template <typename T> static T *child(QWidget *dialog, const char *name)
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Taps the calendar cell of day with the mouse, also when the day lies outside the limits and
    // is shown greyed beside an allowed day.
    static void tapDay(QWidget *dialog, QDate day)
    {
        auto *calendar = child<QCalendarWidget>(dialog, "calendar");
        auto *view = calendar->findChild<QTableView *>();
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_NE(view, nullptr);
        // The view tells only where its current date stands, so the nearest allowed day is
        // selected first and the target counted from there. An allowed day is its own anchor; for
        // 20 June with a limit of 15 June the anchor is 15 June and the offset 5. Selecting from
        // code must not count as a tap: the 31 December case selects 1 January on the way and
        // still expects the initial range.
        const QDate anchor = std::clamp(day, calendar->minimumDate(), calendar->maximumDate());
        calendar->setSelectedDate(anchor);
        const QModelIndex anchorIndex = view->currentIndex();
        // Numbers the cells row by row in a grid seven columns wide. An anchor at row 3, column 5
        // with an offset of 5 gives 21 + 5 + 5 = 31, which is row 4, column 3. A week number
        // column would make the grid eight wide and break this count.
        const int cell = anchorIndex.row() * 7 + anchorIndex.column() + int(anchor.daysTo(day));
        const QModelIndex index = view->model()->index(cell / 7, cell % 7);
        ASSERT_TRUE(index.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Sends key events instead of calling setText, so the field reacts as it does to a user. An
    // empty value types nothing after the Delete, which leaves the field empty.
    static void type(QLineEdit *field, const QString &value)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, value);
    }
};

TEST_F(DateRangeDialogTest, OpensOnTheCalendarWithinTheLimits)
{
    const auto dialog = open();
    const auto *calendar = child<QCalendarWidget>(dialog.get(), "calendar");
    EXPECT_FALSE(dialog->isEntryMode());
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->minimumDate(), m_first);
    EXPECT_EQ(calendar->maximumDate(), m_last);
    EXPECT_EQ(describe(dialog->range()), describe(m_initial));
    const QString summary = child<QLabel>(dialog.get(), "summaryLabel")->text();
    // Dates are shown day first: 01/03/2024 is 1 March, the start of the initial range.
    EXPECT_TRUE(summary.contains(QStringLiteral("01/03/2024"))) << text(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("07/03/2024"))) << text(summary);
}

TEST_F(DateRangeDialogTest, ColoursFridayAndSaturdayAsTheWeekend)
{
    const auto dialog = open();
    const auto *calendar = child<QCalendarWidget>(dialog.get(), "calendar");
    // Colours are compared with Monday's and not with fixed values, so the theme can change its
    // colours without breaking the test.
    const auto ink = [calendar](Qt::DayOfWeek day) {
        return calendar->weekdayTextFormat(day).foreground().color().name();
    };
    const QString workday = ink(Qt::Monday);
    EXPECT_NE(ink(Qt::Friday), workday);
    EXPECT_EQ(ink(Qt::Saturday), ink(Qt::Friday));
    for (const Qt::DayOfWeek day : {Qt::Sunday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday}) {
        EXPECT_EQ(ink(day), workday) << day;
    }
}

// Each end is brought in on its own: 1 May 2023 becomes 1 January 2024, and 1 September 2024
// becomes 15 June 2024.
TEST_F(DateRangeDialogTest, BringsAnInitialRangeOutsideTheLimitsInside)
{
    const auto dialog = open(m_first, DateRange{QDate(2023, 5, 1), QDate(2024, 9, 1)}, m_last);
    EXPECT_EQ(describe(dialog->range()), describe(DateRange{m_first, m_last}));
}

TEST_F(DateRangeDialogTest, TapsOnTheCalendarChooseTheStartThenTheEnd)
{
    struct Case
    {
        const char *behaviour;
        std::vector<QDate> taps;
        DateRange expected;
    };
    // The initial range counts as complete, so the first tap starts a new one of a single day. The
    // next tap ends it if it is not before the start, and otherwise becomes the new start: taps on
    // 20, 10 and 15 March give 10 to 15. A refused day changes nothing, neither the start already
    // chosen nor the initial range.
    const Case cases[] = {
        {"a start then an end", {march(10), march(20)}, {march(10), march(20)}},
        {"one tap is a range of one day", {march(10)}, {march(10), march(10)}},
        {"the same day twice", {march(10), march(10)}, {march(10), march(10)}},
        {"an end before the start starts again", {march(20), march(10)}, {march(10), march(10)}},
        {"then the next tap ends it", {march(20), march(10), march(15)}, {march(10), march(15)}},
        {"a third tap starts a new range", {march(10), march(20), march(5)}, {march(5), march(5)}},
        {"across months",
         {QDate(2024, 2, 20), QDate(2024, 4, 2)},
         {QDate(2024, 2, 20), QDate(2024, 4, 2)}},
        {"the last allowed day", {march(1), QDate(2024, 6, 15)}, {march(1), QDate(2024, 6, 15)}},
        {"a day after the limit is not taken",
         {march(10), QDate(2024, 6, 20)},
         {march(10), march(10)}},
        {"a day before the limit is not taken", {QDate(2023, 12, 31)}, {march(1), march(7)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto dialog = open();
        for (const QDate &day : c.taps) {
            tapDay(dialog.get(), day);
        }
        EXPECT_EQ(describe(dialog->range()), describe(c.expected));
        // Validated after every case, because a single tap or a refused one must also leave a
        // range that can be accepted.
        child<QPushButton>(dialog.get(), "validateButton")->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(DateRangeDialogTest, TypedDatesAreCheckedBeforeTheyCanBeValidated)
{
    struct Case
    {
        const char *behaviour;
        QString start;
        QString end;
        // No range here also means that the validate button is disabled and the error label
        // visible.
        std::optional<DateRange> expected;
        // Translation key of the expected message, read only when no range is expected.
        const char *errorKey;
    };
    const auto typed = [](const char *value) { return QString::fromLatin1(value); };
    // There are three kinds of refusal: a date that cannot be read, a date outside the limits, and
    // an end before the start. The limits are tested on both sides, 15 June being accepted and 16
    // June refused. 30/02/2024 has the right shape but is no real day.
    const Case cases[] = {
        {"two valid dates", typed("05/03/2024"), typed("10/03/2024"),
         DateRange{march(5), march(10)}, ""},
        {"one digit for day and month", typed("5/3/2024"), typed("9/4/2024"),
         DateRange{march(5), QDate(2024, 4, 9)}, ""},
        {"blanks around a date", typed(" 05/03/2024 "), typed("05/03/2024"),
         DateRange{march(5), march(5)}, ""},
        {"the limits themselves", typed("01/01/2024"), typed("15/06/2024"),
         DateRange{QDate(2024, 1, 1), QDate(2024, 6, 15)}, ""},
        {"a day that does not exist", typed("30/02/2024"), typed("10/03/2024"), std::nullopt,
         "ctl_date_invalide"},
        {"another separator", typed("05-03-2024"), typed("10/03/2024"), std::nullopt,
         "ctl_date_invalide"},
        {"a two-digit year", typed("05/03/2024"), typed("10/03/24"), std::nullopt,
         "ctl_date_invalide"},
        {"an empty end", typed("05/03/2024"), QString(), std::nullopt, "ctl_date_invalide"},
        {"letters", typed("aa/03/2024"), typed("10/03/2024"), std::nullopt, "ctl_date_invalide"},
        {"before the first allowed day", typed("31/12/2023"), typed("10/03/2024"), std::nullopt,
         "ctl_dates_hors_limites"},
        {"after the last allowed day", typed("05/03/2024"), typed("16/06/2024"), std::nullopt,
         "ctl_dates_hors_limites"},
        {"the end before the start", typed("10/03/2024"), typed("05/03/2024"), std::nullopt,
         "ctl_dates_ordre"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto dialog = open();
        child<QPushButton>(dialog.get(), "entryModeButton")->click();
        ASSERT_TRUE(dialog->isEntryMode());
        type(child<QLineEdit>(dialog.get(), "startEdit"), c.start);
        type(child<QLineEdit>(dialog.get(), "endEdit"), c.end);

        EXPECT_EQ(describe(dialog->range()), describe(c.expected));
        auto *validate = child<QPushButton>(dialog.get(), "validateButton");
        const auto *error = child<QLabel>(dialog.get(), "errorLabel");
        EXPECT_EQ(validate->isEnabled(), c.expected.has_value());
        EXPECT_EQ(error->isVisible(), !c.expected.has_value());
        if (!c.expected) {
            EXPECT_EQ(text(error->text()), text(core::tr(c.errorKey)));
        }
        // Return validates only a valid range.
        QTest::keyClick(child<QLineEdit>(dialog.get(), "endEdit"), Qt::Key_Return);
        // A QDialog that has not been closed has the result 0, which is Rejected, so this also
        // holds for a dialog still open after a refused Return.
        EXPECT_EQ(dialog->result(), c.expected ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(DateRangeDialogTest, SwitchingModesKeepsTheLastValidRange)
{
    const auto dialog = open();
    auto *startEdit = child<QLineEdit>(dialog.get(), "startEdit");
    auto *endEdit = child<QLineEdit>(dialog.get(), "endEdit");
    auto *calendarMode = child<QPushButton>(dialog.get(), "calendarModeButton");
    auto *entryMode = child<QPushButton>(dialog.get(), "entryModeButton");

    tapDay(dialog.get(), march(10));
    tapDay(dialog.get(), QDate(2024, 4, 2));
    entryMode->click();
    EXPECT_EQ(text(startEdit->text()), "10/03/2024");
    EXPECT_EQ(text(endEdit->text()), "02/04/2024");

    // Only the start is retyped; the end keeps 2 April from the taps, so the range becomes 1
    // February to 2 April.
    type(startEdit, QStringLiteral("01/02/2024"));
    calendarMode->click();
    EXPECT_FALSE(dialog->isEntryMode());
    EXPECT_EQ(describe(dialog->range()), describe(DateRange{QDate(2024, 2, 1), QDate(2024, 4, 2)}));

    // A half-typed date is dropped; the calendar keeps the range that was valid.
    entryMode->click();
    type(endEdit, QStringLiteral("31/04"));
    // In entry mode the range follows the fields at once, so an unfinished date means none until
    // the calendar comes back.
    EXPECT_EQ(dialog->range(), std::nullopt);
    calendarMode->click();
    EXPECT_EQ(describe(dialog->range()), describe(DateRange{QDate(2024, 2, 1), QDate(2024, 4, 2)}));
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "validateButton")->isEnabled());
}

TEST_F(DateRangeDialogTest, MarksTodayAndShadesTheChosenDays)
{
    const QDate today = QDate::currentDate();
    // The today mark depends on the real date, so every day is an offset from it. The range ends
    // yesterday, which lets today be checked with its underline and without shade.
    const auto dialog =
        open(QDate(2000, 1, 1), DateRange{today.addDays(-3), today.addDays(-1)}, today.addDays(1));
    const auto *calendar = child<QCalendarWidget>(dialog.get(), "calendar");

    const QTextCharFormat todayFormat = calendar->dateTextFormat(today);
    EXPECT_TRUE(todayFormat.fontUnderline());
    EXPECT_EQ(todayFormat.fontWeight(), QFont::Bold);
    EXPECT_FALSE(calendar->dateTextFormat(today.addDays(-2)).fontUnderline());

    // Asks whether a background is set at all, not which colour it has.
    const auto shaded = [calendar](QDate day) {
        return calendar->dateTextFormat(day).hasProperty(QTextFormat::BackgroundBrush);
    };
    EXPECT_TRUE(shaded(today.addDays(-3)));
    EXPECT_TRUE(shaded(today.addDays(-1)));
    EXPECT_FALSE(shaded(today.addDays(-4)));
    EXPECT_FALSE(shaded(today));

    // A new range moves the shade; today stays marked.
    tapDay(dialog.get(), today.addDays(-10));
    tapDay(dialog.get(), today);
    EXPECT_FALSE(shaded(today.addDays(-11)));
    EXPECT_TRUE(shaded(today.addDays(-10)));
    // Today is now the end of the range and needs shade and underline together. A calendar holds
    // one format per date, and setting another replaces it, so the two must be combined.
    EXPECT_TRUE(shaded(today));
    EXPECT_TRUE(calendar->dateTextFormat(today).fontUnderline());
}

// The language is set before the dialog is built, then toggled while it is open, so both the first
// texts and their update are checked on the same widgets. In the summary, U+2066 and U+2069 are
// the Unicode marks that open and close a left-to-right isolate.
TEST_F(DateRangeDialogTest, SpeaksArabicRightToLeftAndFollowsALanguageSwitch)
{
    testsupport::setLanguage(QStringLiteral("ar"));
    const auto dialog = open();
    const auto *validate = child<QPushButton>(dialog.get(), "validateButton");
    const auto *calendar = child<QCalendarWidget>(dialog.get(), "calendar");
    const auto ar = [](const char *key) {
        return text(core::trIn(QStringLiteral("ar"), QString::fromLatin1(key)));
    };
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(calendar->locale().language(), QLocale::Arabic);
    // The Arabic font's widest glyphs must not stretch the day columns across the window.
    EXPECT_LT(dialog->minimumSizeHint().width(), 600);
    EXPECT_EQ(text(dialog->windowTitle()), ar("ctl_dates_titre"));
    EXPECT_EQ(text(validate->text()), ar("ctl_valider"));
    EXPECT_EQ(text(child<QPushButton>(dialog.get(), "cancelButton")->text()), ar("annuler"));
    EXPECT_EQ(text(child<QLabel>(dialog.get(), "startLabel")->text()), ar("ctl_dates_du"));
    // The dates stay one left-to-right unit inside the Arabic summary.
    EXPECT_TRUE(child<QLabel>(dialog.get(), "summaryLabel")
                    ->text()
                    .contains(QStringLiteral("\u206601/03/2024\u2069")));

    core::toggleLanguage();
    EXPECT_EQ(text(validate->text()),
              text(core::trIn(QStringLiteral("fr"), QStringLiteral("ctl_valider"))));
    EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);
}

TEST_F(DateRangeDialogTest, PickDateRangeAnswersWhatTheDialogChose)
{
    const DateRange chosen{march(10), march(12)};
    bool cancelInstead = false;
    // Must be called before pickDateRange, which does not return while its dialog is open. The
    // zero timer fires inside that wait, when the dialog is the active modal widget. Captures are
    // by reference, so cancelInstead is read when the timer fires.
    const auto answerOpenDialog = [&] {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<DateRangeDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (cancelInstead) {
                child<QPushButton>(dialog, "cancelButton")->click();
                return;
            }
            tapDay(dialog, chosen.start);
            tapDay(dialog, chosen.end);
            child<QPushButton>(dialog, "validateButton")->click();
        });
    };

    answerOpenDialog();
    EXPECT_EQ(describe(core::pickDateRange(nullptr, m_first, m_initial, m_last)), describe(chosen));
    cancelInstead = true;
    answerOpenDialog();
    // Cancelling answers none, not the initial range that was passed in.
    EXPECT_EQ(core::pickDateRange(nullptr, m_first, m_initial, m_last), std::nullopt);
}

TEST_F(DateRangeDialogTest, PickDateRangeAnswersNothingWhenItsScreenGoes)
{
    QPointer<QWidget> screen = new QWidget;
    // Deletes the parent from inside the modal wait. The call must still return, and this is the
    // only place that frees the widget.
    QTimer::singleShot(0, [&screen] { delete screen; });
    EXPECT_EQ(core::pickDateRange(screen, m_first, m_initial, m_last), std::nullopt);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(DateRangeDialogTest, TestsCanAnswerWithoutTheDialog)
{
    std::vector<core::DateRangeRequest> requests;
    // This answer stands for every later call and records what was asked, while setNext below
    // serves a single call.
    core::dateRangeSeam().answerWith([&requests](const core::DateRangeRequest &request) {
        requests.push_back(request);
        return std::optional(DateRange{march(2), march(3)});
    });
    const auto pick = [this] {
        return describe(core::pickDateRange(nullptr, m_first, m_initial, m_last));
    };

    // A next answer is given once, before the standing one.
    core::dateRangeSeam().setNext(DateRange{march(4), march(5)});
    EXPECT_EQ(pick(), describe(DateRange{march(4), march(5)}));
    // The one-time answer must not reach the standing one, so nothing has been recorded yet.
    EXPECT_TRUE(requests.empty());

    EXPECT_EQ(pick(), describe(DateRange{march(2), march(3)}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, m_first);
    EXPECT_EQ(describe(requests[0].initial), describe(m_initial));
    EXPECT_EQ(requests[0].last, m_last);

    // A next answer of none is a cancelled dialog.
    core::dateRangeSeam().setNext(std::nullopt);
    // A next answer of none has to be kept apart from having no next answer, which would fall
    // through to the standing one as the following call does.
    EXPECT_EQ(pick(), "none");
    EXPECT_EQ(pick(), describe(DateRange{march(2), march(3)}));
}

} // namespace
