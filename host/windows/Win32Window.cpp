/*
 * Manages one top-level window per object and routes its messages to virtual methods. Creation
 * passes the object through CreateWindowExW to hostWindowProcedure, which stores it in the window;
 * later messages find it there and go to handleWindowMessage. The window class is shared by all
 * objects and registered on first use, with a count of living objects deciding when it can go.
 * Closing by the user and destruction by the program both pass through WM_DESTROY, where derived
 * classes release what they hold in onDestroy.
 */
#include "Win32Window.h"

#include "resource.h"
#include "velmoran_engine.h"

#include <dwmapi.h>

namespace {

constexpr wchar_t kHostWindowClassName[] = L"APP_RUNNER_WIN32_WINDOW";

// The desktop window manager's immersive dark mode attribute (a 4-byte boolean), newer than the
// system headers of many toolchains.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Counts Win32Window objects, not open windows: an object whose window was closed still keeps the
// class registered.
int g_activeWindowCount = 0;
bool g_windowClassRegistered = false;

void registerWindowClass(WNDPROC procedure)
{
    if (g_windowClassRegistered) {
        return;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, VEL_APP_ICON_NAME);
    windowClass.lpszClassName = kHostWindowClassName;
    RegisterClassExW(&windowClass);
    g_windowClassRegistered = true;
}

void unregisterWindowClassWhenUnused()
{
    if (g_activeWindowCount == 0) {
        UnregisterClassW(kHostWindowClassName, GetModuleHandleW(nullptr));
        // Clearing the flag lets a later window register the class again.
        g_windowClassRegistered = false;
    }
}

// Scales the frame and caption with the DPI. Looked up at run time: systems before Windows 10
// 1607 do not have it, and then only the frame stays unscaled.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32) {
        return;
    }
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    if (FARPROC found = GetProcAddress(user32, "EnableNonClientDpiScaling")) {
        reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void (*)()>(found))(window);
    }
    FreeLibrary(user32);
}

int scaled(LONG logical, double scale)
{
    // The cast drops fractions: 10 at a scale of 1.25 is 12.5 and becomes 12.
    return static_cast<int>(logical * scale);
}

} // namespace

Win32Window::Win32Window()
{
    ++g_activeWindowCount;
}

Win32Window::~Win32Window()
{
    // Lowered first, so that destroyWin32Window sees zero for the last object and unregisters the
    // class.
    --g_activeWindowCount;
    destroyWin32Window();
}

bool Win32Window::createHostWindow(const std::wstring &title, POINT origin, SIZE size)
{
    // A repeated call replaces the earlier window. This object is still counted, so the class
    // stays registered meanwhile.
    destroyWin32Window();
    registerWindowClass(&Win32Window::hostWindowProcedure);

    HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    // At 144 DPI the scale is 1.5: a size of 1280 x 720 becomes 1920 x 1080, and an origin of 10
    // becomes 15.
    const double scale = VelGetDpiForMonitor(monitor) / 96.0;

    // The last argument hands this object to hostWindowProcedure, which sets m_window before the
    // call returns; onCreate can therefore already use clientArea().
    HWND window =
        CreateWindowExW(0, kHostWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                        scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.cx, scale),
                        scaled(size.cy, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        return false;
    }
    applyTitleBarTheme(window);
    return onCreate();
}

void Win32Window::destroyWin32Window()
{
    // DestroyWindow below sends WM_DESTROY before it returns, and its handler calls onDestroy
    // again, so an override must tolerate being called more than once.
    onDestroy();
    if (m_window) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    unregisterWindowClassWhenUnused();
}

void Win32Window::setQuitOnClose(bool quitOnClose)
{
    m_quitOnClose = quitOnClose;
}

void Win32Window::attachChildView(HWND child)
{
    // Remembered so that WM_SIZE can refit the child and WM_ACTIVATE can give it the keyboard
    // focus.
    m_childContent = child;
    SetParent(child, m_window);
    const RECT client = clientArea();
    MoveWindow(child, client.left, client.top, client.right - client.left,
               client.bottom - client.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::clientArea() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    return client;
}

HWND Win32Window::handle() const
{
    return m_window;
}

LRESULT Win32Window::handleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // The system is already destroying this window; with the handle cleared, a later
        // destroyWin32Window does not destroy it a second time.
        m_window = nullptr;
        onDestroy();
        unregisterWindowClassWhenUnused();
        if (m_quitOnClose) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        // Windows proposes a rectangle suited to the new DPI. Taking it over changes the window's
        // size, and the WM_SIZE that follows refits the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_childContent) {
            const RECT client = clientArea();
            MoveWindow(m_childContent, client.left, client.top, client.right - client.left,
                       client.bottom - client.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_childContent) {
            SetFocus(m_childContent);
        }
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::onCreate()
{
    return true;
}

void Win32Window::onDestroy() {}

LRESULT CALLBACK Win32Window::hostWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        // The cast must name the type that createHostWindow passed, a Win32Window pointer, because
        // a void pointer keeps no type.
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that arrive before WM_NCCREATE find no stored object and get the system's default
    // handling.
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleWindowMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void applyTitleBarTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD,
                     nullptr, &light, &size) != ERROR_SUCCESS) {
        return;
    }
    // A stored 0 means dark and turns the attribute on; any other value turns it off, so a switch
    // back to light is followed too.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}
