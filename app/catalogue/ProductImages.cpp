#include "catalogue/ProductImages.h"

#include "core/db/DataFolder.h"

#include "core/db/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

namespace catalogue {
namespace {

struct FolderMemory
{
    QMutex mutex;
    std::optional<QString> path;
};

FolderMemory &folderMemory()
{
    static FolderMemory memory;
    return memory;
}

// Pictures are written from the database thread only, but the check for a free name and the write
// must still form one step.
QMutex &writeMutex()
{
    static QMutex mutex;
    return mutex;
}

QString databaseFolder(core::SqlRunner &db)
{
    const QString file = db.databaseFile();
    if (file.isEmpty()) {
        throw ImageError(QStringLiteral("La base de données n'a pas de fichier."));
    }
    return QFileInfo(file).absolutePath();
}

// A stored name is only trusted as a name inside the pictures folder, never as a path.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString imagesFolder(core::SqlRunner &db)
{
    const QString folder = QDir(databaseFolder(db)).absoluteFilePath(QStringLiteral("images"));
    FolderMemory &memory = folderMemory();
    QMutexLocker lock(&memory.mutex);
    // Made again when someone removed it since; only the shop's own account may read it.
    if (!QDir().mkpath(folder)) {
        throw ImageError(QStringLiteral("Impossible de créer le dossier des images : ") + folder);
    }
    core::makeOwnerOnlyFolder(folder);
    memory.path = folder;
    return folder;
}

std::optional<QString> productImageFile(const QString &name)
{
    if (name.isEmpty()) {
        return std::nullopt;
    }
    FolderMemory &memory = folderMemory();
    QMutexLocker lock(&memory.mutex);
    if (!memory.path) {
        return std::nullopt;
    }
    return QDir(*memory.path).filePath(name);
}

QString productImageName(qint64 msecsSinceEpoch, const std::optional<QString> &extension)
{
    const QString suffix =
        extension && !extension->isEmpty() ? extension->toLower() : QStringLiteral("png");
    return QStringLiteral("produit_") + QString::number(msecsSinceEpoch) + u'.' + suffix;
}

QString saveProductImage(core::SqlRunner &db, const QByteArray &bytes,
                         const std::optional<QString> &extension)
{
    const QDir folder(imagesFolder(db));
    QMutexLocker lock(&writeMutex());
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    QString name = productImageName(stamp, extension);
    if (!isPlainFileName(name)) {
        throw ImageError(QStringLiteral("Extension d'image invalide : ") +
                         extension.value_or(QString()));
    }
    // Two pictures saved within one millisecond must not share a file, or replacing one product's
    // picture would overwrite another's: the later one takes the next free millisecond.
    while (QFileInfo::exists(folder.filePath(name))) {
        name = productImageName(++stamp, extension);
    }

    // Written beside its final name and renamed once flushed: a failed write leaves no file.
    QSaveFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        throw ImageError(file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ImageError(reason);
    }
    core::makeOwnerOnlyFile(folder.filePath(name));
    return name;
}

void deleteProductImage(core::SqlRunner &db, const QString &name) noexcept
{
    if (!isPlainFileName(name)) {
        return;
    }
    try {
        const QString path = QDir(imagesFolder(db)).filePath(name);
        if (QFileInfo::exists(path)) {
            QFile::remove(path);
        }
    } catch (...) {
        // A picture that cannot be removed only costs disk space; the caller's work stands.
    }
}

std::optional<QString> pickedImageExtension(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString segment = path.mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    if (dot < 0 || dot == segment.size() - 1) {
        return std::nullopt;
    }
    return segment.mid(dot + 1);
}

void forgetImagesFolderForTesting()
{
    FolderMemory &memory = folderMemory();
    QMutexLocker lock(&memory.mutex);
    memory.path.reset();
}

} // namespace catalogue
