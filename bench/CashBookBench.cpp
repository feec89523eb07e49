// The cash book on the large generated shop: listCashMovements over "Tout" (every ledger row)
// beside its two statements stepped bare through the sqlite3 C API on the same file, and one
// keystroke of the search over the loaded rows with the totals of the rows it keeps.
#include "CashLedgerBare.h"
#include "ShopBench.h"
#include "cashbook/CashBookStore.h"
#include "core/db/Database.h"
#include "core/text/ListFilter.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

void ListAllMovements(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    core::SqlRunner db(handle.get());
    benchsupport::measureList(
        state, [&db] { return cashbook::listCashMovements(db, std::nullopt, std::nullopt); });
}

// The rows, then the balance they start from.
void ListAllMovementsBare(benchmark::State &state)
{
    benchsupport::measureCashLedgerBare(state, 1);
}

// One keystroke: the keys are made once per load (in its language), the query per key.
void SearchKeystroke(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    core::SqlRunner db(handle.get());
    const cashbook::CashMovements movements =
        cashbook::listCashMovements(db, std::nullopt, std::nullopt);
    core::SearchIndex index = movements.searchIndex(QStringLiteral("fr"));
    const core::SearchQuery everything(QString{});
    const core::SearchQuery query(QStringLiteral("loyer"));
    std::size_t shown = 0;
    for (auto _ : state) {
        // From every row, as after a cleared search, so that each run searches the whole ledger.
        index.matching(everything);
        const std::vector<int> &positions = index.matching(query);
        benchmark::DoNotOptimize(movements.totals(positions));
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
