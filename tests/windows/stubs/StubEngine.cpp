// Stands in for the engine in the Windows host's tests. It loads the application library, makes a
// view window, "draws" its first frame when asked to redraw, and records in engine.log what the
// host asked and how the host's window looks at each step. Then it acts as the user would, with
// the actions listed in VEL_STUB_ACTIONS (comma-separated), and closes the window.
// VEL_STUB_ENGINE picks a part: "refuse" (no view controller), "no-view" (a controller without a
// view) or "claim-dpi-change" (the engine answers the DPI change itself).
#include "StubLog.h"
#include "velmoran_engine.h"

#include <shellscalingapi.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Belongs to the engine that made it. The host holds a plain pointer, which ends with the
// controller.
struct VelPluginRegistrar
{
    VelEngine *engine = nullptr;
    std::string pluginName;
};

struct VelEngine
{
    // The same handle as the controller's view, kept here because a redraw request brings only the
    // engine.
    HWND view = nullptr;
    // Good for one frame: it is cleared when the frame is drawn.
    VelFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
    int fontReloads = 0;
    // Held through pointers so that the addresses given to the host stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<VelPluginRegistrar>> registrars;
    std::map<std::string, void *> services;
};

// Holds the engine by value, so the engine pointer given to the host is valid until the controller
// is destroyed, and no longer.
struct VelViewController
{
    VelEngine engine;
    // The size asked for at creation. It is not updated later, which lets the log set it beside
    // the real client size.
    SIZE size{};
    HWND holder = nullptr;
    HWND view = nullptr;
    HMODULE app = nullptr;
    bool withView = true;
    bool claimsDpiChange = false;
};

