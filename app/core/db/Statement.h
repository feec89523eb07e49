#pragma once

// The data layer's own access to the engine, for the files of core/db only: areas read rows
// through RowReader and never see the engine's types.

#include "core/db/Database.h"

#include <sqlite3.h>

namespace core::detail {

// Prepares the first statement of sql with its named parameters bound; the caller finalizes it.
// Throws DatabaseError on a statement the engine refuses or a missing parameter.
sqlite3_stmt *prepareStatement(sqlite3 *db, const QString &sql, const SqlParams &params);

} // namespace core::detail
