// The products screen on the large shop (100,000 products; vel_bench_data makes it once): opening
// it (the statement on the database thread, then the list filled on the UI thread) and one
// keystroke of the search, which filters the whole loaded list in memory and redraws the list.

#include "ScreenBench.h"
#include "Stalls.h"
#include "catalogue/ProductStore.h"
#include "catalogue/ProductsScreen.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using benchsupport::waitUntilLoaded;

// Until the rows show; search_ready_ms: until their search keys, made after them, have arrived.
void screenOpen(benchmark::State &state)
{
    std::size_t shown = 0;
    double searchReady = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto screen = std::make_unique<catalogue::ProductsScreen>();
        screen->resize(1280, 720);
        screen->show();
        benchsupport::waitUntilShown(*screen);
        state.PauseTiming();
        waitUntilLoaded(*screen);
        searchReady += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        shown = screen->shownProducts().size();
        // Leaving the screen is not part of opening it (see stalls); its rows, freed off the
        // window's thread, are gone before the next opening.
        screen.reset();
        core::freeingPool().waitForDone();
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(shown);
    state.counters["search_ready_ms"] =
        benchmark::Counter(searchReady, benchmark::Counter::kAvgIterations);
}
BENCHMARK(screenOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The screen's statement stepped bare on the same file: the floor of screenOpen.
void screenOpenBare(benchmark::State &state)
{
    const benchsupport::BareShop bare;
    benchsupport::measureStatement(state, bare.handle(),
                                   catalogue::listProductsStatement().toUtf8(), {}, "products");
}
BENCHMARK(screenOpenBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the search, each kind on its own (see measureKeystrokes); with or without the
// stock-alert chip.
void searchKeystroke(benchmark::State &state)
{
    catalogue::ProductsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    if (state.range(1) == 1) {
        screen.findChild<QPushButton *>(QStringLiteral("alertChip"))->click();
    }
    benchsupport::measureKeystrokes(state, search, QStringLiteral("huil"),
                                    static_cast<benchsupport::Keystroke>(state.range(0)));
}
BENCHMARK(searchKeystroke)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"kind", "alertsOnly"})
    ->Unit(benchmark::kMillisecond);

// The first letter typed after the list arrived, on a freshly opened screen each time.
void firstKeystroke(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = benchsupport::openLoaded<catalogue::ProductsScreen>();
        auto *search = screen->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
        state.ResumeTiming();
        search->setText(QStringLiteral("h"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.SetLabel("goal <= 10 ms");
}
BENCHMARK(firstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

// The window thread's longest stall at opening the screen, at its 100,000 rows' arrival and at
// leaving it (see measureStalls).
void stalls(benchmark::State &state)
{
    benchsupport::measureStalls<catalogue::ProductsScreen>(
        state, [] { return std::make_unique<catalogue::ProductsScreen>(); },
        [](const catalogue::ProductsScreen &screen) {
            return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
        });
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

// The window thread's longest stall while the open screen with its 100,000 rows follows the window
// narrowed across the narrow limit and widened again, or the language switched and back (see
// measureChangeStalls).
void changeStalls(benchmark::State &state, const benchsupport::ChangeBackAndForth &change)
{
    benchsupport::measureChangeStalls<catalogue::ProductsScreen>(
        state, [] { return std::make_unique<catalogue::ProductsScreen>(); },
        [](const catalogue::ProductsScreen &screen) {
            return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
        },
        {}, change);
}

VEL_CHANGE_STALLS(changeStalls);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, QStringLiteral(VEL_BENCH_DB));
}
