#pragma once

namespace users {

// Registers the users screen with the router ("/users"); called once at start.
void registerScreens();

} // namespace users
