#pragma once

// The data layer's own access to the engine, for the files of core/db only: areas read rows
// through RowReader and never see the engine's types.

#include "core/db/Database.h"

#include <sqlite3.h>

namespace core::detail {

// Prepares the first statement of sql with its named parameters bound; the caller finalizes it.
// Throws DatabaseError on a statement the engine refuses or a missing parameter.
sqlite3_stmt *prepareStatement(sqlite3 *db, const QString &sql, const SqlParams &params);

// Opens a connection to an existing file with mode (read-write or read-only). One thread at a time
// uses a connection (the database thread for the shared one, the reader thread for the reading
// one), so the engine's own locking of every call is not needed.
DatabaseHandle openConnection(const QString &path, int mode);

} // namespace core::detail
