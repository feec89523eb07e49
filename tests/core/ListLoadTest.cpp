// Long list loads on the reading connection beside the saves on the database thread.
#include "core/db/DatabaseThread.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts to a billion in SQL: runs for minutes unless it is interrupted.
const QString kEndlessSql = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            u"WHERE i < 1000000000) SELECT COUNT(*) FROM n"_s;

// Processes events until ready() holds; a hung wait fails the test instead of hanging it.
template <typename Ready> void processUntil(Ready &&ready)
{
    // The limit is twice the 30 seconds that the held jobs below wait at most, so a save stuck
    // behind a load is still delivered in time and fails on its own message, not here.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        // ASSERT_LT returns from this function only, so the calling test goes on after a timeout.
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "never happened";
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// A wait of zero seconds only asks for the state, so processUntil() can go on handling events
// between two looks.
template <typename T> bool isReady(const std::shared_future<T> &future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A query without a value gives an empty string, which differs from every count, so it cannot pass
// for "0".
QString clientCount(core::SqlRunner &db)
{
    return db.queryScalar(u"SELECT COUNT(*) FROM clients"_s).value_or(QString());
}

void insertClient(core::SqlRunner &db, const QString &nom)
{
    db.executeSql(u"INSERT INTO clients (nom) VALUES (:nom)"_s, {{u"nom"_s, nom}});
}

class ListLoadTest : public testing::Test
{
protected:
    testsupport::TempDatabase m_database;
};

// The load waits for a promise that only the save's delivery keeps, so the save can come first
// only if the two do not share one queue. If they did, the load would give up after 30 seconds, be
// delivered first, and leave loaded set when delivered turns true.
TEST_F(ListLoadTest, ASaveAskedDuringALoadIsDeliveredBeforeTheLoadEnds)
{
    QObject screen;
    std::promise<void> saved;
    std::shared_future<void> savedFuture = saved.get_future().share();
    std::optional<QString> loaded;
    core::loadOnReader<QString>(
        &screen,
        [savedFuture](core::SqlRunner &db) {
            // The load holds on until the save is through: behind it, the save would never run.
            savedFuture.wait_for(std::chrono::seconds(30));
            return clientCount(db);
        },
        [&](QString count) { loaded = count; });
    bool delivered = false;
    core::runOnDatabase(
        &screen, [](core::SqlRunner &db) { insertClient(db, u"Saïd"_s); },
        [&] {
            delivered = true;
            saved.set_value();
        });
    processUntil([&] { return delivered; });
    EXPECT_FALSE(loaded) << "the save waited for the load";
    testsupport::waitForDatabase();
    // The load read the state it began with.
    EXPECT_TRUE(loaded == u"0"_s || loaded == u"1"_s);
    EXPECT_EQ(clientCount(m_database.runner()), u"1"_s);
}

// Two promises fix the order: both rows are inserted but not committed, the load counts, and only
// then does the transaction end. A count of 1 or 2 would mean that uncommitted rows leak, or that
// the load had to wait for the commit.
TEST_F(ListLoadTest, ALoadNeverSeesAHalfWrittenSave)
{
    QObject screen;
    std::promise<void> written;
    std::shared_future<void> writtenFuture = written.get_future().share();
    std::promise<void> read;
    std::shared_future<void> readFuture = read.get_future().share();
    core::runOnDatabase(
        &screen,
        [&written, readFuture](core::SqlRunner &db) {
            core::runInTransaction(db, [&](core::SqlRunner &tx) {
                insertClient(tx, u"Premier"_s);
                insertClient(tx, u"Second"_s);
                written.set_value();
                // Keeps the transaction open while the load counts; the bound lets it commit even
                // if the load cannot read until then.
                readFuture.wait_for(std::chrono::seconds(30));
            });
        },
        [] {});
    std::optional<QString> during;
    core::loadOnReader<QString>(
        &screen,
        [&read, writtenFuture](core::SqlRunner &db) {
            writtenFuture.wait();
            const QString count = clientCount(db);
            read.set_value();
            return count;
        },
        [&](QString count) { during = count; });
    testsupport::waitForDatabase();
    EXPECT_EQ(during, u"0"_s);

    std::optional<QString> after;
    core::loadOnReader<QString>(
        &screen, [](core::SqlRunner &db) { return clientCount(db); },
        [&](QString count) { after = count; });
    testsupport::waitForDatabase();
    EXPECT_EQ(after, u"2"_s);
}

// What happens to a load that is running when its screen asks again or goes away: it is
// interrupted (the endless count ends at once) and delivers nothing.
TEST_F(ListLoadTest, ALoadReplacedOrWhoseScreenIsGoneIsInterruptedAndDeliversNothing)
{
    for (const bool destroyScreen : {false, true}) {
        SCOPED_TRACE(destroyScreen ? "screen gone" : "replaced");
        auto screen = std::make_unique<QObject>();
        std::promise<void> started;
        std::shared_future<void> startedFuture = started.get_future().share();
        // Counts the calls of both callbacks, the answer and the error, so 0 also shows that the
        // interruption is not reported as a failed read.
        int firstCalls = 0;
        core::loadOnReader<QString>(
            screen.get(),
            [&started](core::SqlRunner &db) {
                started.set_value();
                return db.queryScalar(kEndlessSql).value_or(QString());
            },
            [&](QString) { ++firstCalls; }, [&](const QString &) { ++firstCalls; });
        // Without this wait the load could still be queued, and the test would then cover a load
        // that never ran.
        processUntil([&] { return isReady(startedFuture); });

        std::optional<QString> second;
        if (destroyScreen) {
            screen.reset();
        } else {
            core::loadOnReader<QString>(
                screen.get(), [](core::SqlRunner &db) { return clientCount(db); },
                [&](QString count) { second = count; });
        }
        testsupport::waitForDatabase();
        EXPECT_EQ(firstCalls, 0);
        // The count of the replacing load also shows that the reading connection still answers
        // after an interrupted query. In the other round no second load is asked, so second stays
        // empty.
        EXPECT_EQ(second, destroyScreen ? std::nullopt : std::optional(u"0"_s));
    }
}

// Replacement goes by screen: the load of other stays although three more are asked, while b
// replaces a and c replaces b. Only c runs.
TEST_F(ListLoadTest, AQueuedLoadThatANewerOneReplacesNeverRuns)
{
    QObject screen;
    QObject other;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    // Another screen's load keeps the reading connection busy meanwhile.
    core::loadOnReader<int>(
        &other,
        [releaseFuture](core::SqlRunner &) {
            releaseFuture.wait_for(std::chrono::seconds(30));
            return 0;
        },
        [](int) {});
    std::atomic<int> runs{0};
    QStringList delivered;
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s}) {
        core::loadOnReader<QString>(
            &screen,
            [&runs, name](core::SqlRunner &) {
                ++runs;
                return name;
            },
            [&](QString value) { delivered.append(value); });
    }
    // Released only after all three are asked; earlier, a could start before b replaces it.
    release.set_value();
    testsupport::waitForDatabase();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(delivered, QStringList({u"c"_s}));
}

