// The products screen on the large shop (100,000 products; vel_bench_data makes it once): opening
// it (the statement on the database thread, then the list filled on the UI thread) and one
// keystroke of the search, which filters the whole loaded list in memory and redraws the list.

#include "ScreenBench.h"
#include "catalogue/ProductsScreen.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using benchsupport::waitUntilLoaded;

void screenOpen(benchmark::State &state)
{
    std::size_t shown = 0;
    for (auto _ : state) {
        catalogue::ProductsScreen screen;
        screen.resize(1280, 720);
        screen.show();
        waitUntilLoaded(screen);
        shown = screen.shownProducts().size();
    }
    state.counters["products"] = static_cast<double>(shown);
}
BENCHMARK(screenOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the search text grows by one letter, then is cleared again (every product
// shown), so that each iteration filters the whole list twice.
void searchKeystroke(benchmark::State &state)
{
    catalogue::ProductsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    if (state.range(0) == 1) {
        screen.findChild<QPushButton *>(QStringLiteral("alertChip"))->click();
    }
    benchsupport::measureKeystrokes(
        state, search,
        {QStringLiteral("h"), QStringLiteral("hu"), QStringLiteral("hui"), QStringLiteral("huil")});
}
BENCHMARK(searchKeystroke)->Arg(0)->Arg(1)->ArgName("alertsOnly")->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, QStringLiteral(VEL_BENCH_DB));
}
