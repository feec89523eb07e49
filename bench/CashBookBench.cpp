// The cash book on the large generated shop: listCashMovements over "Tout" (every ledger row)
// beside its statement stepped bare through the sqlite3 C API on the same file, and one keystroke
// of the search over the loaded rows.
#include "cashbook/CashBookStore.h"
#include "core/db/Database.h"

#include <QByteArray>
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

void ListAllMovements(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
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
    sqlite3 *db = nullptr;
    const QByteArray path = benchDatabasePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // The layer binds ":du" and ":au" as NULL for "Tout"; so does this loop.
    const QByteArray list = core::bindNamedParameters(cashbook::listCashMovementsStatement(),
                                                      {{QStringLiteral("du"), QVariant()},
                                                       {QStringLiteral("au"), QVariant()}})
                                .first.toUtf8();
    const QByteArray balance = "SELECT COALESCE(SUM(montant), 0) FROM balances "
                               "WHERE (?1 IS NULL OR substr(`date`, 1, 10) <= ?1)";
    std::size_t count = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, list.constData(), static_cast<int>(list.size()), &statement,
                           nullptr);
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
        sqlite3_prepare_v2(db, balance.constData(), static_cast<int>(balance.size()), &statement,
                           nullptr);
        sqlite3_step(statement);
        sum += sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = static_cast<double>(count);
    sqlite3_close(db);
}

// One keystroke: the keys are made once per load (and per language switch), the query per key.
void SearchKeystroke(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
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
