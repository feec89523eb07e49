#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace core {

// The thread that frees what freeAway hands it, one value after the other. Not Qt's shared pool:
// the window's painting splits its large fills over that pool and waits for them, so a long free
// there would hold a frame back.
inline QThreadPool &freeingPool()
{
    static QThreadPool pool;
    static const bool oneThread = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(oneThread);
    return pool;
}

// Frees value (a large set of rows: every product, every sale) on a worker thread instead of the
// window's: taking apart hundreds of thousands of rows and their texts costs tens of milliseconds,
// which the window would not answer meanwhile. Nothing else may still use what value holds, except
// through texts shared with it (their counts are safe across threads).
template <typename Value> void freeAway(Value &&value)
{
    // The one owner goes into the task: a copy left here could be the last one, when the task
    // runs first, and the value would be freed here after all.
    auto held = std::make_shared<std::decay_t<Value>>(std::forward<Value>(value));
    freeingPool().start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace core
