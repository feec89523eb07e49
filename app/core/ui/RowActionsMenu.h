#pragma once

#include "core/ui/RowAction.h"

#include <QToolButton>

class QMenu;

namespace core {

// A row's actions behind a "more options" button (three vertical dots): a pop-up menu with one
// item per action, its icon in its colour then its label. Narrow record rows with two actions
// or more use it.
class RowActionsMenu final : public QToolButton
{
    Q_OBJECT
public:
    explicit RowActionsMenu(const QList<RowAction> &actions, QWidget *parent = nullptr);

    // The pop-up menu of actions, owned by parent. Choosing an item runs the action's onTap once
    // the menu has closed, as long as parent lives.
    static QMenu *createMenu(const QList<RowAction> &actions, QWidget *parent);
    // Opens that menu at a global position, moved inside the main window; it deletes itself once
    // closed.
    static void popup(const QList<RowAction> &actions, QWidget *parent, const QPoint &globalPos);
    // Opens a menu at a global position (where its start-side top corner goes), moved as little
    // as needed to stand inside the window of context: on a narrow window a menu opened at a row's
    // end would otherwise stand partly outside it.
    static void popupInsideWindow(QMenu *menu, const QWidget *context, const QPoint &globalPos);

private:
    QList<RowAction> m_actions;
};

} // namespace core
