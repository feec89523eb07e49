// The cash book on the large generated shop: listCashMovements over "Tout" (every ledger row)
// beside its two statements stepped bare through the sqlite3 C API on the same file, and one
// keystroke of the search over the loaded rows with the totals of the rows it keeps.
#include "ShopBench.h"
#include "cashbook/CashBookStore.h"
#include "core/db/Database.h"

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

// The rows, then the balance they start from. The layer binds ":du" and ":au" as NULL for "Tout";
// an unbound "?" is NULL too.
void ListAllMovementsBare(benchmark::State &state)
{
    const benchsupport::BareShop bare;
    const QByteArray list = core::bindNamedParameters(cashbook::listCashMovementsStatement(),
                                                      {{QStringLiteral("du"), QVariant()},
                                                       {QStringLiteral("au"), QVariant()}})
                                .first.toUtf8();
    const QByteArray balance = "SELECT COALESCE(SUM(montant), 0) FROM balances "
                               "WHERE (?1 IS NULL OR substr(`date`, 1, 10) <= ?1)";
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = benchsupport::stepAll(bare.handle(), list);
        benchsupport::stepAll(bare.handle(), balance);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// One keystroke: the keys are made once per load (and per language switch), the query per key.
void SearchKeystroke(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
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
        benchmark::DoNotOptimize(cashbook::cashInflowTotal(movements, positions) +
                                 cashbook::cashOutflowTotal(movements, positions));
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
