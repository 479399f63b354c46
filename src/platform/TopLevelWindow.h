#pragma once
// A program's top-level window as a host program places it: shown minimised,
// maximised, hidden or at a given place, brought to the front, asked for its
// client size and the primary screen's size. Runs with any Qt platform,
// the offscreen one of tests included.

#include <memory>

#include "platform/CString.h"

namespace platform {

// The application object of a program with windows (a GUI application);
// destroyed with the scope.
class GuiApplicationScope {
public:
    GuiApplicationScope(int argc, char** argv);
    ~GuiApplicationScope();
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class TopLevelWindow {
public:
    TopLevelWindow();
    ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    void SetTitle(const CString& title);
    CString GetTitle() const;
    void ShowMinimized();
    void ShowMaximized();
    void Hide();
    // Restores the window and places it: left, top, width and height in screen pixels.
    void RestoreAt(int left, int top, int width, int height);
    void BringToFront();

    enum class State : uint8_t { Hidden, Minimized, Maximized, Normal };
    State GetState() const;
    int GetLeft() const;
    int GetTop() const;
    int GetWidth() const;
    int GetHeight() const;

    // The primary screen's height in pixels (0 without a screen).
    static int GetScreenHeight();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
