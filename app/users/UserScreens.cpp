/*
 * Ties the users route to a factory that makes a new UserListScreen per call.
 */
#include "users/UserScreens.h"

#include "core/shell/Router.h"
#include "users/UserListScreen.h"

namespace users {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Users,
                         [](const core::RouteDecision &) { return new UserListScreen; });
}

} // namespace users
