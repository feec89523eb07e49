#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "purchasing/SupplierFormDialog.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::PurchaseVoucher, [](const core::RouteDecision &decision) {
        return new PurchaseVoucherScreen(decision.id, decision.orderId);
    });
    // The purchase voucher adds a supplier through the suppliers' own form.
    setNewSupplierForm([](QWidget *parent) { return SupplierFormDialog::ask(parent); });
}

} // namespace purchasing
