// The database layer against the bare engine on the large shop (vel_bench_data makes it once).
// Each layer benchmark has a bare twin reading the same rows, so the ratio shows in one run.

#include "core/db/Database.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The layer benchmarks and the bare loop all run this one text, so a column added here changes
// both sides alike and their ratio still compares equal work.
const char *const kCatalogueSql =
    "SELECT id, code, nom, id_categorie, prix_achat, prix_vente, prix_vente2, prix_vente3, unite, "
    "stock_min FROM produits ORDER BY id";

// The connection is opened at the first call and then shared by every later caller. The runner
// works on the handle's raw pointer, so the handle is declared first: statics are destroyed in
// reverse order, and the runner goes before the connection it uses.
core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = [] {
        const QString path = QStringLiteral(VEL_BENCH_DB);
        // Tested before opening, so that a missing shop ends the whole run with status 1 and the
        // command that makes it.
        if (!QFile::exists(path)) {
            std::fprintf(stderr,
                         "%s is missing: make it once with `cmake --build build --target "
                         "vel_bench_data`\n",
                         VEL_BENCH_DB);
            std::exit(1);
        }
        return core::openDatabaseFile(path);
    }();
    static core::SqlRunner runner(handle.get());
    return runner;
}

// Times only the rewriting of the SQL and the ordering of its values; no statement is run, so the
// shop file is not needed.
void layerBindNamedParameters(benchmark::State &state)
{
    // Some names begin with another whole name (":prix_vente" and ":prix_vente2"), so the binding
    // has to read each name to its end.
    const QString sql = QStringLiteral(
        "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, prix_vente2, "
        "prix_vente3, unite, image, stock_min, delais, id_rank_produit) VALUES (:code, :nom, "
        ":id_categorie, :prix_achat, :prix_vente, :prix_vente2, :prix_vente3, :unite, :image, "
        ":stock_min, :delais, :id_rank_produit)");
    const core::SqlParams params{
        {QStringLiteral("code"), QStringLiteral("6130000007919")},
        {QStringLiteral("nom"), QStringLiteral("Lait demi-écrémé 1 L")},
        {QStringLiteral("id_categorie"), 4},
        {QStringLiteral("prix_achat"), 95.5},
        {QStringLiteral("prix_vente"), 120},
        {QStringLiteral("prix_vente2"), QVariant()},
        {QStringLiteral("prix_vente3"), QVariant()},
        {QStringLiteral("unite"), QStringLiteral("pièce")},
        {QStringLiteral("image"), QVariant()},
        {QStringLiteral("stock_min"), 10},
        {QStringLiteral("delais"), QVariant()},
        {QStringLiteral("id_rank_produit"), 2},
    };
    for (auto _ : state) {
        auto bound = core::bindNamedParameters(sql, params);
        benchmark::DoNotOptimize(bound);
    }
}
BENCHMARK(layerBindNamedParameters);

// selectRows over the whole catalogue (100,000 rows), every value as its canonical text.
void layerSelectRowsCatalogue(benchmark::State &state)
{
    // Fetched before the loop, so that opening the file at the first use is not timed.
    core::SqlRunner &db = shop();
    const QString sql = QString::fromLatin1(kCatalogueSql);
    size_t rows = 0;
    for (auto _ : state) {
        core::TextRows result = db.selectRows(sql);
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = static_cast<double>(rows);
    // Rows over all passes: 20 iterations of 100,000 rows count as 2,000,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}
BENCHMARK(layerSelectRowsCatalogue)->Unit(benchmark::kMillisecond);

// What a list screen pays in all: selectRows, then every value taken out as a QString.
void layerSelectRowsCatalogueReadAll(benchmark::State &state)
{
    core::SqlRunner &db = shop();
    const QString sql = QString::fromLatin1(kCatalogueSql);
    for (auto _ : state) {
        const core::TextRows result = db.selectRows(sql);
        qsizetype characters = 0;
        for (const core::TextRow &row : result) {
            for (qsizetype i = 0; i < row.columns().size(); ++i) {
                // Summing the lengths makes use of each extracted string; a NULL value adds 0.
                characters += row.value(i).value_or(QString()).size();
            }
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(layerSelectRowsCatalogueReadAll)->Unit(benchmark::kMillisecond);

// The same statement, stepped by hand, each column read as text by the engine.
void bareStepCatalogue(benchmark::State &state)
{
    // The layer's own connection, so both sides read with the same settings and page cache.
    sqlite3 *db = shop().handle();
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, kCatalogueSql, -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        size_t bytes = 0;
        // Reset at each pass, so the counter reports one pass and not their sum.
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                const unsigned char *text = sqlite3_column_text(statement, i);
                benchmark::DoNotOptimize(text);
                // Asked after the text: the size is then that of the UTF-8 form just made, numbers
                // included, and 0 for NULL.
                bytes += static_cast<size_t>(sqlite3_column_bytes(statement, i));
            }
            ++rows;
        }
        // Preparing and finalizing are inside the timed loop, so each pass pays for compiling the
        // statement too.
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}
BENCHMARK(bareStepCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
