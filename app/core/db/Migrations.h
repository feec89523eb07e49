#pragma once

#include <array>
#include <vector>

namespace core {

class SqlRunner;

// The schema version of a file is SQLite's user_version: a blank seed is at 0, a file brought up
// to date at migrationCount. Step N of kMigrations turns version N-1 into version N.
inline constexpr int migrationCount = 7;
using MigrationStep = std::vector<const char *>;
extern const std::array<MigrationStep, migrationCount> kMigrations;

// Runs every statement of the steps after startVersion, in order, on db. Writes no version: the
// caller stores migrationCount once all steps succeeded, inside the same transaction.
void runMigrations(SqlRunner &db, int startVersion);

} // namespace core
