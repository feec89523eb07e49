#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

namespace core {

// Amounts are always dinars with two decimals and French grouping: "1 234,50 DA", where both
// blanks are U+00A0 so that an amount never breaks across lines. None counts as 0. Cents are the
// binary product amount * 100 rounded half away from zero, so 0.125 shows 0,13 DA and 1.005 shows
// 1,00 DA. The sign is shown only on an amount below zero that keeps a cent once rounded: -0.004
// shows 0,00 DA, never "-0,00". A value that is not a finite number shows "-": parseAmount never
// makes one, so it can only come from a damaged row.
QString formatMoney(std::optional<double> amount);
// formatMoney wrapped by isolateNumber: what screens show for every amount.
QString formatMoneyDisplay(std::optional<double> amount);
// A movement of money as shown beside its colour: formatMoneyDisplay of the amount rounded to
// cents, with "+" in front when it is above zero (inside the isolate, so that the sign stays on
// the number's left in Arabic), its own "-" when below.
QString formatSignedMoneyDisplay(double amount);
// What stands between the parts of one line of a row or a summary ("12/03/2024  •  3 ligne(s)"):
// a bullet with two blanks on each side.
inline constexpr QStringView kRowSeparator = u"  \u2022  ";
// The text between U+2066 and U+2069, so that it is laid out as one left-to-right unit inside
// Arabic text; "" stays "".
QString isolateNumber(const QString &text);

// The text of an input field for a quantity or a price: whole numbers without decimals (2.0 gives
// "2"), otherwise the shortest text that reads back as the same number with a decimal comma (2.5
// gives "2,5"). No grouping, no currency; none gives "0", a non-finite value "".
QString formatDecimal(std::optional<double> value);

// Reads a typed number: blanks anywhere are dropped (tabs, no-break spaces, every Unicode space),
// "," counts as ".", Arabic-Indic digits (٠ to ٩, and ۰ to ۹) count as the same Latin digits, then
// the text must be decimal digits with at most one separator, after an optional "+" or "-" (a field
// that takes no amount below zero refuses it afterwards). Anything else (an exponent, hexadecimal,
// a word such as "inf", a second separator or sign), an empty text and any magnitude of 1e13 or
// more give none: the result is always a finite number below that bound, whatever the machine's
// locale, and its cents, sums and products of such amounts stay exact.
std::optional<double> parseAmount(const QString &text);
// The text with its Arabic-Indic digits as the same Latin digits, as parseAmount reads them: for a
// typed number that is read another way (a whole count).
QString withLatinDigits(const QString &typed);
// Whether parseAmount refuses text for its size alone: an amount written as one, of 1e13 or more.
bool isTooLargeAmount(const QString &text);
// Whether text, not blank, is no number at all for parseAmount ("abc", "1e2", "0x10", "1,2,3").
bool isNotANumber(const QString &text);
// The key a refused amount is shown with: "montant_err_trop_grand" when it is too large,
// "saisie_err_nombre" when it is no number, else the field's own fieldKey (a number out of the
// field's range, an empty field).
QString amountRefusalKey(const QString &text, const char *fieldKey);

// An amount in cents, rounded as formatMoney rounds (halves away from zero); saturates at the
// limits of qint64, and a non-finite value gives 0.
qint64 toCents(double amount);
// The amount rounded to cents as toCents rounds it, as a number of dinars: what a form's amount
// becomes when it is stored (a payment, a charge, a count, an initial credit, a voucher's total),
// so that the rows shown to the cent add up to the balance shown.
double roundToCents(double amount);
// -1, 0 or 1 for the amount rounded to cents. Every comparison of an amount with zero goes through
// it, so a settled balance of 5.5e-17 is zero, not a debt.
int moneySign(double amount);

// The decimal digits of n with a "0" in front when they are fewer than two.
QString pad2(int n);
// The date-time's own fields, never converted between time zones.
QString formatDate(const QDateTime &d);            // 07/03/2025
QString formatDateTime(const QDateTime &d);        // 2025-03-07 09:05:00, the stored form
QString formatDateTimeDisplay(const QDateTime &d); // 07/03/2025 09:05
// "-" for none; a stored date-time, a date alone (as 00:00) or another ISO 8601 form shown as
// formatDateTimeDisplay of its fields (a text with a zone is shown in UTC); any other text as it
// is.
QString formatStoredDate(const std::optional<QString> &t);
// The moment a stored date names, read as formatStoredDate reads it (a date alone is 00:00, a text
// with a zone is taken in UTC); none for any other text. An edited voucher keeps that moment and is
// saved with formatDateTime of it: the "2025-03-07" or "20250307" of an older file is written back
// as "2025-03-07 00:00:00", so that the day filters and the order by date read it as every other.
std::optional<QDateTime> readStoredDate(const QString &t);

// A voucher number: its two-letter prefix ("BV", "BA", "BC") and n, left-padded with "0" to six
// digits and never cut (BA000042, BA1234567).
QString voucherNumber(const char *prefix, qint64 n);

// "label : note" when the trimmed note is not empty, else the label alone.
QString joinNote(const QString &label, const std::optional<QString> &note);

} // namespace core
