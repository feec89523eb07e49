#pragma once

namespace dashboard {

// Registers the home screen with the router, for "/" and "/home"; called once at start.
void registerScreens();

} // namespace dashboard
