// The sales and purchase histories on the large shop (200,000 sales of 2,000,000 lines, 20,000
// purchases of 200,000 lines; vel_bench_data makes it once): "Tout" chosen on an open history (the
// rows and their search keys made on the reading connection, then taken by the window; the CPU
// column is the window's own share) beside its listing statement stepped bare; one keystroke of
// the sales search over every loaded sale with the summary line of the rows it keeps; and a
// language switch, which names and searches the walk-in sales anew.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "Stalls.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/ui/PeriodChips.h"
#include "purchasing/PurchaseHistoryScreen.h"
#include "purchasing/PurchaseStore.h"
#include "sales/SaleStore.h"
#include "sales/SalesHistoryScreen.h"

#include <QPushButton>

namespace {

using benchsupport::waitUntilLoaded;

template <typename Screen> void wholeHistory(benchmark::State &state)
{
    Screen screen;
    benchsupport::showWholePeriod(screen);
    for (auto _ : state) {
        screen.periodChips()->chip(core::Periode::tout)->click();
        waitUntilLoaded(screen);
    }
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}

// The statement with both day bounds unbound, so NULL: every voucher.
void wholeHistoryBare(benchmark::State &state, const QString &statement)
{
    const auto bare = benchsupport::bareStatement(
        statement, {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}});
    benchsupport::measureStatement(state, benchsupport::bareShop().handle(), bare.sql, bare.bind);
}

void wholeSalesHistory(benchmark::State &state)
{
    wholeHistory<sales::SalesHistoryScreen>(state);
}
BENCHMARK(wholeSalesHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholeSalesHistoryBare(benchmark::State &state)
{
    wholeHistoryBare(state, sales::listSalesStatement());
}
BENCHMARK(wholeSalesHistoryBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholePurchaseHistory(benchmark::State &state)
{
    wholeHistory<purchasing::PurchaseHistoryScreen>(state);
}
BENCHMARK(wholePurchaseHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholePurchaseHistoryBare(benchmark::State &state)
{
    wholeHistoryBare(state, purchasing::listPurchasesStatement());
}
BENCHMARK(wholePurchaseHistoryBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the search over every sale, each kind on its own (see measureKeystrokes).
void salesSearchKeystroke(benchmark::State &state)
{
    sales::SalesHistoryScreen screen;
    benchsupport::showWholePeriod(screen);
    benchsupport::measureKeystrokes(state, screen.searchField(), QStringLiteral("amin"),
                                    static_cast<benchsupport::Keystroke>(state.range(0)));
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}
BENCHMARK(salesSearchKeystroke)->Apply(benchsupport::eachKeystroke);

// French to Arabic and back: each switch renames the walk-in sales on the window's thread and hands
// the making of every search key again to the reading connection.
void salesLanguageSwitch(benchmark::State &state)
{
    sales::SalesHistoryScreen screen;
    benchsupport::showWholePeriod(screen);
    for (auto _ : state) {
        core::toggleLanguage();
    }
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}
BENCHMARK(salesLanguageSwitch)->Unit(benchmark::kMillisecond)->Iterations(6);

// The window thread's longest stall at opening a history and choosing "Tout", at every voucher's
// arrival and at leaving the screen (see measureStalls).
template <typename Screen> void historyStalls(benchmark::State &state)
{
    benchsupport::measureStalls<Screen>(
        state, [] { return std::make_unique<Screen>(); },
        [](const Screen &screen) { return !screen.isLoading(); },
        [](Screen &screen) { screen.periodChips()->chip(core::Periode::tout)->click(); });
}

void salesHistoryStalls(benchmark::State &state)
{
    historyStalls<sales::SalesHistoryScreen>(state);
}
BENCHMARK(salesHistoryStalls)->Apply(benchsupport::stallRuns);

void purchaseHistoryStalls(benchmark::State &state)
{
    historyStalls<purchasing::PurchaseHistoryScreen>(state);
}
BENCHMARK(purchaseHistoryStalls)->Apply(benchsupport::stallRuns);

// The window thread's longest stall while a history open on "Tout" follows the window narrowed
// across the narrow limit and widened again, or the language switched and back, which reads its
// vouchers again (see measureChangeStalls).
template <typename Screen>
void historyChangeStalls(benchmark::State &state, const benchsupport::ChangeBackAndForth &change)
{
    benchsupport::measureChangeStalls<Screen>(
        state, [] { return std::make_unique<Screen>(); },
        [](const Screen &screen) {
            return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
        },
        [](Screen &screen) { screen.periodChips()->chip(core::Periode::tout)->click(); }, change);
}

void salesHistoryResizeStalls(benchmark::State &state)
{
    historyChangeStalls<sales::SalesHistoryScreen>(state, benchsupport::acrossTheNarrowLimit());
}
BENCHMARK(salesHistoryResizeStalls)->Apply(benchsupport::stallRuns);

void salesHistoryLanguageStalls(benchmark::State &state)
{
    historyChangeStalls<sales::SalesHistoryScreen>(state, benchsupport::languageSwitch());
}
BENCHMARK(salesHistoryLanguageStalls)->Apply(benchsupport::stallRuns);

void purchaseHistoryResizeStalls(benchmark::State &state)
{
    historyChangeStalls<purchasing::PurchaseHistoryScreen>(state,
                                                           benchsupport::acrossTheNarrowLimit());
}
BENCHMARK(purchaseHistoryResizeStalls)->Apply(benchsupport::stallRuns);

void purchaseHistoryLanguageStalls(benchmark::State &state)
{
    historyChangeStalls<purchasing::PurchaseHistoryScreen>(state, benchsupport::languageSwitch());
}
BENCHMARK(purchaseHistoryLanguageStalls)->Apply(benchsupport::stallRuns);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath());
}
