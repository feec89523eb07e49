/*
 * Registers the function that makes a new LoginScreen for the login route.
 */
#include "core/CoreScreens.h"

#include "core/LoginScreen.h"
#include "core/Router.h"

namespace core {

void registerCoreScreens()
{
    registerScreen(RoutePage::Login, [](const RouteDecision &) { return new LoginScreen; });
}

} // namespace core
