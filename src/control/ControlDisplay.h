#pragma once
// What the control shows and the windows it shows it in: the page
// documents (the ZRF document and one shown beside it, the spool being
// recorded), the preview with its toolbar and report list, the control's
// own window, the separate viewer frames, the progress window, the status
// popup and bar, and the page counts and sizes they show.

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "control/ZelViewerXApi.h"
#include "engine/EngineServices.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"
#include "preview/ViewerInterfaces.h"

class CControlWindow;
class CPreviewFrame;
class QTimer;

struct DisplaySizes {
    int frameWidth = 0, frameHeight = 0;
    int screenWidth = 0, screenHeight = 0;
    int firstPageWidth = 0, firstPageHeight = 0;
};

class ControlDisplay {
public:
    ControlDisplay();
    ~ControlDisplay();
    ControlDisplay(const ControlDisplay&) = delete;
    ControlDisplay& operator=(const ControlDisplay&) = delete;

    // ---- page documents ----
    // The ZRF document; also the searchable document of the text search.
    std::unique_ptr<IZelDocument>& ZrfDocument() { return m_pZrfDocument; }
    const std::unique_ptr<IZelDocument>& ZrfDocument() const { return m_pZrfDocument; }
    // A document shown while another one stays the searchable one.
    std::unique_ptr<IZelDocument>& ShownDocument() { return m_pShownDocument; }
    const std::unique_ptr<IZelDocument>& ShownDocument() const { return m_pShownDocument; }
    // A ".jrf" report named in ZRF mode is previewed as a report.
    BOOL& ZrfPreview() { return m_bZrfPreview; }
    BOOL ZrfPreview() const { return m_bZrfPreview; }
    // A spool is being recorded; set before its first page and cleared on
    // the window thread when its count is taken.
    std::atomic<bool>& SpoolRecording() { return m_spoolRecording; }
    // The spool worker's page count (-1: not written) and its error, from
    // its end until the window thread takes them.
    void PutSpoolResult(int pages, const CString& error);
    std::optional<std::pair<int, CString>> TakeSpoolResult();

    // ---- the preview and its windows ----
    std::unique_ptr<IPreview>& Preview() { return m_pPreview; }
    const std::unique_ptr<IPreview>& Preview() const { return m_pPreview; }
    std::unique_ptr<IPreviewToolBar>& ToolBar() { return m_pToolBar; }
    const std::unique_ptr<IPreviewToolBar>& ToolBar() const { return m_pToolBar; }
    // The "Show List" pane, a child of the control's window.
    IReportTree*& ReportTree() { return m_pReportTree; }
    IReportTree* ReportTree() const { return m_pReportTree; }
    std::unique_ptr<CControlWindow>& ControlWindow() { return m_pControlWindow; }
    const std::unique_ptr<CControlWindow>& ControlWindow() const { return m_pControlWindow; }
    SIZEL& Extent() { return m_extent; }
    const SIZEL& Extent() const { return m_extent; }
    // Set while the preview draws the page it shows.
    bool& DrawingShownPage() { return m_bDrawingShownPage; }
    bool DrawingShownPage() const { return m_bDrawingShownPage; }
    // Deletes itself when closed; it tells the control first.
    CPreviewFrame*& PreviewFrame() { return m_pPreviewFrame; }
    CPreviewFrame* PreviewFrame() const { return m_pPreviewFrame; }
    // Frames a full-screen command left open beside the viewer frame.
    std::vector<CPreviewFrame*>& OtherFrames() { return m_otherFrames; }
    const std::vector<CPreviewFrame*>& OtherFrames() const { return m_otherFrames; }
    std::unique_ptr<IProgressWindow>& ProgressWindow() { return m_pProgressWindow; }
    const std::unique_ptr<IProgressWindow>& ProgressWindow() const { return m_pProgressWindow; }
    std::unique_ptr<IStatusWindow>& StatusPopup() { return m_pStatusPopup; }
    const std::unique_ptr<IStatusWindow>& StatusPopup() const { return m_pStatusPopup; }
    std::unique_ptr<IStatusWindow>& StatusBar() { return m_pStatusBar; }
    const std::unique_ptr<IStatusWindow>& StatusBar() const { return m_pStatusBar; }
    // The toolbar buttons hidden by name until the toolbar builds them.
    CStringArray& HiddenToolbarButtons() { return m_hiddenToolbarButtons; }
    const CStringArray& HiddenToolbarButtons() const { return m_hiddenToolbarButtons; }
    // The one-shot command timers of the control window by id, and the ids
    // started so far.
    std::map<UINT, std::unique_ptr<QTimer>>& CommandTimers() { return m_commandTimers; }
    const std::map<UINT, std::unique_ptr<QTimer>>& CommandTimers() const { return m_commandTimers; }
    CUIntArray& StartedTimers() { return m_startedTimers; }
    const CUIntArray& StartedTimers() const { return m_startedTimers; }
    std::array<CString, 15>& ToolbarTexts() { return m_toolbarTexts; }
    const std::array<CString, 15>& ToolbarTexts() const { return m_toolbarTexts; }
    BOOL& ViewerCreated() { return m_bViewerCreated; }
    BOOL ViewerCreated() const { return m_bViewerCreated; }
    BOOL& MarginMarks() { return m_bMarginMarks; }
    BOOL MarginMarks() const { return m_bMarginMarks; }
    bool& AboutBoxOpen() { return m_bAboutBoxOpen; }
    bool AboutBoxOpen() const { return m_bAboutBoxOpen; }

