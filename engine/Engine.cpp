/*
 * Starts an application library inside a Qt widget that a host program embeds, and hands the host
 * opaque pointers to drive it. Creation prepares the Qt application, loads the library, builds the
 * view and calls the library's entry point, and a controller comes back only when that call
 * returns zero. The controller holds the engine, whose service table is filled through registrars
 * and read by lookups. A frame callback stored on the engine runs after the next forced redraw,
 * from the event loop.
 */
#include "velmoran_engine.h"

#include "EnginePlatform.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// Qt must see only the program name: user arguments such as -reverse belong to the application.
int g_qtArgc = 1;
// QApplication keeps references to its argument count and array, so these must outlive it and
// cannot be locals of the create function.
char g_programName[] = "velmoran";
char *g_qtArgv[] = {g_programName, nullptr};

// The host may give paths relative to the executable's folder, whatever the current folder is.
std::string besideExecutable(const char *path)
{
    // Null or empty stays empty; with the executable in /opt/shop, "lib/app.so" becomes
    // /opt/shop/lib/app.so.
    const QString text = QString::fromUtf8(path ? path : "");
    if (text.isEmpty() || QDir::isAbsolutePath(text)) {
        return text.toStdString();
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(text).toStdString();
}

void *lookupService(VelEngine *engine, const char *name)
{
    return VelEngineLookupService(engine, name);
}

void runFrameCallback(VelEngine *engine)
{
    if (!engine->frameCallback) {
        return;
    }
    // The slot is emptied before the call, so each callback runs once and may register the next
    // one from inside itself.
    VelFrameCallback callback = engine->frameCallback;
    void *userData = engine->frameUserData;
    engine->frameCallback = nullptr;
    engine->frameUserData = nullptr;
    callback(userData);
}

} // namespace

VelViewController *VelViewControllerCreate(int width, int height, const VelEngineProject *project)
{
    if (!project || !project->app_library_path) {
        return nullptr;
    }
    auto controller = std::make_unique<VelViewController>();
    // An application object the host already made is used as it is, and ownApplication then stays
    // null so that it is not destroyed with the controller.
    if (!QApplication::instance()) {
        engine_platform::prepareTextDrawing();
        controller->ownApplication = std::make_unique<QApplication>(g_qtArgc, g_qtArgv);
    }
    engine_platform::nameApplication();
    const std::string libraryPath = besideExecutable(project->app_library_path);
    controller->assetsPath = besideExecutable(project->assets_path);
    engine_platform::prepareFonts(controller->assetsPath);

    std::string loadError;
    controller->library = engine_platform::loadLibrary(libraryPath, loadError);
    if (!controller->library) {
        std::fprintf(stderr, "velmoran: %s\n", loadError.c_str());
        return nullptr;
    }
    const char *entryName = project->entry_point ? project->entry_point : VEL_APP_DEFAULT_ENTRY;
    auto entry =
        reinterpret_cast<VelAppEntry>(engine_platform::findSymbol(controller->library, entryName));
    if (!entry) {
        std::fprintf(stderr, "velmoran: no entry point %s in %s\n", entryName,
                     project->app_library_path);
        return nullptr;
    }

    for (int i = 0; i < project->argument_count; ++i) {
        controller->argumentStore.emplace_back(project->arguments[i] ? project->arguments[i] : "");
    }
    // Pointers are taken only once the store is full: growing the vector moves its strings, which
    // can change their c_str() addresses. Two arguments give three pointers, the last one null,
    // while argument_count stays 2.
    for (const std::string &argument : controller->argumentStore) {
        controller->arguments.push_back(argument.c_str());
    }
    controller->arguments.push_back(nullptr);

    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("engineView"));
    view->resize(width, height);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    controller->engine.view = view;

    VelAppLaunch launch{};
    launch.argument_count = static_cast<int>(controller->argumentStore.size());
    launch.arguments = controller->arguments.data();
    launch.assets_path = controller->assetsPath.c_str();
    launch.view = view;
    launch.engine = &controller->engine;
    launch.lookup_service = &lookupService;

    // Starting from -1 makes an exception count as a failed start, like any nonzero status; none
    // may cross into the host.
    int status = -1;
    try {
        status = entry(&launch);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "velmoran: the application failed to start: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "velmoran: the application failed to start\n");
    }
    if (status != 0) {
        // The engine only watches the view through a QPointer, so it is deleted by hand, before
        // the controller takes its QApplication down.
        delete view;
        return nullptr;
    }
    return controller.release();
}

void VelViewControllerDestroy(VelViewController *controller)
{
    if (!controller) {
        return;
    }
    // The view goes first, while the QApplication still exists; if it is already gone, the
    // QPointer gives null and the delete does nothing.
    delete controller->engine.view.data();
    delete controller;
}

VelEngine *VelViewControllerGetEngine(VelViewController *controller)
{
    return controller ? &controller->engine : nullptr;
}

void *VelViewControllerGetView(VelViewController *controller)
{
    return controller ? controller->engine.view.data() : nullptr;
}

// Holds a single callback: a second call before the redraw replaces the first, and null cancels
// it.
void VelEngineSetNextFrameCallback(VelEngine *engine, VelFrameCallback callback, void *user_data)
{
    if (!engine) {
        return;
    }
    engine->frameCallback = callback;
    engine->frameUserData = user_data;
}

// The timer is bound to the view, so it is dropped if the view dies first; that keeps the captured
// engine pointer valid, since the view is destroyed before the controller.
void VelEngineForceRedraw(VelEngine *engine)
{
    if (!engine || !engine->view) {
        return;
    }
    // The first frame is drawn off screen once the event loop has laid the view out, so that the
    // host shows a window that is already painted.
    QTimer::singleShot(0, engine->view.data(), [engine] {
        if (!engine->view) {
            return;
        }
        engine->view->grab();
        runFrameCallback(engine);
    });
}

void VelEngineReloadSystemFonts(VelEngine *engine)
{
    if (engine && engine->view) {
        engine->view->update();
    }
}

VelPluginRegistrar *VelEngineGetRegistrarForPlugin(VelEngine *engine, const char *plugin_name)
{
    if (!engine || !plugin_name) {
        return nullptr;
    }
    auto registrar = std::make_unique<VelPluginRegistrar>();
    registrar->engine = engine;
    registrar->pluginName = plugin_name;
    // Held by unique_ptr so that a registrar's address survives the vector's growth. The engine
    // owns it, and asking twice for one name makes two.
    engine->registrars.push_back(std::move(registrar));
    return engine->registrars.back().get();
}

void VelRegistrarPublishService(VelPluginRegistrar *registrar, const char *service_name,
                                void *service)
{
    if (!registrar || !service_name) {
        return;
    }
    // All registrars share one table, so publishing a name again replaces the earlier pointer. The
    // engine never deletes the service itself.
    registrar->engine->services.insert(QByteArray(service_name), service);
}

void *VelEngineLookupService(VelEngine *engine, const char *service_name)
{
    if (!engine || !service_name) {
        return nullptr;
    }
    // An unknown name gives null, the same answer as a service published as null.
    return engine->services.value(QByteArray(service_name), nullptr);
}
