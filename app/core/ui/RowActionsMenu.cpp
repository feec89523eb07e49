#include "core/ui/RowActionsMenu.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/Icons.h"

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
    menu->popup(globalPos);
}

} // namespace core
