// The purchase voucher on the large shop (100,000 products; vel_bench_data makes it once): opening
// it (the suppliers, every product with its best price and the next number read on the database
// thread; the CPU column is the window's own share), and a scanned code with Enter adding its line.

#include "ScreenBench.h"
#include "Stalls.h"
#include "core/session/Session.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "vouchers/ProductSearchField.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A new purchase voucher, loaded.
std::unique_ptr<purchasing::PurchaseVoucherScreen> openVoucher()
{
    return benchsupport::openLoadedScreen<purchasing::PurchaseVoucherScreen>();
}

// From the screen's creation to its voucher shown; the window keeps answering meanwhile.
void openingTheVoucher(benchmark::State &state)
{
    std::size_t products = 0;
    for (auto _ : state) {
        auto screen = openVoucher();
        products = screen->state().catalogue->products.size();
        state.PauseTiming();
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(products);
}
BENCHMARK(openingTheVoucher)->Unit(benchmark::kMillisecond)->Iterations(5);

// A code as a scanner types it, then Enter: the line is added before the options are redrawn.
void scannedCodeAddsItsLine(benchmark::State &state)
{
    auto screen = openVoucher();
    benchsupport::measureScannedCodes(state, *screen, [&screen] { screen->removePurchaseLine(0); });
}
BENCHMARK(scannedCodeAddsItsLine)->Unit(benchmark::kMillisecond);

// The window thread's longest stall at opening the voucher, at its products' arrival and at
// leaving it (see measureStalls).
void stalls(benchmark::State &state)
{
    benchsupport::measureStalls<purchasing::PurchaseVoucherScreen>(
        state, [] { return std::make_unique<purchasing::PurchaseVoucherScreen>(); },
        [](const purchasing::PurchaseVoucherScreen &screen) { return !screen.state().loading; });
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

} // namespace

int main(int argc, char **argv)
{
    core::session() = {1, QStringLiteral("admin"), QStringLiteral("admin")};
    return benchsupport::runScreenBenchmarks(argc, argv, QStringLiteral(VEL_BENCH_DB));
}
