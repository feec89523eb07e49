// The sales history on the large shop (200,000 sales of 2,000,000 lines; vel_bench_data makes it
// once): "Tout" chosen on an open history (the rows and their search keys made on the reading
// connection, then taken by the window; the CPU column is the window's own share) beside its
// statement stepped bare, one keystroke of the search over every loaded sale with the summary line
// of the rows it keeps, and a language switch, which names and searches walk-in sales anew.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/ui/PeriodChips.h"
#include "sales/SaleStore.h"
#include "sales/SalesHistoryScreen.h"

#include <QPushButton>

namespace {

using benchsupport::waitUntilLoaded;

// An open history on "Tout", every sale loaded.
void showWholeHistory(sales::SalesHistoryScreen &screen)
{
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    screen.periodChips()->chip(core::Periode::tout)->click();
    waitUntilLoaded(screen);
}

void wholeHistory(benchmark::State &state)
{
    sales::SalesHistoryScreen screen;
    showWholeHistory(screen);
    for (auto _ : state) {
        screen.periodChips()->chip(core::Periode::tout)->click();
        waitUntilLoaded(screen);
    }
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}
BENCHMARK(wholeHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void wholeHistoryBare(benchmark::State &state)
{
    // Both day bounds unbound, so NULL: every sale.
    const auto bare = benchsupport::bareStatement(
        sales::listSalesStatement(),
        {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}});
    benchsupport::measureStatement(state, benchsupport::bareShop().handle(), bare.sql, bare.bind);
}
BENCHMARK(wholeHistoryBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// A letter more each time over every sale, then cleared.
void searchKeystroke(benchmark::State &state)
{
    sales::SalesHistoryScreen screen;
    showWholeHistory(screen);
    benchsupport::measureKeystrokes(
        state, screen.searchField(),
        {QStringLiteral("a"), QStringLiteral("am"), QStringLiteral("ami"), QStringLiteral("amin")});
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

// French to Arabic and back: each switch renames the walk-in sales and makes every search key
// again.
void languageSwitch(benchmark::State &state)
{
    sales::SalesHistoryScreen screen;
    showWholeHistory(screen);
    for (auto _ : state) {
        core::toggleLanguage();
    }
    state.counters["rows"] = static_cast<double>(screen.rows().size());
}
BENCHMARK(languageSwitch)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath());
}
