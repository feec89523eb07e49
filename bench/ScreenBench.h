#pragma once

// What the benchmarks of whole screens share: the offscreen application over the large shop, and
// the wait for a screen's rows while the database thread reads them.
#include "ShopBench.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/db/DatabaseThread.h"
#include "core/shell/ListScreen.h"
#include "core/text/Period.h"
#include "core/ui/PeriodChips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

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

// Delivers the database thread's results until the list screen shows its rows; a failed load
// ends the run.
inline void waitUntilShown(const core::ListScreen &screen)
{
    deliverUntil([&screen] { return !screen.isLoading(); });
    if (screen.loadError()) {
        std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(*screen.loadError()));
        std::exit(1);
    }
}

// The same, then until the search keys of those rows, made after them, have arrived too.
inline void waitUntilLoaded(const core::ListScreen &screen)
{
    waitUntilShown(screen);
    deliverUntil([] { return core::pendingDatabaseJobs() == 0; });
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

// A screen with a period (the histories, the cash book) opened on its first period, then on "Tout":
// every row loaded.
template <typename Screen> void showWholePeriod(Screen &screen)
{
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    screen.periodChips()->chip(core::Periode::tout)->click();
    waitUntilLoaded(screen);
}

// The generated sales end on 31 December 2024: the window of the reorder suggestions ends there, so
// that it holds a month of sales as in a shop in use.
inline void fixTheClockAtTheEndOfTheSales()
{
    core::setNowForTesting(QDateTime(QDate(2024, 12, 31), QTime(18, 0), Qt::UTC));
}

// The kinds of keystroke in a search field, each timed on its own: the first letter into an empty
// field, one letter more, one letter less (backspace), and the field cleared.
enum class Keystroke { First, Further, Backspace, Clear };

inline const char *keystrokeName(Keystroke kind)
{
    switch (kind) {
    case Keystroke::First:
        return "first";
    case Keystroke::Further:
        return "further";
    case Keystroke::Backspace:
        return "backspace";
    case Keystroke::Clear:
        return "clear";
    }
    return "";
}

// Keystrokes of one kind over a loaded list, word typed letter by letter (at least two): before
// each, outside the time, the field is brought to the text the keystroke starts from (the list
// filtered and drawn for it); then only the keystroke and what the screen does for it are timed.
// The time of one keystroke shows beside its goal.
inline void measureKeystrokes(benchmark::State &state, QLineEdit *search, const QString &word,
                              Keystroke kind)
{
    const auto show = [search](const QString &text) {
        search->setText(text);
        QCoreApplication::processEvents();
    };
    qsizetype length = 1; // the letters typed before the keystroke, cycling through the word
    for (auto _ : state) {
        state.PauseTiming();
        length = length % (word.size() - 1) + 1;
        QString from;
        QString to;
        switch (kind) {
        case Keystroke::First:
            to = word.left(1);
            break;
        case Keystroke::Further:
            from = word.left(length);
            to = word.left(length + 1);
            break;
        case Keystroke::Backspace:
            from = word.left(length + 1);
            to = word.left(length);
            break;
        case Keystroke::Clear:
            from = word.left(length);
            break;
        }
        show(from);
        state.ResumeTiming();
        show(to);
    }
    state.SetLabel(std::string(keystrokeName(kind)) + ", goal <= 10 ms");
}

// The four kinds of keystroke as the argument of a benchmark ("kind": 0 first, 1 further, 2
// backspace, 3 clear).
inline void eachKeystroke(benchmark::internal::Benchmark *benchmark)
{
    benchmark->DenseRange(0, 3)->ArgName("kind")->Unit(benchmark::kMillisecond);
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
    initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) {
        atEnd();
    }
    core::closeSharedDatabase();
    return 0;
}

} // namespace benchsupport
