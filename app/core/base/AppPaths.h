#pragma once

#include <QString>

namespace core {

// The folder of the application's shipped assets (it holds "assets/base_vierge.db" and
// "assets/polices/"), handed over by the engine at start.
QString assetsFolder();
void setAssetsFolder(const QString &folder);
// The path of a shipped asset, for example assetPath("assets/base_vierge.db").
QString assetPath(const QString &relativePath);
// The folder of the running executable ("base_initiale.db" and "entete_ticket.txt" stand there).
QString executableFolder();

} // namespace core
