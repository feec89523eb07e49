// The point of sale on the large shop (100,000 products; vel_bench_data makes it once): a scanned
// code and Enter adding its line, one keystroke of the product search, and one keystroke in a
// price field of a sale of 200 lines (only that line's row and the totals are redrawn).

#include "ScreenBench.h"
#include "core/session/Session.h"
#include "sales/SaleVoucherScreen.h"
#include "vouchers/ProductSearchField.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A point of sale on a fresh open sale, loaded.
std::unique_ptr<sales::SaleVoucherScreen> openPointOfSale()
{
    core::resetSaleTabs();
    return benchsupport::openLoadedScreen<sales::SaleVoucherScreen>();
}

// A code as a scanner types it, then Enter: the line is added before the options are redrawn.
void scannedCodeAddsItsLine(benchmark::State &state)
{
    auto screen = openPointOfSale();
    benchsupport::measureScannedCodes(state, *screen, [&screen] { screen->removeSaleLine(0); });
}
BENCHMARK(scannedCodeAddsItsLine)->Unit(benchmark::kMillisecond);

// One keystroke of the search over every product, the options list redrawn.
void searchKeystroke(benchmark::State &state)
{
    auto screen = openPointOfSale();
    vouchers::ProductSearchField *search = screen->searchField();
    search->setFocus();
    const QStringList typed = {QStringLiteral("h"), QStringLiteral("hu"), QStringLiteral("hui"),
                               QStringLiteral("huil"), QStringLiteral("zzzz")};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
    }
    state.counters["products"] = static_cast<double>(screen->state().catalogue->products.size());
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

// A digit typed into the price of the hundredth line of a 200-line sale, then taken back.
void keystrokeInA200LineSale(benchmark::State &state)
{
    auto screen = openPointOfSale();
    const auto &products = screen->state().catalogue->products;
    for (std::size_t i = 0; i < 200; ++i) {
        screen->addProductToSale(products[i * 37], false);
    }
    QCoreApplication::processEvents();
    QLineEdit *price = screen->linesPanel()->priceField(100);
    price->setFocus();
    benchsupport::measureDigitTyped(state, price);
    state.counters["lines"] = static_cast<double>(screen->currentTab().lines.size());
}
BENCHMARK(keystrokeInA200LineSale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, QStringLiteral(VEL_BENCH_DB),
                                             [] { core::resetSaleTabs(); });
}
