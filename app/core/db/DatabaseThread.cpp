#include "core/db/DatabaseThread.h"

#include "core/session/Session.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace core {
namespace {

std::atomic<int> pendingJobs{0};

void stopDataThreads();

// One thread that owns one connection: tasks run one at a time in the order queued; stopping runs
// what is queued, then closeConnection there.
class JobThread
{
public:
    explicit JobThread(void (*closeConnection)()) : m_closeConnection(closeConnection) {}
    ~JobThread() { stop(); }

    void post(std::function<void()> task)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { loop(); });
            if (QCoreApplication::instance()) {
                // Stopped while the application object still exists, never by static
                // destruction with a connection open.
                qAddPostRoutine(stopDataThreads);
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

    void stop()
    {
        std::thread ending;
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                return;
            }
            m_tasks.push_back(m_closeConnection);
            m_stopping = true;
            m_wake.notify_one();
            ending = std::move(m_thread);
        }
        ending.join();
    }

    // Runs task there and waits for it; runs it here when the thread is not running or is this
    // one.
    void runAndWait(const std::function<void()> &task)
    {
        if (isCurrent() || !isRunning()) {
            task();
            return;
        }
        auto finished = std::make_shared<std::promise<void>>();
        std::future<void> waited = finished->get_future();
        post([finished, task] {
            task();
            finished->set_value();
        });
        waited.wait();
    }

private:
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

    void (*m_closeConnection)();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
    bool m_stopping = false;
};

// Saves and short reads, in the order asked.
JobThread &databaseThread()
{
    static JobThread thread(closeDatabase);
    return thread;
}

// Long list loads, on the reading connection.
JobThread &readerThread()
{
    static JobThread thread(detail::closeReaderDatabase);
    return thread;
}

// One list load between its asking and its delivery.
struct LoadTicket
{
    std::atomic<bool> cancelled{false};
};
using Ticket = std::shared_ptr<LoadTicket>;

// The latest load of each context, on the UI thread; and the load the reading connection runs now.
class Loads
{
public:
    static Loads &instance()
    {
        static Loads loads;
        return loads;
    }

    // A new load for context: the one it replaces is cancelled (skipped when queued, interrupted
    // when running); a context's destruction cancels its load the same way.
    Ticket replace(QObject *context)
    {
        auto ticket = std::make_shared<LoadTicket>();
        if (!context) {
            return ticket;
        }
        const auto found = m_latest.find(context);
        if (found != m_latest.end()) {
            cancel(found.value());
            found.value() = ticket;
        } else {
            m_latest.insert(context, ticket);
            QObject::connect(context, &QObject::destroyed, [this, context] {
                const auto gone = m_latest.find(context);
                if (gone != m_latest.end()) {
                    cancel(gone.value());
                    m_latest.erase(gone);
                }
            });
        }
        return ticket;
    }

    // Every load asked for so far (closing the connections).
    void cancelAll()
    {
        for (const Ticket &ticket : std::as_const(m_latest)) {
            cancel(ticket);
        }
    }

    // On the reader thread: marks ticket's load as the one running, or answers false when it was
    // cancelled meanwhile. Cancelling holds the same lock, so a load is either skipped or
    // interrupted.
    bool start(const Ticket &ticket)
    {
        std::lock_guard lock(m_runningMutex);
        if (ticket->cancelled) {
            return false;
        }
        m_running = ticket;
        return true;
    }

    void finish()
    {
        std::lock_guard lock(m_runningMutex);
        m_running.reset();
    }

private:
    void cancel(const Ticket &ticket)
    {
        std::lock_guard lock(m_runningMutex);
        ticket->cancelled = true;
        if (m_running == ticket) {
            detail::interruptReaderDatabase();
        }
    }

    QHash<QObject *, Ticket> m_latest;
    std::mutex m_runningMutex;
    Ticket m_running;
};

// One read snapshot for the whole load: every statement of it sees the same committed state.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(SqlRunner &db) : m_db(db) { db.executeSql(QStringLiteral("BEGIN")); }
    ~ReadSnapshot()
    {
        if (sqlite3_get_autocommit(m_db.handle()) == 0) {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    SqlRunner &m_db;
};

constexpr int kCancelCheckSteps = 1000;

int stopWhenCancelled(void *cancelled)
{
    return static_cast<std::atomic<bool> *>(cancelled)->load() ? 1 : 0;
}

void stopDataThreads()
{
    Loads::instance().cancelAll();
    readerThread().stop();
    databaseThread().stop();
}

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
    databaseThread().post([handoff, userId, job = std::move(job)] {
        handoff.run([&] {
            SqlRunner db = openSqlRunner(userId);
            return job(db);
        });
    });
}

void enqueueReaderJob(QObject *context, std::optional<qint64> userId,
                      std::function<Delivery(SqlRunner &)> job, FailureHandler failed)
{
    Ticket ticket = Loads::instance().replace(context);
    const Handoff handoff(context, std::move(failed), pendingJobs, "database",
                          [ticket] { return !ticket->cancelled; });
    readerThread().post([handoff, ticket, userId, job = std::move(job)] {
        if (ticket->cancelled) {
            handoff.skip();
            return;
        }
        sqlite3 *reader = nullptr;
        try {
            reader = readerDatabase();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            handoff.run([failure]() -> Delivery { std::rethrow_exception(failure); });
            return;
        }
        if (!reader) {
            // The file has no write-ahead log: the load takes its turn on the database thread, as
            // every read did before.
            databaseThread().post([handoff, ticket, userId, job] {
                if (ticket->cancelled) {
                    handoff.skip();
                    return;
                }
                handoff.run([&] {
                    SqlRunner db = openSqlRunner(userId);
                    return job(db);
                });
            });
            return;
        }
        if (!Loads::instance().start(ticket)) {
            handoff.skip();
            return;
        }
        // The engine asks every few thousand steps whether the load was cancelled meanwhile: an
        // interruption that falls between two of its statements stops the next one.
        sqlite3_progress_handler(reader, kCancelCheckSteps, &stopWhenCancelled, &ticket->cancelled);
        handoff.run([&] {
            SqlRunner db(reader, userId);
            const ReadSnapshot snapshot(db);
            return job(db);
        });
        sqlite3_progress_handler(reader, 0, nullptr, nullptr);
        Loads::instance().finish();
    });
}

} // namespace detail

bool isDatabaseThread()
{
    return databaseThread().isCurrent();
}

void runOnDatabase(QObject *context, std::function<void(SqlRunner &)> operation,
                   std::function<void()> done, std::function<void(const QString &)> failed)
{
    runOnDatabase<std::function<void(SqlRunner &)>, std::function<void()>>(
        context, std::move(operation), std::move(done), std::move(failed));
}

void closeSharedDatabase()
{
    // The loads asked for so far are dropped (the running one interrupted), then the reading
    // connection closes before the shared one, which can then fold the log into the file.
    Loads::instance().cancelAll();
    readerThread().runAndWait(detail::closeReaderDatabase);
    databaseThread().runAndWait(closeDatabase);
}

int pendingDatabaseJobs()
{
    return pendingJobs.load();
}

} // namespace core
