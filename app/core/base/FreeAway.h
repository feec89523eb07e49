#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace core {

// Frees value (a large set of rows: every product, every sale) on a worker thread instead of the
// window's: taking apart hundreds of thousands of rows and their texts costs tens of milliseconds,
// which the window would not answer meanwhile. Nothing else may still use what value holds, except
// through texts shared with it (their counts are safe across threads).
template <typename Value> void freeAway(Value &&value)
{
    auto held = std::make_shared<std::decay_t<Value>>(std::forward<Value>(value));
    QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}

} // namespace core
