#pragma once

#include <vector>

namespace core {

class SqlRunner;

// The program's own indexes, beside the fixed list of the migrations: what the plans of the
// statements of a large shop need (a sale's total read from its lines alone, the sales of a day,
// the newest vouchers first, the duplicate-number check of every save). They are no schema step:
// the stored version does not change, a file from another installation opens as before and gets
// them at its first opening here. Each is "CREATE INDEX IF NOT EXISTS".
extern const std::vector<const char *> kShopIndexes;

// Run at each opening, after the migrations: creates the indexes that are missing, gathers the
// planner's statistics when the file has none (ANALYZE) and refreshes stale ones (PRAGMA
// optimize). Each part is best effort: a file the program cannot write (a read-only folder) still
// opens and is read as it is; the failure is logged.
void tuneDatabase(SqlRunner &db);

// Run before a connection that may write closes: refreshes the statistics its statements showed
// to be stale (PRAGMA optimize). Never fails.
void optimizeBeforeClosing(SqlRunner &db);

} // namespace core
