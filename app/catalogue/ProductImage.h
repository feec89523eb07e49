#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

namespace catalogue {

// A product's picture, or a grey placeholder with an image icon when it has none, when its file is
// missing or damaged, or before the pictures folder has been made. A square of `size` pixels with
// rounded corners; with fill it takes all the space its parent gives and the parent shapes it.
class ProductImage final : public QWidget
{
public:
    explicit ProductImage(const QString &imageName = {}, int size = 48, QWidget *parent = nullptr);

    // A stored picture, by its file name in the pictures folder ("" for none).
    void setImageName(const QString &imageName);
    QString imageName() const { return m_imageName; }
    // Picked bytes not yet saved; they take precedence over the stored picture.
    void setBytes(const std::optional<QByteArray> &bytes);
    void setFill(bool fill);
    bool showsPlaceholder() const { return m_picture.isNull(); }

    QSize sizeHint() const override;

    // The same drawing for list delegates: picture (null for the placeholder) into rect.
    static void paint(QPainter &painter, const QRectF &rect, const QPixmap &picture, bool fill);
    // The decoded picture of a stored name, shared through the pixmap cache; null when there is
    // none to show. A large photo is decoded once, its shorter side brought down to 512 pixels.
    static QPixmap storedPicture(const QString &imageName);
    // The same picture decoded straight at the size it is shown in (the reader scales while
    // decoding, the result covers size); null when there is none to show. Safe from any thread:
    // for views that show many pictures and decode them away from the window's thread.
    static QImage decodeStoredPicture(const QString &imageName, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();

    QString m_imageName;
    int m_size;
    std::optional<QByteArray> m_bytes;
    bool m_fill = false;
    QPixmap m_picture;
};

} // namespace catalogue
