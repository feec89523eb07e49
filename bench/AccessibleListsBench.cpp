// The long lists of the large shop opened with a screen reader's bridge on, beside the same without
// it: the products (100,000), the sales history on "Tout" (200,000 sales), the cash book on "Tout"
// (every ledger row) and the supplier orders with "Tous les produits" (100,000 candidates).
//
// The bridge is Qt's link to the accessibility bus (AT-SPI); it is loaded on a real display only
// (the offscreen platform never loads it) and chosen once, as its program starts. So each opening
// runs in a program of its own, started by this one on the display with or without
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: its figure is the time from making the screen to its rows
// shown, the program's start and the bridge's connection to the bus left out. The openings with
// and without the bridge take turns in a random order, and the ratio of their medians is printed at
// the end beside its goal. Run it under `scripts/accessibility-bus --reader`, with a stand-in
// screen reader listening to every event (see bench/README.md).

#include "ScreenBench.h"
#include "cashbook/CashBookScreen.h"
#include "catalogue/ProductsScreen.h"
#include "purchasing/ReorderCandidateList.h"
#include "purchasing/ReorderPanel.h"
#include "purchasing/SupplierOrdersScreen.h"
#include "sales/SalesHistoryScreen.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

enum class List { Products, Sales, CashBook, SupplierOrders };
constexpr std::array kListNames{"products", "sales", "cashbook", "supplier_orders"};
constexpr double kGoal = 1.3; // with the bridge, at most this many times the time without it

// ---- One opening, in the program started for it -------------------------------------------------

// Lets the window draw and the bridge hear of what changed, as the event loop does once the rows
// have arrived.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The processor time of the whole program so far (every thread: the window's, the database's, the
// bridge's), in seconds.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Opening
{
    double seconds = 0;
    double processor = 0; // seconds of processor time, every thread of the program
    bool bridge = false;
    std::size_t rows = 0;
    QString error;
};

// Opens the list, shows its rows and answers how many there are; the screen closes afterwards,
// outside the time.
std::size_t openList(List list, Opening &opening)
{
    QElapsedTimer timer;
    const double processorAtStart = processorSeconds();
    const auto shown = [&] {
        settle();
        opening.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        opening.processor = processorSeconds() - processorAtStart;
    };
    timer.start();
    switch (list) {
    case List::Products: {
        auto screen = benchsupport::openLoaded<catalogue::ProductsScreen>();
        shown();
        return screen->shownProducts().size();
    }
    case List::Sales: {
        sales::SalesHistoryScreen screen;
        benchsupport::showWholePeriod(screen);
        shown();
        return screen.rows().size();
    }
    case List::CashBook: {
        cashbook::CashBookScreen screen;
        benchsupport::showWholePeriod(screen);
        shown();
        return static_cast<std::size_t>(screen.state().movements.size());
    }
    case List::SupplierOrders: {
        auto screen = benchsupport::openLoadedScreen<purchasing::SupplierOrdersScreen>();
        screen->reorderPanel()->allProductsChip()->click();
        shown();
        return screen->reorderPanel()->list()->rows().size();
    }
    }
    return 0;
}

// The program started for one opening: prints "opened <seconds> <processor seconds> <bridge active>
// <rows>".
int openOnce(int argc, char **argv, List list)
{
    QApplication application(argc, argv);
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    core::setDatabasePathForTesting(benchsupport::shopPath());
    benchsupport::fixTheClockAtTheEndOfTheSales();
    // The bridge switches itself on once it has reached the accessibility bus, then introduces the
    // program to the bus's registry; in the program a list opens long after that, so the opening
    // starts half a second later (without the bridge too).
    const auto deliverWhile = [](const auto &waiting) {
        QElapsedTimer waited;
        waited.start();
        while (waiting(waited.elapsed())) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    };
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        deliverWhile([](qint64 ms) { return !QAccessible::isActive() && ms < 10000; });
    }
    deliverWhile([](qint64 ms) { return ms < 500; });
    Opening opening;
    const std::size_t rows = openList(list, opening);
    std::printf("opened %.6f %.6f %d %zu\n", opening.seconds, opening.processor,
                QAccessible::isActive() ? 1 : 0, rows);
    core::closeSharedDatabase();
    return 0;
}

// ---- The benchmark, which starts those programs
// ---------------------------------------------------

