#include "core/db/DataFolder.h"

#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace core {

void makeOwnerOnlyFolder(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        throw DatabaseError::withKey("db_err_dossier", {{QStringLiteral("dossier"), folder}});
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void makeOwnerOnlyFile(const QString &file)
{
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

QString defaultDatabaseFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        throw DatabaseError::withKey("db_err_aucun_dossier");
    }
    return QDir(folder).filePath(QStringLiteral("database.db"));
}

namespace {

// Held until the process ends or the shop is given back; a second claim of the same file keeps
// the first lock.
std::unique_ptr<QLockFile> &heldLock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

// A lock file that names no process at all: empty (a power cut right after it was made) or
// unreadable. Nothing can hold it, so it must not keep the shop closed; a lock that names a process
// is judged by QLockFile itself (gone, or its number reused by another program: stale).
bool namesNoProcess(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return !lock.getLockInfo(&pid, &host, &application);
}

} // namespace

void releaseShop()
{
    heldLock().reset();
}

ShopLock lockShop(const QString &databaseFile)
{
    std::unique_ptr<QLockFile> &held = heldLock();
    const QString lockPath = databaseFile + QStringLiteral(".lock");
    if (held && held->fileName() == lockPath) {
        return ShopLock::Taken;
    }
    try {
        makeOwnerOnlyFolder(QFileInfo(databaseFile).absolutePath());
    } catch (const DatabaseError &) {
        return ShopLock::Failed;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A running program keeps its lock however long it runs: only a lock whose process is gone
    // is stale, never one that is merely old.
    lock->setStaleLockTime(0);
    bool taken = lock->tryLock(0);
    if (!taken && lock->error() == QLockFile::LockFailedError && namesNoProcess(*lock)) {
        // Removing it takes the file's own lock first, so a copy that is still writing its
        // freshly made lock keeps it.
        lock->removeStaleLockFile();
        taken = lock->tryLock(0);
        if (!taken && lock->error() == QLockFile::LockFailedError && namesNoProcess(*lock)) {
            return ShopLock::Failed; // it cannot be replaced: no window to close would help
        }
    }
    if (taken) {
        makeOwnerOnlyFile(lockPath);
        held = std::move(lock);
        return ShopLock::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? ShopLock::InUse : ShopLock::Failed;
}

} // namespace core
