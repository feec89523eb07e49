// Makes the Windows program's icon (velmoran.ico): the application's mark at 256, 48, 32 and 16
// pixels, the three small sizes in true colour with alpha, 256 colours and 16 colours, for every
// place and display depth Windows shows an icon in.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The shapes are given on a grid 16 units wide and scaled to the wanted size, so one unit is 3
// pixels at 48 and 16 pixels at 256. Drawing anew at each size lets antialiasing work on that
// size's own pixels, where shrinking one large picture would blur the edges.
QImage drawMark(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.fillPath(tile, QColor(0x0D, 0x6E, 0xFD));
    // A V: the initial of the program.
    const QPolygonF mark({QPointF(3, 3.5), QPointF(5.6, 3.5), QPointF(8, 10), QPointF(10.4, 3.5),
                          QPointF(13, 3.5), QPointF(9.4, 12.5), QPointF(6.6, 12.5)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(mark);
    // The painter has to let go of the image before it is converted and returned.
    painter.end();
    // Painting used premultiplied colours; icon pixels carry straight alpha, so they are converted
    // back.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Icon files are little-endian, so the value is turned to that order before its bytes are copied,
// whatever the machine.
void put16(QByteArray &out, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof(little));
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof(little));
}

int rowBytes(int width, int bitsPerPixel)
{
    // Bitmap rows are padded to a multiple of 4 bytes. A 16-pixel row at 4 bits needs 64 bits and
    // takes 8 bytes; the 1-bit mask row of the same image needs 16 bits but takes 4 bytes.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The 16 colours every display can show.
QList<QRgb> sixteenColours()
{
    return {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
            0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
            0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
}

// An icon image in the bitmap form: a header of twice the height, the colours bottom row first,
// then the one-bit transparency mask.
QByteArray bitmapEntry(const QImage &image, int bitsPerPixel)
{
    // The image must be square, as the width also serves as the height.
    const int size = image.width();
    QImage indexed;
    if (bitsPerPixel == 8) {
        indexed = image.convertToFormat(QImage::Format_RGB32)
                      .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    } else if (bitsPerPixel == 4) {
        indexed =
            image.convertToFormat(QImage::Format_RGB32)
                .convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither);
    }
    // The palette has 256 or 16 entries; 32-bit pixels carry their own colour and need none.
    const int paletteSize = bitsPerPixel == 32 ? 0 : 1 << bitsPerPixel;

    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(size));
    // The height counts the colour rows and the mask rows together, so a 48-pixel image says 96.
    put32(out, static_cast<quint32>(size * 2));
    put16(out, 1);
    put16(out, static_cast<quint16>(bitsPerPixel));
    put32(out, 0);
    // Colours and mask together: at 16 pixels and 32 bits, (64 + 4) * 16 = 1088 bytes.
    put32(out, static_cast<quint32>((rowBytes(size, bitsPerPixel) + rowBytes(size, 1)) * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<quint32>(paletteSize));
    put32(out, 0);
    for (int i = 0; i < paletteSize; ++i) {
        // Quantising may yield fewer colours than the header promises; black fills the rest, so
        // the pixel data still starts where a reader expects it.
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
        put32(out, colour & 0x00ffffffu);
    }

    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes(size, bitsPerPixel), '\0');
        for (int x = 0; x < size; ++x) {
            if (bitsPerPixel == 32) {
                const quint32 argb = qToLittleEndian(static_cast<quint32>(image.pixel(x, y)));
                std::memcpy(row.data() + x * 4, &argb, 4);
            } else {
                // Transparent pixels are black here, so the mask leaves the screen as it is.
                const int index = indexed.pixelIndex(x, y);
                if (bitsPerPixel == 8) {
                    row[x] = static_cast<char>(index);
                } else {
                    // Two pixels share a byte, the left one in the high half: indexes 9 and 3 give
                    // 0x93.
                    row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? index : index << 4));
                }
            }
        }
        out.append(row);
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes(size, 1), '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128) {
                // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10
                // sets 0x20 in byte 1.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

QByteArray pngEntry(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct Entry
{
    int size;
    int bitsPerPixel;
    QByteArray data;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vel_icon_maker <icon file>\n");
        return 2;
    }

    std::vector<Entry> entries;
    entries.push_back({256, 32, pngEntry(drawMark(256))});
    for (const int size : {48, 32, 16}) {
        const QImage image = drawMark(size);
        for (const int bitsPerPixel : {32, 8, 4}) {
            entries.push_back({size, bitsPerPixel, bitmapEntry(image, bitsPerPixel)});
        }
    }

    QByteArray icon;
    put16(icon, 0);
    put16(icon, 1);
    put16(icon, static_cast<quint16>(entries.size()));
    // Image data starts after the 6-byte header and one 16-byte record per image, at byte 166 for
    // the ten images made here.
    quint32 offset = static_cast<quint32>(6 + 16 * entries.size());
    for (const Entry &entry : entries) {
        // Width and height have one byte each, so 256 is written as 0.
        icon.append(static_cast<char>(entry.size == 256 ? 0 : entry.size));
        icon.append(static_cast<char>(entry.size == 256 ? 0 : entry.size));
        // The colour count is one byte too: 16 fits, while 256 colours and true colour are both
        // written as 0.
        icon.append(static_cast<char>(entry.bitsPerPixel == 4 ? 16 : 0));
        icon.append('\0');
        put16(icon, 1);
        put16(icon, static_cast<quint16>(entry.bitsPerPixel));
        put32(icon, static_cast<quint32>(entry.data.size()));
        put32(icon, offset);
        offset += static_cast<quint32>(entry.data.size());
    }
    // The data must follow in the same order as the records, because the offsets were added up in
    // that order.
    for (const Entry &entry : entries) {
        icon.append(entry.data);
    }

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size()) {
        std::fprintf(stderr, "vel_icon_maker: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
