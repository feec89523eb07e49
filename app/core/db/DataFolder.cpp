#include "core/db/DataFolder.h"

#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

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

// Held until the shop is given back; a second claim of the same file keeps the first lock.
std::unique_ptr<QLockFile> &heldLock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

// What a lock file that could not be taken says of its holder, in QLockFile's own lines: the
// process number, the program, the computer's name, the computer's own identifier.
struct LockHolder
{
    bool named = false; // it names a process at all
    qint64 pid = 0;
    QString computer;      // empty in a lock of an older version
    QByteArray computerId; // empty in a lock of an older version, or on a system without one
};

LockHolder holderOf(const QLockFile &lock)
{
    LockHolder holder;
    QFile file(lock.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        return holder;
    }
    const QList<QByteArray> lines = file.read(4096).split('\n');
    auto line = [&lines](int index) { return lines.value(index).trimmed(); };
    bool isNumber = false;
    holder.pid = line(0).toLongLong(&isNumber);
    holder.named = isNumber && holder.pid > 0;
    holder.computer = QString::fromUtf8(line(2));
    holder.computerId = line(3);
    return holder;
}

// Whether the lock was made on this computer, judged as QLockFile judges it: by the computer's own
// identifier when both are known (a renamed computer is still this one), else by its name (the
// one QLockFile writes: COMPUTERNAME on Windows, the host name elsewhere).
bool isThisComputer(const LockHolder &holder)
{
    const QByteArray ownId = QSysInfo::machineUniqueId();
    if (!holder.computerId.isEmpty() && !ownId.isEmpty()) {
        return holder.computerId == ownId;
    }
#ifdef Q_OS_WIN
    const QString ownName = qEnvironmentVariable("COMPUTERNAME");
#else
    const QString ownName = QSysInfo::machineHostName();
#endif
    return holder.computer.isEmpty() || holder.computer == ownName;
}

// A lock file that names no process that could hold the shop: empty (a power cut right after it
// was made), unreadable, or naming this very process, which has not made it: a copy that held the
// shop before under the same number (Windows gives numbers again, and wine gives the first program
// of each session the same one) and ended without removing it. Nothing holds it, so it must not
// keep the shop closed; a lock that names another process of this computer is judged by QLockFile
// itself (gone, or its number reused by another program: stale).
bool namesNoHolder(const QLockFile &lock)
{
    const LockHolder holder = holderOf(lock);
    return !holder.named ||
           (holder.pid == QCoreApplication::applicationPid() && isThisComputer(holder));
}

// The lock is removed once the application object ends, after the database threads have closed
// the shop's connections (routines added later run first), and before the host ends its process
// without running the libraries' static destructors.
void releaseShopAtTheEnd()
{
    static bool added = false;
    if (!added && QCoreApplication::instance()) {
        added = true;
        qAddPostRoutine(releaseShop);
    }
}

} // namespace

void releaseShop()
{
    heldLock().reset();
}

ShopLock lockShop(const QString &databaseFile, QString *otherComputer)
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
    if (!taken && lock->error() == QLockFile::LockFailedError && namesNoHolder(*lock)) {
        // Removing it takes the file's own lock first, so a copy that is still writing its
        // freshly made lock keeps it.
        lock->removeStaleLockFile();
        taken = lock->tryLock(0);
        if (!taken && lock->error() == QLockFile::LockFailedError && namesNoHolder(*lock)) {
            return ShopLock::Failed; // it cannot be replaced: no window to close would help
        }
    }
    if (taken) {
        makeOwnerOnlyFile(lockPath);
        held = std::move(lock);
        releaseShopAtTheEnd();
        return ShopLock::Taken;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        return ShopLock::Failed;
    }
    if (const LockHolder holder = holderOf(*lock); !isThisComputer(holder)) {
        if (otherComputer) {
            *otherComputer = holder.computer;
        }
        return ShopLock::HeldElsewhere;
    }
    return ShopLock::InUse;
}

} // namespace core
