#pragma once
// What the control and the preview know of each other's windows: the
// progress and status windows, the toolbar's page list, the view, and the
// interface texts. The windows behind them live in this folder; the
// control also has headless forms for hosts without a screen.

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
