#pragma once

namespace core {

// Logs the user out: session and open sales emptied, database closed, login screen shown in the
// current language. Nothing of the previous user's screens remains behind it.
void logout();

} // namespace core
