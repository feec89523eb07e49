#pragma once

// What the benchmarks of whole screens share: the offscreen application over the large shop, and
// the wait for a screen's rows while the database thread reads them.
#include "core/base/AppPaths.h"
#include "core/db/DatabaseThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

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
