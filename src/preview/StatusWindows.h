#pragma once
// The two status windows over the preview that tell which page is being
// worked on: the status popup (CStatusDialog), a silver panel with a close
// button that stops the page loading, and the status bar
// (CStatusBarDialog), a slightly transparent strip. The control creates
// both with its window, places them at the lower right of its preview area
// and shows and hides them.
//
// Paging threads update them: every operation of IStatusWindow, MoveTo and
// the getters may be called from any thread; the widgets follow on the
// window's thread. Construct and delete them on the application's thread.

#include <QDialog>
#include <functional>
#include <optional>

#include "preview/DialogTemplate.h"
#include "preview/ViewerInterfaces.h"

class QLabel;
class QToolButton;

// What the two windows share: the caption, visibility and place kept under
// a lock and applied on the window's thread.
class CStatusWindowBase : public QDialog, public IStatusWindow {
public:
    ~CStatusWindowBase() override;
    CStatusWindowBase(const CStatusWindowBase&) = delete;
    CStatusWindowBase& operator=(const CStatusWindowBase&) = delete;

    void SetCaption(const CString& caption) override;
    // Shows it restored, where it was last placed.
    void Show() override;
    void Hide() override;
    // Minimises it when it shows; a hidden window stays hidden until Show.
    void Minimize() override;
    bool IsVisible() const override;

    CString GetCaption() const;
    bool IsMinimized() const;
    // Moves the window's top-left corner to a point on the screen.
    void MoveTo(int left, int top);
    // The window's size in pixels, fixed by its template.
    QSize GetWindowSize() const { return m_windowSize; }
    const preview::DialogUnits& GetUnits() const { return m_units; }
    // The caption control (225).
    QLabel* GetCaptionControl() const { return m_caption; }

protected:
    CStatusWindowBase(QWidget* parent, int templateWidth, int templateHeight);
    // Makes the caption control at its template rectangle.
    void CreateCaption(int x, int y, int width, int height);
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyState();

    preview::DialogUnits m_units;
    QSize m_windowSize;
    QLabel* m_caption = nullptr;

    // Guarded by m_state.
    CString m_captionText;
    bool m_visible = false;
    bool m_minimized = false;
    std::optional<QPoint> m_place;
    preview::WindowStateSync m_state;
};

class CStatusDialog : public CStatusWindowBase {
public:
    // The stop function clears the preview's run flag, which its page
    // loading loop tests; it may be empty.
    CStatusDialog(QWidget* parent, std::function<void()> stopPageLoading);
    ~CStatusDialog() override;

    // The close button (226), for tests.
    QToolButton* GetCloseButton() const { return m_closeButton; }

private:
    void OnInitDialog();

    std::function<void()> m_stopPageLoading;
    QLabel* m_picture = nullptr;
    QToolButton* m_closeButton = nullptr;
};

class CStatusBarDialog : public CStatusWindowBase {
public:
    explicit CStatusBarDialog(QWidget* parent);
    ~CStatusBarDialog() override;

    // The opacity the strip asks for, out of 255.
    static constexpr int kOpacity = 230;

private:
    void OnInitDialog();
};
