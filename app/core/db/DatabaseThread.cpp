#include "core/db/DatabaseThread.h"

#include "core/session/Session.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace core {
namespace {

std::atomic<int> pendingJobs{0};

// The one thread that owns the shared connection: tasks run one at a time in the order queued.
class DatabaseThread
{
public:
    static DatabaseThread &instance()
    {
        static DatabaseThread thread;
        return thread;
    }

    ~DatabaseThread() { stop(); }

    void post(std::function<void()> task)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { loop(); });
            if (QCoreApplication::instance()) {
                // Stopped while the application object still exists, never by static
                // destruction with a connection open.
                qAddPostRoutine(stopDatabaseThread);
            }
        }
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
    }

    bool isCurrent() const { return std::this_thread::get_id() == m_threadId.load(); }
    bool isRunning()
    {
        std::lock_guard lock(m_mutex);
        return m_thread.joinable();
    }

    // Runs what is queued, closes the connection there, then ends the thread.
    void stop()
    {
        std::thread ending;
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                return;
            }
            m_tasks.push_back([] { closeDatabase(); });
            m_stopping = true;
            m_wake.notify_one();
            ending = std::move(m_thread);
        }
        ending.join();
    }

private:
    static void stopDatabaseThread() { instance().stop(); }

    void loop()
    {
        m_threadId = std::this_thread::get_id();
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty()) {
                    break;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        m_threadId = std::thread::id();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
    bool m_stopping = false;
};

} // namespace

namespace detail {

std::optional<qint64> sessionUserId()
{
    return session().userId;
}

void enqueueDatabaseJob(QObject *context, std::optional<qint64> userId,
                        std::function<Delivery(SqlRunner &)> job, FailureHandler failed)
{
    const Handoff handoff(context, std::move(failed), pendingJobs, "database");
    DatabaseThread::instance().post([handoff, userId, job = std::move(job)] {
        handoff.run([&] {
            SqlRunner db = openSqlRunner(userId);
            return job(db);
        });
    });
}

} // namespace detail

bool isDatabaseThread()
{
    return DatabaseThread::instance().isCurrent();
}

void runOnDatabase(QObject *context, std::function<void(SqlRunner &)> operation,
                   std::function<void()> done, std::function<void(const QString &)> failed)
{
    runOnDatabase<std::function<void(SqlRunner &)>, std::function<void()>>(
        context, std::move(operation), std::move(done), std::move(failed));
}

void closeSharedDatabase()
{
    DatabaseThread &thread = DatabaseThread::instance();
    if (thread.isCurrent() || !thread.isRunning()) {
        closeDatabase();
        return;
    }
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> waited = closed->get_future();
    thread.post([closed] {
        closeDatabase();
        closed->set_value();
    });
    waited.wait();
}

int pendingDatabaseJobs()
{
    return pendingJobs.load();
}

} // namespace core
