#pragma once

namespace core {

// Registers the screens of the core with the router (the login screen); called once at start,
// before the first route opens.
void registerCoreScreens();

} // namespace core
