#pragma once

namespace purchasing {

// Registers the purchasing area's screens with the router; called once at start, before the first
// route opens.
void registerScreens();

} // namespace purchasing
