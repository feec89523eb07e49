#include "support/TempDatabase.h"

#include "core/AppPaths.h"
#include "core/DatabaseThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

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
    waitForDatabase();
    core::closeSharedDatabase();
    core::setDatabasePathForTesting(m_path);
}

TempDatabase::~TempDatabase()
{
    waitForDatabase();
    core::closeSharedDatabase();
    core::setDatabasePathForTesting(QString());
    m_runner.reset();
    m_handle.reset();
}

void waitForDatabase()
{
    // A bound against a hung job, not a measure of speed.
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (core::pendingDatabaseJobs() > 0) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the database thread did not finish its jobs";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace testsupport
