#pragma once
// The small windows the control drives while a job runs: the progress
// window, the status popup and the status bar, and the preview toolbar's
// page list. The preview subsystem gives the real windows; the headless
// forms here keep their state so a host without a screen (and the tests)
// can see what a person would have seen. Job threads update captions, so
// every implementation is thread-safe.

#include <mutex>

#include "engine/EngineServices.h"
#include "platform/Collections.h"

class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual void SetProgress(int percent, const CString& caption) = 0;
    virtual void SetCaption(const CString& caption) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
};

class IStatusWindow {
public:
    virtual ~IStatusWindow() = default;
    virtual void SetCaption(const CString& caption) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Minimize() = 0;
    virtual bool IsVisible() const = 0;
};

class IPreviewToolBar {
public:
    virtual ~IPreviewToolBar() = default;
    // Ignored for a count of 1.
    virtual void AppendPageCount(int count) = 0;
    virtual void EnableWindow(bool enable) = 0;
    // The number of pages in the page box.
    virtual int GetPageCount() const = 0;
    // Shows the page in the preview, selects it in the page box and the
    // report list, and raises the page-move event through the control.
    virtual void GoToPage(int page) = 0;
    // Shows or hides the buttons of a group ("SEARCH", "PRINT", ...).
    virtual void ShowButtonGroup(const CString& group, BOOL show) = 0;
};

// The preview view: the part of it that the control's search and its key
// and page events use.
class IPreview {
public:
    virtual ~IPreview() = default;
    // The page shown, from 1.
    virtual int GetCurrentPage() const = 0;
    // The hits on the page shown, or null while it has none listed.
    virtual FindHitList* GetHitList() = 0;
    // Keeps a copy and highlights its hits on the page shown; a reset
    // request clears the highlighting.
    virtual void SetFindRequest(const FindRequest& request) = 0;
    // Takes the document as the one it shows (the control keeps owning it).
    virtual void ShowZelDocument(IZelDocument* document) = 0;
    // Repaints the view.
    virtual void Invalidate() = 0;
};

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

// The user-interface texts in the language of the control's table.
class ILocalizedTexts {
public:
    virtual ~ILocalizedTexts() = default;
    // "KR", "ES" or "US".
    virtual CString GetLanguage() const = 0;
    virtual void SetLanguage(const CString& code) = 0;
    // The text under the key in the current language, or the default.
    virtual CString Message(int key, const CString& defaultText) const = 0;
};

// Until the preview's tables are there: the language is kept, every text is
// its default. The first language follows the user's locale setting.
class BasicLocalizedTexts : public ILocalizedTexts {
public:
    BasicLocalizedTexts();
    CString GetLanguage() const override { return m_language; }
    void SetLanguage(const CString& code) override { m_language = code; }
    CString Message(int, const CString& defaultText) const override { return defaultText; }

private:
    CString m_language;
};
