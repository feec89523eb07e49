// The point of sale on the large shop (100,000 products; vel_bench_data makes it once): a scanned
// code and Enter adding its line, one keystroke of the product search, and one keystroke in a
// price field of a sale of 200 lines (only that line's row and the totals are redrawn), and sales
// saved one after the other at a scanner's speed, each while the point of sale reloads after the
// one before. It works on a copy of the shop, which the sales change.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "Stalls.h"
#include "core/session/Session.h"
#include "sales/SaleVoucherScreen.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherSavedDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// A point of sale whose saved-voucher dialog answers "new sale" at once, and codes scanned into
// it as a scanner types them, each followed by Enter.
struct Till
{
    Till()
    {
        vouchers::voucherSavedSeam().answerWith(
            [](const vouchers::VoucherSavedRequest &) { return vouchers::kAnswerNew; });
    }
    ~Till() { vouchers::voucherSavedSeam().reset(); }
    Till(const Till &) = delete;
    Till &operator=(const Till &) = delete;

    void scan(int codes)
    {
        const auto &products = catalogue->products;
        QLineEdit *search = screen->searchField();
        for (int line = 0; line < codes; ++line) {
            search->setText(products[(next++ * 7919) % products.size()].code);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(search, &enter);
        }
    }

    // Presses save and delivers until the sale is saved (or refused), each step of the window's
    // thread timed in stalls.
    void save()
    {
        stalls.time([this] { screen->saveCurrentSale(); });
        while (screen->state().saving) {
            stalls.time([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 1); });
        }
    }

    // What the program's event loop deletes between two events (the rows of the sale before, its
    // tab chip): a loop run by hand leaves it to whoever asks.
    void deleteWhatWasLetGo()
    {
        stalls.time([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    }

    std::unique_ptr<sales::SaleVoucherScreen> screen = openPointOfSale();
    // Held here: each reload gives the screen a catalogue of its own.
    std::shared_ptr<const sales::SaleCatalogue> catalogue = screen->state().catalogue;
    std::size_t next = 0;
    benchsupport::StallClock stalls;
};

// A sale of ten scanned codes saved at once, then the next one scanned and saved right away, as a
// cashier does: the time from pressing save to the saved sale on the window's thread, while the
// point of sale reloads its clients and products after the sale before (on the reading
// connection). reloading counts the saves asked while a reload had not delivered yet; stall_ms is
// the window thread's longest step meanwhile, the reloads' arrivals included (goal 16 ms).
void saleSavedDuringItsOwnReload(benchmark::State &state)
{
    Till till;
    int duringReload = 0;
    double slowest = 0;
    for (auto _ : state) {
        // Ten codes as a scanner types them, each followed by Enter.
        till.scan(10);
        if (core::pendingDatabaseJobs() > 0) {
            ++duringReload;
        }
        QElapsedTimer timer;
        timer.start();
        till.save();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        till.deleteWhatWasLetGo();
        if (!till.screen->state().messageKey.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the sale was not saved: ") +
                                           till.screen->state().messageKey));
            break;
        }
    }
    till.stalls.deliverUntil([] { return core::pendingDatabaseJobs() == 0; });
    state.counters["reloading"] = duringReload;
    state.counters["stall_ms"] = till.stalls.longestMs();
    state.counters["slowest_ms"] = slowest * 1000;
    state.SetLabel("goal <= 50 ms during the reload");
}
BENCHMARK(saleSavedDuringItsOwnReload)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The window thread's longest stall at opening the point of sale, at its clients' and products'
// arrival and at leaving it (see measureStalls).
void stalls(benchmark::State &state)
{
    benchsupport::measureStalls<sales::SaleVoucherScreen>(
        state,
        [] {
            core::resetSaleTabs();
            return std::make_unique<sales::SaleVoucherScreen>();
        },
        [](const sales::SaleVoucherScreen &screen) { return !screen.state().loading; });
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

// The program's resident memory, in kB (Linux): field is "VmRSS" (all of it), "RssAnon" (what
// it allocated), "RssFile" (files mapped) or "RssShmem" (shared memory, the database's log index).
double residentKilobytes(const QByteArray &field = "VmRSS")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.mid(field.size(), 1) == ":") {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
        }
    }
    return 0;
}

