#pragma once

namespace cashbook {

// Registers the cash book with the router; called once at start, before the first route opens.
void registerScreens();

} // namespace cashbook
