#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/PurchaseVoucherScreen.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::PurchaseVoucher, [](const core::RouteDecision &decision) {
        return new PurchaseVoucherScreen(decision.id, decision.orderId);
    });
}

} // namespace purchasing
