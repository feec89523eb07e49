#pragma once

#include "core/shell/PageScaffold.h"
#include "purchasing/SupplierOrdersState.h"

#include <functional>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace core {
class LoadPages;
}

namespace purchasing {

class ReorderPanel;
class SupplierOrderListPanel;

// The supplier orders screen ("/bon_commande"): the to-order tab, where the reorder suggestions
// are adjusted and made into a new order, and the orders tab ("Bons de commande (N)", N the pending
// ones), where stored orders are printed, received into a purchase or deleted. The candidates, the
// orders and the suppliers are read together on the reading connection at each load: when the
// screen opens, from the refresh button, after a change of window, a creation or a deletion.
class SupplierOrdersScreen final : public core::PageScaffold
{
    Q_OBJECT
public:
    explicit SupplierOrdersScreen(QWidget *parent = nullptr);
    ~SupplierOrdersScreen() override;

    const SupplierOrdersState &state() const { return m_state; }
    ReorderPanel *reorderPanel() const { return m_reorder; }
    SupplierOrderListPanel *ordersPanel() const { return m_orders; }
    QTabBar *tabBar() const { return m_tabs; }

    // Reads everything again; then, once this load or a newer one has ended, runs then.
    void reloadSupplierOrders(std::function<void()> then = {});
    // The create button: the selection becomes a new pending order.
    void createOrderFromSelection();
    // After a confirmation, deletes a pending order.
    void confirmAndDeleteOrder(const SupplierOrder &order);
    // Opens the purchase voucher to receive the order (this screen is replaced).
    void receiveSupplierOrder(const SupplierOrder &order);
    void printSupplierOrder(const SupplierOrder &order);

private:
    struct Created;
    void afterOrderCreated(const Created &created);
    void finishLoad();
    void showPage();
    void showTabTitles();

    SupplierOrdersState m_state;
    std::vector<std::function<void()>> m_afterLoad;
    QTabBar *m_tabs = nullptr;
    core::LoadPages *m_pages = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    ReorderPanel *m_reorder = nullptr;
    SupplierOrderListPanel *m_orders = nullptr;
};

} // namespace purchasing
