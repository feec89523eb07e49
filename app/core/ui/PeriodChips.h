#pragma once

#include "core/text/Period.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QPushButton;

namespace core {

// The period bar of the sales history, the purchase history and the cash book: one chip per
// Periode ("Aujourd'hui", "7 jours", "Ce mois", "Tout", "Choisir les dates"), the current one
// selected. The chips wrap onto more lines when the window is too narrow for one.
//
// A tap on "Choisir les dates" asks for a range with pickDateRange (from 1 January 2000 to
// tomorrow, opening on the last range chosen, or on this month up to today); a cancelled picker
// changes nothing. While that period is chosen its chip reads the range ("01/03/2025 -
// 07/03/2025"). Choosing another period keeps the range for the next time.
//
//     m_period = new core::PeriodChips;
//     connect(m_period, &core::PeriodChips::periodChanged, this, &HistoryScreen::reload);
//     ...
//     const auto [du, au] = m_period->bounds(); // captured for the read
class PeriodChips final : public QWidget
{
    Q_OBJECT
public:
    // Starts on the period first ("Aujourd'hui" unless given) without a custom range.
    explicit PeriodChips(Periode first = Periode::jour, QWidget *parent = nullptr);

    Periode period() const { return m_period; }
    std::optional<DateRange> customRange() const { return m_range; }
    // The inclusive first and last days of the chosen period around now() (periodBounds).
    std::pair<std::optional<QString>, std::optional<QString>> bounds() const;

    // The chip of a period ("periodChip_jour", "periodChip_semaine", ...).
    QPushButton *chip(Periode p) const;
    // What a tap on the chip of p does (the chip selected again included); true when the period
    // was applied and periodChanged() said so, false when the range picker was cancelled.
    bool choose(Periode p);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A chip was chosen: the screen reads its rows again for bounds().
    void periodChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lays the chips out in lines of width (mirrored in right to left); answers the height used.
    int placeChips(int width, bool move) const;
    void showChoice();

    Periode m_period = Periode::jour;
    std::optional<DateRange> m_range;
    std::array<QPushButton *, kPeriodes.size()> m_chips{};
};

// One chip as the period bar draws them: a button that stays pressed while chosen and that Enter
// in a dialog never presses by default. Made inside a container marked with markChoiceGroup it is
// one radio button of that group; elsewhere a filter turned on and off.
QPushButton *choiceChip(const QString &objectName, QWidget *parent = nullptr);

} // namespace core
