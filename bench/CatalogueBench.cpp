// The product list on the large generated shop: listProducts beside the same statement stepped bare
// through the sqlite3 C API on the same file, reading every value in its own type (the least any
// reader must do), so the ratio of the two shows in one run.
#include "catalogue/ProductStore.h"
#include "core/db/Database.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>

namespace {

QString benchDatabasePath()
{
    const QByteArray fromEnvironment = qgetenv("VEL_BENCH_DATABASE");
    return fromEnvironment.isEmpty() ? QStringLiteral(VEL_BENCH_DATABASE)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

void ListProducts(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
    core::SqlRunner db(handle.get());
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<catalogue::Product> products = catalogue::listProducts(db);
        count = products.size();
        benchmark::DoNotOptimize(products.data());
        // Dropping the list is its screen's business, later; it is not part of reading it.
        state.PauseTiming();
        products = {};
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(count);
}

void ListProductsBare(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const QByteArray path = benchDatabasePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const QByteArray sql = catalogue::listProductsStatement().toUtf8();
    std::size_t count = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        count = 0;
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    sum += static_cast<double>(sqlite3_column_int64(statement, i));
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(statement, i);
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
                    sum += sqlite3_column_bytes(statement, i);
                    break;
                default:
                    break;
                }
            }
            ++count;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["products"] = static_cast<double>(count);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(ListProducts)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListProductsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
