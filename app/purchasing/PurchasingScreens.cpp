#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/PurchaseDetailScreen.h"
#include "purchasing/PurchaseHistoryScreen.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "purchasing/SupplierFormDialog.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::PurchaseVoucher, [](const core::RouteDecision &decision) {
        return new PurchaseVoucherScreen(decision.id, decision.orderId);
    });
    core::registerScreen(core::RoutePage::PurchaseHistory,
                         [](const core::RouteDecision &) { return new PurchaseHistoryScreen; });
    // The route opens a detail only with a purchase id.
    core::registerScreen(core::RoutePage::PurchaseDetail, [](const core::RouteDecision &decision) {
        return new PurchaseDetailScreen(decision.id.value_or(0));
    });
    // The purchase voucher adds a supplier through the suppliers' own form.
    setNewSupplierForm([](QWidget *parent) { return SupplierFormDialog::ask(parent); });
}

} // namespace purchasing
