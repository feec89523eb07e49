/*
 * Clicks the chips of a period bar and checks the chosen period, its date bounds, the labels, the
 * wrapping and what a screen reader is given. A fixed clock makes the dates predictable, and the
 * date range picker is answered through a seam instead of by a user. The seam is shared beyond the
 * fixture, so it is reset after each test. The tests are parameterised by language, and so compare
 * most labels with core::tr rather than with fixed words.
 */
#include "core/ui/PeriodChips.h"

#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/ui/KeyRules.h"
#include "support/Fixtures.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using core::DateRange;
using core::PeriodChips;
using core::Periode;

namespace {

// The bar of the histories and the cash book, with the clock on 7 March 2025 (a Friday).
class PeriodChipsTest : public testsupport::LanguageTest
{
protected:
    void TearDown() override
    {
        // A handler or prepared answer left in the seam would otherwise reach the next test that
        // opens the picker.
        core::dateRangeSeam().reset();
        LanguageTest::TearDown();
    }

    // Taps the chip of p, answering the range picker with answer when it opens.
    void tap(Periode p, std::optional<std::optional<DateRange>> answer = std::nullopt)
    {
        // The two optionals mean different things: an empty outer one prepares no answer and
        // leaves the seam as it is, an empty inner one is a cancelled picker, and a filled inner
        // one is the chosen range.
        if (answer) {
            core::dateRangeSeam().setNext(*answer);
        }
        m_chips.chip(p)->click();
    }

    // Reads the buttons themselves rather than period(), so two chips checked at once, or none,
    // would show up in the result.
    std::vector<Periode> checked() const
    {
        std::vector<Periode> on;
        for (Periode p : core::kPeriodes) {
            if (m_chips.chip(p)->isChecked()) {
                on.push_back(p);
            }
        }
        return on;
    }

    // Declared before m_chips because members are built in order: the clock must be fixed before
    // the bar starts on today. At 23:30 UTC, a conversion to a zone one hour ahead would already
    // give 8 March.
    testsupport::FixedClock m_clock{QDateTime(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC)};
    PeriodChips m_chips;
};

TEST_P(PeriodChipsTest, StartsOnTodayAndOffersTheFivePeriodsInOrder)
{
    EXPECT_EQ(m_chips.period(), Periode::jour);
    EXPECT_EQ(checked(), std::vector{Periode::jour});
    // Bounds are ISO dates with both ends included, so a single day has the same text twice.
    EXPECT_EQ(m_chips.bounds(), std::pair(std::optional(QStringLiteral("2025-03-07")),
                                          std::optional(QStringLiteral("2025-03-07"))));
    QStringList labels;
    for (Periode p : core::kPeriodes) {
        labels << m_chips.chip(p)->text();
    }
    EXPECT_EQ(labels, (QStringList{core::tr("periode_jour"), core::tr("periode_semaine"),
                                   core::tr("periode_mois"), core::tr("periode_tout"),
                                   core::tr("periode_autre")}));
}

TEST_P(PeriodChipsTest, ACancelledPickerChangesNothingAndAChosenRangeIsKeptForNextTime)
{
    QSignalSpy changed(&m_chips, &PeriodChips::periodChanged);
    tap(Periode::tout);
    EXPECT_EQ(changed.count(), 1);
    // The whole history has no bounds: both optionals are empty, not empty strings.
    EXPECT_EQ(m_chips.bounds(), (std::pair<std::optional<QString>, std::optional<QString>>{}));

    std::optional<core::DateRangeRequest> asked;
    // Records what the picker was asked for and cancels. It stays in place for the later taps that
    // prepare no answer of their own.
    core::dateRangeSeam().answerWith([&](const core::DateRangeRequest &request) {
        asked = request;
        return std::optional<DateRange>();
    });
    tap(Periode::autre);
    EXPECT_EQ(changed.count(), 1) << "cancelled";
    // A click checks a checkable button before the picker has answered, so cancelling has to put
    // the mark back on the former chip.
    EXPECT_EQ(checked(), std::vector{Periode::tout});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->first, QDate(2000, 1, 1));
    EXPECT_EQ(asked->last, QDate(2025, 3, 8)) << "tomorrow";
    EXPECT_EQ(asked->initial, (DateRange{QDate(2025, 3, 1), QDate(2025, 3, 7)}));

    const DateRange range{QDate(2025, 2, 3), QDate(2025, 2, 9)};
    tap(Periode::autre, std::optional(range));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(checked(), std::vector{Periode::autre});
    // U+2066 and U+2069 isolate each date, which keeps its parts and the two dates in order inside
    // right-to-left text.
    EXPECT_EQ(m_chips.chip(Periode::autre)->text(),
              QStringLiteral("\u206603/02/2025\u2069 - \u206609/02/2025\u2069"));
    EXPECT_EQ(m_chips.bounds(), std::pair(std::optional(QStringLiteral("2025-02-03")),
                                          std::optional(QStringLiteral("2025-02-09"))));

    // Leaving the custom period restores the chip's plain label but must not forget the range, as
    // the next opening shows.
    tap(Periode::mois);
    EXPECT_EQ(m_chips.chip(Periode::autre)->text(), core::tr("periode_autre"));
    asked.reset();
    tap(Periode::autre);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->initial, range) << "the picker opens on the last range";
    EXPECT_EQ(m_chips.period(), Periode::mois);
}

TEST_P(PeriodChipsTest, WrapsOntoMoreLinesWhenNarrow)
{
    int tallest = 0;
    for (Periode p : core::kPeriodes) {
        tallest = std::max(tallest, m_chips.chip(p)->sizeHint().height());
    }
    const int oneLine = m_chips.heightForWidth(m_chips.sizeHint().width());
    EXPECT_EQ(oneLine, tallest) << "every chip as tall as the tallest";
    // Two lines with no gap would only equal 2 * oneLine, so the strict comparison asks for more
    // height than that.
    EXPECT_GT(m_chips.heightForWidth(m_chips.minimumSizeHint().width()), 2 * oneLine);
}

// One period of five is chosen: a screen reader reads a group of radio buttons, the chosen one
// checked, not five check boxes.
TEST_P(PeriodChipsTest, AScreenReaderReadsTheChipsAsOneChoice)
{
    // As the program has them from its start, before any screen is made.
    core::installKeyRules();
    // The fixture's m_chips was built before the key rules were installed, so this test makes a
    // bar of its own afterwards.
    PeriodChips chips;
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(&chips);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), core::tr("periode_titre"));
    chips.chip(Periode::mois)->click();
    for (Periode p : core::kPeriodes) {
        SCOPED_TRACE(core::tr(core::periodeKey(p)).toStdString());
        QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(chips.chip(p));
        EXPECT_EQ(chip->role(), QAccessible::RadioButton);
        EXPECT_EQ(chip->state().checked, p == Periode::mois);
        EXPECT_EQ(chip->text(QAccessible::Name), chips.chip(p)->text());
    }
}

// Without this the TEST_P bodies above would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Languages, PeriodChipsTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