TEST(ListLoadCloseTest, ClosingWithALoadRunningKeepsTheLastSaveInTheFileAlone)
{
    // The program's own connections only: the file must hold everything once they are closed.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"database.db"_s);
    core::setDatabasePathForTesting(path);
    QObject screen;
    std::promise<void> started;
    std::shared_future<void> startedFuture = started.get_future().share();
    int loadCalls = 0;
    core::loadOnReader<QString>(
        &screen,
        [&started](core::SqlRunner &db) {
            started.set_value();
            return db.queryScalar(kEndlessSql).value_or(QString());
        },
        [&](QString) { ++loadCalls; }, [&](const QString &) { ++loadCalls; });
    processUntil([&] { return isReady(startedFuture); });
    // The save is asked while the count runs and the close follows at once, so closing may not
    // drop a save that is still queued.
    core::runOnDatabase(
        &screen, [](core::SqlRunner &db) { insertClient(db, u"Dernier"_s); }, [] {});
    core::closeSharedDatabase();
    testsupport::waitForDatabase();
    core::setDatabasePathForTesting(QString());
    EXPECT_EQ(loadCalls, 0);

    // Nothing but the database file may remain: a journal or write-ahead log beside it could hold
    // the last save. The folder is listed before the file is opened again, since opening may
    // create such files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({u"database.db"_s}));
    sqlite3 *reopened = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &reopened, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    core::SqlRunner db(reopened);
    EXPECT_EQ(db.queryScalar(u"SELECT nom FROM clients"_s), u"Dernier"_s);
    sqlite3_close(reopened);
}

} // namespace
