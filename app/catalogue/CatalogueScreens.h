#pragma once

namespace catalogue {

// Registers the catalogue's screens with the router; called once at start, before the first route
// opens.
void registerScreens();

} // namespace catalogue
