/*
 * Checks the two ways of taking work off the UI thread: runOnDatabase, which queues operations on
 * the single thread owning the shared connection, and runOnWorker, for work without a database.
 * Both take a context object, an operation, a result handler and an optional failure handler. The
 * handlers run back on the calling thread while the test waits in waitForDatabase or
 * waitForWorkers, so a test queues its work, waits, and only then looks at what was delivered.
 */
#include "core/db/DatabaseThread.h"
#include "core/db/Worker.h"
#include "core/i18n/Language.h"
#include "core/session/Session.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a database of its own, so ids and counts start afresh. Its runner lets the test
// thread look at the data without the shared connection, which that thread may not use.
class DatabaseThreadTest : public testing::Test
{
protected:
    // The session is global, so a user logged in by one test must not reach the next.
    void TearDown() override { core::session() = {}; }
    testsupport::TempDatabase m_database;
};

TEST_F(DatabaseThreadTest, RunsOperationsOneAtATimeInTheOrderAskedOnOneOtherThread)
{
    QObject screen;
    QStringList delivered;
    std::vector<Qt::HANDLE> threads;
    for (int i = 0; i < 30; ++i) {
        // `i` is captured by value in both lambdas because they run after the loop has moved on.
        // The lists can be captured by reference, since the test waits before they go out of
        // scope.
        core::runOnDatabase<Qt::HANDLE>(
            &screen,
            [i](core::SqlRunner &db) {
                db.executeSql(u"INSERT INTO clients (nom) VALUES (:nom)"_s,
                              {{u"nom"_s, QString::number(i)}});
                return QThread::currentThreadId();
            },
            [&, i](Qt::HANDLE thread) {
                delivered.append(QString::number(i));
                threads.push_back(thread);
            });
    }
    testsupport::waitForDatabase();

    QStringList expected;
    for (int i = 0; i < 30; ++i) {
        expected.append(QString::number(i));
    }
    // This compares the order of delivery. The rows read by id below show the order of execution,
    // as ids grow with each insert.
    EXPECT_EQ(delivered, expected);
    QStringList stored;
    for (const core::TextRow &row :
         m_database.runner().selectRows(u"SELECT nom FROM clients ORDER BY id"_s)) {
        stored.append(row.text(u"nom"_s));
    }
    EXPECT_EQ(stored, expected);
    ASSERT_EQ(threads.size(), 30u);
    EXPECT_NE(threads.front(), QThread::currentThreadId());
    // The first operation ran on another thread than the test and all 30 share its handle, so one
    // single thread served them.
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 30);
}

TEST_F(DatabaseThreadTest, DeliversNothingToAContextDestroyedMeanwhile)
{
    auto screen = std::make_unique<QObject>();
    int calls = 0;
    // One operation succeeds and the next throws, so both the result handler and the failure
    // handler are shown to stay silent.
    core::runOnDatabase<int>(
        screen.get(),
        [](core::SqlRunner &db) {
            return int(db.executeSql(u"INSERT INTO clients (nom) VALUES ('x')"_s).changes);
        },
        [&](int) { ++calls; }, [&](const QString &) { ++calls; });
    core::runOnDatabase<int>(
        screen.get(), [](core::SqlRunner &) -> int { throw std::runtime_error("lost"); },
        [&](int) { ++calls; }, [&](const QString &) { ++calls; });
    // The context goes before the test thread has processed any delivery, so nothing can have
    // arrived yet. The handlers of a closed screen must not run, as they could use members that no
    // longer exist.
    screen.reset();
    testsupport::waitForDatabase();
    EXPECT_EQ(calls, 0);
    // The operation itself still ran.
    EXPECT_EQ(m_database.runner().queryScalar(u"SELECT COUNT(*) FROM clients"_s), u"1"_s);
}

