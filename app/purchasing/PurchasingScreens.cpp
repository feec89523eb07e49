#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/SupplierOrdersScreen.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::SupplierOrders,
                         [](const core::RouteDecision &) { return new SupplierOrdersScreen; });
}

} // namespace purchasing
