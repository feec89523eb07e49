// The product list on the large generated shop: listProducts beside the same statement stepped bare
// through the sqlite3 C API on the same file, reading every value in its own type (the least any
// reader must do), so the ratio of the two shows in one run.
#include "ShopBench.h"
#include "catalogue/ProductStore.h"
#include "core/db/Database.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

void ListProducts(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    core::SqlRunner db(handle.get());
    benchsupport::measureList(
        state, [&] { return catalogue::listProducts(db); }, "products");
}

void ListProductsBare(benchmark::State &state)
{
    const benchsupport::BareShop bare;
    benchsupport::measureStatement(state, bare.handle(),
                                   catalogue::listProductsStatement().toUtf8(), {}, "products");
}

} // namespace

BENCHMARK(ListProducts)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListProductsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
