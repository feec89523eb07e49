// Stands in for the desktop window manager's library (dwmapi.dll) in the host's tests, loaded
// instead of the system's one, to record the title-bar attributes the host sets.
#include "StubLog.h"

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    wchar_t className[128] = {};
    GetClassNameW(window, className, 128);
    std::string line =
        "title bar: " + wideToUtf8(className) + " attribute " + std::to_string(attribute) + " =";
    if (size == sizeof(DWORD)) {
        line += " " + std::to_string(*static_cast<const DWORD *>(value));
    }
    stubLog(line);
    return S_OK;
}
