#include "EnginePlatform.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QRect>

#include <windows.h>

#include <shellscalingapi.h>

#include <cstring>
#include <string>
#include <vector>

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

namespace {

// One text of the executable's version block, in the block's first language.
QString versionText(const std::vector<char> &block, const wchar_t *name)
{
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &size) ||
        size < sizeof(Translation)) {
        return {};
    }
    const std::wstring path = QStringLiteral("\\StringFileInfo\\%1%2\\")
                                  .arg(translations->language, 4, 16, QLatin1Char('0'))
                                  .arg(translations->codePage, 4, 16, QLatin1Char('0'))
                                  .toStdWString() +
                              name;
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) ||
        length == 0) {
        return {};
    }
    return QString::fromWCharArray(value).trimmed();
}

} // namespace

void nameApplication()
{
    std::wstring executable(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, executable.data(),
                                        static_cast<DWORD>(executable.size()))) ==
           executable.size()) {
        executable.resize(executable.size() * 2);
    }
    executable.resize(length);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(executable.c_str(), 0, size, block.data())) {
        return;
    }
    const QString company = versionText(block, L"CompanyName");
    const QString product = versionText(block, L"ProductName");
    if (!company.isEmpty()) {
        QCoreApplication::setOrganizationName(company);
    }
    if (!product.isEmpty()) {
        QCoreApplication::setApplicationName(product);
    }
}

void prepareTextDrawing()
{
    // Text is measured and drawn with FreeType, as on Linux, where the layouts are made and
    // checked: Windows' own font engine takes a font's height from its Windows metrics, which
    // Amiri sets more than twice as tall as its letters (room for the tallest marks), so that a
    // one-line field in Arabic put its text's baseline below its own box and showed nothing. The
    // platform is named only when the user has named none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    }
}

void prepareFonts(const std::string &assetsPath)
{
    // The interface is drawn with the program's own Latin font, as on Linux: a Windows machine
    // may lack the family Qt would pick (a new wine prefix has hardly any font, and names fonts it
    // does not have), and the layouts are made and checked with this one.
    const QDir fonts(
        QDir(QString::fromStdString(assetsPath)).filePath(QStringLiteral("assets/polices")));
    const int id =
        QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("DejaVuSans.ttf")));
    QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("DejaVuSans-Bold.ttf")));
    const QStringList shipped = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!shipped.isEmpty()) {
        QFont font = QApplication::font();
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
    // The view's own window is still a pop-up when the host adopts it, and GetParent answers a
    // pop-up's owner rather than its parent: ask for the parent itself.
    if (GetAncestor(reinterpret_cast<HWND>(view->internalWinId()), GA_PARENT) != host) {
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
