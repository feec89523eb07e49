#pragma once

// The half that runOnDatabase and runOnWorker share: an operation runs on a background thread and
// its result is handed to the UI thread, to a context object that may be gone by then.

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace core::detail {

// The UI-thread half of a finished job: runs only while the job's context object still exists.
using Delivery = std::function<void()>;
using FailureHandler = std::function<void(const QString &)>;

// An empty std::function handler is skipped.
template <typename Handler> bool isSet(const Handler &handler)
{
    if constexpr (requires { static_cast<bool>(handler); }) {
        return static_cast<bool>(handler);
    } else {
        return true;
    }
}

// Runs operation(args...) here and answers the delivery that gives its result to done.
template <typename Operation, typename Done, typename... Args>
Delivery deliveryOf(Operation &operation, Done &done, Args &...args)
{
    using Result = std::invoke_result_t<Operation &, Args &...>;
    if constexpr (std::is_void_v<Result>) {
        operation(args...);
        return [done]() mutable {
            if (isSet(done)) {
                done();
            }
        };
    } else {
        auto result = std::make_shared<Result>(operation(args...));
        return [done, result]() mutable {
            if (isSet(done)) {
                done(std::move(*result));
            }
        };
    }
}

// One job between its asking (on the UI thread) and its delivery. Made on the UI thread: it counts
// the job in pending and watches context (a null context: always delivered).
class Handoff
{
public:
    // wanted, when set, is asked on the UI thread before delivering: false drops the result as
    // a gone context does (a load that a newer one replaced).
    Handoff(QObject *context, FailureHandler failed, std::atomic<int> &pending,
            const char *handlerName, std::function<bool()> wanted = {});

    // Runs job on the calling (background) thread and queues its delivery, or failed(message)
    // when it throws, to the UI thread, where it runs only while the context exists. Nothing
    // escapes: a throwing handler is logged ("A <handlerName> result handler failed"). The job
    // leaves pending once delivered or dropped.
    void run(const std::function<Delivery()> &job) const;
    // The job will not run: nothing is delivered and it leaves pending.
    void skip() const;

private:
    bool m_hasContext;
    std::shared_ptr<const QPointer<QObject>> m_guard;
    FailureHandler m_failed;
    std::function<bool()> m_wanted;
    std::atomic<int> *m_pending;
    const char *m_handlerName;
};

} // namespace core::detail
