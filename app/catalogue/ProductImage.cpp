#include "catalogue/ProductImage.h"

#include "catalogue/ProductImages.h"
#include "core/ui/Icons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace catalogue {
namespace {

constexpr qreal kCornerRadius = 8;
// The shorter side of a decoded picture: the largest square a picture fills, in device pixels.
constexpr int kLargestShownSide = 512;

QString cacheKey(const QString &path)
{
    const QFileInfo info(path);
    // A replaced file under the same name must not show its old picture.
    return QStringLiteral("produit:") + path + u':' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u':' +
           QString::number(info.size());
}

// The picture of path, decoded at the smallest size that still covers bound when it is larger.
QImage readCovering(const QString &path, const QSize &bound)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > bound.width() && full.height() > bound.height()) {
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

} // namespace

ProductImage::ProductImage(const QString &imageName, int size, QWidget *parent)
    : QWidget(parent), m_imageName(imageName), m_size(size)
{
    setObjectName(QStringLiteral("productImage"));
    setFixedSize(size, size);
    reload();
}

void ProductImage::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    reload();
}

void ProductImage::setBytes(const std::optional<QByteArray> &bytes)
{
    m_bytes = bytes;
    reload();
}

void ProductImage::setFill(bool fill)
{
    m_fill = fill;
    if (fill) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setFixedSize(m_size, m_size);
    }
    updateGeometry();
    update();
}

QSize ProductImage::sizeHint() const
{
    return QSize(m_size, m_size);
}

QPixmap ProductImage::storedPicture(const QString &imageName)
{
    const auto path = productImageFile(imageName);
    if (!path || !QFileInfo::exists(*path)) {
        return {};
    }
    const QString key = cacheKey(*path);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) {
        return picture;
    }
    // A phone photo decodes to tens of megabytes, more than the whole pixmap cache holds: it would
    // be decoded again at every repaint of a list. Pictures are shown at most a few hundred pixels
    // wide, so they are decoded once at that size (the reader scales while decoding) and cached.
    const QImage image = readCovering(*path, QSize(kLargestShownSide, kLargestShownSide));
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

QImage ProductImage::decodeStoredPicture(const QString &imageName, const QSize &size)
{
    const auto path = productImageFile(imageName);
    if (!path || size.isEmpty() || !QFileInfo::exists(*path)) {
        return {};
    }
    return readCovering(*path, size);
}

void ProductImage::reload()
{
    m_picture = QPixmap();
    if (m_bytes) {
        // Picked bytes that do not decode show the placeholder, like a damaged file.
        m_picture.loadFromData(*m_bytes);
    } else {
        m_picture = storedPicture(m_imageName);
    }
    update();
}

void ProductImage::paint(QPainter &painter, const QRectF &rect, const QPixmap &picture, bool fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!fill) {
        QPainterPath corners;
        corners.addRoundedRect(rect, kCornerRadius, kCornerRadius);
        painter.setClipPath(corners, Qt::IntersectClip);
    }
    if (picture.isNull()) {
        painter.fillRect(rect, core::palette::kPictureBackground);
        const int iconSize = qMax(1, qRound(qMin(rect.width(), rect.height()) / 2));
        const QPixmap icon =
            core::materialPixmap(QStringLiteral("image"), core::palette::shade(97), iconSize);
        const QSizeF iconBox(iconSize, iconSize);
        painter.drawPixmap(QRectF(rect.center() - QPointF(iconSize / 2.0, iconSize / 2.0), iconBox),
                           icon, QRectF(QPointF(0, 0), icon.size()));
    } else {
        // The picture covers its square; what overflows is cut off evenly on both sides.
        const QSizeF source = picture.size();
        const qreal scale = qMax(rect.width() / source.width(), rect.height() / source.height());
        const QSizeF shown(rect.width() / scale, rect.height() / scale);
        const QRectF sourceRect(
            QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2),
            shown);
        painter.drawPixmap(rect, picture, sourceRect);
    }
    painter.restore();
}

void ProductImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_picture, m_fill);
}

} // namespace catalogue