    // ---- pages and sizes ----
    int& TotalPage() { return m_nTotalPage; }
    int TotalPage() const { return m_nTotalPage; }
    int& CurrentPage() { return m_nCurrentPage; }
    int CurrentPage() const { return m_nCurrentPage; }
    // While a report list is built into one document: the number of its
    // reports and the pages the reports before the one being built made.
    int& ReportListCount() { return m_nReportListCount; }
    int ReportListCount() const { return m_nReportListCount; }
    int& ReportListPageOffset() { return m_nReportListPageOffset; }
    int ReportListPageOffset() const { return m_nReportListPageOffset; }
    // The separate viewer frame's size, the screen's and the first page's, in pixels.
    DisplaySizes& Sizes() { return m_sizes; }
    const DisplaySizes& Sizes() const { return m_sizes; }

private:
    std::unique_ptr<IZelDocument> m_pZrfDocument;
    std::unique_ptr<IZelDocument> m_pShownDocument;
    BOOL m_bZrfPreview = 0;
    std::atomic<bool> m_spoolRecording{false};
    std::mutex m_spoolResultLock;
    std::optional<std::pair<int, CString>> m_spoolResult;
    // Destroyed after the preview and the toolbar, its children.
    std::unique_ptr<CControlWindow> m_pControlWindow;
    // They live with the window: gone before it.
    std::map<UINT, std::unique_ptr<QTimer>> m_commandTimers;
    CUIntArray m_startedTimers;
    std::unique_ptr<IPreview> m_pPreview;
    std::unique_ptr<IPreviewToolBar> m_pToolBar;
    IReportTree* m_pReportTree = nullptr;
    SIZEL m_extent;
    bool m_bDrawingShownPage = false;
    CPreviewFrame* m_pPreviewFrame = nullptr;
    std::vector<CPreviewFrame*> m_otherFrames;
    std::unique_ptr<IProgressWindow> m_pProgressWindow;
    std::unique_ptr<IStatusWindow> m_pStatusPopup, m_pStatusBar;
    CStringArray m_hiddenToolbarButtons;
    std::array<CString, 15> m_toolbarTexts;
    BOOL m_bViewerCreated = 0;
    BOOL m_bMarginMarks = 0;
    bool m_bAboutBoxOpen = false;
    int m_nTotalPage = 0;
    int m_nCurrentPage = 0;
    int m_nReportListCount = 0;
    int m_nReportListPageOffset = 0;
    DisplaySizes m_sizes;
};
