#include "core/db/DatabaseThread.h"
#include "core/session/Session.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class DatabaseThreadTest : public testing::Test
{
protected:
    void TearDown() override { core::session() = {}; }
    testsupport::TempDatabase m_database;
};

TEST_F(DatabaseThreadTest, RunsOperationsOneAtATimeInTheOrderAskedOnOneOtherThread)
{
    QObject screen;
    QStringList delivered;
    std::vector<Qt::HANDLE> threads;
    for (int i = 0; i < 30; ++i) {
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
    EXPECT_EQ(delivered, expected);
    QStringList stored;
    for (const core::TextRow &row :
         m_database.runner().selectRows(u"SELECT nom FROM clients ORDER BY id"_s)) {
        stored.append(row.text(u"nom"_s));
    }
    EXPECT_EQ(stored, expected);
    ASSERT_EQ(threads.size(), 30u);
    EXPECT_NE(threads.front(), QThread::currentThreadId());
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 30);
}

TEST_F(DatabaseThreadTest, DeliversNothingToAContextDestroyedMeanwhile)
{
    auto screen = std::make_unique<QObject>();
    int calls = 0;
    core::runOnDatabase<int>(
        screen.get(),
        [](core::SqlRunner &db) {
            return int(db.executeSql(u"INSERT INTO clients (nom) VALUES ('x')"_s).changes);
        },
        [&](int) { ++calls; }, [&](const QString &) { ++calls; });
    core::runOnDatabase<int>(
        screen.get(), [](core::SqlRunner &) -> int { throw std::runtime_error("lost"); },
        [&](int) { ++calls; }, [&](const QString &) { ++calls; });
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
    const Case cases[] = {
        {"a database error gives the engine text",
         [](core::SqlRunner &db) { db.executeSql(u"SELECT * FROM nope"_s); },
         u"no such table: nope"_s},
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
    core::session().userId = 7;
    ask();
    core::session() = {}; // logged out before the operation ran
    ask();
    testsupport::waitForDatabase();
    EXPECT_EQ(users, (std::vector<std::optional<qint64>>{7, std::nullopt}));
}

TEST_F(DatabaseThreadTest, AThrowingResultHandlerDoesNotEscape)
{
    testsupport::expectQtWarning(u"A database result handler failed"_s);
    QObject screen;
    bool later = false;
    core::runOnDatabase(
        &screen, [](core::SqlRunner &) {}, [] { throw std::runtime_error("handler"); });
    core::runOnDatabase(
        &screen, [](core::SqlRunner &) {}, [&] { later = true; });
    testsupport::waitForDatabase();
    EXPECT_TRUE(later);
}

} // namespace