namespace {

constexpr wchar_t kViewClassName[] = L"VelStubView";
// Private messages that the view posts to itself. Posting puts the work off until the host's
// message loop runs, after the call that asked for it has returned.
constexpr UINT kDrawFrame = WM_APP + 1;
constexpr UINT kActAsUser = WM_APP + 2;

std::string environment(const char *name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // On success the length leaves out the final null; when the buffer is too small it is the size
    // needed, which is at least the buffer's. An unset variable and one of 1,024 characters or
    // more therefore both give an empty text.
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

std::wstring utf8ToWide(const std::string &text)
{
    // The first call only measures. The length is passed explicitly, so no final null is counted
    // in the result.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Relative paths are taken from the executable's folder, as the host describes them.
std::wstring fromProgramFolder(const char *path)
{
    const std::wstring wide = utf8ToWide(path);
    // A colon in second place marks a path with a drive letter, which is used as it is.
    if (wide.size() > 1 && wide[1] == L':') {
        return wide;
    }
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program, length);
    // Cuts after the last backslash and keeps it: C:\x\host.exe becomes C:\x\, ready for the
    // relative path to follow.
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + wide;
}

std::string text(const char *value)
{
    // A std::string cannot be built from a null pointer, so an option the host left out is logged
    // as "default".
    return value ? value : "default";
}

std::string size(LONG width, LONG height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

void logGeometry(VelViewController *controller)
{
    HWND top = GetAncestor(controller->view, GA_ROOT);
    RECT window{};
    GetWindowRect(top, &window);
    stubLog("window: " + std::to_string(window.left) + "," + std::to_string(window.top) + " " +
            size(window.right - window.left, window.bottom - window.top));

    RECT client{};
    GetClientRect(top, &client);
    RECT view{};
    GetWindowRect(controller->view, &view);
    // Turns the view's screen position into the top window's client coordinates. A RECT is laid
    // out as two points, hence the 2. A view that fills the window logs 0,0 and the client size.
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT *>(&view), 2);
    stubLog("layout: client=" + size(client.right, client.bottom) +
            " view=" + std::to_string(view.left) + "," + std::to_string(view.top) + " " +
            size(view.right - view.left, view.bottom - view.top));
}

void logWindow(HWND top)
{
    wchar_t className[128] = {};
    GetClassNameW(top, className, 128);
    wchar_t title[128] = {};
    GetWindowTextW(top, title, 128);
    const LONG_PTR style = GetWindowLongPtrW(top, GWL_STYLE);
    // Compares with the full mask, since the style is made of several bits and a window with only
    // some of them is not a normal framed one.
    const bool overlapped = (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW;
    const bool icon = GetClassLongPtrW(top, GCLP_HICON) != 0;
    stubLog("top: class=" + wideToUtf8(className) + " title=" + wideToUtf8(title) +
            (overlapped ? " overlapped" : " not-overlapped") + (icon ? " icon" : " no-icon"));
}

void drawFirstFrame(VelViewController *controller)
{
    HWND top = GetAncestor(controller->view, GA_ROOT);
    // Read before the callback runs, as the host may show its window from there; the log line then
    // holds both states.
    const bool visibleBefore = IsWindowVisible(top);
    const VelFrameCallback callback = controller->engine.frameCallback;
    // Cleared before the call, so it runs once only, and a callback that the host sets from inside
    // it is kept for the next frame.
    controller->engine.frameCallback = nullptr;
    if (callback) {
        callback(controller->engine.frameUserData);
    }
    stubLog(std::string("frame: visible before=") + (visibleBefore ? "1" : "0") +
            " after=" + (IsWindowVisible(top) ? "1" : "0"));
    logWindow(top);
    logGeometry(controller);
    RECT client{};
    GetClientRect(top, &client);
    stubLog("controller: " + size(controller->size.cx, controller->size.cy) +
            " client=" + size(client.right, client.bottom));
    stubLog(std::string("focus: ") + (GetFocus() == controller->view ? "view" : "elsewhere"));
    // Posted, so the user's actions start only after this frame's message has been dealt with.
    PostMessageW(controller->view, kActAsUser, 0, 0);
}

// Carries out the listed actions in order, then closes the window in any case. A name it does not
// know is logged and has no other effect, and an empty list goes straight to closing.
void actAsUser(VelViewController *controller)
{
    HWND top = GetAncestor(controller->view, GA_ROOT);
    std::istringstream actions(environment("VEL_STUB_ACTIONS"));
    std::string action;
    while (std::getline(actions, action, ',')) {
        stubLog("action: " + action);
        if (action == "resize") {
            // 1000 by 700 is the outer size, frame included. The two zeros are ignored because of
            // SWP_NOMOVE.
            SetWindowPos(top, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            logGeometry(controller);
        } else if (action == "dpi") {
            // The suggested window is 1500 by 900 at 40,50, for 144 DPI, which is 150% of the
            // usual 96. The message is sent, not posted, so the geometry logged next shows what
            // the host did with it.
            RECT suggested{40, 50, 40 + 1500, 50 + 900};
            const LRESULT answer = SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144),
                                                reinterpret_cast<LPARAM>(&suggested));
            stubLog("dpi change answered " + std::to_string(answer));
            logGeometry(controller);
        } else if (action == "font") {
            SendMessageW(top, WM_FONTCHANGE, 0, 0);
        } else if (action == "light") {
            const DWORD light = 1;
            // Written before the message is sent, so a window that reads the setting while
            // handling it finds the new value.
            RegSetKeyValueW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            L"AppsUseLightTheme", REG_DWORD, &light, sizeof(light));
            SendMessageW(top, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        }
    }
    stubLog("action: close");
    // Posted so that this function and the view's window procedure have returned before the window
    // closes and the controller may be destroyed.
    PostMessageW(top, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *controller =
        reinterpret_cast<VelViewController *>(GetWindowLongPtrW(view, GWLP_USERDATA));
    // The pointer is null until makeView() has stored it, so messages sent during creation get the
    // default handling. The hidden holder shares this class but never has a controller, so it
    // always gets the default.
    if (controller && message == kDrawFrame) {
        drawFirstFrame(controller);
        return 0;
    }
    if (controller && message == kActAsUser) {
        actAsUser(controller);
        return 0;
    }
    return DefWindowProcW(view, message, wparam, lparam);
}

// The view is made as the child of a hidden window of the engine's own, until the host adopts it.
bool makeView(VelViewController *controller)
{
    WNDCLASSEXW viewClass{};
    viewClass.cbSize = sizeof(viewClass);
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    viewClass.lpszClassName = kViewClassName;
    // The result is not looked at: if the class is already registered the call fails, and the
    // windows are made from the class that is there.
    RegisterClassExW(&viewClass);

    controller->holder =
        CreateWindowExW(0, kViewClassName, L"", WS_POPUP, 0, 0, controller->size.cx,
                        controller->size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    controller->view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                       controller->size.cx, controller->size.cy, controller->holder,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    // Checking the view is enough: without a holder it would be a child window with no parent,
    // which Windows refuses to create.
    if (!controller->view) {
        return false;
    }
    SetWindowLongPtrW(controller->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    controller->engine.view = controller->view;
    return true;
}

} // namespace

// Logs what the host passed before anything can fail, so the log is complete even when creation is
// refused. It then loads the application library, makes the view and runs the library's entry
// point; a failure at any of these steps gives null.
VelViewController *VelViewControllerCreate(int width, int height, const VelEngineProject *project)
{
    stubLog("create: " + size(width, height));
    stubLog("project: assets=" + text(project->assets_path) +
            " icu=" + text(project->icu_data_path) + " app=" + text(project->app_library_path) +
            " entry=" + text(project->entry_point));
    stubLog("arguments: " + std::to_string(project->argument_count));
    for (int i = 0; i < project->argument_count; ++i) {
        stubLog("argument " + std::to_string(i) + ": [" + project->arguments[i] + "]");
    }

    const std::string part = environment("VEL_STUB_ENGINE");
    if (part == "refuse") {
        stubLog("create: refused");
        return nullptr;
    }

    auto controller = std::make_unique<VelViewController>();
    controller->size = SIZE{width, height};
    controller->withView = part != "no-view";
    controller->claimsDpiChange = part == "claim-dpi-change";

    controller->app = LoadLibraryW(fromProgramFolder(project->app_library_path).c_str());
    if (!controller->app) {
        stubLog("create: no application library");
        return nullptr;
    }
    // GetProcAddress() returns a generic function type. The cast passes through void (*)() because
    // GCC warns about a direct cast between unrelated function types.
    const auto entry = reinterpret_cast<VelAppEntry>(reinterpret_cast<void (*)()>(GetProcAddress(
        controller->app, project->entry_point ? project->entry_point : VEL_APP_DEFAULT_ENTRY)));
    if (!entry || !makeView(controller.get())) {
        // The controller is given up by the smart pointer and destroyed in the usual way, so that
        // the library and any window already made are released too.
        VelViewControllerDestroy(controller.release());
        return nullptr;
    }
    // Lives on the stack and borrows the project's pointers, so the struct itself is valid only
    // while the entry point runs.
    VelAppLaunch launch{};
    launch.argument_count = project->argument_count;
    launch.arguments = project->arguments;
    launch.assets_path = project->assets_path;
    launch.view = controller->view;
    launch.engine = &controller->engine;
    launch.lookup_service = VelEngineLookupService;
    if (entry(&launch) != 0) {
        VelViewControllerDestroy(controller.release());
        return nullptr;
    }
    return controller.release();
}

void VelViewControllerDestroy(VelViewController *controller)
{
    if (!controller) {
        return;
    }
    stubLog("controller: destroyed");
    if (controller->holder) {
        // Destroyed separately from the holder: once the host has adopted the view, it is no
        // longer the holder's child and would not go with it.
        DestroyWindow(controller->view);
        DestroyWindow(controller->holder);
    }
    if (controller->app) {
        FreeLibrary(controller->app);
    }
    delete controller;
}

VelEngine *VelViewControllerGetEngine(VelViewController *controller)
{
    return controller ? &controller->engine : nullptr;
}

void *VelViewControllerGetView(VelViewController *controller)
{
    // For "no-view" the window exists all the same; only the answer to the host is null.
    return controller && controller->withView ? controller->view : nullptr;
}

void *VelViewGetWindowHandle(void *view)
{
    return view;
}

int VelViewControllerHandleTopLevelWindowMessage(VelViewController *controller, void *,
                                                 unsigned int message, uintptr_t, intptr_t,
                                                 intptr_t *result)
{
    // The claimed message gets the answer 7, which the "dpi" action logs if the host passes it on.
    // When nothing is claimed, the result is left untouched.
    if (message == WM_DPICHANGED && controller->claimsDpiChange) {
        *result = 7;
        return 1;
    }
    return 0;
}

unsigned int VelGetDpiForMonitor(void *monitor)
{
    UINT x = 96;
    UINT y = 96;
    if (FAILED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y))) {
        // 96 DPI is the unscaled size on Windows, used when the monitor cannot be asked.
        return 96;
    }
    return x;
}

void VelResyncOutputStreams() {}

// Keeps one callback at a time: setting another before the frame is drawn replaces the first.
void VelEngineSetNextFrameCallback(VelEngine *engine, VelFrameCallback callback, void *user_data)
{
    stubLog("next frame: callback set");
    engine->frameCallback = callback;
    engine->frameUserData = user_data;
}

void VelEngineForceRedraw(VelEngine *engine)
{
    stubLog("redraw");
    // Only posts the request, so a callback set after this call but before the message is handled
    // still runs for that frame.
    PostMessageW(engine->view, kDrawFrame, 0, 0);
}

void VelEngineReloadSystemFonts(VelEngine *engine)
{
    ++engine->fontReloads;
    stubLog("fonts reloaded: " + std::to_string(engine->fontReloads));
}

// Makes a new registrar at each call, even for a name already used. It stays valid until the
// controller is destroyed.
VelPluginRegistrar *VelEngineGetRegistrarForPlugin(VelEngine *engine, const char *plugin_name)
{
    stubLog(std::string("registrar: ") + plugin_name);
    auto registrar = std::make_unique<VelPluginRegistrar>();
    registrar->engine = engine;
    registrar->pluginName = plugin_name;
    engine->registrars.push_back(std::move(registrar));
    return engine->registrars.back().get();
}

void VelRegistrarPublishService(VelPluginRegistrar *registrar, const char *service_name,
                                void *service)
{
    stubLog("service: " + registrar->pluginName + " publishes " + service_name);
    // Stored on the engine, not on the registrar, so the lookup needs no plugin name. A second
    // service of the same name replaces the first, and the engine does not own what it points to.
    registrar->engine->services[service_name] = service;
}

void *VelEngineLookupService(VelEngine *engine, const char *service_name)
{
    // find() is used because operator[] would add an empty entry for each unknown name.
    const auto found = engine->services.find(service_name);
    return found == engine->services.end() ? nullptr : found->second;
}
