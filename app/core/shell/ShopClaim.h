#pragma once

#include <QString>

namespace core {

// Takes the shop's lock before anything else starts. When another running copy of the program
// holds it, when a copy on another computer does (the message names that computer and the lock
// file to remove if the program no longer runs there), or when the lock cannot be made at all (a
// full disk, no data folder: an empty databaseFile), says so (tellShopInUse, or the lock's own
// message) and answers false: the program then leaves without having touched the database or its
// pictures, since a copy started later could not see it. The copy that holds the shop keeps the
// language its user switches to beside the database, for the message of a second copy.
bool claimShop(const QString &databaseFile);

// The language last chosen by the user of the shop of databaseFile: "ar" or "fr", French when
// none was ever chosen or the choice cannot be read.
QString lastShopLanguage(const QString &databaseFile);

// The message of a second copy, "VELMORAN est déjà ouvert…", in the program's look, under its
// title, in the language last chosen on that shop (lastShopLanguage).
void tellShopInUse(const QString &databaseFile);

} // namespace core
