/*
 * Gives the router a factory that makes a new LoginScreen for the login route.
 */
#include "core/shell/CoreScreens.h"

#include "core/shell/LoginScreen.h"
#include "core/shell/Router.h"

namespace core {

void registerCoreScreens()
{
    registerScreen(RoutePage::Login, [](const RouteDecision &) { return new LoginScreen; });
}

} // namespace core
