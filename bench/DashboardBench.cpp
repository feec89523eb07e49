// The home screen's load on the large generated shop: loadDashboard (its statements one after
// another, on the day of the newest sale so that "today" has rows) beside the same statements
// stepped bare through the sqlite3 C API on the same file, and each statement bare on its own, so
// that the slow ones show.
#include "BareStatement.h"
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "dashboard/DashboardStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The day of the newest sale of the generated shop, so that the day sums have work to do.
QString latestSaleDay()
{
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    core::SqlRunner db(handle.get());
    return db.queryScalar(QStringLiteral("SELECT substr(MAX(`date`), 1, 10) FROM ventes"))
        .value_or(QStringLiteral("2025-01-01"));
}

void LoadDashboard(benchmark::State &state)
{
    const QString day = latestSaleDay();
    core::setNowForTesting(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0)));
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    core::SqlRunner db(handle.get());
    for (auto _ : state) {
        const dashboard::DashboardStats stats = dashboard::loadDashboard(db);
        benchmark::DoNotOptimize(stats.salesToday);
    }
    core::setNowForTesting(std::nullopt);
}

// The dashboard's statements, bare, with the day of latestSaleDay() bound where they take one.
struct BareDashboard
{
    sqlite3 *db = nullptr;
    std::vector<QByteArray> sql;
    std::vector<bool> bindsDay;
    QByteArray day = latestSaleDay().toUtf8();

    explicit BareDashboard(benchmark::State &state) : db(bench::openBare(state))
    {
        for (const dashboard::DashboardStatement &s : dashboard::dashboardStatements()) {
            sql.push_back(core::bindNamedParameters(s.sql, {{QStringLiteral("jour"), QString()}})
                              .first.toUtf8());
            bindsDay.push_back(s.bindsDay);
        }
    }
    ~BareDashboard() { sqlite3_close(db); }

    std::size_t run(std::size_t index)
    {
        return bench::stepEveryValue(db, sql[index], [&](sqlite3_stmt *statement) {
            if (bindsDay[index]) {
                sqlite3_bind_text(statement, 1, day.constData(), static_cast<int>(day.size()),
                                  SQLITE_STATIC);
            }
        });
    }
};

void LoadDashboardBare(benchmark::State &state)
{
    BareDashboard bare(state);
    if (!bare.db) {
        return;
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < bare.sql.size(); ++i) {
            bare.run(i);
        }
    }
}

void DashboardStatementBare(benchmark::State &state)
{
    BareDashboard bare(state);
    if (!bare.db) {
        return;
    }
    const auto index = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare.run(index));
    }
}

} // namespace

BENCHMARK(LoadDashboard)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(LoadDashboardBare)->Unit(benchmark::kMillisecond)->MinTime(3);
// 0 products, 1 clients, 2 suppliers, 3 low stock, 4 sales today, 5 purchases today, 6 latest.
BENCHMARK(DashboardStatementBare)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_MAIN();
