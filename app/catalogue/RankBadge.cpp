/*
 * Draws a product's importance as a small outlined chip, either as a widget or straight into a
 * list through the static functions. Both ways go through sizeFor and paint, so they look the same
 * and take the same room. The text comes from the translations, which makes the chip's size depend
 * on the language as well as on the importance and the font.
 */
#include "catalogue/RankBadge.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/Palette.h"
#include "core/ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace catalogue {
namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 2;
constexpr qreal kRadius = 6;

QFont badgeFont(const QFont &font)
{
    return core::sizedFont(font, 15);
}

QString badgeText(int importance)
{
    return core::tr(QStringLiteral("rank_produit_") + QString::number(importance));
}

} // namespace

QColor levelColour(int level)
{
    switch (level) {
    case 3:
        return core::palette::kAccent;
    case 2:
        return core::palette::kPrimary;
    default:
        return core::palette::kSuccess;
    }
}

RankBadge::RankBadge(int importance, QWidget *parent) : QWidget(parent), m_importance(importance)
{
    setObjectName(QStringLiteral("rankBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    core::onRetranslate(this, [this] {
        // Another language can change the text's width, so the layout has to ask for the size
        // again before the repaint.
        updateGeometry();
        update();
    });
}

void RankBadge::setImportance(int importance)
{
    m_importance = importance;
    updateGeometry();
    update();
}

QString RankBadge::text() const
{
    return badgeText(m_importance);
}

QColor RankBadge::colour(int importance)
{
    switch (importance) {
    case 1:
        return core::palette::kDanger;
    case 2:
        return core::palette::kWarning;
    default:
        return core::palette::kMuted;
    }
}

QSize RankBadge::sizeFor(int importance, const QFont &font)
{
    const QFontMetrics metrics(badgeFont(font));
    // A text 40 pixels wide gives 40 + 2 * 8 + 2 = 58 pixels.
    return QSize(metrics.horizontalAdvance(badgeText(importance)) + 2 * kPaddingX + 2,
                 metrics.height() + 2 * kPaddingY + 2);
}

void RankBadge::paint(QPainter &painter, const QPoint &topLeft, int importance, const QFont &font)
{
    const QRectF box(topLeft, sizeFor(importance, font));
    // The painter belongs to the caller, so its pen, brush, font and hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour(importance), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 pixel pen is centred on its path; moving the path in by half a pixel keeps the whole
    // outline inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setFont(badgeFont(font));
    painter.drawText(box, Qt::AlignCenter, badgeText(importance));
    painter.restore();
}

QSize RankBadge::sizeHint() const
{
    return sizeFor(m_importance, font());
}

void RankBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPoint(0, 0), m_importance, font());
}

} // namespace catalogue
