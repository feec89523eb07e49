#include "core/dialogs/DateRangeDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Period.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace core {
namespace {

// dd/MM/yyyy as the user types it: one or two digits for the day and the month, four for the year.
std::optional<QDate> readTypedDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() ||
        parts[1].size() > 2 || parts[2].size() != 4) {
        return std::nullopt;
    }
    int fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (const QChar c : parts[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
            fields[i] = fields[i] * 10 + (c.unicode() - '0');
        }
    }
    const QDate date(fields[2], fields[1], fields[0]);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString dayText(QDate day)
{
    return formatDate(QDateTime(day, QTime(0, 0), Qt::UTC));
}

// The weekend of the shop's country is Friday and Saturday: those two days are coloured as the
// calendar colours a weekend, and Sunday is an ordinary day.
void markWeekend(QCalendarWidget *calendar)
{
    const QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Sunday);
    const QTextCharFormat workday = calendar->weekdayTextFormat(Qt::Monday);
    calendar->setWeekdayTextFormat(Qt::Friday, weekend);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, workday);
}

// The calendar's columns are at least as wide as the widest glyph of its font, and the Arabic font
// has glyphs of a hundred pixels and more: the columns would push the dialog to a thousand pixels.
// They need only room for two digits or a short day name.
void fitDayColumns(QCalendarWidget *calendar)
{
    auto *view = calendar->findChild<QTableView *>();
    if (!view) {
        return;
    }
    const QFontMetrics metrics(calendar->font());
    view->horizontalHeader()->setMinimumSectionSize(
        metrics.horizontalAdvance(QStringLiteral("888")));
    view->verticalHeader()->setMinimumSectionSize(metrics.height());
    // Room enough for a finger or a mouse on every day.
    calendar->setMinimumSize(
        QSize(metrics.horizontalAdvance(QStringLiteral("8888")) * 7, metrics.height() * 12));
}

// The month grid of both pickers.
QCalendarWidget *newCalendar(QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);
    fitDayColumns(calendar);
    markWeekend(calendar);
    calendar->setObjectName(QStringLiteral("calendar"));
    // The calendar speaks the interface language: month and day names, first day of the week.
    calendar->setLocale(QLocale());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Qt leaves the grid and the month arrows without a name.
    const std::pair<const char *, const char *> names[] = {
        {"qt_calendar_calendarview", "ctl_dates_calendrier"},
        {"qt_calendar_prevmonth", "ctl_mois_precedent"},
        {"qt_calendar_nextmonth", "ctl_mois_suivant"},
    };
    for (const auto &[part, key] : names) {
        bindAccessibleName(calendar->findChild<QWidget *>(QLatin1String(part)), key);
    }
    return calendar;
}

void markError(QLineEdit *field, bool error)
{
    if (field->property("error").toBool() == error) {
        return;
    }
    field->setProperty("error", error);
    // A dynamic property only reaches the style sheet after a new polish.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

} // namespace

PromptSeam<std::optional<DateRange>, DateRangeRequest> &dateRangeSeam()
{
    static PromptSeam<std::optional<DateRange>, DateRangeRequest> seam;
    return seam;
}

std::optional<DateRange> pickDateRange(QWidget *parent, QDate first, const DateRange &initial,
                                       QDate last)
{
    if (auto answer = dateRangeSeam().take(DateRangeRequest{first, initial, last})) {
        return *answer;
    }

    QPointer<DateRangeDialog> dialog = new DateRangeDialog(parent, first, initial, last);
    const int result = dialog->exec();
    // The dialog goes with its parent when a language switch or a logout closes the screen.
    if (!dialog) {
        return std::nullopt;
    }
    const std::optional<DateRange> chosen =
        result == QDialog::Accepted ? dialog->range() : std::nullopt;
    delete dialog;
    return chosen;
}

PromptSeam<std::optional<QDate>, DateRequest> &dateSeam()
{
    static PromptSeam<std::optional<QDate>, DateRequest> seam;
    return seam;
}

