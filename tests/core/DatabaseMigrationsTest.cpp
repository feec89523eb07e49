#include "core/Database.h"
#include "core/Migrations.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseMigrationsTest, BlankSeedEndsAtTheLastVersion)
{
    testsupport::TempDatabase database;
    EXPECT_EQ(database.runner().queryScalar(QStringLiteral("PRAGMA user_version")),
              QString::number(core::migrationCount));
}

} // namespace