Opening openInOwnProgram(List list, bool bridge)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display's platform: the offscreen one has no bridge to compare with.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (bridge) {
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--open=") + QLatin1String(kListNames[static_cast<int>(list)])});
    Opening opening;
    if (!program.waitForFinished(180000) || program.exitCode() != 0) {
        opening.error = QStringLiteral("the opening failed (exit code %1)").arg(program.exitCode());
        return opening;
    }
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("opened (\\S+) (\\S+) (\\d) (\\d+)")).match(output);
    if (!match.hasMatch()) {
        opening.error = QStringLiteral("unexpected output: ") + output;
        return opening;
    }
    opening.seconds = match.captured(1).toDouble();
    opening.processor = match.captured(2).toDouble();
    opening.bridge = match.captured(3) == QLatin1String("1");
    opening.rows = match.captured(4).toULongLong();
    if (opening.bridge != bridge) {
        opening.error = bridge ? QStringLiteral("the accessibility bridge did not start: run under "
                                                "scripts/accessibility-bus")
                               : QStringLiteral("the accessibility bridge started unasked");
    }
    return opening;
}

// Every opening by list and by bridge, for the ratios printed at the end.
std::map<std::pair<int, bool>, std::vector<Opening>> &openings()
{
    static std::map<std::pair<int, bool>, std::vector<Opening>> done;
    return done;
}

void listOpen(benchmark::State &state)
{
    const auto list = static_cast<List>(state.range(0));
    const bool bridge = state.range(1) == 1;
    Opening last;
    for (auto _ : state) {
        last = openInOwnProgram(list, bridge);
        if (!last.error.isEmpty()) {
            state.SkipWithError(qPrintable(last.error));
            break;
        }
        state.SetIterationTime(last.seconds);
        openings()[{static_cast<int>(list), bridge}].push_back(last);
    }
    state.counters["rows"] = static_cast<double>(last.rows);
    state.counters["processor_ms"] = last.processor * 1000;
    state.SetLabel(std::string(kListNames[static_cast<int>(list)]) +
                   (bridge ? ", bridge on" : ", bridge off"));
}
BENCHMARK(listOpen)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"list", "bridge"})
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The median of one figure of the openings, in milliseconds.
double medianMs(const std::vector<Opening> &done, double Opening::*figure)
{
    std::vector<double> values;
    for (const Opening &opening : done) {
        values.push_back(opening.*figure * 1000);
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray("unknown");
}

// The medians of each list without and with the bridge and their ratio: the time until the rows
// show (the goal's figure) and the processor time, which the machine's other work disturbs less.
void printRatios()
{
    std::printf(
        "\nMedians without / with the bridge (time until the rows show; processor time):\n");
    for (std::size_t list = 0; list < kListNames.size(); ++list) {
        const auto off = openings().find({static_cast<int>(list), false});
        const auto on = openings().find({static_cast<int>(list), true});
        if (off == openings().end() || on == openings().end()) {
            continue;
        }
        const double without = medianMs(off->second, &Opening::seconds);
        const double with = medianMs(on->second, &Opening::seconds);
        const double processorWithout = medianMs(off->second, &Opening::processor);
        const double processorWith = medianMs(on->second, &Opening::processor);
        std::printf("  %-16s %6.0f / %6.0f ms  %4.2fx (goal <= %.1fx)%s;  processor %6.0f / %6.0f "
                    "ms  %4.2fx\n",
                    kListNames[list], without, with, with / without, kGoal,
                    with / without <= kGoal ? "" : " MISSED", processorWithout, processorWith,
                    processorWith / processorWithout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--open="))) {
            const QString name = argument.mid(7);
            for (std::size_t list = 0; list < kListNames.size(); ++list) {
                if (name == QLatin1String(kListNames[list])) {
                    return openOnce(argc, argv, static_cast<List>(list));
                }
            }
            std::fprintf(stderr, "unknown list: %s\n", qUtf8Printable(name));
            return 1;
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no display: run it under scripts/accessibility-bus\n");
        return 1;
    }
    if (!QFile::exists(benchsupport::shopPath())) {
        std::fprintf(stderr,
                     "%s is missing: make it once with `cmake --build build --target "
                     "vel_bench_data`\n",
                     qUtf8Printable(benchsupport::shopPath()));
        return 1;
    }
    QCoreApplication application(argc, argv);
    std::printf("Load average at the start: %s\n", loadAverage().constData());
    benchsupport::initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    std::printf("Load average at the end: %s\n", loadAverage().constData());
    return 0;
}
