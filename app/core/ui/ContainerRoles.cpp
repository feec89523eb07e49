#include "core/ui/ContainerRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace core {
namespace {

// A plain widget: the program's window while it is one (a widget made before it has a parent is
// read once as a window, and keeps its reading).
class PlainWidgetAccessible final : public QAccessibleWidget
{
public:
    explicit PlainWidgetAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

} // namespace

// Qt reads a plain frame as a border, which a screen reader takes for a window that is never
// active: every focus inside it went unspoken. A top-level widget without a kind of its own is
// read as a filler, which a reader does not take for the window either.
QAccessibleInterface *containerAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QFrame") && !widget->isWindow() &&
        widget->focusPolicy() == Qt::NoFocus) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (className == QLatin1String("QWidget")) {
        return new PlainWidgetAccessible(widget);
    }
    return nullptr;
}

} // namespace core
