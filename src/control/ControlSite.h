#pragma once
// What the control's parts ask of the control itself. Each part is handed
// the state it reads (the settings, the display, the run data, the job
// slots, the log) when it is made; these are the few steps left that only
// the control can take: its window's thread and queue, the page count and
// the page shown (which change several windows at once), the spool of its
// preview, its host's script, and the events and commands of its viewer.

#include <functional>

#include "platform/Collections.h"
#include "platform/MessageWindow.h"
#include "platform/WinTypes.h"

class CPreviewFrame;
class IPrintOwner;
class IReportForm;
class ZelDocument;

// Messages the control window answers.
constexpr UINT WM_WORKER_PROGRESS = WM_USER + 1;
constexpr UINT WM_DATA_READY = 0x464;
constexpr UINT WM_JOB_COMPLETE = 0x465;
// Carries an event raised on a job thread to the window thread.
constexpr UINT WM_FIRE_EVENT = WM_USER + 0x7F0;
// Carries work on the preview's windows from a job thread to the window
// thread.
constexpr UINT WM_RUN_ON_WINDOW = WM_USER + 0x7F1;

// The steps a run, a print and the text search take through the control.
class IControlRunSite {
public:
    virtual ~IControlRunSite() = default;
    // The control has its window (it is in place).
    virtual bool HasWindow() const = 0;
    // From any thread; false once the window is gone.
    virtual bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Runs the work on the window thread: at once there, else through the
    // window's queue while the caller waits.
    virtual void RunOnWindowThread(const std::function<void()>& work) = 0;
    // The page count of the last run, for the page methods and the toolbar.
    virtual void SetTotalPageCount(int pages) = 0;
    // The toolbar goes to the page when it is one of its pages.
    virtual void UpdateToolbarPage(int page) = 0;
    // Before a run into the preview: a page document has no continuous page.
    virtual void LeavePreviewModeForDocuments() = 0;
    // After it: in spool mode its pages are recorded into the preview's
    // spool; false, with the reason, when nothing could be spooled.
    virtual bool SpoolShownRun(CString& error) = 0;
    // The page document the control shows; null when it shows a report.
    virtual ZelDocument* GetShownPageDocument() const = 0;
    virtual IPrintOwner& GetPrintOwner() = 0;
    // The host page's print function, after a print.
    virtual void CallHostPrintFunc() = 0;
};

// What the preview's windows hand back to the control: their commands, the
// viewer's events and the host page's functions.
class IControlViewerSite {
public:
    virtual ~IControlViewerSite() = default;
    // A toolbar or menu command (32768-32847).
    virtual void OnCommand(UINT command) = 0;
    // The toolbar moved to another page (the current page): OnPageMove.
    virtual void NotifyPageMove() = 0;
    // A link of the report was clicked: LinkButtonDown.
    virtual void HandleLinkButton(const CString& fileName, const CString& argument) = 0;
    // A key pressed in the preview: OnKeyDown (and the search window).
    virtual void HandleKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt) = 0;
    // Opens the linked report in the viewer frame.
    virtual void RefreshFrameJob(const CString& fileName, const CString& argument, const CString& type) = 0;
    virtual void SetVariable(const CString& key, const CString& value) = 0;
    virtual CString CallHostFunctionWithValues(const CString& name, const CStringArray& values) = 0;
    // A frame is closing: the viewer frame's view and toolbar go with it.
    virtual void OnPreviewFrameClosed(CPreviewFrame* frame) = 0;
    // The report form of the shown run, or null.
    virtual IReportForm* GetReportForm() const = 0;
};
