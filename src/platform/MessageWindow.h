#pragma once
// A window's message queue. Messages (message, wParam, lParam) posted from
// any thread are handled in order on the thread that owns the window; a
// sent message runs synchronously there. The owning thread keeps handling
// them while it waits for a worker thread (WaitPumping), so a host stays
// responsive while a job runs.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/WinTypes.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr UINT WM_USER = 0x0400;

namespace platform {

// The application object of a headless host or a test: created when the
// process has none yet, destroyed with the scope when it was created here.
// It is a GUI application on Qt's offscreen platform (unless QT_QPA_PLATFORM
// names another), so text draws with shaping in every process.
class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

private:
    bool m_created = false;
};

bool HasApplication();

// A display to show windows on: a named Qt platform (the offscreen one
// included) or a desktop session.
bool HasDisplay();
// True on the thread that runs the application's event loop.
bool IsApplicationThread();

class MessageWindow {
public:
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    // Created on the thread that will handle the messages.
    explicit MessageWindow(Handler handler);
    // Messages still queued are dropped; threads blocked in SendMessage are
    // released with the result 0.
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // From any thread. False once the window is gone.
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // On the window's thread the handler runs at once; from another thread
    // the caller waits until the window's thread has handled the message
    // (or the window is destroyed, which gives 0).
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsWindowThread() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// Handles every message and event already waiting for the calling thread.
void PumpPendingMessages();
// The same without the person's input: repaints, timers and posted
// messages. A long step on the window thread calls it between its parts,
// so its windows stay current while a click cannot start something else
// in the middle of it.
void PumpPendingWindowUpdates();

// Waits until `waitDone` answers true, handling the calling thread's
// messages between passes. `waitDone` may block up to the given time (one
// pass is 10 ms) and answers whether the awaited thing has ended. Messages
// that arrived meanwhile are handled once more after the end, so a worker's
// last posts are seen before the wait returns.
void WaitPumping(const std::function<bool(std::chrono::milliseconds)>& waitDone);

// Ends the application's message loop with the code. The quit is never
// swallowed by a wait: a loop running now ends when control returns to it,
// and RunMessageLoop returns at once when the quit came while none ran.
void PostQuitMessage(int exitCode);
// Runs the application's message loop until a quit; returns its code.
int RunMessageLoop();

// Runs the task on the application's thread when its messages are next handled.
void PostTask(std::function<void()> task);

} // namespace platform
