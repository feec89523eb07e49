#pragma once

#include "velmoran_engine.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

// The paths of the engine's data, relative to the executable's folder, and the arguments handed to
// the application.
struct EngineProject
{
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    QStringList arguments;
};

EngineProject engineProjectFor(const QString &executableFolder, const QStringList &arguments);

// The host's main window: holds the engine's view as its only child and is shown once the engine
// has drawn its first frame, so it never shows an empty frame.
class HostWindow final : public QWidget
{
public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

    // Creates the engine and its view inside the window, hidden. False when the engine, its view
    // or the application cannot be made.
    bool createHostWindow(const QString &title, QPoint origin, QSize size);

private:
    static void showHostWindow(void *window);

    EngineProject m_project;
    VelViewController *m_viewController = nullptr;
};
