#pragma once

#include <QString>

namespace core {

// Takes the shop's lock before anything else starts. When another running copy of the program
// holds it, or when the lock cannot be made at all (a full disk, no data folder: an empty
// databaseFile), says so in a message box and answers false: the program then leaves without
// having touched the database or its pictures, since a copy started later could not see it.
bool claimShop(const QString &databaseFile);

} // namespace core
