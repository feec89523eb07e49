/*
 * Ties the dashboard route to a factory that makes a new DashboardScreen at each call.
 */
#include "dashboard/DashboardScreens.h"

#include "core/shell/Router.h"
#include "dashboard/DashboardScreen.h"

namespace dashboard {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Dashboard,
                         [](const core::RouteDecision &) { return new DashboardScreen; });
}

} // namespace dashboard
