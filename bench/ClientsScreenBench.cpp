// The clients screens on the large shop (5,000 clients, 200,000 sales; vel_bench_data makes it
// once): the statement dialog of the busiest client opened (its two reads on the database thread,
// then its rows on the UI thread) beside the same two statements stepped bare, and one keystroke of
// the clients screen's search over the 5,000 loaded clients.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "Stalls.h"
#include "StatementBench.h"
#include "core/db/Database.h"
#include "sales/ClientStatementDialog.h"
#include "sales/ClientStore.h"
#include "sales/ClientsScreen.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::deliverUntil;

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The client with the most sales: the longest statement a dialog shows.
const sales::Client &busiestClient()
{
    static const sales::Client client = [] {
        const qint64 id =
            shop()
                .queryScalar(QStringLiteral("SELECT id_client FROM ventes WHERE id_client <> 0 "
                                            "GROUP BY id_client ORDER BY COUNT(*) DESC LIMIT 1"))
                .value_or(QStringLiteral("1"))
                .toLongLong();
        return *sales::getClient(shop(), id);
    }();
    return client;
}

void statementOpen(benchmark::State &state)
{
    benchsupport::measureStatementOpen(
        state, [] { return std::make_unique<sales::ClientStatementDialog>(busiestClient()); });
}
BENCHMARK(statementOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dialog reads when it opens, through our layer: the client again, then its statement.
void statementRead(benchmark::State &state)
{
    benchsupport::measureStatementRead(state, shop(), sales::clientStatementParty(busiestClient()));
}
BENCHMARK(statementRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The client read again, then its statement: what the dialog asks of the database, bare.
void statementOpenBare(benchmark::State &state)
{
    benchsupport::measureStatementReadBare(state, sales::getClientStatement(),
                                           sales::kClientAccount, busiestClient().id);
}
BENCHMARK(statementOpenBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the search grows by one letter, then is cleared (every client shown), so each
// iteration filters the 5,000 clients twice.
void searchKeystroke(benchmark::State &state)
{
    sales::ClientsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    deliverUntil([&screen] { return !screen.isLoading(); });
    if (screen.loadError()) {
        state.SkipWithError("the clients could not be read");
        return;
    }
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    if (state.range(0) == 1) {
        screen.findChild<QPushButton *>(QStringLiteral("creditChip"))->click();
    }
    const QStringList typed = {QStringLiteral("a"), QStringLiteral("am"), QStringLiteral("ami"),
                               QStringLiteral("amin")};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
        search->clear();
        QCoreApplication::processEvents();
    }
    state.counters["clients"] = static_cast<double>(screen.state().clients.size());
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(searchKeystroke)->Arg(0)->Arg(1)->ArgName("withCredit")->Unit(benchmark::kMillisecond);

bool clientsLoaded(const sales::ClientsScreen &screen)
{
    return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
}

// The window thread's longest stall at opening the clients screen, at its rows' arrival and at
// leaving it (see measureStalls).
void stalls(benchmark::State &state)
{
    benchsupport::measureStalls<sales::ClientsScreen>(
        state, [] { return std::make_unique<sales::ClientsScreen>(); }, clientsLoaded);
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

// The same while the open screen follows the window narrowed across the narrow limit and widened
// again, or the language switched and back (see measureChangeStalls).
void changeStalls(benchmark::State &state, const benchsupport::ChangeBackAndForth &change)
{
    benchsupport::measureChangeStalls<sales::ClientsScreen>(
        state, [] { return std::make_unique<sales::ClientsScreen>(); }, clientsLoaded, {}, change);
}

VEL_CHANGE_STALLS(changeStalls);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath());
}
