// The cash book on the large generated shop: listCashMovements over "Tout" (every ledger row)
// beside its statement stepped bare through the sqlite3 C API on the same file, and one keystroke
// of the search over the loaded rows.
#include "BareStatement.h"
#include "cashbook/CashBookStore.h"
#include "core/db/Database.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

void ListAllMovements(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    core::SqlRunner db(handle.get());
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<cashbook::CashMovement> movements =
            cashbook::listCashMovements(db, std::nullopt, std::nullopt);
        count = movements.size();
        benchmark::DoNotOptimize(movements.data());
        state.PauseTiming();
        movements = {};
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(count);
}

// The two statements of listCashMovements, bare: the rows, then the balance they start from.
void ListAllMovementsBare(benchmark::State &state)
{
    sqlite3 *db = bench::openBare(state);
    if (!db) {
        return;
    }
    // The layer binds ":du" and ":au" as NULL for "Tout"; an unbound "?" is NULL too.
    const QByteArray list = core::bindNamedParameters(cashbook::listCashMovementsStatement(),
                                                      {{QStringLiteral("du"), QVariant()},
                                                       {QStringLiteral("au"), QVariant()}})
                                .first.toUtf8();
    const QByteArray balance = "SELECT COALESCE(SUM(montant), 0) FROM balances "
                               "WHERE (?1 IS NULL OR substr(`date`, 1, 10) <= ?1)";
    std::size_t count = 0;
    for (auto _ : state) {
        count = bench::stepEveryValue(db, list);
        bench::stepEveryValue(db, balance);
    }
    state.counters["rows"] = static_cast<double>(count);
    sqlite3_close(db);
}

// One keystroke: the keys are made once per load (and per language switch), the query per key.
void SearchKeystroke(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    core::SqlRunner db(handle.get());
    const std::vector<cashbook::CashMovement> movements =
        cashbook::listCashMovements(db, std::nullopt, std::nullopt);
    std::vector<QString> keys;
    keys.reserve(movements.size());
    for (const cashbook::CashMovement &m : movements) {
        keys.push_back(cashbook::cashSearchKey(m));
    }
    std::size_t shown = 0;
    for (auto _ : state) {
        const std::vector<std::size_t> positions =
            cashbook::filterCashMovements(keys, QStringLiteral("loyer"));
        const double in = cashbook::cashInflowTotal(movements, positions);
        const double out = cashbook::cashOutflowTotal(movements, positions);
        benchmark::DoNotOptimize(in + out);
        shown = positions.size();
    }
    state.counters["rows"] = static_cast<double>(movements.size());
    state.counters["shown"] = static_cast<double>(shown);
}

} // namespace

BENCHMARK(ListAllMovements)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListAllMovementsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
