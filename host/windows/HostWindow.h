#pragma once

#include "Win32Window.h"
#include "velmoran_engine.h"

#include <string>
#include <vector>

// Where the engine finds its data, relative to the executable's folder, and the arguments handed
// to the application.
struct EngineProject
{
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::vector<std::string> arguments;
};

// The project for a data folder beside the executable.
EngineProject engineProjectFor(const std::string &dataFolder);

// The main window: holds the engine's view as its only child, lets the engine see its messages
// first, and is shown once the engine has drawn its first frame, so it never shows an empty frame.
class HostWindow final : public Win32Window
{
public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

protected:
    LRESULT handleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreate() override;
    void onDestroy() override;

private:
    static void showHostWindow(void *window);
    void destroyViewController();

    EngineProject m_project;
    VelViewController *m_viewController = nullptr;
};