TEST_F(DatabaseThreadTest, AFailureReachesTheFailureHandlerOnly)
{
    struct Case
    {
        const char *behaviour;
        std::function<void(core::SqlRunner &)> operation;
        QString message;
    };
    // The cases cover four sources of a message: the engine, the program's translation of an
    // engine error, the runner's own check of parameters, and a plain standard exception.
    const Case cases[] = {
        {"a database error gives the engine text",
         [](core::SqlRunner &db) { db.executeSql(u"SELECT nope()"_s); },
         u"no such function: nope"_s},
        {"a table of the shop missing gives a message of the program's",
         [](core::SqlRunner &db) { db.executeSql(u"SELECT * FROM nope"_s); },
         core::tr("db_err_table_absente")},
        {"a missing parameter gives its message",
         [](core::SqlRunner &db) { db.executeSql(u"SELECT :id"_s); },
         u"Paramètre manquant : :id"_s},
        {"any standard exception gives its text",
         [](core::SqlRunner &) { throw std::runtime_error("rupture de stock"); },
         u"rupture de stock"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QObject screen;
        bool done = false;
        QStringList failures;
        core::runOnDatabase(
            &screen, c.operation, [&] { done = true; },
            [&](const QString &message) { failures.append(message); });
        testsupport::waitForDatabase();
        EXPECT_FALSE(done);
        // Comparing the whole list also shows that the failure was reported exactly once.
        EXPECT_EQ(failures, QStringList({c.message}));
    }
}

TEST_F(DatabaseThreadTest, TheRunnerCarriesTheUserLoggedInWhenAsked)
{
    QObject screen;
    std::vector<std::optional<qint64>> users;
    const auto ask = [&] {
        core::runOnDatabase<std::optional<qint64>>(
            &screen, [](core::SqlRunner &db) { return db.userId(); },
            [&](std::optional<qint64> user) { users.push_back(user); });
    };
    // The user is read when the operation is asked for, not when it runs: the first request keeps
    // 7 although the session is emptied right after it.
    core::session().userId = 7;
    ask();
    core::session() = {}; // logged out before the operation ran
    ask();
    testsupport::waitForDatabase();
    EXPECT_EQ(users, (std::vector<std::optional<qint64>>{7, std::nullopt}));
}

TEST_F(DatabaseThreadTest, AThrowingResultHandlerDoesNotEscape)
{
    // The warning is announced before the work is queued, so that it is already expected when the
    // handler throws.
    testsupport::expectQtWarning(u"A database result handler failed"_s);
    QObject screen;
    bool later = false;
    core::runOnDatabase(
        &screen, [](core::SqlRunner &) {}, [] { throw std::runtime_error("handler"); });
    // Queued behind the failing one, this shows that an exception in a handler does not stop later
    // deliveries.
    core::runOnDatabase(
        &screen, [](core::SqlRunner &) {}, [&] { later = true; });
    testsupport::waitForDatabase();
    EXPECT_TRUE(later);
}

// The shared connection belongs to the database thread: called from anywhere else, each
// function refuses before touching it.
TEST_F(DatabaseThreadTest, TheSharedConnectionServesTheDatabaseThreadOnly)
{
    struct Case
    {
        const char *function;
        std::function<QString()> call;
    };
    // The order matters for the last part of the test: runSql adds the one client that the three
    // queries then find.
    const Case cases[] = {
        {"runSql",
         [] {
             return QString::number(
                 core::runSql(u"INSERT INTO clients (nom) VALUES (:nom)"_s, {{u"nom"_s, u"a"_s}})
                     .lastInsertId);
         }},
        {"queryRows",
         [] { return QString::number(core::queryRows(u"SELECT id FROM clients"_s).size()); }},
        {"queryScalar",
         [] { return core::queryScalar(u"SELECT COUNT(*) FROM clients"_s).value_or(u"-"_s); }},
        {"queryFirstRow",
         [] {
             const auto row = core::queryFirstRow(u"SELECT nom FROM clients"_s);
             return row ? row->text(u"nom"_s) : u"-"_s;
         }},
    };
    // Gives the message of the refusal, or an empty text when the call went through, which fails
    // the check on the message.
    const auto refusal = [](const std::function<QString()> &call) {
        try {
            call();
        } catch (const core::DatabaseError &error) {
            return error.message();
        }
        return QString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_TRUE(refusal(c.call).contains(u"fil de la base de données"_s));
        QString fromAnotherThread;
        // Another thread is refused as well, so the rule is about being the database thread and
        // not just about avoiding the test's own. The join comes before the text is read.
        std::thread([&] { fromAnotherThread = refusal(c.call); }).join();
        EXPECT_TRUE(fromAnotherThread.contains(u"fil de la base de données"_s));
    }
    // runSql was refused twice and must have inserted nothing; a leftover row would also shift the
    // answers below.
    EXPECT_EQ(m_database.runner().queryScalar(u"SELECT COUNT(*) FROM clients"_s), u"0"_s);

    // On the database thread they work, in order, on the shared connection.
    QObject screen;
    QStringList answers;
    for (const Case &c : cases) {
        core::runOnDatabase<QString>(
            &screen, [&c](core::SqlRunner &) { return c.call(); },
            [&](QString answer) { answers.append(answer); });
    }
    testsupport::waitForDatabase();
    // In order: the id of the new client, the number of rows, the count, and the name.
    EXPECT_EQ(answers, (QStringList{u"1"_s, u"1"_s, u"1"_s, u"a"_s}));
}

TEST_F(DatabaseThreadTest, AWorkerRunsOffTheUiThreadAndDeliversOnIt)
{
    QObject screen;
    std::vector<int> delivered;
    Qt::HANDLE deliveredOn = nullptr;
    // Sized in advance so that each worker writes only its own element: the vector never
    // reallocates and needs no lock.
    std::vector<Qt::HANDLE> ranOn(10, nullptr);
    for (int i = 0; i < 10; ++i) {
        core::runOnWorker<int>(
            &screen,
            [i, &ranOn] {
                ranOn[static_cast<size_t>(i)] = QThread::currentThreadId();
                return i * i;
            },
            [&](int square) {
                delivered.push_back(square);
                deliveredOn = QThread::currentThreadId();
            });
    }
    testsupport::waitForWorkers();
    // Workers may finish in any order, unlike database operations, so the results are sorted
    // before they are compared.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49, 64, 81}));
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
    for (Qt::HANDLE thread : ranOn) {
        // A null handle would mean that the operation never ran.
        EXPECT_NE(thread, nullptr);
        EXPECT_NE(thread, QThread::currentThreadId());
    }
}

TEST_F(DatabaseThreadTest, AWorkerDeliversNothingToAContextDestroyedMeanwhile)
{
    auto screen = std::make_unique<QObject>();
    // Atomic because the two operations may run at the same time on different threads, while
    // `calls` would be changed by handlers on the test thread alone.
    std::atomic<int> ran = 0;
    int calls = 0;
    core::runOnWorker<int>(
        screen.get(), [&] { return ++ran; }, [&](int) { ++calls; },
        [&](const QString &) { ++calls; });
    core::runOnWorker<int>(
        screen.get(),
        [&]() -> int {
            ++ran;
            throw std::runtime_error("lost");
        },
        [&](int) { ++calls; }, [&](const QString &) { ++calls; });
    // Destroyed before the test thread processes any delivery, as in the database version of this
    // test.
    screen.reset();
    testsupport::waitForWorkers();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ran.load(), 2); // the operations themselves still ran
}

