// The product list on the large generated shop: listProducts beside the same statement stepped bare
// through the sqlite3 C API on the same file, reading every value in its own type (the least any
// reader must do), so the ratio of the two shows in one run.
#include "BareStatement.h"
#include "catalogue/ProductStore.h"
#include "core/db/Database.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

void ListProducts(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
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
    sqlite3 *db = bench::openBare(state);
    if (!db) {
        return;
    }
    const QByteArray sql = catalogue::listProductsStatement().toUtf8();
    std::size_t count = 0;
    for (auto _ : state) {
        count = bench::stepEveryValue(db, sql);
    }
    state.counters["products"] = static_cast<double>(count);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(ListProducts)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListProductsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
