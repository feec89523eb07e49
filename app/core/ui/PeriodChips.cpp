/*
 * Keeps a row of checkable buttons in step with one chosen period and, for the custom one, its
 * date range. A click goes through choose(), which asks for dates when needed, stores the result,
 * refreshes the chips through showChoice() and then emits periodChanged(); bounds() works out the
 * days on demand from that stored state. No layout object is involved: placeChips() does both the
 * measuring and the moving, so the size hints and the real positions follow the same wrapping.
 */
#include "core/ui/PeriodChips.h"

#include "core/base/Clock.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace core {
namespace {

constexpr int kGap = 8;

QString dayText(QDate day)
{
    return isolateNumber(formatDate(QDateTime(day, QTime(0, 0), Qt::UTC)));
}

} // namespace

PeriodChips::PeriodChips(Periode first, QWidget *parent) : QWidget(parent), m_period(first)
{
    setObjectName(QStringLiteral("periodChips"));
    markChoiceGroup(this, "periode_titre");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (std::size_t i = 0; i < kPeriodes.size(); ++i) {
        const Periode p = kPeriodes[i];
        QPushButton *chip = choiceChip(QStringLiteral("periodChip_") + periodeName(p), this);
        chip->setIconSize(QSize(18, 18));
        if (p == Periode::autre) {
            chip->setIcon(materialIcon(QStringLiteral("date_range"), palette::kInkSoft, 18));
        }
        // A click toggles the chip by itself; choose() puts the marks back where the period is.
        connect(chip, &QPushButton::clicked, this, [this, p] { choose(p); });
        m_chips[i] = chip;
    }
    // Registered after the loop because showChoice() dereferences every entry of m_chips.
    onRetranslate(this, [this] { showChoice(); });
}

std::pair<std::optional<QString>, std::optional<QString>> PeriodChips::bounds() const
{
    return periodBounds(m_period, now(), m_range);
}

QPushButton *PeriodChips::chip(Periode p) const
{
    // The array is filled in the order of kPeriodes but read here by enum value, so kPeriodes must
    // list the periods in the order of their values, starting from 0.
    return m_chips[static_cast<std::size_t>(p)];
}

bool PeriodChips::choose(Periode p)
{
    if (p == Periode::autre) {
        const QDate today = now().date();
        const DateRange initial =
            m_range.value_or(DateRange{QDate(today.year(), today.month(), 1), today});
        // Events run while the picker is open and can delete this widget. The pointer then turns
        // null, and no member may be touched before it is tested.
        const QPointer<PeriodChips> self(this);
        const std::optional<DateRange> picked =
            pickDateRange(this, QDate(2000, 1, 1), initial, today.addDays(1));
        if (!self) {
            return false; // closed with its screen while the picker was open
        }
        if (!picked) {
            showChoice();
            return false;
        }
        m_range = picked;
    }
    // The period and the chips are up to date before the signal goes out, so a slot that calls
    // bounds() reads the new choice.
    m_period = p;
    showChoice();
    Q_EMIT periodChanged();
    return true;
}

void PeriodChips::showChoice()
{
    for (std::size_t i = 0; i < kPeriodes.size(); ++i) {
        const Periode p = kPeriodes[i];
        QPushButton *chip = m_chips[i];
        chip->setChecked(p == m_period);
        // The constructor accepts autre as its first period while no range exists yet, hence the
        // test of m_range before it is read.
        if (p == Periode::autre && m_period == Periode::autre && m_range) {
            chip->setText(dayText(m_range->start) + QStringLiteral(" - ") + dayText(m_range->end));
        } else {
            chip->setText(core::tr(periodeKey(p)));
        }
    }
    // A new text can change a chip's width and so the number of lines. The parent layout is told,
    // and the chips are placed at once because no resize event comes if the size stays the same.
    updateGeometry();
    placeChips(width(), true);
}

int PeriodChips::placeChips(int width, bool move) const
{
    // One height for all, the chip with the calendar icon included.
    int chipHeight = 0;
    for (QPushButton *chip : m_chips) {
        chipHeight = std::max(chipHeight, chip->sizeHint().height());
    }
    int x = 0;
    int y = 0;
    for (QPushButton *chip : m_chips) {
        const QSize size(chip->sizeHint().width(), chipHeight);
        // With width 200 and chips 90, 80 and 60 wide, the second starts at 98 and ends at 178,
        // while the third would end at 246 and wraps. The test x > 0 keeps a chip wider than the
        // whole bar from leaving an empty line above it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += chipHeight + kGap;
        }
        if (move) {
            const QRect place(QPoint(x, y), size);
            chip->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
        }
        x += size.width() + kGap;
    }
    return y + chipHeight;
}

int PeriodChips::heightForWidth(int width) const
{
    return placeChips(width, false);
}

QSize PeriodChips::sizeHint() const
{
    int width = 0;
    for (QPushButton *chip : m_chips) {
        width += chip->sizeHint().width() + kGap;
    }
    // The loop counts a gap after the last chip too, taken off here. At exactly this width the
    // last chip ends on the edge, which placeChips() still accepts, so one line is enough.
    return {width - kGap, placeChips(width, false)};
}

QSize PeriodChips::minimumSizeHint() const
{
    int width = 0;
    for (QPushButton *chip : m_chips) {
        width = std::max(width, chip->sizeHint().width());
    }
    // As narrow as the widest chip, with the height that the wrapping needs at that width.
    return {width, placeChips(width, false)};
}

void PeriodChips::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChips(width(), true);
}

void PeriodChips::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // These changes can alter the chips' sizes or their mirroring without resizing the bar, so
    // resizeEvent() can't be relied on to place them again.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        updateGeometry();
        placeChips(width(), true);
    }
}

QPushButton *choiceChip(const QString &objectName, QWidget *parent)
{
    auto *chip = new QPushButton(parent);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    chip->setProperty("look", QStringLiteral("chip"));
    return chip;
}

} // namespace core
