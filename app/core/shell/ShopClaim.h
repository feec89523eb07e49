#pragma once

#include <QString>

namespace core {

// Takes the shop's lock before anything else starts. When another running copy of the program
// holds it, says so in a message box and answers false: the program then leaves without having
// touched the database or its pictures. A lock that cannot be made at all does not stop the
// start: the database's own opening reports what is wrong with its folder.
bool claimShop(const QString &databaseFile);

} // namespace core
