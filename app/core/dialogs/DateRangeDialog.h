#pragma once

#include "core/dialogs/PromptSeam.h"
#include "core/text/Format.h"
#include "core/text/Period.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace core {

// Asks for a custom range of days between first and last (both included), starting from initial.
// The dialog opens on a calendar (a first tap chooses the start, a second the end) and offers typed
// entry (dd/MM/yyyy) as well. Answers the chosen range, or none when cancelled.
std::optional<DateRange> pickDateRange(QWidget *parent, QDate first, const DateRange &initial,
                                       QDate last);

// What a screen asked pickDateRange for, as a test sees it.
struct DateRangeRequest
{
    QDate first;
    DateRange initial;
    QDate last;
};
// Tests answer pickDateRange here instead of the user (a range, or none for a cancelled dialog).
PromptSeam<std::optional<DateRange>, DateRangeRequest> &dateRangeSeam();

// Asks for one day between first and last (both included), the calendar opening on initial (brought
// inside the limits). Answers the chosen day, or none when cancelled.
std::optional<QDate> pickDate(QWidget *parent, QDate first, QDate initial, QDate last);

// What a screen asked pickDate for, as a test sees it.
struct DateRequest
{
    QDate first;
    QDate initial;
    QDate last;
};
// Tests answer pickDate here instead of the user (a day, or none for a cancelled dialog).
PromptSeam<std::optional<QDate>, DateRequest> &dateSeam();

class DateRangeDialog final : public QDialog
{
    Q_OBJECT
public:
    // initial is brought inside the limits when it lies outside them.
    DateRangeDialog(QWidget *parent, QDate first, const DateRange &initial, QDate last);

    // The range the dialog would answer now, or none while the typed dates are not a valid range.
    std::optional<DateRange> range() const;
    bool isEntryMode() const;

private:
    void chooseDay(QDate day);
    void showCalendar();
    void showEntry();
    void readTypedDates();
    void refresh();

    QDate m_first;
    QDate m_last;
    DateRange m_range;
    // After a first tap the start is chosen and the next tap sets the end.
    bool m_waitingForEnd = false;
    QString m_entryError; // key of what is wrong with the typed dates, empty when they are valid

    QLabel *m_summary = nullptr;
    QPushButton *m_calendarButton = nullptr;
    QPushButton *m_entryButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLineEdit *m_startEdit = nullptr;
    QLineEdit *m_endEdit = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_validateButton = nullptr;
};

} // namespace core
