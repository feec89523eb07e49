/*
 * Makes real SQLite files for tests out of the blank seed, by two separate routes. The fixture
 * prepares and opens its file through the program's own functions, while the writer copies the
 * seed and applies the migration steps itself. The shared database path is global state, so the
 * fixture switches it only once pending jobs are done.
 */
#include "support/TempDatabase.h"

#include "support/TestSupport.h"

#include "core/base/AppPaths.h"
#include "core/db/DatabaseThread.h"
#include "core/db/Migrations.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

TempDatabase::TempDatabase()
{
    if (!m_folder.isValid()) {
        throw core::DatabaseError(QStringLiteral("no temporary folder"));
    }
    m_path = QDir(m_folder.path()).filePath(QStringLiteral("database.db"));
    core::prepareDatabaseFile(m_path, QString(),
                              core::assetPath(QStringLiteral("assets/base_vierge.db")));
    m_handle = core::openDatabaseFile(m_path);
    m_runner.emplace(m_handle.get());
    // Pending jobs finish and the shared connection closes before the path changes, so that no
    // earlier job meets the new file.
    waitForDatabase();
    core::closeSharedDatabase();
    core::setDatabasePathForTesting(m_path);
}

TempDatabase::~TempDatabase()
{
    waitForDatabase();
    core::closeSharedDatabase();
    core::setDatabasePathForTesting(QString());
    // The runner was built on the handle's connection, so it goes first.
    m_runner.reset();
    m_handle.reset();
}

void writeDatabaseFile(const QString &path, int version, const QString &extraSql)
{
    // QFile::copy refuses to replace an existing file.
    QFile::remove(path);
    if (!QFile::copy(core::assetPath(QStringLiteral("assets/base_vierge.db")), path)) {
        throw core::DatabaseError(QStringLiteral("cannot copy the blank seed to ") + path);
    }
    // The copy takes over the seed's permissions, which may be read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    core::DatabaseHandle handle(raw);
    core::SqlRunner db(raw);
    // Version 3 applies steps 0, 1 and 2; a version past the last step applies them all and is
    // still stored as given.
    for (int step = 0; step < version && step < core::migrationCount; ++step) {
        for (const char *statement : core::kMigrations[static_cast<size_t>(step)]) {
            db.executeSql(QString::fromUtf8(statement));
        }
    }
    db.executeSql(QStringLiteral("PRAGMA user_version = %1").arg(version));
    if (!extraSql.isEmpty() &&
        sqlite3_exec(raw, extraSql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw core::DatabaseError(QString::fromUtf8(sqlite3_errmsg(raw)));
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void waitForDatabase()
{
    waitUntilDelivered(core::pendingDatabaseJobs, "the database thread");
}

} // namespace testsupport
