/*
 * Ties the engine's lifetime to a Win32 window. Once the base class has made the window, onCreate
 * starts the engine at the size of the client area, registers printing and attaches the view; the
 * next drawn frame shows the window. While a controller exists, messages go to the engine first
 * and reach the base class only when the engine leaves them unhandled.
 */
#include "HostWindow.h"

#include "velmoran_printing.h"

#include <utility>

namespace {

constexpr char kPrintingPluginName[] = "printing";

void registerPrintService(VelEngine *engine)
{
    VelPrintingPluginRegister(VelEngineGetRegistrarForPlugin(engine, kPrintingPluginName));
}

} // namespace

// The folder "data" gives "data\app.so". The argument list starts empty and is left to the caller
// to fill.
EngineProject engineProjectFor(const std::string &dataFolder)
{
    return EngineProject{
        dataFolder + "\\app_assets", dataFolder + "\\icudtl.dat", dataFolder + "\\app.so", {}};
}

HostWindow::HostWindow(EngineProject project) : m_project(std::move(project)) {}

HostWindow::~HostWindow()
{
    // Needed although onDestroy does the same: when the base destructor calls onDestroy, this
    // class's override is no longer reached.
    destroyViewController();
}

LRESULT HostWindow::handleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // There is no controller yet while CreateWindowExW sends its first messages, and none once
    // shutdown has begun; the base class then handles everything.
    if (m_viewController) {
        intptr_t result = 0;
        if (VelViewControllerHandleTopLevelWindowMessage(m_viewController, window, message, wparam,
                                                         lparam, &result)) {
            return result;
        }
    }
    if (message == WM_FONTCHANGE && m_viewController) {
        VelEngineReloadSystemFonts(VelViewControllerGetEngine(m_viewController));
    }
    return Win32Window::handleWindowMessage(window, message, wparam, lparam);
}

bool HostWindow::onCreate()
{
    if (!Win32Window::onCreate()) {
        return false;
    }

    // These pointers lead into m_project's own strings, which must stay unchanged until the create
    // call returns.
    std::vector<const char *> arguments;
    for (const std::string &argument : m_project.arguments) {
        arguments.push_back(argument.c_str());
    }
    VelEngineProject project{};
    project.assets_path = m_project.assetsPath.c_str();
    project.icu_data_path = m_project.icuDataPath.c_str();
    project.app_library_path = m_project.appLibraryPath.c_str();
    project.entry_point = nullptr;
    project.argument_count = static_cast<int>(arguments.size());
    project.arguments = arguments.data();

    // The size asked for at creation includes the frame and caption, so the view's size is
    // measured from the finished window.
    const RECT client = clientArea();
    destroyViewController();
    m_viewController =
        VelViewControllerCreate(client.right - client.left, client.bottom - client.top, &project);
    if (!m_viewController) {
        return false;
    }
    VelEngine *engine = VelViewControllerGetEngine(m_viewController);
    void *view = VelViewControllerGetView(m_viewController);
    if (!engine || !view) {
        return false;
    }

    registerPrintService(engine);
    attachChildView(static_cast<HWND>(VelViewGetWindowHandle(view)));
    VelEngineSetNextFrameCallback(engine, &HostWindow::showHostWindow, this);
    VelEngineForceRedraw(engine);
    return true;
}

void HostWindow::onDestroy()
{
    destroyViewController();
}

void HostWindow::showHostWindow(void *window)
{
    ShowWindow(static_cast<HostWindow *>(window)->handle(), SW_SHOWNORMAL);
}

void HostWindow::destroyViewController()
{
    // The field is cleared first: shutting the engine down may still deliver window messages.
    if (VelViewController *controller = std::exchange(m_viewController, nullptr)) {
        VelViewControllerDestroy(controller);
    }
}
