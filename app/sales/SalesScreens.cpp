#include "sales/SalesScreens.h"

#include "core/shell/Router.h"
#include "sales/SaleVoucherScreen.h"

namespace sales {

void registerScreens()
{
    core::registerScreen(core::RoutePage::SaleVoucher, [](const core::RouteDecision &decision) {
        return new SaleVoucherScreen(decision.id);
    });
}

} // namespace sales
