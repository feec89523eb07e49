/*
 * Hands the router one factory for each of the two catalogue pages; a factory ignores the route
 * decision and builds a new, parentless screen whenever it is called.
 */
#include "catalogue/CatalogueScreens.h"

#include "catalogue/ClientRanksScreen.h"
#include "catalogue/ProductsScreen.h"
#include "core/shell/Router.h"

namespace catalogue {

void registerScreens()
{
    core::registerScreen(core::RoutePage::ClientRanks,
                         [](const core::RouteDecision &) { return new ClientRanksScreen; });
    core::registerScreen(core::RoutePage::Products,
                         [](const core::RouteDecision &) { return new ProductsScreen; });
}

} // namespace catalogue
