#pragma once

#include "core/db/Database.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace core {

namespace detail {
// The UI-thread half of a finished job: runs only while the job's context object still exists.
using Delivery = std::function<void()>;
// Queues job on the database thread with a runner over the shared database carrying userId. The
// delivery it returns, or failed(message) when it throws, is then run on the UI thread while
// context exists (a null context: always).
void enqueueDatabaseJob(QObject *context, std::optional<qint64> userId,
                        std::function<Delivery(SqlRunner &)> job,
                        std::function<void(const QString &)> failed);
std::optional<qint64> sessionUserId();
// An empty std::function handler is skipped.
template <typename Handler> bool isSet(const Handler &handler)
{
    if constexpr (requires { static_cast<bool>(handler); }) {
        return static_cast<bool>(handler);
    } else {
        return true;
    }
}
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
    using Result = std::invoke_result_t<Operation &, SqlRunner &>;
    auto job = [operation = std::forward<Operation>(operation),
                done = std::forward<Done>(done)](SqlRunner &db) mutable -> detail::Delivery {
        if constexpr (std::is_void_v<Result>) {
            operation(db);
            return [done]() mutable {
                if (detail::isSet(done)) {
                    done();
                }
            };
        } else {
            auto result = std::make_shared<Result>(operation(db));
            return [done, result]() mutable {
                if (detail::isSet(done)) {
                    done(std::move(*result));
                }
            };
        }
    };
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
