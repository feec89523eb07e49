/*
 * Gives the router one factory per purchasing page and hands the purchase voucher the form it uses
 * to add a supplier. Each factory makes a new screen whenever it is called.
 */
#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/PurchaseDetailScreen.h"
#include "purchasing/PurchaseHistoryScreen.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "purchasing/SupplierFormDialog.h"
#include "purchasing/SupplierOrdersScreen.h"
#include "purchasing/SuppliersScreen.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::SupplierOrders,
                         [](const core::RouteDecision &) { return new SupplierOrdersScreen; });
    core::registerScreen(core::RoutePage::PurchaseVoucher, [](const core::RouteDecision &decision) {
        // Both ids are passed on as they come, present or not: together they choose between a new
        // purchase, an edit and a reception, and the screen settles which one wins.
        return new PurchaseVoucherScreen(decision.id, decision.orderId);
    });
    core::registerScreen(core::RoutePage::PurchaseHistory,
                         [](const core::RouteDecision &) { return new PurchaseHistoryScreen; });
    // The route opens a detail only with a purchase id.
    core::registerScreen(core::RoutePage::PurchaseDetail, [](const core::RouteDecision &decision) {
        // The fallback of 0 only keeps the call well formed when no id is given.
        return new PurchaseDetailScreen(decision.id.value_or(0));
    });
    // The purchase voucher adds a supplier through the suppliers' own form.
    setNewSupplierForm([](QWidget *parent) { return SupplierFormDialog::ask(parent); });
    core::registerScreen(core::RoutePage::Suppliers,
                         [](const core::RouteDecision &) { return new SuppliersScreen; });
}

} // namespace purchasing
