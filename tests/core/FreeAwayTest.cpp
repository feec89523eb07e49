#include "core/base/FreeAway.h"
#include "core/db/DatabaseThread.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The threads on which the values that own a place in it were destroyed.
struct FreeingThreads
{
    std::mutex mutex;
    std::vector<Qt::HANDLE> threads;

    void record()
    {
        std::lock_guard lock(mutex);
        threads.push_back(QThread::currentThreadId());
    }
    // How many were destroyed on the calling thread.
    int onThisThread()
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(
            std::count(threads.begin(), threads.end(), QThread::currentThreadId()));
    }
};

// A value that says where it was destroyed; a moved-from one says nothing.
class Tracked
{
public:
    explicit Tracked(FreeingThreads &sink) : m_sink(&sink) {}
    Tracked(Tracked &&other) noexcept : m_sink(std::exchange(other.m_sink, nullptr)) {}
    Tracked &operator=(Tracked &&) = delete;
    ~Tracked()
    {
        if (m_sink) {
            m_sink->record();
        }
    }

private:
    FreeingThreads *m_sink;
};

TEST(FreeAwayTest, ALoadWhoseScreenIsGoneIsFreedOffTheWindowsThread)
{
    testsupport::TempDatabase database;
    FreeingThreads freed;
    auto screen = std::make_unique<QObject>();
    std::atomic<bool> reading = false;
    std::atomic<bool> screenGone = false;
    bool delivered = false;
    core::loadOnReader<std::shared_ptr<Tracked>>(
        screen.get(),
        [&](core::SqlRunner &db) {
            db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM produits"));
            reading = true;
            // The screen goes while its rows are being read.
            while (!screenGone) {
                QThread::msleep(1);
            }
            return std::make_shared<Tracked>(freed);
        },
        [&](std::shared_ptr<Tracked>) { delivered = true; });
    while (!reading) {
        QThread::msleep(1);
    }
    screen.reset();
    screenGone = true;
    testsupport::waitForDatabase();
    core::freeingPool().waitForDone();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(freed.threads.size(), 1u);
    EXPECT_EQ(freed.onThisThread(), 0);
}

} // namespace
