/*
 * Locates the shipped assets and the executable's folder.
 */
#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace core {
namespace {
QString &assetsFolderValue()
{
    static QString folder;
    return folder;
}
} // namespace

QString assetsFolder()
{
    return assetsFolderValue();
}

void setAssetsFolder(const QString &folder)
{
    assetsFolderValue() = folder;
}

QString assetPath(const QString &relativePath)
{
    // Until setAssetsFolder has run the folder is empty and the result is relative to the working
    // directory. An absolute path comes back unchanged.
    return QDir(assetsFolder()).filePath(relativePath);
}

QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace core
