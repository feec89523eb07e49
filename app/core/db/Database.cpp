#include "core/db/Database.h"

#include "core/base/AppPaths.h"
#include "core/db/ShopIndexes.h"
#include "core/db/Statement.h"

#include <QDebug>
#include <QDir>

#include <mutex>

namespace core {

namespace {

struct SharedDatabase
{
    std::mutex mutex;
    DatabaseHandle handle;
    // Whether the file of the shared connection uses the write-ahead log, so that a reading
    // connection never holds up a save.
    bool writeAheadLog = false;
    QString testingPath;
    QString path; // of the last opening

    // The reading connection of the long list loads: the reader thread's own, guarded apart so
    // that interrupting it never waits behind an opening of the shared connection.
    std::mutex readerMutex;
    DatabaseHandle reader;
};

SharedDatabase &shared()
{
    static SharedDatabase state;
    return state;
}

// Switches the file to the write-ahead log; false when the engine cannot (a folder where the log
// cannot be made), and the file is then used as before, with its rollback journal.
bool useWriteAheadLog(sqlite3 *db)
{
    try {
        SqlRunner runner(db);
        // A file found damaged is not switched, only asked.
        return runner
                   .queryScalar(detail::isDamagedFile(db)
                                    ? QStringLiteral("PRAGMA journal_mode")
                                    : QStringLiteral("PRAGMA journal_mode = WAL"))
                   .value_or(QString())
                   .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    } catch (const DatabaseError &error) {
        qWarning().noquote() << QStringLiteral("SQLite : WAL : ") + error.message();
        return false;
    }
}

// Before the shared connection closes: statistics refreshed, and the log written into the file
// and emptied, so that the file alone holds everything once the program is closed (the engine
// removes the emptied log with the last connection). The file stays in the write-ahead mode, which
// every program that reads it understands, so that the next opening writes nothing to switch it.
void finishSharedDatabase(sqlite3 *db, bool writeAheadLog)
{
    // A file found damaged keeps what it has: its log is left as it is for the next opening.
    if (detail::isDamagedFile(db)) {
        return;
    }
    SqlRunner runner(db);
    optimizeBeforeClosing(runner);
    if (writeAheadLog) {
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
}

sqlite3 *sharedDatabase()
{
    SharedDatabase &state = shared();
    std::lock_guard lock(state.mutex);
    if (state.handle) {
        return state.handle.get();
    }
    try {
        state.path =
            state.testingPath.isEmpty()
                ? resolveDatabasePath()
                : prepareDatabaseFile(
                      state.testingPath,
                      QDir(executableFolder()).filePath(QStringLiteral("base_initiale.db")),
                      assetPath(QStringLiteral("assets/base_vierge.db")));
        qDebug().noquote() << QStringLiteral("SQLite : ") + state.path;
        state.handle = openDatabaseFile(state.path);
        state.writeAheadLog = useWriteAheadLog(state.handle.get());
    } catch (const DatabaseError &) {
        throw;
    } catch (const std::exception &error) {
        throw DatabaseError(QString::fromLocal8Bit(error.what()));
    }
    return state.handle.get();
}

void closeSharedHandle(SharedDatabase &state)
{
    DatabaseHandle taken;
    bool writeAheadLog = false;
    {
        std::lock_guard lock(state.mutex);
        taken = std::move(state.handle);
        writeAheadLog = state.writeAheadLog;
    }
    if (taken) {
        finishSharedDatabase(taken.get(), writeAheadLog);
    }
}

void closeReaderHandle(SharedDatabase &state)
{
    DatabaseHandle taken;
    {
        std::lock_guard lock(state.readerMutex);
        taken = std::move(state.reader);
    }
}

} // namespace

SqlRunner openSqlRunner(std::optional<qint64> userId)
{
    if (!isDatabaseThread()) {
        throw DatabaseError(QStringLiteral(
            "La connexion partagée ne sert que sur le fil de la base de données (runOnDatabase)."));
    }
    return SqlRunner(sharedDatabase(), userId);
}

SqlResult runSql(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().executeSql(sql, params);
}

TextRows queryRows(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().selectRows(sql, params);
}

std::optional<QString> queryScalar(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().queryScalar(sql, params);
}

std::optional<TextRow> queryFirstRow(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().queryFirstRow(sql, params);
}

void closeDatabase()
{
    closeSharedHandle(shared());
}

void setDatabasePathForTesting(const QString &path)
{
    SharedDatabase &state = shared();
    closeReaderHandle(state);
    closeSharedHandle(state);
    std::lock_guard lock(state.mutex);
    state.testingPath = path;
}

namespace detail {

sqlite3 *readerDatabase()
{
    SharedDatabase &state = shared();
    // The shared connection opens first: it seeds and brings the file up to date, and decides
    // whether the file can be read beside the writes.
    sharedDatabase();
    QString path;
    {
        std::lock_guard lock(state.mutex);
        if (!state.writeAheadLog) {
            return nullptr;
        }
        path = state.path;
    }
    std::lock_guard lock(state.readerMutex);
    if (state.reader) {
        return state.reader.get();
    }
    state.reader = detail::openConnection(path, SQLITE_OPEN_READONLY);
    return state.reader.get();
}

void closeReaderDatabase()
{
    closeReaderHandle(shared());
}

void interruptReaderDatabase()
{
    SharedDatabase &state = shared();
    std::lock_guard lock(state.readerMutex);
    if (state.reader) {
        sqlite3_interrupt(state.reader.get());
    }
}

} // namespace detail

} // namespace core
