/*
 * Paints a three-quarter ring from the current angle of an endless animation, in two ways. The
 * widget repaints itself at each new angle, and its show and hide events start and stop the
 * animation. The button variant goes through setRunning, which puts the button's icon aside, and
 * draw, which swaps in ring icons from a cache shared by all buttons.
 */
#include "core/ui/BusyIndicator.h"

#include "core/ui/Palette.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVariantAnimation>

namespace core {
namespace {

constexpr int kTurnMilliseconds = 900;

// Counts whole degrees from 0 to 360, over and over, until stopped. It is returned idle, and owner
// deletes it.
QVariantAnimation *turning(QObject *owner)
{
    auto *turn = new QVariantAnimation(owner);
    turn->setStartValue(0);
    turn->setEndValue(360);
    turn->setDuration(kTurnMilliseconds);
    turn->setLoopCount(-1);
    return turn;
}

// Three quarters of a circle, its start moved by the angle.
void paintRing(QPainter &painter, const QRectF &box, int angle, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = qMax<qreal>(2.5, box.width() / 10);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Half the pen lies outside the arc's line, so the arc moves in by that half and one pixel
    // more, or the widget's edge would cut it. A box of 40 gives a pen of 4 and an inset of 3.
    const qreal inset = width / 2 + 1;
    // Qt counts arcs in sixteenths of a degree, anticlockwise; the minus sign makes the ring turn
    // clockwise.
    painter.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
}

} // namespace

BusyIndicator::BusyIndicator(QWidget *parent, int diameter, const QColor &colour)
    : QWidget(parent), m_colour(colour.isValid() ? colour : palette::kPrimary),
      m_turn(turning(this))
{
    setObjectName(QStringLiteral("loadingIndicator"));
    setFixedSize(diameter, diameter);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BusyIndicator::showEvent(QShowEvent *)
{
    m_turn->start();
}

void BusyIndicator::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRing(painter, QRectF(rect()), m_turn->currentValue().toInt(), m_colour);
}

ButtonBusyIndicator::ButtonBusyIndicator(QPushButton *button, const QColor &colour)
    : QObject(button), m_button(button), m_colour(colour), m_turn(turning(this))
{
    connect(m_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &angle) { draw(angle.toInt()); });
}

bool ButtonBusyIndicator::isRunning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ButtonBusyIndicator::setRunning(bool running)
{
    // A second call with true would otherwise save the ring itself as the resting icon.
    if (running == isRunning()) {
        return;
    }
    if (running) {
        m_restingIcon = m_button->icon();
        draw(0);
        m_turn->start();
    } else {
        m_turn->stop();
        m_button->setIcon(m_restingIcon);
    }
}

void ButtonBusyIndicator::draw(int angle)
{
    // The ring turns by steps, each drawn once per size and colour and shared afterwards: a save
    // that turns it then adds no image of its own.
    constexpr int kStepDegrees = 15;
    // Angle 47 gives step 3, drawn at 45 degrees; 360 gives 24, which wraps to 0.
    const int step = (angle / kStepDegrees) % (360 / kStepDegrees);
    const qreal ratio = m_button->devicePixelRatioF();
    const QSize size = m_button->iconSize().expandedTo(QSize(20, 20));
    const QString key = QStringLiteral("%1|%2|%3x%4|%5")
                            .arg(step)
                            .arg(m_colour.name(QColor::HexArgb))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    static QHash<QString, QIcon> rings;
    auto found = rings.find(key);
    if (found == rings.end()) {
        QPixmap ring(size * ratio);
        ring.setDevicePixelRatio(ratio);
        ring.fill(Qt::transparent);
        QPainter painter(&ring);
        paintRing(painter, QRectF(QPointF(0, 0), QSizeF(size)), step * kStepDegrees, m_colour);
        painter.end();
        QIcon icon;
        icon.addPixmap(ring, QIcon::Normal);
        // Without a disabled version of its own, Qt would grey the ring on a disabled button.
        icon.addPixmap(ring, QIcon::Disabled);
        found = rings.insert(key, icon);
    }
    // Several angles fall in one step, so the icon is set only when the step's image differs.
    if (m_button->icon().cacheKey() != found->cacheKey()) {
        m_button->setIcon(*found);
    }
}

} // namespace core
