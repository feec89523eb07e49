/*
 * Tells a widget when the window that governs its layout becomes narrow or wide. A watcher owned
 * by the widget filters events of both the widget and that window: follow() picks the window
 * again, and check() calls back only when the answer differs from the last one.
 */
#include "core/ui/NarrowLayout.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace core {
namespace {

bool followsItsParent(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return window->parentWidget() &&
           (type == Qt::Dialog || type == Qt::Sheet || type == Qt::Popup || type == Qt::Tool);
}

// Watches the widget (it may be re-parented) and its current layout window (it may be resized).
class NarrowWatcher final : public QObject
{
public:
    NarrowWatcher(QWidget *widget, std::function<void(bool)> changed)
        : QObject(widget), m_widget(widget), m_changed(std::move(changed))
    {
        widget->installEventFilter(this);
        // The window must be known before the first answer; the callback then runs inside the
        // constructor, even when the answer is false.
        follow();
        m_narrow = isNarrow(widget);
        m_changed(m_narrow);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ParentChange:
        // ParentChange reaches only the widget that was moved itself; when an ancestor moves, the
        // next Show is what brings the window up to date.
        case QEvent::Show:
            if (watched == m_widget) {
                follow();
                check();
            }
            break;
        case QEvent::Resize:
            if (watched == m_window) {
                check();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow()
    {
        auto *window = const_cast<QWidget *>(layoutWindow(m_widget));
        if (window == m_window) {
            return;
        }
        // When the widget is its own window, its filter must stay, or later moves would go
        // unnoticed.
        if (m_window && m_window != m_widget) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window && m_window != m_widget) {
            m_window->installEventFilter(this);
        }
    }

    void check()
    {
        const bool narrow = isNarrow(m_widget);
        if (narrow != m_narrow) {
            m_narrow = narrow;
            m_changed(narrow);
        }
    }

    QWidget *m_widget;
    QPointer<QWidget> m_window;
    std::function<void(bool)> m_changed;
    bool m_narrow = false;
};

} // namespace

const QWidget *layoutWindow(const QWidget *widget)
{
    const QWidget *window = widget->window();
    // A dialog opened from another dialog climbs through both to the window beneath.
    while (followsItsParent(window)) {
        window = window->parentWidget()->window();
    }
    return window;
}

bool isNarrow(const QWidget *context)
{
    if (!context) {
        return false;
    }
    const QWidget *window = layoutWindow(context);
    // Before it is shown or explicitly resized, a window's width is only a default.
    const bool known = window->isVisible() || window->testAttribute(Qt::WA_Resized);
    return known && window->width() < kNarrowWidth;
}

void onNarrowChanged(QWidget *widget, std::function<void(bool narrow)> changed)
{
    new NarrowWatcher(widget, std::move(changed));
}

} // namespace core
