#pragma once
// What the control and the preview know of each other's windows: the
// progress and status windows, the toolbar's page list, the view, and the
// interface texts. The windows behind them live in this folder; the
// control also has headless forms for hosts without a screen.

#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineServices.h"
#include "platform/Collections.h"

class ZelDocument;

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

// Zoom values shared by the control, the toolbar and the view: a
// percentage, or one of the two fit codes.
constexpr int kZoomWholePage = -9999;
constexpr int kZoomPageWidth = -9998;

// The preview's toolbar with its page list and zoom list. Window-thread
// only, except where noted.
class IPreviewToolBar {
public:
    virtual ~IPreviewToolBar() = default;
    // Ignored for a count of 1.
    virtual void AppendPageCount(int count) = 0;
    virtual void EnableWindow(bool enable) = 0;
    // The number of pages in the page box.
    virtual int GetPageCount() const = 0;
    // Rebuilds the page list with pages 1..count and selects page 1.
    virtual void SetPageCount(int count) = 0;
    // Shows the page in the preview, selects it in the page box and the
    // report list, and raises the page-move event through the control;
    // a page outside 1..count is ignored.
    virtual void GoToPage(int page) = 0;
    virtual void FirstPage() = 0;
    virtual void PreviousPage() = 0;
    virtual void NextPage() = 0;
    virtual void LastPage() = 0;
    virtual void UpdateNavigationButtons() = 0;
    // Shows or hides the buttons of a group ("SEARCH", "PRINT", ...).
    virtual void ShowButtonGroup(const CString& group, BOOL show) = 0;
    // Enables or disables one command's button.
    virtual void EnableCommand(UINT command, bool enable) = 0;
    virtual bool IsCommandEnabled(UINT command) const = 0;
    virtual bool IsCommandVisible(UINT command) const = 0;
    // Checks or unchecks a check button (the report list's 32846).
    virtual void SetCommandChecked(UINT command, bool checked) = 0;
    virtual bool IsCommandChecked(UINT command) const = 0;
    // The value of the selected zoom entry (a percentage or a fit code),
    // -1 with none. Safe from any thread.
    virtual int GetZoom() const = 0;
    // Selects the entry of the value, when the list has one.
    virtual void SelectZoomEntry(int value) = 0;
    // Steps the zoom list and zooms the view; the value now selected.
    virtual int ZoomIn() = 0;
    virtual int ZoomOut() = 0;
    // Rebuilds the zoom list after the zoom step changed, keeping the
    // selected value when the new list has it.
    virtual void RefillZoomList() = 0;
};

// The preview view: what the control, the toolbar and the search use.
// Window-thread only.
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
    // The control's run has counted its pages: the view takes the run's
    // page geometry and page count; nothing is shown yet.
    virtual void OnReportRun() = 0;
    // Shows page n of the report (or of the shown document).
    virtual void ShowPage(int page) = 0;
    // Shows page n of the shown page document.
    virtual void ShowDocumentPage(int page) = 0;
    // A percentage, kZoomWholePage or kZoomPageWidth.
    virtual void SetZoom(int value) = 0;
    // Stores the scale of a zoom value without showing anything again.
    virtual void SetScaleValue(int value) = 0;
    virtual double GetScale() const = 0;
    // Gives the keyboard focus to the view.
    virtual void TakeFocus() = 0;
    // Repaints the view.
    virtual void Invalidate() = 0;
    // Ends an open in-place edit, writing its text into the report; every
    // toolbar and menu command calls it first.
    virtual void CommitTextEdit() {}
    // Spool mode: records every page of the shown run into the view's page
    // spool, from which the pages are then shown and printed; `onPage`
    // hears of each page recorded and may stop the run by returning false.
    // False, with the reason, when nothing could be spooled.
    virtual bool SpoolPages(const CString& reportFileName, const std::function<bool(int page)>& onPage,
                            CString& error) {
        (void)reportFileName;
        (void)onPage;
        error = CString("This view keeps no page spool.");
        return false;
    }
    // SpoolPages in its three steps, for a recording on a worker: the spool
    // is made on the window thread (false, with the reason, when it cannot
    // be), its pages are recorded on any thread (their number, or -1 when
    // the spool could not be written), and the count is taken on the window
    // thread.
    virtual bool BeginSpool(const CString& reportFileName, CString& error) {
        (void)reportFileName;
        error = CString("This view keeps no page spool.");
        return false;
    }
    virtual int RecordSpool(const std::function<bool(int page)>& onPage, CString& error) {
        (void)onPage;
        (void)error;
        return -1;
    }
    virtual void EndSpool(int pages) { (void)pages; }
    // Any thread: a spool being recorded ends after its current page.
    virtual void StopSpooling() {}
    // The spool of the last spool run, or null.
    virtual ZelDocument* GetSpoolDocument() const { return nullptr; }
};

// What the "Show List" pane asks of the control.
class IReportTreeOwner {
public:
    virtual ~IReportTreeOwner() = default;
    // The first page (from 1) of each report of the page document shown, in
    // order, and the document's page count; false without a page document.
    virtual bool TryGetDocumentReports(std::vector<int>& startPages, int& pageCount) const = 0;
    // Moves the preview and the toolbar's page box to the page.
    virtual void UpdateToolbarPage(int page) = 0;
};

// The "Show List" pane: the reports of a merged document.
class IReportTree {
public:
    virtual ~IReportTree() = default;
    // Selects the report the page belongs to.
    virtual void SelectPageReport(int page) = 0;
};

