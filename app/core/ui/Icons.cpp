#include "core/ui/Icons.h"

#include "core/base/AppPaths.h"
#include "core/ui/FontFile.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace core {

QString iconFontFamily()
{
    static const QString family = [] {
        QFile file(assetPath(QStringLiteral("assets/icones/material-icons-outlined.woff")));
        const int id =
            file.open(QIODevice::ReadOnly)
                ? QFontDatabase::addApplicationFontFromData(fontFileFromWoff(file.readAll()))
                : -1;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

namespace {

// What one drawn icon depends on, the screen's pixel ratio included.
QString iconKey(const QString &name, const QColor &colour, int size, qreal ratio)
{
    return name + QLatin1Char('|') + colour.name(QColor::HexArgb) + QLatin1Char('|') +
           QString::number(size) + QLatin1Char('|') + QString::number(ratio);
}

qreal screenRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QPixmap drawGlyph(const QString &name, const QColor &colour, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(iconFontFamily());
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

// The icons drawn so far, each once: the program uses a few dozen names in a few colours and sizes,
// so they are kept for its whole life. A rebuilt row or tab then shares the same images (and Qt's
// cache of their scaled copies) instead of adding new ones at each rebuild. Window's thread only.
template <typename Image, typename Draw> const Image &drawnOnce(const QString &key, Draw draw)
{
    static QHash<QString, Image> drawn;
    auto found = drawn.find(key);
    if (found == drawn.end()) {
        found = drawn.insert(key, draw());
    }
    return *found;
}

} // namespace

QPixmap materialPixmap(const QString &name, const QColor &colour, int size)
{
    const qreal ratio = screenRatio();
    return drawnOnce<QPixmap>(iconKey(name, colour, size, ratio),
                              [&] { return drawGlyph(name, colour, size, ratio); });
}

QIcon materialIcon(const QString &name, const QColor &colour, int size)
{
    return drawnOnce<QIcon>(iconKey(name, colour, size, screenRatio()), [&] {
        QIcon icon;
        icon.addPixmap(materialPixmap(name, colour, size), QIcon::Normal);
        icon.addPixmap(materialPixmap(name, palette::kDisabled, size), QIcon::Disabled);
        return icon;
    });
}

QIcon buttonIcon(const QString &name, const QColor &colour, int size, Qt::LayoutDirection direction,
                 bool mirrored, int gap)
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    const QString key = QStringLiteral("button|") + iconKey(name, colour, size, screenRatio()) +
                        QLatin1Char('|') + QString::number(gap) +
                        QLatin1String(mirrored && rightToLeft ? "|mirrored" : "") +
                        QLatin1String(rightToLeft ? "|rtl" : "");
    return drawnOnce<QIcon>(key, [&] {
        const auto draw = [&](const QColor &ink) {
            QImage glyph = materialPixmap(name, ink, size).toImage();
            if (mirrored && rightToLeft) {
                glyph = glyph.mirrored(true, false);
            }
            const qreal ratio = glyph.devicePixelRatio();
            QPixmap pixmap(QSize(size + gap, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            // The text stands after the icon: at its right in left to right, at its left
            // otherwise.
            painter.drawImage(QPointF(rightToLeft ? gap : 0, 0), glyph);
            return pixmap;
        };
        QIcon icon;
        icon.addPixmap(draw(colour), QIcon::Normal);
        icon.addPixmap(draw(palette::kDisabled), QIcon::Disabled);
        return icon;
    });
}

QLabel *iconLabel(const QString &name, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(materialPixmap(name, colour, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace core
