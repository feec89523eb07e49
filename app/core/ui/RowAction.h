#pragma once

#include "core/i18n/Language.h"
#include "core/ui/Palette.h"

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
    bool main = false; // Enter on the row runs it (a row without onTap of its own)
};

// The actions that every record row offers alike, in the same look on every list.
// Edit: the amber pencil, "Modifier"; the row's main action, so Enter on the row opens it.
inline RowAction editAction(std::function<void()> onTap)
{
    return {QStringLiteral("edit"), palette::kEditIcon, core::tr("modifier"), std::move(onTap),
            true};
}
// Delete: the red bin, "Supprimer".
inline RowAction deleteAction(std::function<void()> onTap)
{
    return {QStringLiteral("delete"), palette::kDanger, core::tr("supprimer"), std::move(onTap)};
}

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
