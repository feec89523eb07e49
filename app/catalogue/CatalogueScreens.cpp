#include "catalogue/CatalogueScreens.h"

#include "catalogue/ClientRanksScreen.h"
#include "core/Router.h"

namespace catalogue {

void registerScreens()
{
    core::registerScreen(core::RoutePage::ClientRanks,
                         [](const core::RouteDecision &) { return new ClientRanksScreen; });
}

} // namespace catalogue