std::optional<QDate> pickDate(QWidget *parent, QDate first, QDate initial, QDate last)
{
    if (auto answer = dateSeam().take(DateRequest{first, initial, last})) {
        return *answer;
    }

    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    dialog->setModal(true);
    bindWindowTitle(dialog, "ctl_date_titre");
    QCalendarWidget *calendar = newCalendar(dialog);
    calendar->setDateRange(first, std::max(first, last));
    calendar->setSelectedDate(std::clamp(initial, first, std::max(first, last)));
    auto *cancelButton = new QPushButton(dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setProperty("look", QStringLiteral("text"));
    cancelButton->setAutoDefault(false);
    bindText(cancelButton, "annuler");
    auto *validateButton = new QPushButton(dialog);
    validateButton->setObjectName(QStringLiteral("validateButton"));
    validateButton->setProperty("look", QStringLiteral("primary"));
    validateButton->setDefault(true);
    bindText(validateButton, "ctl_valider");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(validateButton);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(calendar);
    layout->addLayout(buttons);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(validateButton, &QPushButton::clicked, dialog, &QDialog::accept);
    // A double click or Enter on a day chooses it.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);

    const int result = dialog->exec();
    // The dialog goes with its parent when a language switch or a logout closes the screen.
    if (!dialog) {
        return std::nullopt;
    }
    const std::optional<QDate> chosen =
        result == QDialog::Accepted ? std::optional(calendar->selectedDate()) : std::nullopt;
    delete dialog;
    return chosen;
}

DateRangeDialog::DateRangeDialog(QWidget *parent, QDate first, const DateRange &initial, QDate last)
    : QDialog(parent), m_first(first), m_last(last)
{
    presentOverWindow(this);
    Q_ASSERT(first.isValid() && last.isValid() && first <= last);
    if (m_last < m_first) {
        m_last = m_first;
    }
    const QDate start =
        std::clamp(initial.start.isValid() ? initial.start : m_last, m_first, m_last);
    const QDate end = std::clamp(initial.end.isValid() ? initial.end : start, start, m_last);
    m_range = DateRange{start, end};

    setObjectName(QStringLiteral("dateRangeDialog"));
    setModal(true);
    bindWindowTitle(this, "ctl_dates_titre");

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setAlignment(Qt::AlignCenter);

    m_calendarButton = new QPushButton(this);
    m_calendarButton->setObjectName(QStringLiteral("calendarModeButton"));
    bindText(m_calendarButton, "ctl_dates_calendrier");
    m_entryButton = new QPushButton(this);
    m_entryButton->setObjectName(QStringLiteral("entryModeButton"));
    bindText(m_entryButton, "ctl_dates_saisie");
    auto *modes = new QButtonGroup(this);
    for (QPushButton *button : {m_calendarButton, m_entryButton}) {
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setProperty("look", QStringLiteral("outlined"));
        modes->addButton(button);
    }
    m_calendarButton->setChecked(true);

    m_calendar = newCalendar(this);
    m_calendar->setDateRange(m_first, m_last);
    m_calendar->setSelectedDate(m_range.end);

    auto *entryPage = new QWidget(this);
    auto *startLabel = new QLabel(entryPage);
    startLabel->setObjectName(QStringLiteral("startLabel"));
    bindText(startLabel, "ctl_dates_du");
    auto *endLabel = new QLabel(entryPage);
    endLabel->setObjectName(QStringLiteral("endLabel"));
    bindText(endLabel, "ctl_dates_au");
    m_startEdit = new QLineEdit(entryPage);
    m_startEdit->setObjectName(QStringLiteral("startEdit"));
    m_endEdit = new QLineEdit(entryPage);
    m_endEdit->setObjectName(QStringLiteral("endEdit"));
    for (QLineEdit *field : {m_startEdit, m_endEdit}) {
        bindPlaceholder(field, "ctl_dates_format");
        // Dates are written left to right in Arabic too.
        field->setLayoutDirection(Qt::LeftToRight);
        field->setAlignment(Qt::AlignCenter);
    }
    m_errorLabel = new core::WrappedLabel(entryPage);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setProperty("look", QStringLiteral("error"));
    auto *entryGrid = new QGridLayout(entryPage);
    entryGrid->addWidget(startLabel, 0, 0);
    entryGrid->addWidget(m_startEdit, 0, 1);
    entryGrid->addWidget(endLabel, 1, 0);
    entryGrid->addWidget(m_endEdit, 1, 1);
    entryGrid->addWidget(m_errorLabel, 2, 0, 1, 2);
    entryGrid->setRowStretch(3, 1);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_calendar);
    m_pages->addWidget(entryPage);

    auto *cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setProperty("look", QStringLiteral("text"));
    cancelButton->setAutoDefault(false);
    bindText(cancelButton, "annuler");
    m_validateButton = new QPushButton(this);
    m_validateButton->setObjectName(QStringLiteral("validateButton"));
    m_validateButton->setProperty("look", QStringLiteral("primary"));
    m_validateButton->setDefault(true);
    bindText(m_validateButton, "ctl_valider");

    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_calendarButton);
    modeRow->addWidget(m_entryButton);
    modeRow->addStretch();
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancelButton);
    buttonRow->addWidget(m_validateButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_summary);
    column->addLayout(modeRow);
    column->addWidget(m_pages);
    column->addLayout(buttonRow);

    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::chooseDay);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateRangeDialog::chooseDay);
    connect(m_calendarButton, &QPushButton::clicked, this, &DateRangeDialog::showCalendar);
    connect(m_entryButton, &QPushButton::clicked, this, &DateRangeDialog::showEntry);
    connect(m_startEdit, &QLineEdit::textChanged, this, &DateRangeDialog::readTypedDates);
    connect(m_endEdit, &QLineEdit::textChanged, this, &DateRangeDialog::readTypedDates);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_validateButton, &QPushButton::clicked, this, [this] {
        if (range()) {
            accept();
        }
    });

    onRetranslate(this, [this] { refresh(); });
}

