// The product list on the large generated shop: listProducts beside the same statement stepped bare
// through the sqlite3 C API on the same file, reading every value in its own type (the least any
// reader must do), so the ratio of the two shows in one run.
#include "BenchShop.h"
#include "catalogue/ProductStore.h"
#include "core/db/Database.h"

#include <benchmark/benchmark.h>

namespace {

void ListProducts(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    core::SqlRunner db(handle.get());
    bench::measureList(state, "products", [&] { return catalogue::listProducts(db); });
}

void ListProductsBare(benchmark::State &state)
{
    bench::BareConnection bare;
    std::size_t count = 0;
    for (auto _ : state) {
        count = bare.run(catalogue::listProductsStatement());
    }
    state.counters["products"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(ListProducts)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListProductsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
