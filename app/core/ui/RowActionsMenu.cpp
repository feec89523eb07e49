#include "core/ui/RowActionsMenu.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace core {

RowActionsMenu::RowActionsMenu(const QList<RowAction> &actions, QWidget *parent)
    : QToolButton(parent), m_actions(actions)
{
    setObjectName(QStringLiteral("rowActionsMenu"));
    setProperty("look", QStringLiteral("rowActions"));
    setIcon(materialIcon(QStringLiteral("more_vert"), palette::kInkSoft, 24));
    setIconSize(QSize(24, 24));
    setAutoRaise(true);
    bindToolTip(this, "ctl_plus_options");
    connect(this, &QToolButton::clicked, this, [this] {
        popup(m_actions, this, mapToGlobal(QPoint(isRightToLeft() ? width() : 0, height())));
    });
}

QMenu *RowActionsMenu::createMenu(const QList<RowAction> &actions, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rowActionsPopup"));
    menu->setProperty("look", QStringLiteral("rowActions"));
    QPointer<QWidget> context(parent);
    for (const RowAction &action : actions) {
        QAction *item = menu->addAction(materialIcon(action.icon, action.colour, 20), action.label);
        const std::function<void()> onTap = action.onTap;
        QObject::connect(item, &QAction::triggered, menu, [context, onTap] {
            // The action may close the screen that owns the menu: it runs once the menu's own
            // event handling is over.
            if (context) {
                QTimer::singleShot(0, context, [onTap] { runGuarded(onTap); });
            }
        });
    }
    return menu;
}

void RowActionsMenu::popup(const QList<RowAction> &actions, QWidget *parent,
                           const QPoint &globalPos)
{
    QMenu *menu = createMenu(actions, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popupInsideWindow(menu, parent, globalPos);
}

void RowActionsMenu::popupInsideWindow(QMenu *menu, const QWidget *context, const QPoint &globalPos)
{
    const QWidget *window = context ? layoutWindow(context) : nullptr;
    if (!window) {
        menu->popup(globalPos);
        return;
    }
    const QSize size = menu->sizeHint();
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The position is the menu's start-side top corner: a right-to-left menu stands to its left.
    const bool rightToLeft = menu->isRightToLeft();
    QRect shown(QPoint(rightToLeft ? globalPos.x() - size.width() : globalPos.x(), globalPos.y()),
                size);
    shown.moveRight(std::min(shown.right(), frame.right()));
    shown.moveLeft(std::max(shown.left(), frame.left()));
    shown.moveBottom(std::min(shown.bottom(), frame.bottom()));
    shown.moveTop(std::max(shown.top(), frame.top()));
    menu->popup(shown.topLeft());
    // Qt moves a menu opened at the mouse again (to its left in right to left): placed as computed.
    menu->move(shown.topLeft());
}

} // namespace core
