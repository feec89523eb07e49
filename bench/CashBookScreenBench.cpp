// The cash book screen on the large shop (vel_bench_data makes it once): "Tout" chosen over the
// whole ledger (the rows, their search keys and the balance made on the reading connection, then
// taken by the window; the CPU column is the window's own share), the same choice timed alone
// beside its statements bare, and one keystroke of the search over every loaded movement with the
// totals of the rows kept.

#include "CashLedgerBare.h"
#include "ScreenBench.h"
#include "Stalls.h"
#include "cashbook/CashBookScreen.h"
#include "core/ui/PeriodChips.h"

#include <QElapsedTimer>
#include <QPushButton>

namespace {

using benchsupport::waitUntilLoaded;

void wholeLedger(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        cashbook::CashBookScreen screen;
        benchsupport::showWholePeriod(screen);
        rows = screen.state().movements.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(wholeLedger)->Unit(benchmark::kMillisecond);

// "Tout" chosen on a screen open on today, until its rows are shown: the read on the reading
// connection, then the rows taken by the window. Beside it, the same statements stepped bare.
// search_ready_ms: until the search keys, made on the reading connection after the rows, arrive.
void wholeLedgerChosen(benchmark::State &state)
{
    std::size_t rows = 0;
    double searchReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = benchsupport::openLoaded<cashbook::CashBookScreen>();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        screen->periodChips()->chip(core::Periode::tout)->click();
        benchsupport::waitUntilShown(*screen);
        state.PauseTiming();
        waitUntilLoaded(*screen);
        searchReady += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        rows = screen->state().movements.size();
        screen.reset();
        // Its rows are freed off the window's thread: done before the next choice is timed.
        core::freeingPool().waitForDone();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["search_ready_ms"] =
        benchmark::Counter(searchReady, benchmark::Counter::kAvgIterations);
}
BENCHMARK(wholeLedgerChosen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows and the balance they start from (listCashMovements), which for the whole ledger is also
// the balance of the card.
void wholeLedgerBare(benchmark::State &state)
{
    benchsupport::measureCashLedgerBare(state, 1);
}
BENCHMARK(wholeLedgerBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the search over every movement, each kind on its own (see measureKeystrokes).
void searchKeystroke(benchmark::State &state)
{
    cashbook::CashBookScreen screen;
    benchsupport::showWholePeriod(screen);
    benchsupport::measureKeystrokes(state, screen.searchField(), QStringLiteral("vent"),
                                    static_cast<benchsupport::Keystroke>(state.range(0)));
    state.counters["rows"] = static_cast<double>(screen.state().movements.size());
}
BENCHMARK(searchKeystroke)->Apply(benchsupport::eachKeystroke);

// The window thread's longest stall at opening the screen and choosing "Tout", at the whole
// ledger's arrival and at leaving the screen (see measureStalls).
void stalls(benchmark::State &state)
{
    benchsupport::measureStalls<cashbook::CashBookScreen>(
        state, [] { return std::make_unique<cashbook::CashBookScreen>(); },
        [](const cashbook::CashBookScreen &screen) {
            return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
        },
        [](cashbook::CashBookScreen &screen) {
            screen.periodChips()->chip(core::Periode::tout)->click();
        });
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

// The window thread's longest stall while the screen open on "Tout" follows the window narrowed
// across the narrow limit and widened again, or the language switched and back (see
// measureChangeStalls).
void changeStalls(benchmark::State &state, const benchsupport::ChangeBackAndForth &change)
{
    benchsupport::measureChangeStalls<cashbook::CashBookScreen>(
        state, [] { return std::make_unique<cashbook::CashBookScreen>(); },
        [](const cashbook::CashBookScreen &screen) {
            return !screen.isLoading() && core::pendingDatabaseJobs() == 0;
        },
        [](cashbook::CashBookScreen &screen) {
            screen.periodChips()->chip(core::Periode::tout)->click();
        },
        change);
}

VEL_CHANGE_STALLS(changeStalls);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath());
}
