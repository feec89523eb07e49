/*
 * Checks how amounts, dates, periods, counts and typed texts turn into shown text and, for amounts
 * and stored dates, how text is read back. Most tests walk a table whose rows pair a named
 * behaviour with an input and its exact expected result, and a trace adds the row to any failure.
 * Three pieces of process-wide state are touched: the machine time zone, the default locale and
 * the interface language. A fixed application clock is a fourth. Each test that changes one puts
 * it back or resets it before ending, since later tests run in the same process.
 */
#include "core/text/Format.h"

#include "core/base/Clock.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Period.h"
#include "core/text/TextInput.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;
using core::DateRange;
using core::Periode;

namespace {

// NaN and infinity have no digits to write. formatMoney shows a dash for both, formatDecimal
// leaves NaN as an empty text, and the cents and sign of NaN are zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Texts are compared as UTF-8 bytes, so a plain blank never passes for U+00A0 and a missing
// isolate control shows.
std::string bytes(const QString &text)
{
    return text.toStdString();
}

// Keeps an absent text apart from an empty one: std::nullopt stays std::nullopt, while an empty
// QString becomes an empty string. The period bounds need this, because no limit is a different
// answer from an empty limit.
std::optional<std::string> bytes(const std::optional<QString> &text)
{
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

// The time defaults to midnight, so utc(2024, 12, 31) is 00:00:00 on that day. Nothing here
// depends on the machine zone, which lets tables be built before a zone is swapped.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// The fields are read in whatever zone the process has at that moment, so the instant behind the
// same arguments differs between machines. Tests using it compare fields, or need a known zone.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// Runs the tests' body under another machine time zone, then puts the previous one back.
class ScopedTimeZone final
{
public:
    // The old value is taken in the initializer list, before the body overwrites the variable.
    // Reading it any later would save the new zone as the previous one.
    explicit ScopedTimeZone(const char *zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Changing the variable alone is not enough: tzset makes the C library read TZ again, so
        // that local time conversions follow the new zone.
        tzset();
    }
    // Restoring in the destructor covers every normal way out of the scope, including an early
    // return from a failed assertion. The order matters again: the variable first, then tzset to
    // apply it.
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }
    // A copy would restore the zone a second time when it is destroyed, possibly in the middle of
    // the other object's scope.
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_previous;
};

// New York is behind UTC, Paris ahead of it and changes to summer time on the night of 31 March
// 2024: neither may move the application's clock or its days.
constexpr const char *kForeignZones[] = {"America/New_York", "Europe/Paris"};

TEST(FormatMoney, WritesDinarsWithTwoDecimalsAndNoBreakGroups)
{
    // The amount is optional because a missing sum is a valid input of its own and must read as
    // zero, unlike NaN, which must read as a dash.
    struct Case
    {
        const char *behaviour;
        std::optional<double> amount;
        QString expected;
    };
    // Halves are judged on the binary product with 100. 0.125 gives exactly 12.5 and 2.675 gives
    // 267.5, so both go up to 13 and 268 cents; 1.005 gives 100.49999999999999 and stays at 100.
    // The sign is decided after rounding: -0.004 is no cent and loses its minus, -0.005 is one
    // cent and keeps it. The largest rows exceed a 64-bit count of cents, and for the last finite
    // one the product itself overflows to infinity, yet all its digits are expected.
    const Case cases[] = {
        {"none counts as zero", std::nullopt, QStringLiteral("0,00\u00A0DA")},
        {"zero", 0.0, QStringLiteral("0,00\u00A0DA")},
        {"thousands grouped by U+00A0", 1234.5, QStringLiteral("1\u00A0234,50\u00A0DA")},
        {"a group of zeros", 1000.0, QStringLiteral("1\u00A0000,00\u00A0DA")},
        {"several groups", 1234567.0, QStringLiteral("1\u00A0234\u00A0567,00\u00A0DA")},
        {"cents below ten get a leading zero", 0.05, QStringLiteral("0,05\u00A0DA")},
        {"a half cent goes away from zero", 0.125, QStringLiteral("0,13\u00A0DA")},
        {"another half cent goes away from zero", 2.675, QStringLiteral("2,68\u00A0DA")},
        {"the binary product just below a half", 1.005, QStringLiteral("1,00\u00A0DA")},
        {"rounding carries into a new group", 999.999, QStringLiteral("1\u00A0000,00\u00A0DA")},
        {"a negative amount", -12.0, QStringLiteral("-12,00\u00A0DA")},
        {"a negative amount is grouped too", -1234567.891,
         QStringLiteral("-1\u00A0234\u00A0567,89\u00A0DA")},
        {"an amount below zero that rounds to no cent shows no sign", -0.004,
         QStringLiteral("0,00\u00A0DA")},
        {"a settled balance left by binary sums is no debt", 38.1 - 3 * 12.7,
         QStringLiteral("0,00\u00A0DA")},
        {"half a cent owed is a cent owed", -0.005, QStringLiteral("-0,01\u00A0DA")},
        {"negative zero has no sign", -0.0, QStringLiteral("0,00\u00A0DA")},
        {"beyond 64-bit cents", 1e20,
         QStringLiteral("100\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000,00\u00A0DA")},
        {"the largest finite amount, whose cents overflow", 1.7976931348623157e308,
         QStringLiteral(
             "179\u00A0769\u00A0313\u00A0486\u00A0231\u00A0570\u00A0814\u00A0527\u00A0423"
             "\u00A0731\u00A0704\u00A0356\u00A0798\u00A0070\u00A0567\u00A0525\u00A0844"
             "\u00A0996\u00A0598\u00A0917\u00A0476\u00A0803\u00A0157\u00A0260\u00A0780"
             "\u00A0028\u00A0538\u00A0760\u00A0589\u00A0558\u00A0632\u00A0766\u00A0878"
             "\u00A0171\u00A0540\u00A0458\u00A0953\u00A0514\u00A0382\u00A0464\u00A0234"
             "\u00A0321\u00A0326\u00A0889\u00A0464\u00A0182\u00A0768\u00A0467\u00A0546"
             "\u00A0703\u00A0537\u00A0516\u00A0986\u00A0049\u00A0910\u00A0576\u00A0551"
             "\u00A0282\u00A0076\u00A0245\u00A0490\u00A0090\u00A0389\u00A0328\u00A0944"
             "\u00A0075\u00A0868\u00A0508\u00A0455\u00A0133\u00A0942\u00A0304\u00A0583"
             "\u00A0236\u00A0903\u00A0222\u00A0948\u00A0165\u00A0808\u00A0559\u00A0332"
             "\u00A0123\u00A0348\u00A0274\u00A0797\u00A0826\u00A0204\u00A0144\u00A0723"
             "\u00A0168\u00A0738\u00A0177\u00A0180\u00A0919\u00A0299\u00A0881\u00A0250"
             "\u00A0404\u00A0026\u00A0184\u00A0124\u00A0858\u00A0368,00\u00A0DA")},
        {"not a number", kNaN, QStringLiteral("-")},
        {"infinity", -kInfinity, QStringLiteral("-")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A non-fatal check, so one wrong row does not hide the rows after it.
        EXPECT_EQ(bytes(core::formatMoney(c.amount)), bytes(c.expected));
    }
}

// U+2066 and U+2069 open and close a left-to-right isolate. Without them the sign, the digits and
// the currency could be reordered when the amount stands inside right-to-left text.
TEST(FormatMoney, DisplayFormIsIsolatedForArabicText)
{
    EXPECT_EQ(bytes(core::formatMoneyDisplay(5.0)),
              bytes(QStringLiteral("\u20665,00\u00A0DA\u2069")));
    // A missing amount still gets the full zero amount inside the isolate, as in the plain form.
    EXPECT_EQ(bytes(core::formatMoneyDisplay(std::nullopt)),
              bytes(QStringLiteral("\u20660,00\u00A0DA\u2069")));
    EXPECT_EQ(bytes(core::isolateNumber(QStringLiteral("12"))),
              bytes(QStringLiteral("\u206612\u2069")));
    // An empty text stays empty instead of becoming a pair of invisible controls, which would make
    // it look non-empty to a later test for emptiness.
    EXPECT_EQ(bytes(core::isolateNumber(QString())), "");
}

// The plus, like the minus, depends on the rounded cents and not on the raw number: 0.004 rounds
// to nothing and gets no sign, while 0.005 rounds to one cent and gets a plus. The sign sits after
// the opening control, so it moves together with its digits.
TEST(FormatMoney, SignedDisplayPutsThePlusInsideTheIsolateAndNeverShowsMinusZero)
{
    const struct
    {
        double amount;
        const char *shown;
    } cases[] = {
        {50, "\u2066+50,00\u00A0DA\u2069"},   {-20, "\u2066-20,00\u00A0DA\u2069"},
        {0.004, "\u20660,00\u00A0DA\u2069"},  {-0.004, "\u20660,00\u00A0DA\u2069"},
        {0.005, "\u2066+0,01\u00A0DA\u2069"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(bytes(core::formatSignedMoneyDisplay(c.amount)),
                  bytes(QString::fromUtf8(c.shown)));
    }
}

// toCents and moneySign must agree with each other and with the text on screen. Comparing a raw
// sum with zero would call a leftover of 5.5e-17 a credit although the screen shows 0,00.
TEST(Money, CentsAndSignFollowTheDisplayedRounding)
{
    struct Case
    {
        const char *behaviour;
        double amount;
        qint64 cents;
        int sign;
    };
    // Amounts whose cents do not fit 64 bits stop at the nearest limit, so the sign survives:
    // 1e300 gives the largest qint64 and -1e300 the smallest. Rounding is symmetric about zero, so
    // -0.125 becomes -13 just as 0.125 would become 13.
    const Case cases[] = {
        {"a settled balance left by binary sums is zero", 5.5e-17, 0, 0},
        {"less than half a cent owed is zero", -0.004, 0, 0},
        {"just under half a cent is zero", 0.0049, 0, 0},
        {"half a cent is a cent", 0.005, 1, 1},
        {"half a cent owed is a cent owed", -0.005, -1, -1},
        {"halves go away from zero", -0.125, -13, -1},
        {"the binary product just below a half", 1.005, 100, 1},
        {"an ordinary amount", 1234.5, 123450, 1},
        {"too large for cents saturates", 1e300, std::numeric_limits<qint64>::max(), 1},
        {"too negative for cents saturates", -1e300, std::numeric_limits<qint64>::min(), -1},
        {"not a number counts as nothing", kNaN, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(core::toCents(c.amount), c.cents);
        EXPECT_EQ(core::moneySign(c.amount), c.sign);
        // What is compared with zero is what the screen shows.
        if (std::isfinite(c.amount)) {
            // The absolute value is formatted so that a minus cannot matter, leaving one question:
            // do the digits read as zero? NaN is kept out by the check above, since it shows a
            // dash while its sign is zero.
            const bool showsZero = core::formatMoney(std::fabs(c.amount)) == core::formatMoney(0.0);
            EXPECT_EQ(showsZero, c.sign == 0);
        }
    }
}

// This is the text for an input field, not for display: no grouping, no currency and no rounding
// to cents. Rounding here would change the stored number as soon as a form was opened and saved
// again.
TEST(FormatDecimal, GivesTheShortestTextThatReadsBack)
{
    struct Case
    {
        const char *behaviour;
        std::optional<double> value;
        const char *expected;
    };
    // The shortest digits that give back the same double are expected. 0.1 therefore stays 0,1,
    // while 0.1 + 0.2 is a different double from 0.3 and needs all 17 digits. Exponents must be
    // written out, because parseAmount refuses them.
    const Case cases[] = {
        {"none is zero", std::nullopt, "0"},
        {"a whole number has no decimals", 3.0, "3"},
        {"negative zero is zero", -0.0, "0"},
        {"decimal comma", 2.5, "2,5"},
        {"a fraction below one", 0.25, "0,25"},
        {"a negative fraction", -1.5, "-1,5"},
        {"the shortest digits, not the binary expansion", 0.1, "0,1"},
        {"every digit a binary sum needs", 0.1 + 0.2, "0,30000000000000004"},
        {"a large whole number without exponent", 1e21, "1000000000000000000000"},
        {"a small fraction without exponent", 1.5e-7, "0,00000015"},
        {"not a number leaves the field empty", kNaN, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const QString text = core::formatDecimal(c.value);
        EXPECT_EQ(bytes(text), c.expected);
        // A field's text reads back as the same number, up to the largest amount a field takes.
        if (c.value && std::isfinite(*c.value) && std::fabs(*c.value) < 1e13) {
            EXPECT_EQ(core::parseAmount(text), *c.value == 0 ? 0.0 : *c.value);
        }
    }
}

// An expected value of std::nullopt means the text must be refused, which is not the same as
// reading zero. PrintTo has to stay in the same namespace as this type, because GoogleTest finds
// it by argument-dependent lookup.
struct ParseCase
{
    const char *behaviour;
    QString text;
    std::optional<double> expected;
};

// Shown in test listings instead of the case's bytes, which change with every build.
void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.behaviour;
}

// The fixture holds no state; it gives the parameterized test its name and parameter type. A
// value-parameterized test needs a class of its own, so plain tests of parseAmount live in a suite
// with another name.
class ParseAmount : public testing::TestWithParam<ParseCase>
{};

TEST_P(ParseAmount, ReadsExactlyTheNumberGrammar)
{
    const ParseCase &c = GetParam();
    const std::optional<double> read = core::parseAmount(c.text);
    // Comparing the optionals covers both directions at once: a refused text must give no value,
    // and an accepted one must give exactly this double, without tolerance.
    EXPECT_EQ(read, c.expected);
    if (read) {
        EXPECT_TRUE(std::isfinite(*read));
    }
}

// Blanks of many kinds are dropped wherever they stand, comma and point both mark decimals, and
// one sign may lead. The magnitude must stay below 1e13, judged after conversion: doubles there
// lie about 0.002 apart, so 9999999999999,9999999 becomes 1e13 and is refused, while 9 999 999 999
// 999,99 stays below. The last row has a non-zero digit too small for a double and is refused
// rather than read as zero.
const ParseCase kParseCases[] = {
    {"grouped with no-break spaces and a decimal comma", QStringLiteral("1\u00A0234,50"), 1234.5},
    {"grouped with plain blanks", QStringLiteral("1 234,50"), 1234.5},
    {"grouped thousands and cents", QStringLiteral("1 000,50"), 1000.5},
    {"surrounding blanks, tabs and line breaks", QStringLiteral(" \t12\n"), 12.0},
    {"other Unicode spaces inside", QStringLiteral("1\u202F000\u2009,5\u3000"), 1000.5},
    {"a zero-width no-break space", QStringLiteral("\uFEFF7"), 7.0},
    {"a decimal comma", QStringLiteral("0,5"), 0.5},
    {"a decimal point", QStringLiteral("0.5"), 0.5},
    {"a negative integer", QStringLiteral("-3"), -3.0},
    {"a sign apart from the digits", QStringLiteral("- 3"), -3.0},
    {"a fraction without integer digits", QStringLiteral(",5"), 0.5},
    {"integer digits and a bare point", QStringLiteral("5."), 5.0},
    {"a large amount with cents", QStringLiteral("999 999 999 999,99"), 999999999999.99},
    {"the largest whole amount", QStringLiteral("9999999999999"), 9999999999999.0},
    {"the largest amount with cents", QStringLiteral("9 999 999 999 999,99"), 9999999999999.99},
    {"a negative amount just inside the bound", QStringLiteral("-9999999999999"), -9999999999999.0},
    {"leading zeros", QStringLiteral("007"), 7.0},
    {"an amount at the bound", QStringLiteral("10 000 000 000 000"), std::nullopt},
    {"a negative amount at the bound", QStringLiteral("-10000000000000"), std::nullopt},
    {"cents that round up to the bound", QStringLiteral("9999999999999,9999999"), std::nullopt},
    {"an initial credit where cents are no longer exact", QStringLiteral("999 999 999 999 999"),
     std::nullopt},
    {"a decimal integer longer than 64 bits", QStringLiteral("123456789012345678901234567890"),
     std::nullopt},
    {"digits that overflow", QString(400, QLatin1Char('9')), std::nullopt},
    {"a plus sign", QStringLiteral("+7"), 7.0},
    {"a plus sign apart from the digits", QStringLiteral("+ 2,5"), 2.5},
    {"Arabic-Indic digits", QStringLiteral("\u0661\u0662"), 12.0},
    {"an Arabic-Indic seven", QStringLiteral("\u0667"), 7.0},
    {"an extended Arabic-Indic seven", QStringLiteral("\u06F7"), 7.0},
    {"Arabic-Indic digits grouped with a decimal comma",
     QStringLiteral("\u0661\u00A0\u0662\u0663\u0664,\u0665"), 1234.5},
    {"Latin and Arabic-Indic digits mixed", QStringLiteral("1\u06F0\u0660"), 100.0},
    {"a sign before Arabic-Indic digits", QStringLiteral("-\u0663"), -3.0},
    {"two signs of different kinds", QStringLiteral("+-1"), std::nullopt},
    {"a plus sign after a minus", QStringLiteral("-+1"), std::nullopt},
    {"a lone plus sign", QStringLiteral("+"), std::nullopt},
    {"an exponent in Arabic-Indic digits", QStringLiteral("\u0661e\u0662"), std::nullopt},
    {"hexadecimal", QStringLiteral("0x10"), std::nullopt},
    {"hexadecimal in capitals", QStringLiteral("0XfF"), std::nullopt},
    {"an exponent", QStringLiteral("1e2"), std::nullopt},
    {"an exponent after a comma", QStringLiteral("1,5E-2"), std::nullopt},
    {"an empty text", QString(), std::nullopt},
    {"only blanks", QStringLiteral(" \u00A0\t"), std::nullopt},
    {"two decimal separators", QStringLiteral("1,2,3"), std::nullopt},
    {"a second separator after grouped thousands", QStringLiteral("1 000,5,2"), std::nullopt},
    {"letters after the digits", QStringLiteral("12abc"), std::nullopt},
    {"a currency after the amount", QStringLiteral("12 DA"), std::nullopt},
    {"a lone point", QStringLiteral("."), std::nullopt},
    {"a lone sign", QStringLiteral("-"), std::nullopt},
    {"two signs", QStringLiteral("--1"), std::nullopt},
    {"a sign after the digits", QStringLiteral("1-"), std::nullopt},
    {"the word for infinity", QStringLiteral("Infinity"), std::nullopt},
    {"the C spelling of infinity", QStringLiteral("inf"), std::nullopt},
    {"not a number", QStringLiteral("NaN"), std::nullopt},
    {"digits too small for a double",
     QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QStringLiteral("1"), std::nullopt},
};

// Each case is named after its behaviour, so a failure says which input failed.
std::string parseCaseName(const testing::TestParamInfo<ParseCase> &info)
{
    std::string name;
    for (const char *c = info.param.behaviour; *c != '\0'; ++c) {
        // GoogleTest accepts letters, digits and underscores in a name, so "a decimal comma"
        // becomes a_decimal_comma. Two behaviours must not become equal this way, since names
        // within a suite must be unique. The cast matters because isalnum is undefined for
        // negative char values.
        name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
    }
    return name;
}

// Each row becomes a separate test that can be run alone, for example
// Cases/ParseAmount.ReadsExactlyTheNumberGrammar/a_decimal_comma.
INSTANTIATE_TEST_SUITE_P(Cases, ParseAmount, testing::ValuesIn(kParseCases), parseCaseName);

// The caller passes the key for its own rule, and amountRefusalKey replaces it in two situations:
// the number is too large, or the text is no number. Empty and blank texts, and readable numbers
// such as -5 or 0, keep the caller's key.
TEST(AmountRefusal, ATooLargeAmountAndATextThatIsNoNumberEachSaySo)
{
    const struct
    {
        const char *text;
        bool tooLarge;
        const char *key; // what a refusal of the amount says
    } cases[] = {
        {"10 000 000 000 000", true, "montant_err_trop_grand"},
        {"-10000000000000", true, "montant_err_trop_grand"},
        {"99999999999999999999999999999999999999999999", true, "montant_err_trop_grand"},
        {"9 999 999 999 999,99", false, "vers_err_montant"},
        {"-5", false, "vers_err_montant"},
        {"0", false, "vers_err_montant"},
        {"", false, "vers_err_montant"},
        {" \t", false, "vers_err_montant"},
        {"abc", false, "saisie_err_nombre"},
        {"1e13", false, "saisie_err_nombre"},
        {"0x9184E72A000", false, "saisie_err_nombre"},
        {"1,2,3", false, "saisie_err_nombre"},
        {"-", false, "saisie_err_nombre"},
        {"12 DA", false, "saisie_err_nombre"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(core::isTooLargeAmount(text), c.tooLarge);
        EXPECT_EQ(core::amountRefusalKey(text, "vers_err_montant"), QString::fromLatin1(c.key));
    }
}

TEST(ParseAmountLocale, ReadsTheSameWhateverTheInterfaceLocale)
{
    // A default-constructed QLocale is the current default, so this must be taken before the loop
    // changes it.
    const QLocale previous;
    for (const QLocale &locale :
         {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Arabic, QLocale::Algeria)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        EXPECT_EQ(core::parseAmount(QStringLiteral("1.5")), 1.5);
        EXPECT_EQ(core::parseAmount(QStringLiteral("1,5")), 1.5);
        // The point is a decimal mark even with three digits after it. In a locale that groups
        // with points the same text would mean one thousand, a silent error by a factor of 1000.
        EXPECT_EQ(core::parseAmount(QStringLiteral("1.000")), 1.0);
    }
    // The default locale belongs to the whole process. The checks above do not leave the function
    // when they fail, so this line is still reached.
    QLocale::setDefault(previous);
}

// The formatters print the fields they are given, whatever the marking, and convert nothing. The
// display form cuts the seconds off without rounding: 23:59:59 shows as 23:59, since rounding up
// would move it to the next day.
TEST(FormatDates, ReadTheDateTimesOwnFields)
{
    struct Case
    {
        const char *behaviour;
        QDateTime when;
        const char *date;
        const char *dateTime;
        const char *display;
    };
    const Case cases[] = {
        {"UTC fields", utc(2025, 1, 5, 8, 4, 9), "05/01/2025", "2025-01-05 08:04:09",
         "05/01/2025 08:04"},
        {"local fields are not converted", local(2025, 3, 7, 23, 59, 59), "07/03/2025",
         "2025-03-07 23:59:59", "07/03/2025 23:59"},
        {"midnight on 24 hours", utc(2024, 12, 31), "31/12/2024", "2024-12-31 00:00:00",
         "31/12/2024 00:00"},
        {"an afternoon on 24 hours", utc(2024, 10, 11, 15, 30), "11/10/2024", "2024-10-11 15:30:00",
         "11/10/2024 15:30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(bytes(core::formatDate(c.when)), c.date);
        EXPECT_EQ(bytes(core::formatDateTime(c.when)), c.dateTime);
        EXPECT_EQ(bytes(core::formatDateTimeDisplay(c.when)), c.display);
    }
}

// Two is a minimum width, not a limit: 123 keeps its three digits, and -5 already fills two places
// with its sign.
TEST(FormatDates, Pad2)
{
    const std::pair<int, const char *> cases[] = {
        {0, "00"}, {7, "07"}, {10, "10"}, {123, "123"}, {-5, "-5"}};
    for (const auto &[n, expected] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(bytes(core::pad2(n)), expected);
    }
}

// A text that cannot be read as a date comes back unchanged, so odd stored data stays visible. An
// absent value gives a dash, but an empty text stays empty.
TEST(FormatStoredDate, ShowsStoredAndIsoDatesAndLeavesOtherTextsAlone)
{
    struct Case
    {
        const char *behaviour;
        std::optional<QString> stored;
        const char *expected;
    };
    // Times without a zone mark are taken as written; treating them as machine time could shift
    // 02:30 on the night when New York jumps from 02:00 to 03:00. With an offset the instant
    // counts: 00:30 at +01:00 is 23:30 UTC on the day before, so even the date changes.
    const Case cases[] = {
        {"none", std::nullopt, "-"},
        {"the stored form", QStringLiteral("2025-03-07 09:05:00"), "07/03/2025 09:05"},
        {"a date alone is midnight", QStringLiteral("2025-03-07"), "07/03/2025 00:00"},
        {"a time that New York skips is taken as it stands", QStringLiteral("2024-03-10 02:30:00"),
         "10/03/2024 02:30"},
        {"ISO with T and a fraction of second", QStringLiteral("2025-03-07T09:05:59.123"),
         "07/03/2025 09:05"},
        {"hours and minutes only", QStringLiteral("2025-03-07T09:05"), "07/03/2025 09:05"},
        {"the basic form", QStringLiteral("20250307T090500"), "07/03/2025 09:05"},
        {"UTC marked Z", QStringLiteral("2025-03-07T09:05:00Z"), "07/03/2025 09:05"},
        {"an offset is shown in UTC", QStringLiteral("2025-03-07T00:30:00+01:00"),
         "06/03/2025 23:30"},
        {"a text that is not a date", QStringLiteral("n/a"), "n/a"},
        {"an empty text", QString(), ""},
        {"a day that does not exist", QStringLiteral("2025-02-30"), "2025-02-30"},
        {"a month that does not exist", QStringLiteral("2025-13-01 10:00:00"),
         "2025-13-01 10:00:00"},
        {"an hour that does not exist", QStringLiteral("2025-03-07 25:00:00"),
         "2025-03-07 25:00:00"},
        {"a displayed date is not read again", QStringLiteral("07/03/2025"), "07/03/2025"},
        {"trailing words", QStringLiteral("2025-03-07 09:05:00 environ"),
         "2025-03-07 09:05:00 environ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(bytes(core::formatStoredDate(c.stored)), c.expected);
    }
}

class ApplicationClock : public testing::Test
{
protected:
    // Runs after a failed assertion too, so a clock fixed by one test does not stay fixed for the
    // next.
    void TearDown() override { core::setNowForTesting(std::nullopt); }
};

TEST_F(ApplicationClock, IsUtcPlusOneHourWhateverTheMachineZone)
{
    for (const char *zone : kForeignZones) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone scopedZone(zone);

        // The same instant, 23:30 UTC on 31 March, however it is written.
        const QDateTime instant = utc(2024, 3, 31, 23, 30);
        // The three values name one instant with different fields; in Paris the local one already
        // reads 01:30 on 1 April. Adding an hour to the fields instead of the instant would give
        // three different answers. The local value is made inside the scoped zone, so it differs
        // on each pass.
        for (const QDateTime &written :
             {instant, instant.toLocalTime(), instant.toOffsetFromUtc(5 * 3600)}) {
            const QDateTime appTime = core::applicationTimeAt(written);
            // The result carries the UTC mark although its fields run one hour ahead of UTC. The
            // mark keeps later day arithmetic and formatting free of the machine's zone and its
            // summer time.
            EXPECT_EQ(appTime.timeSpec(), Qt::UTC);
            EXPECT_EQ(bytes(core::formatDateTime(appTime)), "2024-04-01 00:30:00");
        }
        // No summer time: in July it is still one hour ahead of UTC.
        EXPECT_EQ(bytes(core::formatDateTime(core::applicationTimeAt(utc(2024, 7, 1, 12)))),
                  "2024-07-01 13:00:00");

        // The real clock cannot be compared with one exact value, so it is read before and after.
        // Shifted by 3600 seconds, the two readings must enclose the application's time, however
        // slow the machine is.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime current = core::now();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(current.timeSpec(), Qt::UTC);
        EXPECT_LE(before.addSecs(3600), current);
        EXPECT_LE(current, after.addSecs(3600));
    }
}

TEST_F(ApplicationClock, TestsCanFixTheClock)
{
    // The given fields are taken as they stand and marked UTC: a local 09:05 becomes 09:05 on the
    // application clock, with no conversion and no added hour.
    core::setNowForTesting(local(2025, 3, 7, 9, 5));
    EXPECT_EQ(core::now().timeSpec(), Qt::UTC);
    EXPECT_EQ(bytes(core::formatDateTime(core::now())), "2025-03-07 09:05:00");

    core::setNowForTesting(std::nullopt);
    EXPECT_GT(core::now().date().year(), 2024);
}

TEST(SubtractDuration, KeepsTheMarkingAndCountsRealTime)
{
    // The leap day is counted: six days before 3 March 2024 is 26 February, where a common year
    // would give 25 February.
    const QDateTime fromUtc = core::subtractDuration(utc(2024, 3, 3, 10), std::chrono::days(6));
    EXPECT_EQ(fromUtc.timeSpec(), Qt::UTC);
    EXPECT_EQ(bytes(core::formatDateTime(fromUtc)), "2024-02-26 10:00:00");

    // New York moves to summer time on 10 March 2024: 24 hours before noon is 11:00 the day before.
    const QDateTime fromLocal =
        core::subtractDuration(local(2024, 3, 10, 12), std::chrono::hours(24));
    EXPECT_EQ(fromLocal.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(bytes(core::formatDateTime(fromLocal)), "2024-03-09 11:00:00");
}

// Both limits belong to the period. A week is the reference day and the six before it, and a month
// runs from its first day to the reference day, not to its end. An absent limit means that the
// period is open on that side.
TEST(PeriodBounds, GivesInclusiveDaysWhateverTheMachineZone)
{
    struct Case
    {
        const char *behaviour;
        Periode periode;
        QDateTime reference;
        // Matters for Periode::autre, whose days come from here; the other periods in the table
        // count from the reference. Without a range, Periode::autre has no limits, just like
        // Periode::tout.
        std::optional<DateRange> range;
        std::optional<QString> first;
        std::optional<QString> last;
    };
    // Wraps the text in an optional so that a row can state either a day or no limit in the same
    // column.
    const auto day = [](const char *text) { return std::optional(QString::fromLatin1(text)); };
    const DateRange range{QDate(2024, 1, 5), QDate(2024, 2, 10)};
    const Case cases[] = {
        {"today", Periode::jour, utc(2025, 3, 7, 9, 5), std::nullopt, day("2025-03-07"),
         day("2025-03-07")},
        {"today is already 1 April at 23:30 UTC on 31 March", Periode::jour,
         core::applicationTimeAt(utc(2024, 3, 31, 23, 30)), std::nullopt, day("2024-04-01"),
         day("2024-04-01")},
        {"seven days through 29 February", Periode::semaine, utc(2024, 3, 3, 10), std::nullopt,
         day("2024-02-26"), day("2024-03-03")},
        {"seven days just after midnight", Periode::semaine, utc(2024, 3, 31, 0, 30), std::nullopt,
         day("2024-03-25"), day("2024-03-31")},
        {"seven days across the new year", Periode::semaine, utc(2025, 1, 3, 23, 59), std::nullopt,
         day("2024-12-28"), day("2025-01-03")},
        {"the month on its first day", Periode::mois, utc(2024, 3, 1, 8), std::nullopt,
         day("2024-03-01"), day("2024-03-01")},
        {"the month on its last day", Periode::mois, utc(2024, 2, 29, 23, 59), std::nullopt,
         day("2024-02-01"), day("2024-02-29")},
        {"everything has no limits", Periode::tout, utc(2025, 3, 7), std::nullopt, std::nullopt,
         std::nullopt},
        {"a custom range not chosen yet", Periode::autre, utc(2025, 3, 7), std::nullopt,
         std::nullopt, std::nullopt},
        {"a custom range", Periode::autre, utc(2025, 3, 7), range, day("2024-01-05"),
         day("2024-02-10")},
        {"a custom range of one day", Periode::autre, utc(2025, 3, 7),
         DateRange{QDate(2024, 3, 31), QDate(2024, 3, 31)}, day("2024-03-31"), day("2024-03-31")},
    };
    for (const char *zone : kForeignZones) {
        // The zone changes around the whole table, while the references were built earlier and are
        // marked UTC. A limit that differs between the two passes therefore comes from the
        // machine's zone leaking into the calculation.
        const ScopedTimeZone scopedZone(zone);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.behaviour);
            const auto [first, last] = core::periodBounds(c.periode, c.reference, c.range);
            EXPECT_EQ(bytes(first), bytes(c.first));
            EXPECT_EQ(bytes(last), bytes(c.last));
        }
    }
}

// Arabic counts agree with their number: one and two have words of their own, three to ten take the
// plural, eleven and more the singular.
TEST(DayCount, AgreesWithItsNumberInBothLanguages)
{
    struct Case
    {
        qint64 days;
        const char *french;
        const char *arabic;
    };
    // Zero takes the same Arabic form as eleven and more, and in French it takes the plural here.
    // The rows sit on both sides of each change of form: 1, 2 and 3, then 10 and 11.
    const Case cases[] = {
        {1, "1 jour", "يوم واحد"},   {2, "2 jours", "يومان"},     {3, "3 jours", "3 أيام"},
        {7, "7 jours", "7 أيام"},    {10, "10 jours", "10 أيام"}, {11, "11 jours", "11 يومًا"},
        {30, "30 jours", "30 يومًا"}, {0, "0 jours", "0 يومًا"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.days);
        // dayCount takes no language argument and follows the current one, so the language must be
        // set before each call.
        testsupport::setLanguage(u"fr"_s);
        EXPECT_EQ(bytes(core::dayCount(c.days)), c.french);
        testsupport::setLanguage(u"ar"_s);
        EXPECT_EQ(bytes(core::dayCount(c.days)), c.arabic);
        // With true as second argument, the digits are wrapped in an isolate. The expected text is
        // derived from the plain one: for 30 the digits are replaced by their isolated form, while
        // for 1 and 2 the Arabic wording has no digits, so nothing is replaced and the text stays
        // the same.
        EXPECT_EQ(bytes(core::dayCount(c.days, true)),
                  bytes(QString::fromUtf8(c.arabic).replace(
                      QString::number(c.days), core::isolateNumber(QString::number(c.days)))));
    }
    // Leaves French as the language for the tests that follow.
    testsupport::setLanguage(u"fr"_s);
}

TEST(JoinNote, AddsOnlyANoteWithText)
{
    const QString label = QStringLiteral("Loyer");
    struct Case
    {
        const char *behaviour;
        std::optional<QString> note;
        const char *expected;
    };
    // The separator is written after trimming has left some text, so blanks alone, U+00A0
    // included, do not leave a dangling colon behind the label. Blanks between words are part of
    // the note and stay.
    const Case cases[] = {
        {"a note is trimmed", QStringLiteral("  mars  "), "Loyer : mars"},
        {"blanks inside a note stay", QStringLiteral("mars et avril"), "Loyer : mars et avril"},
        {"no note", std::nullopt, "Loyer"},
        {"an empty note", QString(), "Loyer"},
        {"a note of blanks", QStringLiteral(" \t\u00A0"), "Loyer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(bytes(core::joinNote(label, c.note)), c.expected);
    }
}

// Both functions remove the same hidden characters and trim the ends; they differ in line breaks.
// One line drops them without putting a blank in their place, several lines turn each into a
// single line feed, with a carriage return and line feed pair counting as one.
TEST(TypedText, OneCleaningForOneLineAndSeveralLines)
{
    struct Case
    {
        const char *behaviour;
        QString typed;
        QString oneLine;
        QString severalLines;
    };
    // Joiners are kept between two visible characters, where Persian words and emoji sequences
    // need them, and go at an end or beside a blank. That has to be judged once other hidden
    // characters are gone: in admin followed by U+200B and U+200C, the joiner ends up last.
    // Surrogates stay as pairs and go when alone. Removing the escape character leaves [2J as
    // harmless visible text, and the _s literal knows its length, so the NUL really is part of the
    // input.
    const Case cases[] = {
        {"a direction override after a name", u"admin\u202E"_s, u"admin"_s, u"admin"_s},
        {"isolates and embeddings", u"\u2066Oran\u2069 \u202Bcentre\u202C"_s, u"Oran centre"_s,
         u"Oran centre"_s},
        {"the direction marks go", u"\u200Fنور\u200E \u061Cحي"_s, u"نور حي"_s, u"نور حي"_s},
        {"a zero-width space after a name", u"admin\u200B"_s, u"admin"_s, u"admin"_s},
        {"a right-to-left mark after a name", u"admin\u200F"_s, u"admin"_s, u"admin"_s},
        {"a zero-width space before a name", u"\u200Badmin"_s, u"admin"_s, u"admin"_s},
        {"a soft hyphen inside a name", u"ad\u00ADmin"_s, u"admin"_s, u"admin"_s},
        {"a byte order mark and a word joiner", u"\uFEFFad\u2060min"_s, u"admin"_s, u"admin"_s},
        {"the Arabic letter mark", u"admin\u061C"_s, u"admin"_s, u"admin"_s},
        {"a line separator in one line, a line break in several", u"Rue 1\u2028Oran\u2029centre"_s,
         u"Rue 1Orancentre"_s, u"Rue 1\nOran\ncentre"_s},
        {"a lone high surrogate", u"admin"_s + QChar(0xD83D), u"admin"_s, u"admin"_s},
        {"a lone low surrogate inside", u"ad"_s + QChar(0xDE00) + u"min"_s, u"admin"_s, u"admin"_s},
        {"a whole emoji stays", u"café \U0001F600"_s, u"café \U0001F600"_s, u"café \U0001F600"_s},
        {"a non-joiner inside a Persian word stays", u"می\u200Cخواهم"_s, u"می\u200Cخواهم"_s,
         u"می\u200Cخواهم"_s},
        {"a joiner inside an emoji sequence stays", u"\U0001F468\u200D\U0001F373"_s,
         u"\U0001F468\u200D\U0001F373"_s, u"\U0001F468\u200D\U0001F373"_s},
        {"joiners at the ends or beside a blank go", u"\u200Cadmin\u200D \u200Dx"_s, u"admin x"_s,
         u"admin x"_s},
        {"joiners with nothing hidden between go", u"admin\u200B\u200C"_s, u"admin"_s, u"admin"_s},
        {"a terminal escape and a NUL", u"fz \u0001\u001b[2J\u0000"_s, u"fz [2J"_s, u"fz [2J"_s},
        {"line breaks, whatever the system typed", u" Rue 1\r\nOran\rcentre\n"_s,
         u"Rue 1Orancentre"_s, u"Rue 1\nOran\ncentre"_s},
        {"a tab is no line break", u"Rue\t1"_s, u"Rue1"_s, u"Rue1"_s},
        {"nothing but hidden characters", u"\u202E\u0001 \u2066\u200B\u200C"_s, QString(),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(bytes(core::cleanLineText(c.typed)), bytes(c.oneLine));
        EXPECT_EQ(bytes(core::cleanMultiLineText(c.typed)), bytes(c.severalLines));
    }
}

} // namespace
