#include "CommandLine.h"
#include "HostWindow.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>
#include <memory>

namespace {

// Opens a console of its own for a program started under a debugger without one, and points the
// program's and the engine's standard streams at it, so that the application's prints show.
void attachDebugConsole()
{
    if (!AllocConsole()) {
        return;
    }
    if (!std::freopen("CONOUT$", "w", stdout)) {
        _dup2(_fileno(stdout), 1);
    }
    if (!std::freopen("CONOUT$", "w", stderr)) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    VelResyncOutputStreams();
}

} // namespace

// The program's entry point: prepares the process, starts the engine in the main window and runs
// the message loop until the window is closed. The result is the process's exit code.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Started from a command prompt, the prints go to that prompt's console as they are.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        attachDebugConsole();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = engineProjectFor("data");
    project.arguments = argumentsFromCommandLine();

    auto window = std::make_unique<HostWindow>(std::move(project));
    if (!window->createHostWindow(L"velmoran", POINT{10, 10}, SIZE{1280, 720})) {
        // No message box: the program simply ends.
        window.reset();
        return 1;
    }
    window->setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    // The engine was shut down with the window: the shop's database is closed and the program's
    // threads are stopped. The process ends here rather than by returning: returning runs the
    // libraries' static destructors after Windows has ended every other thread, and one of them
    // waiting there for a thread would keep the process alive, and the shop locked, for ever.
    window.reset();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
