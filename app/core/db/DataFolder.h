#pragma once

#include <QString>

namespace core {

// The shop's data (the database, its journals, the pictures) holds the users' password hashes and
// the shop's accounts: only the account that runs the program may read it. Folders are made 0700
// and files 0600; an existing folder or file of an older version is tightened the same way.
void makeOwnerOnlyFolder(const QString &folder);
void makeOwnerOnlyFile(const QString &file);

// "database.db" in the application-support folder, without creating or seeding anything.
QString defaultDatabaseFile();

// One program per shop: two copies on one database would undo each other's edits. The lock is a
// file beside the database that names the process holding it and its computer; a lock that names
// no running copy of the program (a crash, a power cut that left it empty, a file that cannot be
// read, this very process's number left by an earlier copy that had it) is taken over, so it never
// blocks the next start. A lock of another computer is never taken over: whether its copy still
// runs cannot be known from here.
enum class ShopLock {
    Taken,         // this process holds the shop until it ends or gives it back
    InUse,         // another running copy of the program holds it
    HeldElsewhere, // a copy on another computer holds it (otherComputer names that computer)
    Failed,        // the lock file could not be made (a full disk, a folder that cannot be written)
};
ShopLock lockShop(const QString &databaseFile, QString *otherComputer = nullptr);
// Gives the shop back: its lock file is removed. The program does it once its database is closed,
// as the application object ends, before the host ends the process.
void releaseShop();

} // namespace core
