#include "catalogue/Code128.h"
#include "support/PrintReading.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace {

using catalogue::code128Widths;
using catalogue::encodeCode128;
using catalogue::isCode128Encodable;

TEST(Code128, AcceptsOneToThousandAsciiBytesOnly)
{
    struct Case
    {
        const char *name;
        QString code;
        bool encodable;
    };
    const Case cases[] = {
        {"one digit", QStringLiteral("7"), true},
        {"1000 bytes", QString(1000, QLatin1Char('A')), true},
        {"control character and DEL", QStringLiteral("A\tB\x7f"), true},
        {"empty", QString(), false},
        {"1001 bytes", QString(1001, QLatin1Char('9')), false},
        {"accented letter", QStringLiteral("caf\u00e9"), false},
        {"Arabic letter", QStringLiteral("\u0628123"), false},
        // Two characters but 1000 + 2 bytes in UTF-8: the limit counts bytes.
        {"999 ASCII bytes and one two-byte letter", QString(999, QLatin1Char('A')) + QChar(0xe9),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCode128Encodable(c.code), c.encodable);
    }
    EXPECT_THROW(encodeCode128(QByteArray("\x80", 1)), catalogue::Code128Error);
}

TEST(Code128, EverySymbolHasTheStandardWidthAndIsDistinct)
{
    std::set<std::vector<int>> seen;
    for (int symbol = 0; symbol <= 106; ++symbol) {
        SCOPED_TRACE(symbol);
        const std::vector<int> widths = code128Widths({symbol});
        ASSERT_EQ(widths.size(), symbol == 106 ? 7u : 6u);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), symbol == 106 ? 13 : 11);
        // The bars of a symbol always cover an even number of modules: a reader's parity check.
        int bars = 0;
        for (std::size_t i = 0; i < widths.size(); i += 2) {
            bars += widths[i];
        }
        EXPECT_EQ(bars % 2, 0);
        EXPECT_TRUE(seen.insert(widths).second);
    }
    EXPECT_THROW(code128Widths({107}), catalogue::Code128Error);
}

TEST(Code128, ChoosesTheShortestCodeSets)
{
    struct Case
    {
        const char *data;
        std::size_t dataSymbols; // between the start symbol and the checksum
    };
    const Case cases[] = {
        {"12345678", 4}, // four digit pairs in set C
        {"1234567", 5},  // three pairs, a switch, the last digit
        {"AB", 2},       // no switch
        {"A123456B", 7}, // B, switch to C, three pairs, switch back, B
        {"a\x01", 3},    // lower case needs B, a control character needs A
        {"Ab12", 4},     // a digit pair alone is not worth a switch
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        const std::vector<int> symbols = encodeCode128(QByteArray(c.data));
        EXPECT_EQ(symbols.size(), c.dataSymbols + 3);
        EXPECT_EQ(symbols.back(), 106);
    }
}

TEST(Code128, BarsReadBackWithABarcodeReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char *codes[] = {"0123456789",    "6130000012345", "ABC-123", "abc xyz",
                           "Hello, World!", "A123456B",      "7",       "x",
                           "P~{|}"};
    for (const char *code : codes) {
        SCOPED_TRACE(code);
        const QString file = dir.filePath(QStringLiteral("bars.png"));
        ASSERT_TRUE(testsupport::drawBars(code128Widths(encodeCode128(QByteArray(code))), 3, 120)
                        .save(file));
        EXPECT_EQ(testsupport::readBarcodes(file), QStringList{QString::fromLatin1(code)});
    }
}

} // namespace