// What the program's allocator holds in use, in kB: what its objects keep, whatever the pages the
// allocator keeps besides (0 where the allocator does not say).
double heapInUseKilobytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024;
#else
    return 0;
#endif
}

// The memory read at one moment of the day, in kB.
struct MemoryReading
{
    int sale = 0;
    double resident = 0; // VmRSS
    double anon = 0;     // RssAnon
    double shmem = 0;    // RssShmem
    double heap = 0;     // in use by the program's objects
};

MemoryReading readMemory(int sale)
{
    return {sale, residentKilobytes(), residentKilobytes("RssAnon"), residentKilobytes("RssShmem"),
            heapInUseKilobytes()};
}

// The resident memory's growth per sale over readings, by least squares, in kB: one reading that
// lands on a high or a low of the allocator's pages weighs little.
double residentSlope(const std::vector<MemoryReading> &readings)
{
    if (readings.size() < 2) {
        return 0;
    }
    double meanSale = 0;
    double meanResident = 0;
    for (const MemoryReading &reading : readings) {
        meanSale += reading.sale;
        meanResident += reading.resident;
    }
    meanSale /= static_cast<double>(readings.size());
    meanResident /= static_cast<double>(readings.size());
    double covariance = 0;
    double variance = 0;
    for (const MemoryReading &reading : readings) {
        covariance += (reading.sale - meanSale) * (reading.resident - meanResident);
        variance += (reading.sale - meanSale) * (reading.sale - meanSale);
    }
    return variance > 0 ? covariance / variance : 0;
}

// A long day at the till: sales of four scanned codes, each saved at once, a few thousand in a row.
// The memory is read once the first 200 sales have settled in, every 200 sales after, and at the
// end of the day, each time with every reload delivered and what they replaced freed (a free
// still running on the freeing thread is not memory kept). grown_kB_per_sale is what stays per
// sale from the first reading to the last (goal: about 0, flat); late_kB_per_sale the growth per
// sale over the second half of the day, where a level reached early shows as 0 and a leak does
// not; rss_peak_MB the highest reading.
void memoryOverADayOfSales(benchmark::State &state)
{
    constexpr int kWarmUp = 200;
    constexpr int kEvery = 200;
    const int sales = static_cast<int>(state.range(0));
    Till till;
    const auto idle = [] {
        benchsupport::deliverUntil([] { return core::pendingDatabaseJobs() == 0; });
        QCoreApplication::processEvents();
        core::freeingPool().waitForDone();
    };
    std::vector<MemoryReading> readings;
    for (auto _ : state) {
        for (int sale = 0; sale < sales; ++sale) {
            if (sale >= kWarmUp && sale % kEvery == 0) {
                idle();
                readings.push_back(readMemory(sale));
            }
            till.scan(4);
            till.save();
            till.deleteWhatWasLetGo();
        }
        idle();
        readings.push_back(readMemory(sales));
    }
    const MemoryReading &first = readings.front();
    const MemoryReading &last = readings.back();
    const double counted = last.sale - first.sale;
    state.counters["rss_start_MB"] = first.resident / 1024;
    state.counters["rss_end_MB"] = last.resident / 1024;
    double peak = 0;
    for (const MemoryReading &reading : readings) {
        peak = std::max(peak, reading.resident);
    }
    state.counters["rss_peak_MB"] = peak / 1024;
    state.counters["grown_kB_per_sale"] = (last.resident - first.resident) / counted;
    const std::vector<MemoryReading> secondHalf(
        std::find_if(readings.begin(), readings.end(),
                     [sales](const MemoryReading &reading) { return reading.sale >= sales / 2; }),
        readings.end());
    state.counters["late_kB_per_sale"] = residentSlope(secondHalf);
    // Of which allocated by the program, and the shared index of the database's log.
    state.counters["anon_kB_per_sale"] = (last.anon - first.anon) / counted;
    state.counters["shmem_kB_per_sale"] = (last.shmem - first.shmem) / counted;
    // Of what it allocated, what its objects still hold (the rest: pages the allocator keeps).
    state.counters["heap_kB_per_sale"] = (last.heap - first.heap) / counted;
    state.SetLabel("goal: memory flat (grown_kB_per_sale about 0)");
}
BENCHMARK(memoryOverADayOfSales)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::writableShop(),
                                             [] { core::resetSaleTabs(); });
}
