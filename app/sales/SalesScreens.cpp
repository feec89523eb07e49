#include "sales/SalesScreens.h"

#include "core/shell/Router.h"
#include "sales/ClientsScreen.h"

namespace sales {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Clients,
                         [](const core::RouteDecision &) { return new ClientsScreen; });
}

} // namespace sales