TEST_F(DatabaseThreadTest, AWorkerFailureReachesTheFailureHandlerOnly)
{
    struct Case
    {
        const char *behaviour;
        std::function<void()> operation;
        QString message;
    };
    // A worker can also throw something that is not a std::exception, such as 42. It has no text
    // to show, so a fixed message takes its place.
    const Case cases[] = {
        {"a database error gives its message", [] { throw core::DatabaseError(u"disque plein"_s); },
         u"disque plein"_s},
        {"any standard exception gives its text", [] { throw std::runtime_error("trop long"); },
         u"trop long"_s},
        {"anything else is an unknown error", [] { throw 42; }, u"Erreur inconnue"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QObject screen;
        bool done = false;
        QStringList failures;
        core::runOnWorker(
            &screen, c.operation, [&] { done = true; },
            [&](const QString &message) { failures.append(message); });
        testsupport::waitForWorkers();
        EXPECT_FALSE(done);
        EXPECT_EQ(failures, QStringList({c.message}));
    }
}

TEST_F(DatabaseThreadTest, AThrowingWorkerResultHandlerDoesNotEscape)
{
    testsupport::expectQtWarning(u"A worker result handler failed"_s);
    QObject screen;
    bool later = false;
    core::runOnWorker(
        &screen, [] {}, [] { throw std::runtime_error("handler"); });
    // Waits here so that the first handler has already thrown when the second operation is queued,
    // which shows that the delivery mechanism survives the exception.
    testsupport::waitForWorkers();
    core::runOnWorker(
        &screen, [] {}, [&] { later = true; });
    testsupport::waitForWorkers();
    EXPECT_TRUE(later);
}

} // namespace
