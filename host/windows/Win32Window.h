#pragma once

#include <windows.h>

#include <string>

// A top-level window scaled for the DPI of its monitor, whose title bar follows the system's light
// or dark setting, and whose only child (set with attachChildView) fills its client area.
class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden. Origin and size are in logical units of 96 DPI, scaled by the DPI
    // of the monitor nearest to the origin. False when the system refuses the window or onCreate
    // fails.
    bool createHostWindow(const std::wstring &title, POINT origin, SIZE size);
    void destroyWin32Window();
    // When set, destroying the window ends the thread's message loop.
    void setQuitOnClose(bool quitOnClose);
    void attachChildView(HWND child);
    RECT clientArea() const;
    HWND handle() const;

protected:
    virtual LRESULT handleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Runs once the window exists; false fails the creation.
    virtual bool onCreate();
    // Runs when the window is being destroyed.
    virtual void onDestroy();

private:
    static LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam);

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};

// Makes the title bar dark when the user's applications use the dark theme. Leaves it as it is when
// the setting cannot be read (older systems).
void applyTitleBarTheme(HWND window);
