#pragma once

// The engine's state and what differs between the systems it runs on: how the application
// library is loaded and which fonts the process must bring itself.
// Each system's half lives in its own file (EnginePosix.cpp, EngineWindows.cpp).

#include "velmoran_engine.h"

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

struct VelPluginRegistrar
{
    VelEngine *engine = nullptr;
    std::string pluginName;
};

struct VelEngine
{
    QHash<QByteArray, void *> services;
    std::vector<std::unique_ptr<VelPluginRegistrar>> registrars;
    QPointer<QWidget> view;
    VelFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
};

struct VelViewController
{
    VelEngine engine;
    std::unique_ptr<QApplication> ownApplication;
    void *library = nullptr;
    std::vector<std::string> argumentStore;
    std::vector<const char *> arguments;
    std::string assetsPath;
    // The host's top-level window as Qt sees it, once the view is embedded in it (Windows).
    std::unique_ptr<QWindow> hostWindow;
};

namespace engine_platform {

// Loads the application library for good: it is never unloaded, since Qt keeps pointers into it
// (meta-objects, registered types) until the process ends. Null with the reason in error.
void *loadLibrary(const std::string &path, std::string &error);
void *findSymbol(void *library, const char *name);

// Names the application as the host program names itself (its company and product names),
// which also names the folder where the shop's data lives.
void nameApplication();

// Chooses how the process draws text, before the application object exists.
void prepareTextDrawing();

// Registers the fonts that the system may lack before the application draws any text.
void prepareFonts(const std::string &assetsPath);

} // namespace engine_platform
