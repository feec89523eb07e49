#include "EnginePlatform.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QRect>

#include <windows.h>

#include <shellscalingapi.h>

#include <cstring>

namespace engine_platform {

void *loadLibrary(const std::string &path, std::string &error)
{
    // The library's own dependencies (Qt's DLLs, the compiler's runtime) are found beside the
    // executable, which the ordinary search order looks at first.
    const std::wstring widePath =
        QDir::toNativeSeparators(QString::fromStdString(path)).toStdWString();
    HMODULE module = LoadLibraryW(widePath.c_str());
    if (!module) {
        const DWORD code = GetLastError();
        wchar_t *text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        error = path + ": " +
                (text ? QString::fromWCharArray(text).trimmed().toStdString()
                      : "error " + std::to_string(code));
        LocalFree(text);
    }
    return module;
}

void *findSymbol(void *library, const char *name)
{
    const FARPROC procedure = GetProcAddress(static_cast<HMODULE>(library), name);
    void *symbol = nullptr;
    static_assert(sizeof symbol == sizeof procedure);
    std::memcpy(&symbol, &procedure, sizeof symbol);
    return symbol;
}

void prepareFonts(const std::string &assetsPath)
{
    // A Windows machine may lack the family Qt picks for the interface (a new wine prefix has
    // hardly any font): the program's own Latin font then takes its place, so that French text
    // is measured and drawn with the same font.
    const QDir fonts(
        QDir(QString::fromStdString(assetsPath)).filePath(QStringLiteral("assets/polices")));
    const int id =
        QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("DejaVuSans.ttf")));
    QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("DejaVuSans-Bold.ttf")));
    const QStringList shipped = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (shipped.isEmpty()) {
        return;
    }
    const QFont current = QApplication::font();
    if (!QFontDatabase::families().contains(current.family(), Qt::CaseInsensitive)) {
        QFont font = current;
        font.setFamily(shipped.first());
        QApplication::setFont(font);
    }
}

} // namespace engine_platform

void *VelViewGetWindowHandle(void *view)
{
    auto *widget = static_cast<QWidget *>(view);
    if (!widget) {
        return nullptr;
    }
    // A window of its own that the host makes its child: no frame, and native from now on.
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    return reinterpret_cast<void *>(widget->winId());
}

int VelViewControllerHandleTopLevelWindowMessage(VelViewController *controller, void *window,
                                                 unsigned int, uintptr_t, intptr_t, intptr_t *)
{
    // The first message of the host's window comes once the host has made the view its child:
    // Qt is told that the view now lives inside that window, and shows it filling it.
    QWidget *view = controller ? controller->engine.view.data() : nullptr;
    if (!view || controller->hostWindow || !window || !view->internalWinId()) {
        return 0;
    }
    const auto host = static_cast<HWND>(window);
    if (GetParent(reinterpret_cast<HWND>(view->internalWinId())) != host) {
        return 0;
    }
    controller->hostWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(host)));
    view->windowHandle()->setParent(controller->hostWindow.get());
    RECT client{};
    GetClientRect(host, &client);
    const qreal scale = view->devicePixelRatioF();
    view->setGeometry(QRect(0, 0, qRound((client.right - client.left) / scale),
                            qRound((client.bottom - client.top) / scale)));
    view->show();
    return 0;
}

unsigned int VelGetDpiForMonitor(void *monitor)
{
    UINT x = USER_DEFAULT_SCREEN_DPI;
    UINT y = USER_DEFAULT_SCREEN_DPI;
    if (FAILED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y))) {
        return USER_DEFAULT_SCREEN_DPI;
    }
    return x;
}

// Qt writes through the C runtime's standard streams, which the host reopened itself: there is
// nothing of the engine's own to point again.
void VelResyncOutputStreams(void) {}
