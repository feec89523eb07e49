#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"
#include "purchasing/SuppliersScreen.h"

namespace purchasing {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Suppliers,
                         [](const core::RouteDecision &) { return new SuppliersScreen; });
}

} // namespace purchasing
