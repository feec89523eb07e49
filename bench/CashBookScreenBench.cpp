// The cash book screen on the large shop (vel_bench_data makes it once): "Tout" chosen over the
// whole ledger (the rows and the balance read on the database thread, then taken by the window)
// and one keystroke of the search over every loaded movement with the totals of the rows kept.

#include "ScreenBench.h"
#include "cashbook/CashBookScreen.h"
#include "core/ui/PeriodChips.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using benchsupport::waitUntilLoaded;

// Opens the screen (on today) and chooses "Tout".
void showWholeLedger(cashbook::CashBookScreen &screen)
{
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    screen.periodChips()->chip(core::Periode::tout)->click();
    waitUntilLoaded(screen);
}

void wholeLedger(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        cashbook::CashBookScreen screen;
        showWholeLedger(screen);
        rows = screen.state().movements.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(wholeLedger)->Unit(benchmark::kMillisecond);

// One keystroke: the search text grows by one letter, then is cleared again (every movement
// shown), so that each iteration filters the whole ledger twice.
void searchKeystroke(benchmark::State &state)
{
    cashbook::CashBookScreen screen;
    showWholeLedger(screen);
    auto *search = screen.searchField();
    // The first keystroke makes each movement's search key once; measure the ones after it.
    search->setText(QStringLiteral("v"));
    const QStringList typed = {QStringLiteral("v"), QStringLiteral("ve"), QStringLiteral("ven"),
                               QStringLiteral("vent")};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
        search->clear();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["rows"] = static_cast<double>(screen.state().movements.size());
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv);
}
