#include "core/db/Database.h"

#include "core/base/AppPaths.h"
#include "core/db/DataFolder.h"
#include "core/db/Migrations.h"
#include "core/db/ShopIndexes.h"
#include "core/db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {

void DatabaseCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

namespace {

int storedVersion(SqlRunner &db)
{
    return db.queryScalar(QStringLiteral("PRAGMA user_version")).value_or(QString()).toInt();
}

DatabaseError newerDatabaseError()
{
    return DatabaseError::withKey("db_err_version_recente");
}

DatabaseError unreadableSeed(const QString &source, const QString &reason)
{
    return DatabaseError::withKey("db_err_lecture_depart", {{QStringLiteral("fichier"), source},
                                                            {QStringLiteral("detail"), reason}});
}

DatabaseError unwritableDatabase(const QString &destination, const QString &reason)
{
    return DatabaseError::withKey("db_err_ecriture", {{QStringLiteral("fichier"), destination},
                                                      {QStringLiteral("detail"), reason}});
}

// Brings the schema up to date in one exclusive transaction; on any failure the transaction is
// rolled back, so the file keeps its version and content.
void upgradeDatabase(SqlRunner &db)
{
    if (storedVersion(db) == migrationCount) {
        return;
    }
    db.executeSql(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        const int version = storedVersion(db); // read again under the lock
        if (version > migrationCount) {
            throw newerDatabaseError();
        }
        if (version < migrationCount) {
            runMigrations(db, version);
            db.executeSql(QStringLiteral("PRAGMA user_version = %1").arg(migrationCount));
        }
        db.executeSql(QStringLiteral("COMMIT"));
    } catch (...) {
        if (sqlite3_get_autocommit(db.handle()) == 0) {
            sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void copyThroughTemporaryFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw unreadableSeed(source, in.errorString());
    }
    // QSaveFile writes beside the destination and renames only once everything is written and
    // flushed to disk: an interrupted copy leaves no "database.db" behind.
    QSaveFile out(destination);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        throw unwritableDatabase(destination, out.errorString());
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            throw unreadableSeed(source, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            throw unwritableDatabase(destination, out.errorString());
        }
    }
    if (!out.commit()) {
        throw unwritableDatabase(destination, out.errorString());
    }
    makeOwnerOnlyFile(destination);
}

} // namespace

namespace detail {

DatabaseHandle openConnection(const QString &path, int mode)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   mode | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        throw raw ? engineFailure(raw) : DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

} // namespace detail

DatabaseHandle openDatabaseFile(const QString &path)
{
    DatabaseHandle db = detail::openConnection(path, SQLITE_OPEN_READWRITE);
    SqlRunner runner(db.get());
    runner.executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    upgradeDatabase(runner);
    tuneDatabase(runner);
    return db;
}

QString prepareDatabaseFile(const QString &databaseFile, const QString &localSeed,
                            const QString &shippedSeed)
{
    makeOwnerOnlyFolder(QFileInfo(databaseFile).absolutePath());
    const QFileInfo existing(databaseFile);
    // An empty file is what a crash of another tool leaves behind: there is nothing in it to keep,
    // so it is treated as missing and the blank shop is written over it.
    if (existing.exists() && !(existing.isFile() && existing.size() == 0)) {
        makeOwnerOnlyFile(databaseFile);
        return databaseFile;
    }
    copyThroughTemporaryFile(QFileInfo::exists(localSeed) ? localSeed : shippedSeed, databaseFile);
    return databaseFile;
}

QString resolveDatabasePath()
{
    return prepareDatabaseFile(
        defaultDatabaseFile(),
        QDir(executableFolder()).filePath(QStringLiteral("base_initiale.db")),
        assetPath(QStringLiteral("assets/base_vierge.db")));
}

} // namespace core