std::optional<DateRange> DateRangeDialog::range() const
{
    if (isEntryMode() && !m_entryError.isEmpty()) {
        return std::nullopt;
    }
    return m_range;
}

bool DateRangeDialog::isEntryMode() const
{
    return m_pages->currentIndex() == 1;
}

void DateRangeDialog::chooseDay(QDate day)
{
    if (!day.isValid() || day < m_first || day > m_last) {
        return;
    }
    // A first tap starts a range of one day; the next tap ends it, unless it falls before the
    // start, which then starts the range again.
    if (m_waitingForEnd && day >= m_range.start) {
        m_range.end = day;
        m_waitingForEnd = false;
    } else {
        m_range = DateRange{day, day};
        m_waitingForEnd = true;
    }
    refresh();
}

void DateRangeDialog::showCalendar()
{
    m_calendarButton->setChecked(true);
    if (!isEntryMode()) {
        return;
    }
    // Typed dates that are not a valid range are dropped: the calendar keeps the last valid one.
    m_entryError.clear();
    m_waitingForEnd = false;
    m_pages->setCurrentIndex(0);
    m_calendar->setSelectedDate(m_range.end);
    refresh();
}

void DateRangeDialog::showEntry()
{
    m_entryButton->setChecked(true);
    if (isEntryMode()) {
        return;
    }
    m_waitingForEnd = false;
    {
        // The fields are filled from a valid range: nothing to read back.
        const QSignalBlocker startBlocker(m_startEdit);
        const QSignalBlocker endBlocker(m_endEdit);
        m_startEdit->setText(dayText(m_range.start));
        m_endEdit->setText(dayText(m_range.end));
    }
    m_entryError.clear();
    m_pages->setCurrentIndex(1);
    m_startEdit->setFocus();
    refresh();
}

void DateRangeDialog::readTypedDates()
{
    const std::optional<QDate> start = readTypedDate(m_startEdit->text());
    const std::optional<QDate> end = readTypedDate(m_endEdit->text());
    markError(m_startEdit, !start || *start < m_first || *start > m_last);
    markError(m_endEdit, !end || *end < m_first || *end > m_last || (start && *end < *start));
    if (!start || !end) {
        m_entryError = QStringLiteral("ctl_date_invalide");
    } else if (*start < m_first || *start > m_last || *end < m_first || *end > m_last) {
        m_entryError = QStringLiteral("ctl_dates_hors_limites");
    } else if (*end < *start) {
        m_entryError = QStringLiteral("ctl_dates_ordre");
    } else {
        m_entryError.clear();
        m_range = DateRange{*start, *end};
    }
    refresh();
}

void DateRangeDialog::refresh()
{
    const bool entryValid = !isEntryMode() || m_entryError.isEmpty();
    if (!isEntryMode()) {
        markError(m_startEdit, false);
        markError(m_endEdit, false);
    }
    m_errorLabel->setText(entryValid ? QString() : core::tr(m_entryError));
    m_errorLabel->setVisible(!entryValid);
    m_validateButton->setEnabled(entryValid);
    m_summary->setText(core::tr("ctl_dates_du") + QLatin1Char(' ') +
                       isolateNumber(dayText(m_range.start)) + QLatin1Char(' ') +
                       core::tr("ctl_dates_au") + QLatin1Char(' ') +
                       isolateNumber(dayText(m_range.end)));

    // The chosen days are shaded and today (the machine's own date) is marked, in one pass since
    // a day has a single format.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QColor shade = kPrimary;
    shade.setAlpha(50);
    QTextCharFormat inRange;
    inRange.setBackground(shade);
    for (QDate day = m_range.start; day <= m_range.end; day = day.addDays(1)) {
        m_calendar->setDateTextFormat(day, inRange);
    }
    const QDate today = QDate::currentDate();
    QTextCharFormat todayFormat = m_calendar->dateTextFormat(today);
    todayFormat.setFontWeight(QFont::Bold);
    todayFormat.setFontUnderline(true);
    todayFormat.setForeground(kPrimary);
    m_calendar->setDateTextFormat(today, todayFormat);
}

} // namespace core
