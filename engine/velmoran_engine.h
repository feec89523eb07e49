/* The embedding interface between the host program, the engine and the application library.
 *
 * A plain C interface so that the host stays a small native program and the application library
 * can be loaded from data/app.so by name. The host describes where the engine's data lies, creates
 * a view controller (which starts the engine and loads the application library), registers the
 * printing plug-in, and shows its window once the engine has drawn its first frame. */
#ifndef VELMORAN_ENGINE_H
#define VELMORAN_ENGINE_H

#if defined(_WIN32)
#include <stdint.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VEL_EXPORT __declspec(dllexport)
#else
#define VEL_EXPORT __attribute__((visibility("default")))
#endif

/* Where the engine finds its data, all paths absolute or relative to the executable's folder. */
typedef struct VelEngineProject
{
    const char *assets_path;      /* the application's shipped assets (data/app_assets) */
    const char *icu_data_path;    /* data/icudtl.dat, unused by the Qt engine */
    const char *app_library_path; /* data/app.so */
    const char *entry_point;      /* exported entry of the library; NULL means the default */
    int argument_count;           /* the command line without the program name */
    const char *const *arguments; /* UTF-8 texts */
} VelEngineProject;

typedef struct VelViewController VelViewController;
typedef struct VelEngine VelEngine;
typedef struct VelPluginRegistrar VelPluginRegistrar;
typedef void (*VelFrameCallback)(void *user_data);

/* Creates the engine, its view of width x height pixels, and runs the application's entry point.
 * NULL when the library cannot be loaded or its entry point fails. */
VEL_EXPORT VelViewController *VelViewControllerCreate(int width, int height,
                                                      const VelEngineProject *project);
/* Shuts the engine down and releases the view. NULL is accepted. */
VEL_EXPORT void VelViewControllerDestroy(VelViewController *controller);
VEL_EXPORT VelEngine *VelViewControllerGetEngine(VelViewController *controller);
/* The engine's view; with the Qt engine a QWidget that the host reparents into its window. */
VEL_EXPORT void *VelViewControllerGetView(VelViewController *controller);

/* Runs callback once, after the engine has drawn its next frame. */
VEL_EXPORT void VelEngineSetNextFrameCallback(VelEngine *engine, VelFrameCallback callback,
                                              void *user_data);
VEL_EXPORT void VelEngineForceRedraw(VelEngine *engine);
VEL_EXPORT void VelEngineReloadSystemFonts(VelEngine *engine);

/* Plug-ins: the host asks a registrar for a plug-in's name and hands it to the plug-in, which
 * publishes its services by name; the application looks them up through its launch description. */
VEL_EXPORT VelPluginRegistrar *VelEngineGetRegistrarForPlugin(VelEngine *engine,
                                                              const char *plugin_name);
VEL_EXPORT void VelRegistrarPublishService(VelPluginRegistrar *registrar, const char *service_name,
                                           void *service);
VEL_EXPORT void *VelEngineLookupService(VelEngine *engine, const char *service_name);

/* What the engine hands to the application library's entry point. */
typedef struct VelAppLaunch
{
    int argument_count;
    const char *const *arguments; /* the command line without the program name */
    const char *assets_path;
    void *view; /* the QWidget the application fills */
    VelEngine *engine;
    void *(*lookup_service)(VelEngine *engine, const char *service_name);
} VelAppLaunch;

#if defined(_WIN32)
/* Windows hosts. The view is a child window that the host makes the only child of its top-level
 * window; this is its window handle (an HWND). */
VEL_EXPORT void *VelViewGetWindowHandle(void *view);
/* The host lets the engine see every message of its top-level window first: 1 when the engine
 * handled it, its answer then in *result; 0 when the host goes on with the message. */
VEL_EXPORT int VelViewControllerHandleTopLevelWindowMessage(VelViewController *controller,
                                                            void *window, unsigned int message,
                                                            uintptr_t wparam, intptr_t lparam,
                                                            intptr_t *result);
/* The DPI of a monitor (an HMONITOR). */
VEL_EXPORT unsigned int VelGetDpiForMonitor(void *monitor);
/* Points the engine's own output streams at the process's standard handles again, after the host
 * opened a console. */
VEL_EXPORT void VelResyncOutputStreams(void);
#endif

/* The application library's entry point: 0 when the application started. */
typedef int (*VelAppEntry)(const VelAppLaunch *launch);
#define VEL_APP_DEFAULT_ENTRY "velmoran_app_main"

#ifdef __cplusplus
}
#endif

#endif
