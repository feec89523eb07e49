#include "core/text/Format.h"

#include "core/i18n/Language.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace core {
namespace {

constexpr QChar kNoBreakSpace(0x00A0);

// A double holds every cent exactly up to about 9e13; amounts stop at 1e13, far past any shop's
// figures, so that even a sum or a product of typed amounts keeps its cents.
constexpr double kLargestAmount = 1e13;

// The decimal digits of a whole, non-negative double, exact however large it is.
std::string wholeDigits(double whole)
{
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

QString groupThousands(const std::string &digits)
{
    QString grouped;
    grouped.reserve(int(digits.size() + digits.size() / 3));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += kNoBreakSpace;
        }
        grouped += QLatin1Char(digits[i]);
    }
    return grouped;
}

bool isBlank(QChar c)
{
    // QChar::isSpace covers the Unicode spaces, tabs and line breaks; the zero-width no-break
    // space is the one blank it leaves out.
    return c.isSpace() || c == QChar(0xFEFF);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The Latin digit an Arabic-Indic one (U+0660 to U+0669, as an Arabic keyboard types them) or an
// extended Arabic-Indic one (U+06F0 to U+06F9) stands for; the character itself otherwise.
QChar latinDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) {
        return QChar(u'0' + (u - 0x0660));
    }
    if (u >= 0x06F0 && u <= 0x06F9) {
        return QChar(u'0' + (u - 0x06F0));
    }
    return c;
}

// A typed amount as its digits say it, before the bound: none when the text is no amount, an
// infinite value when its digits overflow a double.
std::optional<double> readAmount(const QString &text)
{
    std::string ascii;
    ascii.reserve(std::size_t(text.size()));
    for (const QChar typed : text) {
        if (isBlank(typed)) {
            continue;
        }
        const QChar c = latinDigit(typed);
        // Only ASCII can belong to a number; anything else makes the text unreadable.
        if (c.unicode() >= 0x80) {
            return std::nullopt;
        }
        ascii += c == QLatin1Char(',') ? '.' : char(c.unicode());
    }

    std::string_view rest = ascii;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative || (!rest.empty() && rest.front() == '+')) {
        rest.remove_prefix(1);
    }
    // Digits and one decimal separator, nothing else: no exponent, no hexadecimal, no word.
    std::size_t separators = 0;
    std::size_t digits = 0;
    for (const char c : rest) {
        if (c == '.') {
            ++separators;
        } else if (isDigit(c)) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || separators > 1) {
        return std::nullopt;
    }

    double value = 0;
    const auto result =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Digits past what a double holds: too large, or too small for any amount.
        const auto integerDigits = rest.substr(0, rest.find('.'));
        if (integerDigits.find_first_not_of('0') == std::string_view::npos) {
            return std::nullopt;
        }
        value = std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc() || result.ptr != rest.data() + rest.size()) {
        return std::nullopt;
    }
    // A whole number has no negative zero.
    if (value == 0 && separators == 0) {
        return 0.0;
    }
    return negative ? -value : value;
}

bool beyondLargestAmount(double value)
{
    return !(std::fabs(value) < kLargestAmount);
}

} // namespace

std::optional<double> parseAmount(const QString &text)
{
    const std::optional<double> value = readAmount(text);
    if (!value || beyondLargestAmount(*value)) {
        return std::nullopt;
    }
    return value;
}

bool isTooLargeAmount(const QString &text)
{
    const std::optional<double> value = readAmount(text);
    return value && beyondLargestAmount(*value);
}

QString withLatinDigits(const QString &typed)
{
    QString text = typed;
    for (QChar &c : text) {
        c = latinDigit(c);
    }
    return text;
}

bool isNotANumber(const QString &text)
{
    return !readAmount(text) && !std::all_of(text.begin(), text.end(), isBlank);
}

QString amountRefusalKey(const QString &text, const char *fieldKey)
{
    if (isTooLargeAmount(text)) {
        return QStringLiteral("montant_err_trop_grand");
    }
    return isNotANumber(text) ? QStringLiteral("saisie_err_nombre") : QString::fromLatin1(fieldKey);
}

