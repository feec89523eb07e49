// The home screen's load on the large generated shop: loadDashboard (its statements one after
// another, on the day of the newest sale so that "today" has rows) beside the same statements
// stepped bare through the sqlite3 C API on the same file, together and one by one, so that the
// slow ones show, with the engine's plan of each.
#include "ShopBench.h"
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "dashboard/DashboardStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The day of the newest sale of the generated shop, so that the day sums have work to do.
const QByteArray &latestSaleDay()
{
    static const QByteArray day =
        shop()
            .queryScalar(QStringLiteral("SELECT substr(MAX(`date`), 1, 10) FROM ventes"))
            .value_or(QStringLiteral("2025-01-01"))
            .toUtf8();
    return day;
}

void LoadDashboard(benchmark::State &state)
{
    core::setNowForTesting(QDateTime(
        QDate::fromString(QString::fromUtf8(latestSaleDay()), Qt::ISODate), QTime(12, 0)));
    for (auto _ : state) {
        const dashboard::DashboardStats stats = dashboard::loadDashboard(shop());
        benchmark::DoNotOptimize(stats.salesToday);
    }
    core::setNowForTesting(std::nullopt);
}

// The statements with their named parameters made positional, for the bare engine.
std::vector<QByteArray> bareStatements()
{
    std::vector<QByteArray> sql;
    for (const dashboard::DashboardStatement &s : dashboard::dashboardStatements()) {
        sql.push_back(
            core::bindNamedParameters(s.sql, {{QStringLiteral("jour"), QString()}}).first.toUtf8());
    }
    return sql;
}

std::size_t runBare(sqlite3 *db, const std::vector<QByteArray> &sql, std::size_t index)
{
    const bool bindsDay = dashboard::dashboardStatements()[index].bindsDay;
    return benchsupport::stepAll(db, sql[index], [bindsDay](sqlite3_stmt *statement) {
        if (bindsDay) {
            sqlite3_bind_text(statement, 1, latestSaleDay().constData(),
                              static_cast<int>(latestSaleDay().size()), SQLITE_STATIC);
        }
    });
}

void LoadDashboardBare(benchmark::State &state)
{
    const benchsupport::BareShop bare;
    const std::vector<QByteArray> sql = bareStatements();
    static bool plansShown = false;
    for (std::size_t i = 0; !plansShown && i < sql.size(); ++i) {
        benchsupport::printQueryPlan(bare.handle(), std::to_string(i).c_str(), sql[i]);
    }
    plansShown = true;
    for (auto _ : state) {
        for (std::size_t i = 0; i < sql.size(); ++i) {
            runBare(bare.handle(), sql, i);
        }
    }
}

// 0 products, 1 clients, 2 suppliers, 3 low stock, 4 sales today, 5 purchases today, 6 latest.
void DashboardStatementBare(benchmark::State &state)
{
    const benchsupport::BareShop bare;
    const std::vector<QByteArray> sql = bareStatements();
    const auto index = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        runBare(bare.handle(), sql, index);
    }
}

} // namespace

BENCHMARK(LoadDashboard)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(LoadDashboardBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(DashboardStatementBare)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_MAIN();
