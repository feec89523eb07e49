#pragma once

// What the screen benchmarks share: a screen opened on the large shop (the statements run on the
// database thread; the CPU column is what the window's own thread spends) and their main.
#include "core/base/AppPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/shell/ListScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace benchsupport {

// Delivers the database thread's results until the screen has its list.
inline void waitUntilLoaded(const core::ListScreen &screen)
{
    while (screen.isLoading()) {
        // Sleeps between deliveries, so that the CPU column shows the UI thread's own work.
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    if (screen.loadError()) {
        std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(*screen.loadError()));
        std::exit(1);
    }
}

// One keystroke per iteration pair: the search text becomes the next of typed, then is cleared
// again (every row shown), so that each iteration filters the whole loaded list twice. The first
// text is typed once before, so that the search keys made at the first keystroke are not counted.
inline void measureKeystrokes(benchmark::State &state, QLineEdit *search, const QStringList &typed)
{
    search->setText(typed.first());
    qsizetype i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
        search->clear();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// The offscreen platform, the shop made by vel_bench_data as the database, then the benchmarks.
inline int runScreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString path = QStringLiteral(VEL_BENCH_DB);
    if (!QFile::exists(path)) {
        std::fprintf(stderr,
                     "%s is missing: make it once with `cmake --build build --target "
                     "vel_bench_data`\n",
                     VEL_BENCH_DB);
        return 1;
    }
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    core::setDatabasePathForTesting(path);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::closeSharedDatabase();
    return 0;
}

} // namespace benchsupport
