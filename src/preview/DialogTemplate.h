#pragma once
// What the preview's small windows share: their layouts are written in
// dialog units of their template font, mapped to pixels as the system maps
// dialog templates; texts cross between CString and Qt; and windows that job
// threads update keep their state under a lock and apply it on the window's
// own thread.

#include <QFont>
#include <QRect>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/CString.h"

class QObject;
class QPainter;
class QWidget;

namespace preview {

QString ToQString(const CString& text);
CString FromQString(const QString& text);

// The font a template names (a Windows face name such as "Arial" or "굴림"
// and a size in points), resolved through the project's font table so the
// windows show the faces the reports use.
QFont MakeDialogFont(const CString& faceName, int pointSize);

// Dialog units of one template font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
// The average width is the system's: the width of the 52 Latin letters,
// halved twice with rounding.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }
    // Rounded to the nearest pixel, halves away from zero.
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QSize ToPixels(int width, int height) const;
    QRect ToPixels(int x, int y, int width, int height) const;
    // Sets the widget's geometry from a template rectangle.
    void Place(QWidget* widget, int x, int y, int width, int height) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};

// The raised double edge a caption-less dialog with a modal frame draws
// around its client area.
void PaintModalFrame(QPainter& painter, const QRect& rect);

// Keeps a window in step with state that any thread may change. The state
// lives in the window and is guarded by this object's lock: Change alters it
// under the lock and then has the window follow, at once on the window's
// thread, or from another thread through one queued application (changes
// made while one is queued share it). Read looks at it under the lock. A
// queued application of a window destroyed first is dropped.
class WindowStateSync {
public:
    // The function takes the state with Read and applies it to the widgets.
    WindowStateSync(QObject* window, std::function<void()> apply);
    WindowStateSync(const WindowStateSync&) = delete;
    WindowStateSync& operator=(const WindowStateSync&) = delete;

    void Change(const std::function<void()>& change);
    template <class Function> auto Read(Function&& read) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return read();
    }
    // Has the window follow the state as it is.
    void Request();

private:
    QObject* m_window;
    std::function<void()> m_apply;
    std::atomic<bool> m_queued{false};
    mutable std::mutex m_mutex;
};

// Runs the function on the application's thread and waits for it: windows
// are made and destroyed there even when a job thread asks for them. The
// waiting thread must not be the one the application thread waits for
// without pumping its events.
void RunOnApplicationThread(const std::function<void()>& function);

// Makes a window on the application's thread, from any thread: a control
// that first shows its progress window from a job thread uses this.
template <class Window, class... Args> std::unique_ptr<Window> MakeOnApplicationThread(Args&&... args) {
    std::unique_ptr<Window> window;
    RunOnApplicationThread([&] { window = std::make_unique<Window>(std::forward<Args>(args)...); });
    return window;
}

} // namespace preview