// The user-interface texts in the language of the control's table. Labels
// (captions, tooltips, menu texts; positive keys) and messages (error and
// notice texts; negative keys) are two tables: Message(10003) is not
// Label(10003).
class ILocalizedTexts {
public:
    virtual ~ILocalizedTexts() = default;
    // "KR", "ES" or "US".
    virtual CString GetLanguage() const = 0;
    // Refills both tables unless the code is the current one.
    virtual void SetLanguage(const CString& code) = 0;
    // The label under the key in the current language, or the fallback.
    virtual CString Label(int key, const CString& fallback) const = 0;
    // The message under the key in the current language, or the fallback.
    virtual CString Message(int key, const CString& fallback) const = 0;
    // Without a fallback an absent key gives the empty text.
    CString Label(int key) const { return Label(key, CString()); }
    CString Message(int key) const { return Message(key, CString()); }
};

// What the preview's windows ask of the control that owns them. Window
// thread only, except where noted.
class IPreviewOwner {
public:
    virtual ~IPreviewOwner() = default;
    // Runs a toolbar or menu command (32768-32847) as the control does.
    virtual void RunCommand(UINT command) = 0;
    virtual const ILocalizedTexts& GetTexts() const = 0;
    // The button groups the host hid ("invisibletoolbar"), in order.
    virtual CStringArray GetHiddenToolbarGroups() const = 0;
    // The zoom list's step ("scaleUnit").
    virtual int GetScaleUnit() const = 0;
    // The control shows a page document (its IsZRF property).
    virtual bool IsZrfShown() const = 0;
    // The continuous preview mode ("isPreviewMode").
    virtual bool IsPreviewMode() const = 0;
    virtual IPreview* GetPreview() = 0;
    virtual IPreviewToolBar* GetToolBar() = 0;
    // Null without a "Show List" pane.
    virtual IReportTree* GetReportTree() = 0;
    // Raises the control's page-moved event.
    virtual void NotifyPageMove(int page) = 0;

    // What the view asks of the control.
    // The report form the control shows (its run holds the pages), or null.
    virtual IReportForm* GetReportForm() = 0;
    // The control's `margin` property: a gap of 10 pixels around the sheet.
    virtual bool IsMarginShown() const = 0;
    // The run records its pages into a spool.
    virtual bool IsSpoolRun() const = 0;
    // "Preview.IsSearchable": pages come from the searchable document.
    virtual bool IsSearchablePreview() const = 0;
    // Search hits are highlighted on the page shown.
    virtual bool IsSearchHighlightOn() const = 0;
    // "ScrollPage": 1 turns pages by scrolling past either end.
    virtual int GetScrollPageSetting() const = 0;
    // The retrieve job, or the recording of its spool, is running: a zoom
    // change does not redraw the report then, and the page set-up cannot
    // change.
    virtual bool IsRetrieveRunning() const = 0;
    // The control's current page follows the page shown.
    virtual void SetCurrentPage(int page) = 0;
    // The control's page count follows the view's after the pages were
    // counted again (a page set-up change).
    virtual void SetTotalPageCount(int pages) { (void)pages; }
    // Set while the shown page is being drawn (items register their links
    // and edit fields then).
    virtual void SetDrawingShownPage(bool drawing) = 0;
    // The control's `popupmenu` property: the view's context menu opens.
    virtual bool IsPopupMenuOn() const { return true; }
    // "printViewerControl": what the chart menu changes goes into the
    // report forms too, so that printing and export show it.
    virtual bool IsPrintViewerControlOn() const { return false; }

    // What the view's mouse and keys ask of the control. Without a control
    // behind them they do nothing.
    // Stores the target as the "PluginScript" value and raises the
    // `LinkButtonDown` event with the target and the argument text.
    virtual void RaiseLinkButtonDown(const CString& target, const CString& argument) {
        (void)target;
        (void)argument;
    }
    // Runs the linked report (a ".jrf" file name; empty for the report
    // shown) with the "#"-separated argument text.
    virtual void OpenLinkedReport(const CString& fileName, const CString& argument) {
        (void)fileName;
        (void)argument;
    }
    // The "PluginWebPage" setting and its replacement by a followed URL.
    virtual CString GetPluginWebPage() const { return CString(); }
    virtual void SetPluginWebPage(const CString& url) { (void)url; }
    // Opens a checked, encoded http, https or mailto URL with the desktop's
    // handler; no shell is involved.
    virtual void OpenWebPage(const CString& url) { (void)url; }
    // Calls a function of the hosting page's script with its arguments as
    // values, never as script text.
    virtual void CallHostFunction(const CString& function, const CStringArray& arguments) {
        (void)function;
        (void)arguments;
    }
    // A key pressed in the view (a virtual key code) with the modifier
    // states: the control's key event and its search shortcut.
    virtual void HandleKeyDown(int key, bool shift, bool ctrl, bool alt) {
        (void)key;
        (void)shift;
        (void)ctrl;
        (void)alt;
    }
};

class CPreview;
class CPreviewFrame;
class CPreviewToolBar;

// What the frame asks of the control that opens it.
class IPreviewFrameOwner {
public:
    virtual ~IPreviewFrameOwner() = default;
    virtual IPreviewOwner& GetPreviewOwner() = 0;
    // The control takes the frame's view and toolbar as its own; they stay
    // in the frame's window.
    virtual void SetFrameViewer(std::unique_ptr<CPreview> view, std::unique_ptr<CPreviewToolBar> toolBar) = 0;
    // The frame is going: the control drops what it has of it.
    virtual void OnFrameClosed(CPreviewFrame* frame) = 0;
    // The control's `toolbar` property.
    virtual bool IsToolbarShown() const = 0;
};
