#pragma once

// Puts every screen of the program on the router: the shell's own, then each area's.
void registerAllScreens();
