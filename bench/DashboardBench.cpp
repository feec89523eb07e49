// The home screen's load on the large generated shop: loadDashboard (its statements one after
// another, on the day of the newest sale so that "today" has rows) beside the same statements
// stepped bare through the sqlite3 C API on the same file, and each statement bare on its own, so
// that the slow ones show.
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "dashboard/DashboardStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString benchDatabasePath()
{
    const QByteArray fromEnvironment = qgetenv("VEL_BENCH_DATABASE");
    return fromEnvironment.isEmpty() ? QStringLiteral(VEL_BENCH_DATABASE)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

// The day of the newest sale of the generated shop, so that the day sums have work to do.
QString busiestDay()
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
    core::SqlRunner db(handle.get());
    return db.queryScalar(QStringLiteral("SELECT substr(MAX(`date`), 1, 10) FROM ventes"))
        .value_or(QStringLiteral("2025-01-01"));
}

void LoadDashboard(benchmark::State &state)
{
    const QString day = busiestDay();
    core::setNowForTesting(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0)));
    core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
    core::SqlRunner db(handle.get());
    for (auto _ : state) {
        const dashboard::DashboardStats stats = dashboard::loadDashboard(db);
        benchmark::DoNotOptimize(stats.salesToday);
    }
    core::setNowForTesting(std::nullopt);
}

// Runs statement number index of the dashboard (all of them for -1) bare, answering its rows.
struct BareDashboard
{
    sqlite3 *db = nullptr;
    std::vector<QByteArray> sql;
    std::vector<bool> bindsDay;
    QByteArray day;

    BareDashboard()
    {
        const QByteArray path = benchDatabasePath().toUtf8();
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        day = busiestDay().toUtf8();
        for (const dashboard::DashboardStatement &s : dashboard::dashboardStatements()) {
            sql.push_back(core::bindNamedParameters(s.sql, {{QStringLiteral("jour"), QString()}})
                              .first.toUtf8());
            bindsDay.push_back(s.bindsDay);
        }
    }
    ~BareDashboard() { sqlite3_close(db); }

    double run(std::size_t index)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql[index].constData(), static_cast<int>(sql[index].size()),
                           &statement, nullptr);
        if (bindsDay[index]) {
            sqlite3_bind_text(statement, 1, day.constData(), static_cast<int>(day.size()),
                              SQLITE_STATIC);
        }
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                sum += sqlite3_column_double(statement, i);
            }
        }
        sqlite3_finalize(statement);
        return sum;
    }
};

void LoadDashboardBare(benchmark::State &state)
{
    BareDashboard bare;
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < bare.sql.size(); ++i) {
            sum += bare.run(i);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void DashboardStatementBare(benchmark::State &state)
{
    BareDashboard bare;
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
