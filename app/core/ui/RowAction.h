#pragma once

#include <QColor>
#include <QDebug>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace core {

// One action offered on a record row: an icon button on wide windows, an item of the row's menu
// on narrow ones when there are several.
struct RowAction
{
    QString icon;  // Material icon name, e.g. "edit"
    QColor colour; // the icon's colour
    QString label; // already translated: the button's tooltip, the menu item's text
    std::function<void()> onTap;
};

// Runs a screen's callback from an event handler: a failure is logged, never passed on to Qt.
inline void runGuarded(const std::function<void()> &callback)
{
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (const std::exception &error) {
        qCritical("Action failed: %s", error.what());
    } catch (...) {
        qCritical("Action failed");
    }
}

} // namespace core
