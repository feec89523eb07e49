#include "CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace {

// The longest command line Windows accepts, and so the longest argument worth converting.
constexpr std::size_t kMaxTextUnits = 32767;

} // namespace

std::vector<std::string> argumentsFromCommandLine()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split) {
        return {};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(toUtf8Text(split[i]));
    }
    LocalFree(split);
    return arguments;
}

std::string toUtf8Text(const wchar_t *text)
{
    if (!text) {
        return {};
    }
    const int units = static_cast<int>(wcsnlen(text, kMaxTextUnits));
    // Refusing invalid characters makes a broken text empty instead of silently altered.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0,
                                         nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), size, nullptr,
                            nullptr) == 0) {
        return {};
    }
    return utf8;
}
