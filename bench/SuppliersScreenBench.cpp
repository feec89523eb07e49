// The suppliers screens on the large shop (300 suppliers, 20,000 purchases; vel_bench_data makes it
// once): the suppliers list read through our layer beside its statement stepped bare, the screen
// opened (its rows read on the reading connection), and the statement of the busiest supplier as
// its dialog reads it (the balance again, then the statement) beside the same two statements
// stepped bare, then the whole opening of that dialog.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "StatementBench.h"
#include "core/db/Database.h"
#include "purchasing/SupplierStatementDialog.h"
#include "purchasing/SupplierStore.h"
#include "purchasing/SuppliersScreen.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The supplier with the most purchases: the longest statement a dialog shows.
const purchasing::SupplierSummary &busiestSupplier()
{
    static const purchasing::SupplierSummary supplier = [] {
        const qint64 id = shop()
                              .queryScalar(QStringLiteral(
                                  "SELECT id_fournisseur FROM achats GROUP BY id_fournisseur "
                                  "ORDER BY COUNT(*) DESC LIMIT 1"))
                              .value_or(QStringLiteral("1"))
                              .toLongLong();
        for (const purchasing::SupplierSummary &s : purchasing::listSuppliersWithBalance(shop())) {
            if (s.id == id) {
                return s;
            }
        }
        return purchasing::SupplierSummary{.id = id};
    }();
    return supplier;
}

void listSuppliers(benchmark::State &state)
{
    benchsupport::measureList(state, [] { return purchasing::listSuppliersWithBalance(shop()); });
}
BENCHMARK(listSuppliers)->Unit(benchmark::kMillisecond)->UseRealTime();

void listSuppliersBare(benchmark::State &state)
{
    static benchsupport::BareShop bare;
    benchsupport::measureStatement(state, bare.handle(),
                                   purchasing::listSuppliersStatement().toUtf8());
}
BENCHMARK(listSuppliersBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// The screen made and shown until its rows are in (read on the reading connection).
void screenOpen(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        purchasing::SuppliersScreen screen;
        screen.resize(1280, 720);
        screen.show();
        benchsupport::waitUntilLoaded(screen);
        rows = screen.state().suppliers.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(screenOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dialog reads when it opens, through our layer: the balance again, then the statement.
void statementRead(benchmark::State &state)
{
    benchsupport::measureStatementRead(state, shop(),
                                       purchasing::supplierStatementParty(busiestSupplier()));
}
BENCHMARK(statementRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The balance, then the statement: what the dialog asks of the database, bare.
void statementReadBare(benchmark::State &state)
{
    benchsupport::measureStatementReadBare(state, purchasing::supplierBalanceStatement(),
                                           purchasing::kSupplierAccount, busiestSupplier().id);
}
BENCHMARK(statementReadBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void statementOpen(benchmark::State &state)
{
    benchsupport::measureStatementOpen(state, [] {
        return std::make_unique<purchasing::SupplierStatementDialog>(busiestSupplier());
    });
}
BENCHMARK(statementOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void printPlans()
{
    sqlite3 *db = benchsupport::bareShop().handle();
    const core::SqlParams byId{{QStringLiteral("id"), busiestSupplier().id}};
    benchsupport::printQueryPlan(db, "listSuppliersWithBalance",
                                 purchasing::listSuppliersStatement().toUtf8());
    benchsupport::printQueryPlan(
        db, "supplierBalance",
        benchsupport::bareStatement(purchasing::supplierBalanceStatement(), byId).sql);
    benchsupport::printQueryPlan(
        db, "supplierStatement",
        benchsupport::bareStatement(accounts::accountStatementSql(purchasing::kSupplierAccount),
                                    byId)
            .sql);
}

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath(), &printPlans);
}