namespace {

// Reads the ISO 8601 forms that stored dates may take: yyyy-MM-dd or yyyyMMdd, then optionally "T"
// or a blank and HH, HH:mm or HH:mm:ss (a fraction of second allowed, colons optional), then
// optionally Z or an offset ±HH[:mm]. Fields are checked, so "2025-02-30" is not a date.
std::optional<QDateTime> readIsoDateTime(const QString &t)
{
    int i = 0;
    const auto number = [&t, &i](int width) -> std::optional<int> {
        if (i + width > t.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (int k = 0; k < width; ++k) {
            const QChar c = t.at(i + k);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        i += width;
        return value;
    };
    const auto skip = [&t, &i](char c) {
        if (i < t.size() && t.at(i) == QLatin1Char(c)) {
            ++i;
            return true;
        }
        return false;
    };

    const auto year = number(4);
    if (!year) {
        return std::nullopt;
    }
    const bool extended = skip('-');
    const auto month = number(2);
    if (!month || (extended && !skip('-'))) {
        return std::nullopt;
    }
    const auto day = number(2);
    if (!day) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (i == t.size()) {
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    }

    if (!skip('T') && !skip(' ')) {
        return std::nullopt;
    }
    const auto hour = number(2);
    if (!hour) {
        return std::nullopt;
    }
    // Minutes and seconds, each behind a colon in the extended form, directly in the basic one.
    const bool extendedTime = i < t.size() && t.at(i) == QLatin1Char(':');
    const auto nextField = [&]() -> std::optional<std::optional<int>> {
        if (extendedTime ? !skip(':') : (i >= t.size() || !t.at(i).isDigit())) {
            return std::optional<int>(); // no such field
        }
        const auto value = number(2);
        return value ? std::optional(value) : std::nullopt;
    };
    int minute = 0;
    int second = 0;
    const auto m = nextField();
    if (!m) {
        return std::nullopt;
    }
    if (*m) {
        minute = **m;
        const auto s = nextField();
        if (!s) {
            return std::nullopt;
        }
        if (*s) {
            second = **s;
            if (skip('.') || skip(',')) {
                const int start = i;
                while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) {
                    ++i;
                }
                if (i == start) {
                    return std::nullopt;
                }
            }
        }
    }
    const QTime time(*hour, minute, second);
    if (!time.isValid()) {
        return std::nullopt;
    }
    const QDateTime fields(date, time, Qt::UTC);
    if (i == t.size()) {
        return fields;
    }

    // A zone: the text names an instant, shown in UTC.
    if (skip('Z') || skip('z')) {
        return i == t.size() ? std::optional(fields) : std::nullopt;
    }
    int sign = 0;
    if (skip('+')) {
        sign = 1;
    } else if (skip('-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto offsetHours = number(2);
    if (!offsetHours) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    if (i < t.size()) {
        skip(':');
        const auto offsetMinutesRead = number(2);
        if (!offsetMinutesRead) {
            return std::nullopt;
        }
        offsetMinutes = *offsetMinutesRead;
    }
    if (i != t.size() || *offsetHours > 23 || offsetMinutes > 59) {
        return std::nullopt;
    }
    return fields.addSecs(-qint64(sign) * (*offsetHours * 3600 + offsetMinutes * 60));
}

} // namespace

QString formatMoney(std::optional<double> amount)
{
    const double x = amount.value_or(0.0);
    if (!std::isfinite(x)) {
        return QStringLiteral("-");
    }
    // Beyond about 1.8e306 the cents no longer fit in a double; such an amount has no cents to
    // show anyway, so its whole part is written with ",00".
    const double scaled = std::fabs(x) * 100.0;
    std::string digits = std::isfinite(scaled) ? wholeDigits(std::round(scaled))
                                               : wholeDigits(std::round(std::fabs(x))) + "00";
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    const std::string units = digits.substr(0, digits.size() - 2);
    const std::string decimals = digits.substr(digits.size() - 2);

    QString text;
    // An amount that rounds to no cent shows no sign: "-0,00" would read as a debt.
    if (x < 0 && digits.find_first_not_of('0') != std::string::npos) {
        text += QLatin1Char('-');
    }
    text += groupThousands(units);
    text += QLatin1Char(',');
    text += QLatin1String(decimals.data(), qsizetype(decimals.size()));
    text += kNoBreakSpace;
    text += QLatin1String("DA");
    return text;
}

QString isolateNumber(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    return QChar(0x2066) + text + QChar(0x2069);
}

QString formatMoneyDisplay(std::optional<double> amount)
{
    return isolateNumber(formatMoney(amount));
}

QString formatSignedMoneyDisplay(double amount)
{
    const double cents = roundToCents(amount);
    return isolateNumber((cents > 0 ? QStringLiteral("+") : QString()) + formatMoney(cents));
}

QString formatDecimal(std::optional<double> value)
{
    double v = value.value_or(0.0);
    if (!std::isfinite(v)) {
        return {};
    }
    if (v == 0) {
        v = 0; // no "-0"
    }
    // Fixed notation, shortest digits that read back as the same double; whole numbers come out
    // without a decimal point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

qint64 toCents(double amount)
{
    if (!std::isfinite(amount)) {
        return 0;
    }
    const double cents = std::round(amount * 100.0);
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double bound = 9223372036854775808.0;
    if (cents >= bound) {
        return std::numeric_limits<qint64>::max();
    }
    if (cents < -bound) {
        return std::numeric_limits<qint64>::min();
    }
    return qint64(cents);
}

double roundToCents(double amount)
{
    return static_cast<double>(toCents(amount)) / 100.0;
}

int moneySign(double amount)
{
    if (std::isnan(amount)) {
        return 0;
    }
    if (std::round(std::fabs(amount) * 100.0) == 0) {
        return 0;
    }
    return amount < 0 ? -1 : 1;
}

QString pad2(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString formatDate(const QDateTime &d)
{
    const QDate date = d.date();
    return pad2(date.day()) + QLatin1Char('/') + pad2(date.month()) + QLatin1Char('/') +
           QString::number(date.year());
}

QString formatDateTime(const QDateTime &d)
{
    const QDate date = d.date();
    const QTime time = d.time();
    return QString::number(date.year()) + QLatin1Char('-') + pad2(date.month()) + QLatin1Char('-') +
           pad2(date.day()) + QLatin1Char(' ') + pad2(time.hour()) + QLatin1Char(':') +
           pad2(time.minute()) + QLatin1Char(':') + pad2(time.second());
}

QString formatDateTimeDisplay(const QDateTime &d)
{
    const QTime time = d.time();
    return formatDate(d) + QLatin1Char(' ') + pad2(time.hour()) + QLatin1Char(':') +
           pad2(time.minute());
}

QString formatStoredDate(const std::optional<QString> &t)
{
    if (!t) {
        return QStringLiteral("-");
    }
    const auto read = readIsoDateTime(*t);
    return read ? formatDateTimeDisplay(*read) : *t;
}

std::optional<QDateTime> readStoredDate(const QString &t)
{
    return readIsoDateTime(t);
}

QString joinNote(const QString &label, const std::optional<QString> &note)
{
    if (!note) {
        return label;
    }
    const QString trimmed = note->trimmed();
    return trimmed.isEmpty() ? label : label + QStringLiteral(" : ") + trimmed;
}

QString voucherNumber(const char *prefix, qint64 n)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

} // namespace core
