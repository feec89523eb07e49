/*
 * Rebuilds a plain font file from a WOFF one. Each directory entry is checked against the size of
 * the data before its table is copied or unpacked into memory; then the header, a new directory
 * and the tables are written, in the order they were read. A failed check answers an empty array,
 * so a partly built font is never returned.
 */
#include "core/ui/FontFile.h"

#include <QtEndian>

#include <vector>

namespace core {
namespace {

constexpr qsizetype kWoffHeader = 44;
constexpr qsizetype kWoffEntry = 20;
constexpr qsizetype kSfntHeader = 12;
constexpr qsizetype kSfntEntry = 16;
// Far above any real font: a wrong size in the file must not make the program ask for gigabytes.
constexpr quint32 kLargestTable = 64u * 1024u * 1024u;

// Neither this nor read16 checks its bounds: the caller must have compared the position with the
// size first.
quint32 read32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

struct Table
{
    quint32 tag = 0;
    quint32 checksum = 0;
    QByteArray data;
};

} // namespace

QByteArray fontFileFromWoff(const QByteArray &woff)
{
    if (woff.size() < kWoffHeader || !woff.startsWith("wOFF") ||
        read32(woff, 8) != static_cast<quint32>(woff.size())) {
        return {};
    }
    const quint32 flavor = read32(woff, 4);
    const quint16 count = read16(woff, 12);
    // Past this test, each directory entry can be read in full.
    if (count == 0 || kWoffHeader + count * kWoffEntry > woff.size()) {
        return {};
    }
    std::vector<Table> tables;
    tables.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype entry = kWoffHeader + i * kWoffEntry;
        const quint32 offset = read32(woff, entry + 4);
        const quint32 packed = read32(woff, entry + 8);
        const quint32 length = read32(woff, entry + 12);
        // The offset is tested before the subtraction, which would wrap round if the offset lay
        // past the end.
        if (length > kLargestTable || packed > length ||
            offset > static_cast<quint32>(woff.size()) ||
            packed > static_cast<quint32>(woff.size()) - offset) {
            return {};
        }
        Table table{read32(woff, entry), read32(woff, entry + 16), {}};
        const QByteArray stored = woff.mid(offset, packed);
        // Equal sizes mean that the table was stored without compression.
        if (packed == length) {
            table.data = stored;
        } else {
            // A zlib stream; qUncompress wants the unpacked size in front of it.
            QByteArray framed;
            append32(framed, length);
            framed.append(stored);
            table.data = qUncompress(framed);
            // A failed unpacking gives an empty array, which this test refuses too.
            if (table.data.size() != static_cast<qsizetype>(length)) {
                return {};
            }
        }
        tables.push_back(std::move(table));
    }

    // The font file: its header and table directory, then each table on a four-byte boundary.
    quint16 power = 1;
    quint16 exponent = 0;
    // Finds the largest power of two within count: 10 tables give 8 and exponent 3, so the header
    // gets 128, 3 and 32.
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    QByteArray out;
    append32(out, flavor);
    append16(out, count);
    append16(out, static_cast<quint16>(power * 16));
    append16(out, exponent);
    append16(out, static_cast<quint16>(count * 16 - power * 16));
    quint32 offset = static_cast<quint32>(kSfntHeader + count * kSfntEntry);
    for (const Table &table : tables) {
        append32(out, table.tag);
        append32(out, table.checksum);
        append32(out, offset);
        append32(out, static_cast<quint32>(table.data.size()));
        // The offset moves on by the padded size while the directory keeps the real one: a table
        // of 13 bytes takes 16. The loop below must pad the same way, or the offsets would point
        // to the wrong bytes.
        offset += static_cast<quint32>((table.data.size() + 3) & ~qsizetype(3));
    }
    for (const Table &table : tables) {
        out.append(table.data);
        // A table of 13 bytes gets 3 zeros; the outer remainder gives a multiple of four none
        // instead of 4.
        out.append(QByteArray((4 - table.data.size() % 4) % 4, '\0'));
    }
    return out;
}

} // namespace core
