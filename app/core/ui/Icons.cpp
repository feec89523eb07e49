#include "core/ui/Icons.h"

#include "core/base/AppPaths.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace core {

QString iconFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            assetPath(QStringLiteral("assets/icones/MaterialIcons-Regular.ttf")));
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

QLabel *iconLabel(const QString &name, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(materialPixmap(name, colour, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace core
