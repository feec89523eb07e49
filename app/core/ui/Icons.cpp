#include "core/ui/Icons.h"

#include "core/base/AppPaths.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace core {

QString iconFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            assetPath(QStringLiteral("assets/icones/material-icons-outlined.woff")));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QPixmap materialPixmap(const QString &name, const QColor &colour, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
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

QIcon materialIcon(const QString &name, const QColor &colour, int size)
{
    QIcon icon;
    icon.addPixmap(materialPixmap(name, colour, size), QIcon::Normal);
    icon.addPixmap(materialPixmap(name, palette::kDisabled, size), QIcon::Disabled);
    return icon;
}

QIcon buttonIcon(const QString &name, const QColor &colour, int size, Qt::LayoutDirection direction,
                 bool mirrored, int gap)
{
    const bool rightToLeft = direction == Qt::RightToLeft;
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
        // The text stands after the icon: at its right in left to right, at its left otherwise.
        painter.drawImage(QPointF(rightToLeft ? gap : 0, 0), glyph);
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(draw(colour), QIcon::Normal);
    icon.addPixmap(draw(palette::kDisabled), QIcon::Disabled);
    return icon;
}

QLabel *iconLabel(const QString &name, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(materialPixmap(name, colour, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace core
