/*
 * Checks that a WOFF file is unpacked into a font that Qt can load, and that spoiled WOFF data
 * gives an empty result. Both tests start from the application's own icon font; the second spoils
 * a copy in one way per case.
 */
#include "core/ui/FontFile.h"
#include "core/base/AppPaths.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives empty data when the file cannot be opened; the tests assert on that first, so a missing
// asset is not taken for a failed unpacking.
QByteArray iconWoff()
{
    QFile file(core::assetPath(u"assets/icones/material-icons-outlined.woff"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WOFF numbers are stored big-endian. The four bytes are overwritten in place, so they must
// already exist.
void put32(QByteArray &data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

TEST(FontFile, TheIconFontUnpackedLoadsAndDrawsItsIconsByName)
{
    const QByteArray woff = iconWoff();
    ASSERT_FALSE(woff.isEmpty());
    const QByteArray font = core::fontFileFromWoff(woff);
    ASSERT_FALSE(font.isEmpty());
    // The table directory of a TrueType file, each table where it says and as long as it says.
    EXPECT_EQ(qFromBigEndian<quint32>(font.constData()),
              qFromBigEndian<quint32>(woff.constData() + 4));

    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(families.first().startsWith(u"Material Icons"_s)) << families.first().toStdString();
    QFont icons(families.first());
    icons.setPixelSize(24);
    // A name is one ligature, one icon wide, not ten letters.
    EXPECT_LE(QFontMetrics(icons).horizontalAdvance(u"storefront"_s), 30);
    // Application fonts are shared by the process, so the font is removed again.
    QFontDatabase::removeApplicationFont(id);
}

TEST(FontFile, DataThatIsNotAWholeWoffFileGivesNothing)
{
    const QByteArray woff = iconWoff();
    ASSERT_GT(woff.size(), 1000);
    // The first table's entry starts at 44: tag, offset, packed length, length, checksum.
    const struct
    {
        const char *name;
        std::function<QByteArray()> make;
    } cases[] = {
        {"empty", [] { return QByteArray(); }},
        {"another format", [&] { return QByteArray("OTTO").append(woff.mid(4)); }},
        {"cut short", [&] { return woff.left(woff.size() / 2); }},
        {"header alone", [&] { return woff.left(44); }},
        {"no table",
         [&] {
             QByteArray data = woff;
             // Bytes 12 and 13 of the header hold the number of tables.
             data[12] = 0;
             data[13] = 0;
             return data;
         }},
        {"a table past the end",
         [&] {
             QByteArray data = woff;
             // The table now starts four bytes before the end of the file, too late for its packed
             // length.
             put32(data, 44 + 4, static_cast<quint32>(woff.size()) - 4);
             return data;
         }},
        {"a table that unpacks to another length",
         [&] {
             QByteArray data = woff;
             const quint32 length = qFromBigEndian<quint32>(data.constData() + 44 + 12);
             put32(data, 44 + 12, length + 100);
             return data;
         }},
        {"a table of gigabytes",
         [&] {
             QByteArray data = woff;
             // Close to 4 GB, and negative if read as a signed 32-bit number.
             put32(data, 44 + 12, 0xF0000000u);
             return data;
         }},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(core::fontFileFromWoff(c.make()).isEmpty()) << c.name;
    }
}

} // namespace
