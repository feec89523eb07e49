#pragma once

namespace sales {

// Registers the sales area's screens with the router; called once at start, before the first route
// opens.
void registerScreens();

} // namespace sales
