#include "core/DatabaseThread.h"
#include "support/TempDatabase.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

TEST(DatabaseThreadTest, DeliversAResultToALiveContext)
{
    testsupport::TempDatabase database;
    QObject screen;
    std::optional<QString> count;
    core::runOnDatabase<std::optional<QString>>(
        &screen,
        [](core::SqlRunner &db) {
            return db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM rangs"));
        },
        [&](std::optional<QString> value) { count = value; });
    bool ran = false;
    core::runOnDatabase(
        &screen, [](core::SqlRunner &db) { db.executeSql(QStringLiteral("SELECT 1")); },
        [&] { ran = true; });
    testsupport::waitForDatabase();
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_TRUE(ran);
}

} // namespace
