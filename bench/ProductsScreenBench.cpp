// The products screen on the large shop (100,000 products; vel_bench_data makes it once): opening
// it (the statement on the database thread, then the list filled on the UI thread) and one
// keystroke of the search, which filters the whole loaded list in memory and redraws the list.

#include "ScreenBench.h"
#include "catalogue/ProductsScreen.h"

#include <QLineEdit>
#include <QPushButton>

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

// One keystroke of the search over the 100,000 products, a letter more each time.
void searchKeystroke(benchmark::State &state)
{
    catalogue::ProductsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    if (state.range(0) == 1) {
        screen.findChild<QPushButton *>(QStringLiteral("alertChip"))->click();
    }
    benchsupport::measureKeystrokes(
        state, screen.findChild<QLineEdit *>(QStringLiteral("searchEdit")),
        {QStringLiteral("h"), QStringLiteral("hu"), QStringLiteral("hui"), QStringLiteral("huil")});
}
BENCHMARK(searchKeystroke)->Arg(0)->Arg(1)->ArgName("alertsOnly")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv);
}
