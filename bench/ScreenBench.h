#pragma once

// What the benchmarks of screens on the large shop share: a widget application on the offscreen
// platform whose shared database is the generated shop, and the wait for a screen's first load.
#include "core/base/AppPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace benchsupport {

// Delivers the database thread's results while loading() holds, sleeping between deliveries so
// that the CPU column shows the UI thread's own work.
inline void deliverWhile(const std::function<bool()> &loading)
{
    while (loading()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// Runs the benchmarks of argv on the generated shop; atEnd runs before the database closes.
inline int runScreenBenchmarks(int argc, char **argv, const std::function<void()> &atEnd = {})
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
    if (atEnd) {
        atEnd();
    }
    core::closeSharedDatabase();
    return 0;
}

} // namespace benchsupport
