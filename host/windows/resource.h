#pragma once

// The application icon, also the window class's icon. It bears the name under which Qt looks for
// a program's icon, so that Qt's own windows (message boxes, dialogs) show it too: a name, not a
// number, in the resource script.
#define VEL_APP_ICON_NAME L"IDI_ICON1"
