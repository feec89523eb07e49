#pragma once

// What the benchmarks of whole screens share: the offscreen application over the large shop, and
// the wait for a screen's rows while the database thread reads them.
#include "core/base/AppPaths.h"
#include "core/db/DatabaseThread.h"
#include "core/shell/ListScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace benchsupport {

// Delivers the database thread's results until done() holds.
template <typename Done> void deliverUntil(const Done &done)
{
    while (!done()) {
        // Sleeps between deliveries, so that the CPU column shows the UI thread's own work.
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// Delivers the database thread's results until the list screen has its rows; a failed load ends
// the run.
inline void waitUntilLoaded(const core::ListScreen &screen)
{
    deliverUntil([&screen] { return !screen.isLoading(); });
    if (screen.loadError()) {
        std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(*screen.loadError()));
        std::exit(1);
    }
}

// A new screen at the window's usual size, shown, once its first load has delivered its rows.
template <typename Screen> std::unique_ptr<Screen> openLoaded()
{
    auto screen = std::make_unique<Screen>();
    screen->resize(1280, 720);
    screen->show();
    waitUntilLoaded(*screen);
    return screen;
}

// One keystroke after another over a loaded list: the search text becomes the next of typed, then
// is cleared again (every row shown), so that each iteration filters the whole list twice; the
// time of one keystroke shows beside its goal.
inline void measureKeystrokes(benchmark::State &state, QLineEdit *search, const QStringList &typed)
{
    qsizetype i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
        search->clear();
        QCoreApplication::processEvents();
    }
    state.counters["per_keystroke"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 2),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("goal per keystroke <= 10 ms");
}

// A digit typed at the end of a field, then taken back, each iteration: two keystrokes, the field's
// screen following each; the time of one keystroke shows as the items' rate.
inline void measureDigitTyped(benchmark::State &state, QLineEdit *field)
{
    const auto press = [field](int key, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &event);
    };
    field->end(false);
    for (auto _ : state) {
        press(Qt::Key_5, QStringLiteral("5"));
        press(Qt::Key_Backspace, {});
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// A screen that loads as it opens and says so in its state (loading, loadError: the point of sale,
// the purchase voucher, the supplier orders) shown and loaded; a failed load ends the run.
template <typename Screen, typename... Args> std::unique_ptr<Screen> openLoadedScreen(Args... args)
{
    auto screen = std::make_unique<Screen>(args...);
    screen->resize(1280, 720);
    screen->show();
    deliverUntil([&screen] { return !screen->state().loading; });
    if (screen->state().loadError) {
        std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(*screen->state().loadError));
        std::exit(1);
    }
    QCoreApplication::processEvents();
    return screen;
}

// A code as a scanner types it, then Enter, over the voucher's loaded products in a scattered
// order: the time until the line is added (before the options are redrawn). removeLine takes the
// line back between two scans, outside the time.
template <typename Screen, typename RemoveLine>
void measureScannedCodes(benchmark::State &state, Screen &screen, RemoveLine removeLine)
{
    const auto &products = screen.state().catalogue->products;
    QLineEdit *search = screen.searchField();
    std::size_t next = 0;
    for (auto _ : state) {
        search->setText(products[(next++ * 7919) % products.size()].code);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(search, &enter);
        state.PauseTiming();
        removeLine();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(products.size());
    state.SetLabel("goal <= 5 ms");
}

// The main of a screen benchmark: screens on the offscreen platform, the shared database on the
// shop at shopFile, every registered benchmark run; atEnd runs before the database closes.
inline int runScreenBenchmarks(int argc, char **argv, const QString &shopFile,
                               const std::function<void()> &atEnd = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!QFile::exists(shopFile)) {
        std::fprintf(stderr,
                     "%s is missing: make it once with `cmake --build build --target "
                     "vel_bench_data`\n",
                     qUtf8Printable(shopFile));
        return 1;
    }
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    core::setDatabasePathForTesting(shopFile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) {
        atEnd();
    }
    core::closeSharedDatabase();
    return 0;
}

} // namespace benchsupport
