#pragma once
// What the engine's services need of the control that calls them: a few of
// its run values and settings, its debug log, its export target and its
// callbacks. The control implements this over its own state and hands it to
// every service call; the engine never sees the control itself, so it builds
// and is tested without one.

#include <functional>
#include <optional>

#include "db/DataContext.h"
#include "db/DatasetLookup.h"
#include "document/StreamedPageWait.h"
#include "engine/RunExpressionContext.h"
#include "export/ExportOptions.h"
#include "file/ILoaderHost.h"
#include "output/ArrayHelpers.h"
#include "output/ImageOutput.h"
#include "output/SearchHitList.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/ConfinedPath.h"
#include "platform/Notifier.h"
#include "repository/item/ItemOwner.h"

// The text search's request and the hits of the page shown: the control's
// names for the records the text layer defines.
using FindRequest = FindOptions;
using FindHitList = SearchHitList;
inline void ResetFindRequest(FindRequest& request) {
    ResetFindOptions(request);
}

// The loader's settings (servlet overrides, fast mode, the debug log, common
// fonts) are the loader's own host interface.
class CReportForm;
class IElevatedHelperService;
class ZelDocument;

// What the export dialog offers of a paged report depends on its shape,
// which the engine judges: whether its root component may be exported
// without paging, and whether it is a crosstab of formulas.
struct ExportReportShape {
    bool canExportWithoutPaging = false;
    bool isFormulaCrosstab = false;
};

class IEngineContext : public ILoaderHost {
public:
    // The text of a report definition named by file or address; false, with
    // the reason, when it may not or cannot be read.
    virtual bool ReadReportSource(const CString& source, CString& text, CString& error) = 0;

    // ---- jobs ----
    // Set while the control is being torn down; long runs poll it and stop.
    virtual bool IsJobCancelled() const = 0;
    // The longest one outside wait of the job (a converter, a request) may
    // take, in milliseconds: what is left of the job's time limit, within
    // `capMs`. 0 only when `capMs` is 0 and no limit is in force.
    virtual long GetJobWaitLimitMs(long capMs) const { return capMs; }

    // ---- export ----
    // "Export.Data.DateFormat": the mask date columns of a data export are
    // written with; empty: as they come.
    virtual CString GetExportDataDateFormat() const { return CString(); }
    // The file an export without dialog writes: the control's checked
    // `exportFileName`; empty when none is set.
    virtual CString GetExportFileName() const = 0;
    // The same file as its open folder and name, when the control confined
    // it to the allowed folders (PathConfinement::TryOpen); the export then
    // writes through it, so a folder swapped for a link after the check
    // cannot send the file elsewhere. Null when the file is known by its
    // path only (a run without a page), which is then written by path.
    virtual const platform::ConfinedPath* FindExportTarget() const { return nullptr; }
    // Records the file an export wrote (the control's `exportFilePath`).
    virtual void SetExportFilePath(const CString& path) = 0;
    // The settings the exporters read.
    virtual void PrepareExportSettings(ExportSettings& /*settings*/) const {}
    // Whether the control can show its dialogs (it has a window).
    virtual bool CanShowDialogs() const { return false; }
    // The save-as dialog of an export without an export file name: the path
    // chosen, an empty path after Cancel, none when no dialog can be shown
    // (no window).
    virtual std::optional<CString> AskExportFileName(const CString& /*defaultExtension*/,
                                                     const CString& /*baseName*/, const CString& /*filter*/) {
        return std::nullopt;
    }
    // The save-as dialog with its title and the filter shown first (by its
    // place in `filter`, from 0): the path chosen and the filter it was
    // chosen under; an empty path after Cancel, none when no dialog can be
    // shown. Without a dialog of its own, the one above, under the filter
    // shown first.
    struct ExportFileChoice {
        CString path;
        int filter = 0;
    };
    virtual std::optional<ExportFileChoice> AskExportFile(const CString& /*title*/,
                                                          const CString& defaultExtension,
                                                          const CString& baseName, const CString& filter,
                                                          int shownFilter) {
        const std::optional<CString> path = AskExportFileName(defaultExtension, baseName, filter);
        if (!path)
            return std::nullopt;
        return ExportFileChoice{*path, shownFilter};
    }
    // The export dialog over the paged form: the format, the pages and the
    // options the user chose; none when no dialog can be shown.
    virtual std::optional<ExportDialogChoice> ShowExportDialog(const CReportForm& /*form*/,
                                                               const ExportReportShape& /*shape*/,
                                                               int /*currentPage*/, int /*pageCount*/) {
        return std::nullopt;
    }
    // The spreadsheet state a dialog export leaves readable through
    // GetVariable ("Excel.CurrentAdjustPage", "Excel.CurrentIgnorePaging",
    // "Excel.CurrentSkipMasterItem").
    virtual void SetExcelExportState(bool /*adjustPage*/, bool /*ignorePaging*/, bool /*skipMasterItem*/) {}

