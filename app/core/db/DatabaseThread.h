#pragma once

#include "core/db/Database.h"
#include "core/db/Handoff.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>

namespace core {

namespace detail {
// Queues job on the database thread with a runner over the shared database carrying userId; its
// delivery, or failed(message) when it throws, then runs on the UI thread while context exists.
void enqueueDatabaseJob(QObject *context, std::optional<qint64> userId,
                        std::function<Delivery(SqlRunner &)> job, FailureHandler failed);
std::optional<qint64> sessionUserId();
} // namespace detail

// Runs operation on the database thread (one thread owning the connection, operations in the
// order asked) with a runner over the shared database carrying session().userId as captured now
// on the UI thread; then calls done(result) on the UI thread only while context still exists; a
// failure (DatabaseError or any std::exception) calls failed(message) instead, never escapes.
// Call it from the UI thread.
template <typename Operation, typename Done>
requires std::invocable<Operation &, SqlRunner &>
void runOnDatabase(QObject *context, Operation &&operation, Done &&done,
                   std::function<void(const QString &)> failed = {})
{
    auto job = [operation = std::forward<Operation>(operation), done = std::forward<Done>(done)](
                   SqlRunner &db) mutable { return detail::deliveryOf(operation, done, db); };
    detail::enqueueDatabaseJob(context, detail::sessionUserId(), std::move(job), std::move(failed));
}

template <typename Result>
void runOnDatabase(QObject *context, std::function<Result(SqlRunner &)> operation,
                   std::function<void(Result)> done,
                   std::function<void(const QString &)> failed = {})
{
    runOnDatabase<std::function<Result(SqlRunner &)>, std::function<void(Result)>>(
        context, std::move(operation), std::move(done), std::move(failed));
}

void runOnDatabase(QObject *context, std::function<void(SqlRunner &)> operation,
                   std::function<void()> done, std::function<void(const QString &)> failed = {});

// Closes the shared connection on the database thread and waits (logout).
void closeSharedDatabase();

// Jobs asked for whose delivery has not run (or been dropped) yet; 0 when the database thread is
// idle and nothing waits on the UI thread.
int pendingDatabaseJobs();

} // namespace core
