#pragma once
// The small windows the control drives while a job runs: the progress
// window, the status popup and the status bar, and the preview toolbar's
// page list. The preview subsystem gives the real windows; the headless
// forms here keep their state so a host without a screen (and the tests)
// can see what a person would have seen. Job threads update captions, so
// every implementation is thread-safe.

#include <mutex>

#include "platform/Collections.h"
#include "preview/ViewerInterfaces.h"

class HeadlessProgressWindow : public IProgressWindow {
public:
    void SetProgress(int percent, const CString& caption) override;
    void SetCaption(const CString& caption) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;

    int GetPercent() const;
    CString GetCaption() const;
    // Every caption shown, in order.
    CStringArray GetCaptionHistory() const;

private:
    mutable std::mutex m_mutex;
    int m_percent = 0;
    CString m_caption;
    CStringArray m_history;
    bool m_visible = false;
};

class HeadlessStatusWindow : public IStatusWindow {
public:
    void SetCaption(const CString& caption) override;
    void Show() override;
    void Hide() override;
    void Minimize() override;
    bool IsVisible() const override;

    CString GetCaption() const;
    bool IsMinimized() const;

private:
    mutable std::mutex m_mutex;
    CString m_caption;
    bool m_visible = false;
    bool m_minimized = false;
};