    // ---- report runs ----
    // The progress window of the control: shown, its bar and caption set
    // (only while it is shown and the run reports progress), hidden.
    virtual void ShowProgressWindow() {}
    virtual void UpdateProgress(int /*percent*/, const CString& /*caption*/) {}
    virtual void HideProgressWindow() {}
    // Between two pages of an export: on the window thread, the events
    // waiting there are handled, so the progress window repaints with the
    // page just shown; a job thread's progress is followed by the window
    // thread on its own, and nothing is done.
    virtual void LetWindowsFollow() {}
    // Fills a data load's context from the control's run values and what
    // the host handed over; the context lives no longer than the load.
    virtual void PrepareDataContext(DataContext& /*context*/) {}
    // The data sets of the control's runs (fetched and scripted, for the
    // shown run and for background jobs).
    virtual DatasetMaps& GetDatasetMaps() = 0;
    // The folder under which a run writes the pictures its data carry.
    virtual CString GetPictureFolder() const = 0;
    // Fills the settings the items of a run read from the control.
    virtual void PrepareItemSettings(ItemSettings& /*settings*/) const {}
    // The control's language fonts ("LanguageFontName" and the settings
    // beside it) that multi-language PDF text consults first; null for none.
    virtual const ScriptFontTable* GetMultiLanguageFonts() const { return nullptr; }
    // What the drawing layer reads of the control (where local pictures may
    // be read from, among others); it must outlive every run made with it.
    // Null: a control with every such setting at its default.
    virtual const IOutputControl* GetOutputControl() const { return nullptr; }
    // The session cookie the items' picture downloads carry to the report
    // server; empty: none.
    virtual CString GetSessionCookie() const { return CString(); }
    // The helper program the control was made with, for the moves with
    // raised rights and the HTML pictures; null without one.
    virtual IElevatedHelperService* GetElevatedHelper() const { return nullptr; }
    // The common values and pictures the items of a run show (null: none),
    // and the control's picture cache shared by its runs (null: each run
    // keeps its own).
    virtual const CMapStringToString* GetCommonValues() const { return nullptr; }
    virtual const CMapStringToString* GetCommonImages() const { return nullptr; }
    virtual ImageCache* GetSharedImageCache() { return nullptr; }
    // What the expressions of a run read of the control besides its common
    // values: its meta-value lists and how the run's pages are numbered
    // (a ".jrf" page document, several reports paged as one). The lists are
    // read while the run lays out, so what is handed over must stay valid
    // as long as the control.
    virtual void PrepareExpressionValues(ExpressionHostValues& /*values*/) const {}
    // Where the pages of a run go: whether the control shows them at all
    // (a preview document or frame), its display type and the page to show
    // first.
    virtual bool HasPreviewDocument() const { return false; }
    // The viewer records the run's pages into its spool as it lays them
    // out, and shows them from there: the engine queries and counts the
    // run but shows no page of it.
    virtual bool IsSpoolRun() const { return false; }
    virtual CString GetDisplayType() const { return CString("TYPE0"); }
    virtual int GetInitialPage() const { return 1; }
    // The page count of the last run, for the toolbar and the page methods.
    virtual void SetTotalPageCount(int /*pages*/) {}
    // The toolbar moves to the page and asks the preview to show it.
    virtual void ShowPage(int /*page*/) {}
    // Messages of the report's scripts and of the run, as the control shows
    // them (a message box of `type`, MB_OK and the like, or the host's
    // message sink).
    virtual void ShowMessage(const CString& /*text*/, unsigned /*type*/ = MB_OK) {}
    // A failure the run goes on past (a data file that cannot be read, a
    // query script that fails), shown as ShowMessage shows it: the job ends
    // failed with this reason, whatever it writes, since what it writes is
    // not the report that was asked for.
    virtual void ShowFailure(const CString& text) { ShowMessage(text); }
    // A message a box shows with `type` that is a warning of the run all the
    // same (the export goes on and its file is written): shown as
    // ShowMessage shows it and kept among the job's warnings.
    virtual void ShowWarningBox(const CString& text, unsigned type) { ShowMessage(text, type); }
    // Where a run's warnings go (a column the data set does not have, a
    // picture that cannot be found): the run goes on after each. The sink
    // may be kept as long as the control lives, and called on any thread.
    // Empty: nowhere.
    virtual std::function<void(const CString&)> GetWarningSink() { return {}; }

    // ---- page documents ----
    // Whether the pages of the document being exported are streamed in
    // while the export runs. The exporter then starts the page builder for
    // its range, waits for each page before it draws it, and lets the page
    // go once drawn, so that only a few pages are held at a time.
    virtual bool IsStreamingPages() const { return false; }
    virtual void StartStreamedPageBuilder(int /*first*/, int /*last*/) {}
    virtual StreamedPageWait WaitForStreamedPage(int /*page*/) { return StreamedPageWait::Made; }
    virtual void ReleaseStreamedPage(int /*page*/) {}
    // The progress window's caption alone.
    virtual void SetProgressText(const CString& /*caption*/) {}
    // The searchable preview is told, by a message posted to the control's
    // window (WM_USER+1), of each page a document is built to: `stage` 1
    // before the page, 2 after it.
    virtual void PostSearchPageMessage(int /*stage*/, int /*page*/) {}
    // The document being built, once its first page is in, for the
    // searchable preview; called on the building thread. Not owned.
    virtual void SetSearchDocument(ZelDocument* /*document*/) {}

    // ---- text search ----
    // One step of the search window's buttons.
    virtual void FindText(const FindRequest& request) = 0;
};
