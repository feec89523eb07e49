#include "core/dialogs/ClickOutside.h"

#include "core/ui/KeyRules.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace core {
namespace {

bool isPress(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// While the dialog is shown, watches the presses of the whole application: one on a widget that
// is neither the dialog's nor of a window opened from it (a list's drop-down, a menu) cancels it.
class OutsideClickWatcher final : public QObject
{
public:
    explicit OutsideClickWatcher(QDialog *dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            if (event->type() == QEvent::Show) {
                // A modal dialog blocks the mouse of the window it belongs to, and Qt drops such
                // clicks before anyone hears them. Belonging to no window, and modal to its own
                // windows only, the dialog leaves the window under it the click, and still holds
                // the keyboard as the active window.
                if (QWindow *window = m_dialog->windowHandle()) {
                    window->setTransientParent(nullptr);
                }
                qApp->installEventFilter(this);
                // It opens with the keyboard in its first field, or on its first button (the safe
                // answer of a question), as a form does.
                focusFirstInReadingOrder(m_dialog);
            } else if (event->type() == QEvent::Hide) {
                qApp->removeEventFilter(this);
            }
            return false;
        }
        if (event->type() == QEvent::WindowActivate) {
            keepOnTop(watched);
            return false;
        }
        if (!isPress(event) || !watched->isWidgetType() || !m_dialog->isVisible()) {
            return false;
        }
        for (auto *widget = static_cast<QWidget *>(watched); widget;
             widget = widget->parentWidget()) {
            if (widget == m_dialog) {
                return false;
            }
        }
        m_dialog->reject();
        return true;
    }

private:
    // Owned by no window, the dialog is not kept above the window it was opened from by the window
    // manager: activating that window (its title bar, Alt+Tab) would raise it over the dialog and
    // give the page the keyboard while the dialog waits behind. The dialog takes them back, as the
    // modal dialog it is.
    void keepOnTop(QObject *activated)
    {
        if (!activated->isWidgetType() || !m_dialog->isVisible()) {
            return;
        }
        auto *window = static_cast<QWidget *>(activated);
        if (!window->isWindow() || window == m_dialog || isOpenedFromDialog(window)) {
            return;
        }
        QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
            if (dialog->isVisible() && !dialog->isActiveWindow()) {
                dialog->raise();
                dialog->activateWindow();
            }
        });
    }

    bool isOpenedFromDialog(const QWidget *window) const
    {
        for (const QWidget *owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
            if (owner == m_dialog) {
                return true;
            }
        }
        return false;
    }

    QDialog *m_dialog;
};

} // namespace

void closeOnClickOutside(QDialog *dialog)
{
    // Over the window like a card, with no frame of the window system.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowModality(Qt::WindowModal);
    new OutsideClickWatcher(dialog);
}

} // namespace core
