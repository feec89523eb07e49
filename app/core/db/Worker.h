#pragma once

#include "core/db/Handoff.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>

namespace core {

namespace detail {
// Queues job on the general worker pool; its delivery, or failed(message) when it throws, then
// runs on the UI thread while context exists.
void enqueueWorkerJob(QObject *context, std::function<Delivery()> job, FailureHandler failed);
} // namespace detail

// Runs operation() on the general worker pool (QtConcurrent), for slow work that needs no
// database (bcrypt); then calls done(result) on the UI thread only while context still exists; a
// failure (any std::exception) calls failed(message) instead, never escapes. Operations run side
// by side, in no set order: give each what it needs by value. Call it from the UI thread.
template <typename Operation, typename Done>
requires std::invocable<Operation &>
void runOnWorker(QObject *context, Operation &&operation, Done &&done,
                 std::function<void(const QString &)> failed = {})
{
    auto job = [operation = std::forward<Operation>(operation),
                done = std::forward<Done>(done)]() mutable {
        return detail::deliveryOf(operation, done);
    };
    detail::enqueueWorkerJob(context, std::move(job), std::move(failed));
}

template <typename Result>
void runOnWorker(QObject *context, std::function<Result()> operation,
                 std::function<void(Result)> done, std::function<void(const QString &)> failed = {})
{
    runOnWorker<std::function<Result()>, std::function<void(Result)>>(
        context, std::move(operation), std::move(done), std::move(failed));
}

// Jobs asked for whose delivery has not run (or been dropped) yet.
int pendingWorkerJobs();

} // namespace core
