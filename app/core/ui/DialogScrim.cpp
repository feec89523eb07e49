#include "core/ui/DialogScrim.h"

#include "core/ui/Palette.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace core {
namespace {

constexpr int kShadowSpread = 14;
constexpr int kShadowDrop = 4;

// Covers the window under the dialog; paints the dim and the dialog's shadow.
class Scrim final : public QWidget
{
public:
    Scrim(QWidget *window, const QDialog *dialog) : QWidget(window), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("dialogScrim"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        follow();
        show();
        raise();
    }

    void follow()
    {
        setGeometry(parentWidget()->rect());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::shade(90));
        if (!m_dialog || !m_dialog->isVisible()) {
            return;
        }
        const QRect dialog(mapFromGlobal(m_dialog->mapToGlobal(QPoint(0, 0))), m_dialog->size());
        paintSoftShadow(painter, dialog, 8);
    }

private:
    QPointer<const QDialog> m_dialog;
};

class ScrimKeeper final : public QObject
{
public:
    explicit ScrimKeeper(QDialog *dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }
    ~ScrimKeeper() override { delete m_scrim; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            // A dialog may still take its size as it shows (a prompt fits its message): it is
            // placed again as long as it settles.
            m_settling = true;
            QTimer::singleShot(0, this, [this] { m_settling = false; });
            placeInsideWindow();
            show();
            break;
        case QEvent::Hide:
            delete m_scrim;
            break;
        case QEvent::Resize:
            if (m_settling) {
                placeInsideWindow();
            }
            [[fallthrough]];
        case QEvent::Move:
            if (m_scrim) {
                m_scrim->follow();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window the dialog was opened from: the main window, or the dialog it stands over.
    QWidget *opener() const
    {
        QWidget *window = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
        return window == m_dialog ? nullptr : window;
    }

    void show()
    {
        if (m_scrim) {
            return;
        }
        if (QWidget *window = opener()) {
            m_scrim = new Scrim(window, m_dialog);
        }
    }

    // Centred over the window's inside, and never beyond its top-left corner when larger.
    void placeInsideWindow()
    {
        const QWidget *window = opener();
        if (!window || !m_dialog->isWindow()) {
            return;
        }
        const QPoint corner = window->mapToGlobal(QPoint(0, 0));
        const QSize room = window->size() - m_dialog->size();
        // move() places the frame the system draws around the dialog; the inside is placed.
        const QPoint frame = m_dialog->geometry().topLeft() - m_dialog->pos();
        m_dialog->move(corner - frame +
                       QPoint(std::max(0, room.width() / 2), std::max(0, room.height() / 2)));
    }

    QDialog *m_dialog;
    QPointer<Scrim> m_scrim;
    bool m_settling = false;
};

} // namespace

void paintSoftShadow(QPainter &painter, const QRect &box, int corner)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Rings of growing size and fading ink: a blurred shadow.
    for (int ring = kShadowSpread; ring > 0; --ring) {
        QPainterPath path;
        path.addRoundedRect(
            QRectF(box.adjusted(-ring, -ring + kShadowDrop, ring, ring + kShadowDrop)),
            corner + ring, corner + ring);
        painter.fillPath(path, palette::shade(6));
    }
    painter.restore();
}

void presentOverWindow(QDialog *dialog)
{
    new ScrimKeeper(dialog);
}

} // namespace core
