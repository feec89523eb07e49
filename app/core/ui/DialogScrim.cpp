#include "core/ui/DialogScrim.h"

#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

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
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect dialog(mapFromGlobal(m_dialog->mapToGlobal(QPoint(0, 0))), m_dialog->size());
        // Rings of growing size and fading ink: a blurred shadow, a little lower than the dialog.
        for (int ring = kShadowSpread; ring > 0; --ring) {
            QPainterPath path;
            path.addRoundedRect(
                QRectF(dialog.adjusted(-ring, -ring + kShadowDrop, ring, ring + kShadowDrop)),
                8 + ring, 8 + ring);
            painter.fillPath(path, palette::shade(6));
        }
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
            show();
            break;
        case QEvent::Hide:
            delete m_scrim;
            break;
        case QEvent::Move:
        case QEvent::Resize:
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
    void show()
    {
        if (m_scrim || !m_dialog->parentWidget()) {
            return;
        }
        auto *window = const_cast<QWidget *>(layoutWindow(m_dialog->parentWidget()));
        if (!window || window == m_dialog) {
            return;
        }
        m_scrim = new Scrim(window, m_dialog);
    }

    QDialog *m_dialog;
    QPointer<Scrim> m_scrim;
};

} // namespace

void dimWindowWhileShown(QDialog *dialog)
{
    new ScrimKeeper(dialog);
}

} // namespace core
