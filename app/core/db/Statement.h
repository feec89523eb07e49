#pragma once

// The data layer's own access to the engine, for the files of core/db only: areas read rows
// through RowReader and never see the engine's types.

#include "core/db/Database.h"

#include <sqlite3.h>

namespace core::detail {

// Prepares the first statement of sql with its named parameters bound; the caller finalizes it.
// Throws DatabaseError on a statement the engine refuses or a missing parameter.
sqlite3_stmt *prepareStatement(sqlite3 *db, const QString &sql, const SqlParams &params);

// The failure the engine reports on db now. A fault of the shop file itself comes with its own
// message (DatabaseError::fileFault), its engine text going to the log; a file found damaged is
// remembered for the rest of the program's life, and refuseWriteToDamagedFile then refuses every
// write to it.
DatabaseError engineFailure(sqlite3 *db);
// Throws the damaged file's fault when statement would write to a file found damaged since the
// program started; reading it goes on.
void refuseWriteToDamagedFile(sqlite3 *db, sqlite3_stmt *statement);
// Whether the file of db was found damaged since the program started.
bool isDamagedFile(sqlite3 *db);

// Opens a connection to an existing file with mode (read-write or read-only). One thread at a time
// uses a connection (the database thread for the shared one, the reader thread for the reading
// one), so the engine's own locking of every call is not needed.
DatabaseHandle openConnection(const QString &path, int mode);

} // namespace core::detail
