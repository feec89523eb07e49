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
// Queues job as a long list load for context (see loadOnReader).
void enqueueReaderJob(QObject *context, std::optional<qint64> userId,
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

// A long list load (a whole list read at once: products, sales, clients...): runs operation on a
// reading connection of its own, so that a save asked for meanwhile never waits behind it; then
// done(result) or failed(message) on the UI thread, as runOnDatabase does. The operation only reads
// (the reading connection refuses writes), and every statement of the operation sees the same
// committed state: never a half-written save, and what a save delivered before this call is there.
//
// One load per context at a time: a newer load for the same context replaces this one, which is
// skipped when it has not started or interrupted when it runs, and never delivers; so is a load
// whose context is destroyed. A screen with two lists of its own gives each its own context (the
// widget that shows it).
//
// A file that cannot use the write-ahead log (a read-only folder) has no reading connection: the
// loads then take their turn on the database thread, as before.
//
//     core::loadOnReader<std::vector<Product>>(
//         this, [](core::SqlRunner &db) { return listProducts(db); },
//         [this](std::vector<Product> products) { show(std::move(products)); },
//         [this](const QString &error) { showError(error); });
template <typename Operation, typename Done>
requires std::invocable<Operation &, SqlRunner &>
void loadOnReader(QObject *context, Operation &&operation, Done &&done,
                  std::function<void(const QString &)> failed = {})
{
    auto job = [operation = std::forward<Operation>(operation), done = std::forward<Done>(done)](
                   SqlRunner &db) mutable { return detail::deliveryOf(operation, done, db); };
    detail::enqueueReaderJob(context, detail::sessionUserId(), std::move(job), std::move(failed));
}

template <typename Result>
void loadOnReader(QObject *context, std::function<Result(SqlRunner &)> operation,
                  std::function<void(Result)> done,
                  std::function<void(const QString &)> failed = {})
{
    loadOnReader<std::function<Result(SqlRunner &)>, std::function<void(Result)>>(
        context, std::move(operation), std::move(done), std::move(failed));
}

// Closes the reading connection, then the shared one, each on its thread, and waits (logout).
// Loads not yet delivered are dropped.
void closeSharedDatabase();

// Jobs asked for whose delivery has not run (or been dropped) yet; 0 when the database thread is
// idle and nothing waits on the UI thread.
int pendingDatabaseJobs();

} // namespace core
