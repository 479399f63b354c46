#pragma once
// The report-viewer control: one object per control a host creates. It
// answers the dispatch interface, runs report operations as jobs (inline or
// on worker threads) and reports through its window, its progress window
// and its events. Its state lives in parts it owns: the settings
// (ControlSettings), the run data (ControlRunData), what it shows and the
// windows it shows it in (ControlDisplay), the job slots (ControlJobs), the
// progress window (ControlProgress), the log (ControlLog), the text search
// (ControlSearch), its prints (ControlPrintOwner) and the page document of a
// printHtmlZrf or exportHtmlZrf job (ControlPageJob). Each part is handed the
// others it uses when it is made, and what only the control can do through
// IControlRunSite and IControlViewerSite; callers reach a part's state
// through the part, not through the control.

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/ControlDisplay.h"
#include "control/ControlJobs.h"
#include "control/ControlLog.h"
#include "control/ControlPageJob.h"
#include "control/ControlPictureSettings.h"
#include "control/ControlPreviewOwner.h"
#include "control/ControlPrintOwner.h"
#include "control/ControlProgress.h"
#include "control/ControlPropertyTable.h"
#include "control/ControlRunData.h"
#include "control/ControlSearch.h"
#include "control/ControlSettingTarget.h"
#include "control/ControlSettings.h"
#include "control/ControlSite.h"
#include "control/ControlValues.h"
#include "control/HtmlZrfPageStore.h"
#include "control/JobThread.h"
#include "control/PropExchange.h"
#include "control/ViewerWindows.h"
#include "control/ZelViewerXApi.h"
#include "db/DataContext.h"
#include "db/TrDataEntry.h"
#include "engine/EngineServices.h"
#include "output/OutputControl.h"
#include "platform/Collections.h"
#include "platform/Dispatch.h"
#include "platform/MessageWindow.h"
#include "platform/PathConfinement.h"

// Event identifiers of the event interface.
enum : DISPID {
    EVENTID_PrintEnd = 1,
    EVENTID_LinkButtonDown = 2,
    EVENTID_OnKeyDown = 3,
    EVENTID_OnPageMove = 4,
    EVENTID_ExportEnd = 5,
};

class CZelViewerXCtrl;
class HtmlZrfPageStream;

// The controls alive in this process; the module may unload only when none
// is (and no host holds its class object).
long LiveControlCount();

// What the control's OLE object answers GetMiscStatus with, and its class
// entry records: OLEMISC_SETCLIENTSITEFIRST | ACTIVATEWHENVISIBLE |
// INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE.
constexpr DWORD kZelViewerXMiscStatus = 0x20191;

class ZelDocument;
class CPreviewFrame;
class QWidget;

// The control's IHostScriptSite and the script the host hands it: one part
// of the control object, counted with it and answering for it (`outer`).
// Guarded, as a run's job may ask for the script.
class ControlHostScriptSite final : public IHostScriptSite {
public:
    explicit ControlHostScriptSite(IUnknown& outer) : m_outer(outer) {}
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHostScript(IHostScript* script) override;
    // The script the host handed over, or null.
    platform::ComPtr<IHostScript> GetScript() const;

private:
    IUnknown& m_outer;
    mutable std::mutex m_mutex;
    platform::ComPtr<IHostScript> m_script;
};

class CZelViewerXCtrl final : public IDispatch,
                              public IControlRunSite,
                              public IControlViewerSite,
                              public IControlSettingTarget {
public:
    // The control reaches the report engine, the viewer, the exports and the
    // helper program only through the services it is made with: the module
    // hands it the engine's (GetControlLibraryServices), a test its doubles.
    // Every entry but `helper` must be set.
    explicit CZelViewerXCtrl(const EngineServices& services);
    ~CZelViewerXCtrl();
    CZelViewerXCtrl(const CZelViewerXCtrl&) = delete;
    CZelViewerXCtrl& operator=(const CZelViewerXCtrl&) = delete;

    // IUnknown
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch
    HRESULT GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, LCID lcid, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                   unsigned* argError) override;
    HRESULT GetTypeInfo(LCID lcid, const DispatchTable** table) override;

    static const DispatchTable& GetDispatchTable();
    static const DispatchTable& GetEventTable();

    // The services the control was made with.
    const EngineServices& Services() const override { return m_services; }
    // The parts a run reads and changes, for the context the control hands
    // its services (ControlEngineContext).
    ControlEngineParts EngineParts() override;

    // ---- control window ----
    // Creates the control's window (in-place activation); false when it cannot.
    bool OnCreate();
    // Destroys the window; running jobs are stopped and joined first.
    void OnDestroy();
    bool HasWindow() const override { return m_pWindow != nullptr; }
    // The control's own window for a host to embed; null in a host without
    // a widget application.
    QWidget* GetControlWindow() const;
    // The host's extent for the window, in HIMETRIC units of the screen: the
    // window takes that size in pixels (also when it is made later).
    void SetExtent(const SIZEL& extent);
    // Builds the windows of the display type; false when they fail.
    bool CreateViewerWindows();
    // The separate viewer's report did not run at creation: the frame is
    // shown all the same, with a data tip for its view.
    void ShowFrameAfterFailedRun();
    // The separate viewer's view shows chart values under the pointer in a
    // data tip: it gets one when it has none (on the window thread).
    void GiveDataTip();
    // Runs the work on the window thread: at once there, else through the
    // window's queue while the caller waits.
    void RunOnWindowThread(const std::function<void()>& work) override;
    // A toolbar or menu command (32768-32847).
    void OnCommand(UINT command) override;
    // The separate viewer frame (display type "TYPE2", full screen), made
    // anew, replacing (closing) the one before or leaving it open; 0 when it
    // cannot be made. Without a widget application there is no frame, which
    // only a replacing call accepts.
    int CreatePreviewFrame(bool replace = true);
    // A frame is closing: the viewer frame's view and toolbar go with it.
    void OnPreviewFrameClosed(CPreviewFrame* frame) override;
    // Closes every frame the control opened.
    void CloseFrames();
    // ---- toolbar and menu commands (ZelViewerXCommands.cpp) ----
    void OnExport();
    void OnPrint();
    void OnPrintSet();
    // Print without and with the print dialog; the dispatch methods and the
    // direct-print timer use them too.
    void PrintDirect();
    void PrintWithDialog();
    void OnFullScreen();
    void OnMargin();
    void OnRefresh();
    // The refresh body, also run by the refresh job.
    void RefreshReport();
    void OnExit();
    void OnListView();
    // Exports the report into a new temp file of the format and opens it
    // with the desktop's program for its type.
    void ExportAndOpen(UINT command, CString extension, const CString& tempPrefix, const CString& format);
    // The report titles of `DocTitle`: split at ",", "\," standing for a
    // comma inside a title, a leading "," dropped.
    static CStringArray SplitDocTitles(const CString& docTitle);
    // The list item of merged report `index` (from 0): its title, or
    // "제목없음 n" without one.
    static CString ReportListItemText(const CStringArray& titles, int index);
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PumpPendingMessages();
    void EnableToolbar(bool enable);
    void HideStatusPopup();
    void HideStatusBar();
    BOOL CheckViewerCreated();

    // ---- zoom, window fitting and the viewer's helpers (ZelViewerXView.cpp) ----
    // Stores the zoom (a percentage or a fit code) as the page scale and
    // hands it to the view and the toolbar's zoom list.
    void SetPageScale(int zoom);
    // The separate viewer frame's size for the first page of the loaded form
    // at the page scale, bounded by the screen.
    void FitWindowToPage();
    // The same for a first page of the size (pixels); the result is kept.
    void FitWindowToPage(int pageWidth, int pageHeight);
    // The primary screen's size in pixels (0 x 0 without a screen).
    void ReadScreenSize();
    // The export, print and refresh buttons are off while a searchable
    // retrieve runs, and on again after it as its document allows.
    void DisableToolbarButtons();
    void EnableToolbarAfterRetrieve();
    // Moves the page-caption popup to the lower right of the control's
    // window, inside the view's scroll bars, and shows it.
    void PlaceStatusPopup();
    // Runs the property pages over the control's window (a host's design
    // mode); false without a window to show them on.
    bool ShowPropertyPages();
    // Shows the page of the first item of the shown page document with the
    // id (pages in order, items in page order) and frames the item there as
    // the selection; false when no page holds such an item.
    bool SelectItem(const CString& name);

    // ---- jobs, waiting and progress ----
    // The job slots are ControlJobs'; their names stay the control's.
    using JobSlotIndex = ::JobSlotIndex;
    using enum ::JobSlotIndex;

    void CloseProgressWindow();

    LRESULT OnWorkerProgress(WPARAM code, LPARAM value);
    LRESULT OnDataReady(WPARAM, LPARAM);
    LRESULT OnJobComplete(WPARAM, LPARAM);

    // Job bodies and thread procedures.
    int RetrieveJob();
    int RunReport();
    // A retrieve that failed leaves no pages to count or turn: the counts
    // of the report before it must not outlive it.
    void ForgetPageCounts();

    // ---- the retrieve procedure ----
    // 0 one definition, 1 one ZRF file, 2 several definitions, 3 several
    // names ending with a ZRF file, 4 a packed ZRF set.
    int ClassifyReportFile() const;
    // The run's form (made, fetched, loaded and bound); 0 after the failure
    // was shown, with no form left.
    int LoadReportForm();
    // Fetches the definition (FORM request, address or file) and loads it
    // into the form; 0 after the failure was shown.
    int MakeReportForm(IReportForm& form, const CString& name);
    int ReceiveCommonProperties();
    void LoadCommonResourcesOnce();
    // A job's form: loaded unless `load` is 0, bound to the argument map and
    // the data sources; a single report of a job keeps its data apart.
    // `soleReport`: the form is the only report the `datasource` text is
    // for (not one of several merged or multi-report reports).
    int LoadAndBindForm(IReportForm& form, const CString& fileName, int kind, int load,
                        bool soleReport = true);
    int LoadJobForm(IReportForm& form, const CString& fileName, const CString& argument, int kind);
    void BindFormDataSources(IReportForm& form, bool soleReport = true);
    void PrepareArguments();
    static std::unique_ptr<CMap<CString, CString>> ParseIndexedHashPairs(const CString& text, int index);
    // "Start Report.." in the progress window of a run that shows it.
    void ShowRunStartProgress();
    // The run's form into the preview; 0 after the failure was shown.
    int RunFormIntoPreview();
    // The same after the arguments and SQL texts set for the run are applied.
    int RunLoadedForm();
    // A new name reloads the run's form from it; the same name keeps it.
    void ReloadReportForm(const CString& fileName);
    // The common-properties text beside a local definition; empty when
    // there is none to read.
    CString ReadCommonPropertiesFile(const CString& source);
    // The page count of the last run, for the page methods and the toolbar.
    void SetTotalPageCount(int pages) override;
    void RetrieveThreadProc();
    // The print job by file of printReport, printReportResizing and
    // printsetReport: the report (and its arguments) loaded into a form of
    // the job's own, kept apart from the shown report's data, and printed
    // from `page` (at least 1), in the paper size `third` when one is given
    // and with the dialog when `mode` is not 0. PrintEnd follows a print; a
    // form that did not load prints nothing and raises no event.
    void PrintReportThreadProc(const CString& fileName, const CString& argument, const CString& third,
                               int page, int mode);
    void RefreshFrameJob(const CString& fileName, const CString& argument, const CString& type) override;
    void ExportReportJob(const CString& fileName, const CString& argument, const CString& type,
                         int exportDialog);
    void ExportFileJob(const CString& type);
    // How an export job ends, for a host that reads "exportStatus" and
    // "exportError" instead of watching boxes: a failure keeps its reason
    // (shown as the job's box when show is set and there is one); the end
    // of a written export raises ExportEnd.
    void BeginExportJob();
    void FailExportJob(const CString& why, bool show);
    void FinishExportJob();
    // How a run that reached the exporter ends, for every export entry
    // point. A failure names no exported file and keeps its reason (made
    // up when no dialog could have been closed without one).
    struct ExportRunEnd {
        // The export dialog was shown: a failure without a reason is a
        // dialog closed without a choice, with nothing to say.
        bool withDialog = false;
        // The reason in an error box; off where the run has shown its own.
        bool showFailure = true;
        // ExportEnd after a failure too, raised once the status says so.
        bool announceFailure = false;
    };
    void EndExportJob(bool exported, CString why, const CString& type, ExportRunEnd how);
    // Runs an export job in the slot: one whose thread never starts has
    // failed, and says so.
    void RunExportJob(JobSlotIndex slot, std::function<void()> body);
    // Why the shown report (or page document) cannot be exported; empty
    // when it can.
    CString NothingShownToExport() const;

    // ---- events ----
    void FirePrintEnd();
    void FireLinkButtonDown(const CString& fileName, const CString& argument);
    void FireOnKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt);
    void FireOnPageMove(int page);
    void FireExportEnd();

    // ---- dispatch methods (names as the dispatch interface gives them) ----
    void Retrieve();
    void SetDataset(const CString& sqlid, const CString& data);
    void SetArgument(const CString& name, const CString& value);
    void SetADOConnection(const CString& provider, const CString& datasource, const CString& userid,
                          const CString& password);
    void SetSql(const CString& sqlid, const CString& sql);
    void refreshFrame(const CString& filename, const CString& argument, const CString& type);
    void ExportFile(const CString& type);
    void print();
    void printset();
    int firstPage();
    int previousPage();
    int nextPage();
    int lastPage();
    void setPage(int page);
    void exportset();
    void printReport(const CString& filename, const CString& arg);
    void printReportResizing(const CString& filename, const CString& arg, const CString& sizestr);
    void zoomIn();
    void zoomOut();
    void exportReport(const CString& filename, const CString& arg, const CString& type);
    void exportsetReport(const CString& filename, const CString& arg, const CString& type);
    void directPrint();
    int getCurrPage();
    void printsetReport(const CString& filename, const CString& arg, int page);
    void setArg(const CString& arg);
    void setApp(BOOL isapp);
    int getTotalPage();
    void setPageScale(int scale);
    int getPageScale();
    void changeMargin();
    void changeScale(int scale);
    BOOL SetDatasetFromApp(const CString& sqlid, IUnknown* p);
    void SetCommonValue(const CString& id, const CString& value);
    void SetCommonImage(const CString& id, IUnknown* image);
    void SetCommonFont(const CString& id, const CString& value);
    void setInVisibleExportTypes(const CString& types);
    BOOL SaveClipBoardImage(const CString& imageName);
    BOOL ExistDir(const CString& path);
    BOOL CreateDir(const CString& path);
    BOOL DeleteDir(const CString& path);
    BOOL DeleteFile(const CString& path);
    BOOL ExistFile(const CString& path);
    void RetrieveZrf(const CString& filename);
    BOOL LoadTemplet(const CString& filename);
    BOOL AddTextItem(const CString& compid, const CString& bandid, const CString& text, int x1, int y1,
                     int x2, int y2, int halign, int valign, const CString& font, BOOL border);
    BOOL AddColumnItem(const CString& compid, const CString& bandid, const CString& colid,
                       const CString& coltype, int x1, int y1, int x2, int y2, int halign, int valign,
                       const CString& format, const CString& font, BOOL border, BOOL isSuppress);
    CString AddGroupBand(const CString& compid);
    BOOL MakeSqlBind(const CString& sqlid, const CString& compid);
    BOOL RetrieveBind();
    int getPrintStatus();
    CString getReportTitle();
    void setReportTitle(const CString& title);
    void SetVisibleTbButton(const CString& id, BOOL flag);
    BOOL DrmStart();
    void setExportDS(double exportDS);
    void SetExportParams(const CString& key, const CString& value);
    void SetVariable(const CString& key, const CString& value) override;
    CString GetVariable(const CString& key);
    void SetDatasetTR(const CString& trid, const CString& data);
    void SetDatasetTRFile(const CString& trid, const CString& filepath, int16_t type);
    BOOL SetDatasetXML(const CString& sqlid, const CString& data);
    BOOL SetDatasetXMLFile(const CString& sqlid, const CString& filepath, int16_t type);
    void SetMetaInfo(const CString& type, const CString& str);
    void SetDatasetFile(const CString& sqlid, const CString& filepath, int16_t type);
    void printHtmlZrf(int16_t type, BOOL isStreaming, int totalPage, int currentPage, const CString& zrfUrl);
    void exportHtmlZrf(int16_t exporttype, BOOL isStreaming, int totalPage, int currentPage,
                       const CString& zrfUrl);
    void showSearchWindow();
    void refresh();

    void AboutBox();

    // Accessor methods: set writes the run value (after waiting), get reads it.
    void setFileURL(const CString& v);
    CString getFileURL();
    void setServletURL1(const CString& v);
    CString getServletURL1();
    void setServletURL2(const CString& v);
    CString getServletURL2();
    void setJrfFileDir(const CString& v);
    CString getJrfFileDir();
    void setJrfFileName(const CString& v);
    CString getJrfFileName();
    void setDatasource(const CString& v);
    CString getDatasource();
    void setProgress(BOOL v);
    BOOL getProgress();
    void setMargin(BOOL v);
    BOOL getMargin();
    void setToolbar(BOOL v);
    BOOL getToolbar();
    void setPageBackground(const CString& v);
    CString getPageBackground();
    void setExecType(const CString& v);
    CString getExecType();
    void setIsUnicode(BOOL v);
    BOOL getIsUnicode();
    void setInvisibletoolbar(const CString& v);
    void setRowdim(const CString& v);
    CString getRowdim();
    void setColdim(const CString& v);
    CString getColdim();
    void setServletRootURL(const CString& v);
    CString getServletRootURL();
    void setCopyfonts(const CString& v);
    void setFontElement(const CString& v);
    CString getFontElement();

    // ---- properties ----
    // The rows of the property table name the members they change.
    friend const ControlPropertyTable& GetControlPropertyTable();
    static const ControlProperty* FindProperty(DISPID id);
    // Every name a host may set: the properties (and page parameters) of
    // the table, then the keys SetVariable takes.
    static const std::vector<std::string>& GetSettableNames();
    // Those of them whose value is a flag.
    static const std::vector<std::string>& GetFlagNames();
    Variant GetProperty(const ControlProperty& property) const;
    // Stores the value and runs the property's change step.
    void PutProperty(const ControlProperty& property, const Variant& value);

    // Hides the named toolbar groups (plug-in mode) or keeps the names for
    // the toolbar to apply when it builds its buttons.
    void ApplyInvisibleToolbar(const CString& list) override;
    void SetToolbarGroupVisible(const CString& group, BOOL visible);

    // Makes the comma-separated report font files usable, fetching missing
    // ones from the report server's "fonts/" folder under the `fileURL` run
    // value (ReportFontInstaller). Runs on the UI thread and blocks it.
    void InstallReportFonts(const CString& fontList);

    // The report folder of display type "TYPE0", joined to the start-up directory.
    CString ResolveJrfFileDir(const CString& value) const;

    // ---- page parameters ----
    // Loads, saves or resets the persistent values through the host's bag.
    void DoPropExchange(CPropExchange& px);

    // ---- runtime settings, language and language fonts ----
    // Decodes the property values of the locations and copies them to the
    // run values, as the page parameters do after reading them.
    void DecodeLocations(CString (*decode)(const CString&)) override;
    void SwitchLanguage(const CString& value) override;
    // The toolbar's 15 tooltip texts in the language of the texts.
    void LoadToolbarTexts();
    // A one-shot 100 ms timer of the control window that runs the command
    // of its id (60000-60003) later; starting a pending one again restarts
    // it, so the command runs once. Without a window nothing runs.
    void StartCommandTimer(UINT id) override;
    // The timer fired: it is stopped and its command runs.
    void OnTimer(UINT id);
    bool IsCommandTimerPending(UINT id) const;
    void SetLanguageFonts(const CString& value) override;
    void AddLanguageFonts(const CString& value) override;
    void AddLanguageUnicodeRanges(const CString& value) override;
    void HandleLinkButton(const CString& fileName, const CString& argument) override;
    // A key pressed in the preview: Ctrl+G (or the keypad's 6 and 7) opens
    // the search window of a searchable report; the event goes out either way.
    void HandleKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt) override;
    // The toolbar moved to another page (the current page).
    void NotifyPageMove() override;

    // ---- run data ----
    // The displayed run's data (ControlRunData::ClearAll).
    void ClearAllRunData() override;
    // Deletes the form's picture files, then the form.
    void ReleaseReportForm();
    void CloseServerConnection();

    // ---- text search ----
    // Makes the page document searchable (the first one set stays) and shows it.
    void SetSearchDocument(std::unique_ptr<IZelDocument> document);
    // The toolbar goes to the page when it is one of its pages.
    void UpdateToolbarPage(int page) override;
    void PlaceStatusBar();
    // A searchable document is shown, or a report (or, in ZRF mode, a
    // document) is there to page through.
    bool HasViewablePages() const;
    // The search command: runs the search window (ControlSearch::RunDialog).
    void OnSearch();

    // ---- lookups for the engine ----
    // How a downloaded report form is decoded, 0 to 6, from the transfer
    // flags "IsDeflater", "IsUnicode" and "isBase64".
    static int GetTransferMode(bool deflater, bool unicode, bool base64);
    // True when the path names something that is not a folder.
    static bool FileExists(const CString& path);
    // Removes an empty folder; true when it is gone.
    static bool RemoveFolder(const CString& path);

    // ---- the host's script and the elevated helper ----
    // The script the host handed over (IHostScriptSite), or null.
    platform::ComPtr<IHostScript> GetHostDocument() const { return m_xHostScriptSite.GetScript(); }
    // The result text of the host's function (empty for none, for a result
    // that is no text, and for every failure, which passes quietly).
    CString CallHostFunction(const CString& name);
    // The same with the comma-separated arguments, each stripped of its
    // quote characters and of the blanks around it.
    CString CallHostFunctionWithArgs(const CString& name, const CString& args);
    // The same with the arguments as values, passed as they are.
    CString CallHostFunctionWithValues(const CString& name, const CStringArray& values) override;
    // A call text "name(arguments)" of an item script; the result is dropped.
    void CallHostScript(const CString& call);
    void CallHostPrintFunc() override;
    void CallHostFinishLoad();
    // The argument text of the host's "getArg", decoded as "IsEncrypt" or
    // "IsEncrypt64" asks.
    CString GetHostArgument();
    // The HTML text rendered by the elevated helper into a PNG file of the
    // size (pixels); its path, owned by the caller, or empty text when no
    // picture was made (after the helper's message).
    CString RenderHtmlToPng(const CString& html, int width, int height);

    // ---- page-supplied paths ----
    // True with the resolved path when a path handed over by the page may
    // be read, deleted or written: it must lie in the folders of the user's
    // config file (PathConfinement). A refused path is logged (with "isLog")
    // and gives false; the caller then acts as for a file it cannot use.
    // The text is for messages only: opening it again later would follow
    // whatever link has been put on its way since.
    BOOL ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved);
    // The same, with the message for a page document at `path` that cannot
    // be used: one text for a file that is not there and one the rule
    // refuses, naming the rule.
    BOOL ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved,
                         CString& notUsable);
    // The same check, with the entry's folder held open in `out`
    // (PathConfinement::TryOpen): what the caller then does with the file
    // goes through `out`, never through the path again. Every method that
    // reads, deletes or writes a file the page names goes through here:
    // SetDatasetFile (read, and delete for a non-zero type),
    // SetDatasetTRFile, SetDatasetXMLFile and SetMetaInfo (read), RetrieveZrf
    // and local report files (read), SaveClipBoardImage (write) and every
    // export to `exportFileName` (write).
    BOOL OpenPagePath(const CString& path, platform::PathAccess access, platform::ConfinedPath& out);
    // ConfinePagePath for a source that may also be a web address: addresses
    // that LoadTextFromUrlOrFile fetches ("http...") come back unchanged.
    BOOL ConfinePageSource(const CString& source, platform::PathAccess access, CString& resolved);
    // For an export without dialog: the run value of `exportFileName` is
    // replaced by its checked form, and its folder held open as the export
    // target (ControlRunData::FindExportTarget), until EndExportToFileName;
    // false, after a message box, when the page's name is refused (nothing
    // is exported).
    bool BeginExportToFileName(CString& original);
    void EndExportToFileName(const CString& original);

    // ---- the control's parts, for its services and tests ----
    ControlSettings& GetControlSettings() override { return m_settings; }
    const ControlSettings& GetControlSettings() const { return m_settings; }
    ControlRunData& RunData() override { return m_runData; }
    const ControlRunData& RunData() const { return m_runData; }
    ControlDisplay& GetDisplay() override { return m_display; }
    const ControlDisplay& GetDisplay() const { return m_display; }
    ControlJobs& GetJobs() override { return m_jobs; }
    ControlPageJob& GetPageJob() { return m_pageJob; }
    ControlLog& GetLog() { return m_log; }
    ControlSearch& Search() { return m_search; }
    const ControlSearch& Search() const { return m_search; }

    IReportForm* GetReportForm() const override { return m_pReportForm.get(); }
    void SetReportForm(std::unique_ptr<IReportForm> form) { m_pReportForm = std::move(form); }
    IPreviewOwner& PreviewOwner() { return m_xPreviewOwner; }
    // Spool mode (a ".jrf" report retrieved as a page document): records the
    // run's pages into the preview's spool and shows the first page from
    // it. True outside spool mode; false, with the reason, when nothing
    // could be spooled.
    bool SpoolShownRun(CString& error) override;
    // With "isPreviewThread" on, the pages are recorded by a worker of their
    // own after the retrieve has returned; page 1 shows as soon as it is
    // there. False when the worker could not start.
    bool StartSpoolWorker();
    // What hears of each spooled page: the posts to the window thread.
    std::function<bool(int)> SpoolPageSink();
    // Window thread: page 1 of a spool being recorded.
    void ShowFirstSpooledPage();
    // Window thread: the spool's page count taken and the first page to
    // show shown; the reason of a failed recording is shown.
    void FinishSpoolRun(int pages, const CString& error);
    // Window thread, at the spool worker's end message.
    void FinishSpoolWorker();
    // A page document has no continuous page: before a spool or ZRF run
    // the continuous preview mode is switched off, with a message.
    void LeavePreviewModeForDocuments() override;
    // The page document the control shows: the preview's spool in spool
    // mode, else the ZRF document loaded; null when it shows a report.
    ZelDocument* GetShownPageDocument() const override;
    // Exports what the control shows: its page document when it shows one,
    // else its report form. False with the reason (empty after a cancelled
    // dialog).
    bool ExportShown(IEngineContext& context, const CString& type, bool withDialog, CString& error);
    ILocalizedTexts& GetLocalizedTexts() { return *m_pLocalizedTexts; }
    IPrintOwner& GetPrintOwner() override { return m_xPrintOwner; }
    IScriptFontTable& GetScriptFonts() { return *m_pScriptFonts; }
    // What the drawing layer reads of the control for pictures.
    const IOutputControl& GetPictureSettings() const { return m_pictureSettings; }

    // Shown when the report model made no form (it ran out of memory).
    static CString NoReportFormMessage();

private:
    EngineServices m_services;
    // Run-time building: whether the loaded form has the target component
    // (a message box when a loaded form lacks it), and the item defaults the
    // host set.
    bool HasRuntimeTarget(const CString& compid);
    // The report generated from the page's HTML table ("IsRuntimeHtml"):
    // false, with the reason shown, when generating it failed.
    bool RunHtmlTableBuilder();
    // The report generated from the page's grid layout ("ClientType"
    // "nexacro"): false, with the reason shown, when generating it failed.
    bool RunGridLayoutBuilder();
    RuntimeItemSettings MakeRuntimeItemSettings() const;
    // The text of a file (confined as every file the page names) or of a
    // web address; empty when it cannot be had. With `deleteAfterRead` the
    // file read goes afterwards where the data layer's rules allow it.
    CString ReadPageText(const CString& source, bool deleteAfterRead);
    // Change steps of the properties that do more than copy to their run value.
    void OnJrfFileDirChanged();
    void OnScaleChanged();
    void OnInvisibletoolbarChanged();
    void OnToolbarChanged();
    void OnServletParamsChanged();
    void OnCopyfontsChanged();
    void OnExportFileNameChanged();
    void OnExportDSChanged();
    void OnInitPageChanged();
    void OnInvisibleexporttypesChanged();
    void OnIsZRFChanged();
    void OnPrintcopiesChanged();
    void OnStoredOnlyChanged();
    void OnFontRevisionChanged();

    class XConnectionPoint;
    class XOleObject;
    class XPersistPropertyBag;

    HRESULT CheckCallerThread() const;
    void FireEvent(DISPID id, std::vector<Variant> args);
    HRESULT InvokeEntry(const DispEntry& entry, DISPFLAGS flags, std::vector<Variant>& args, Variant* result);
    void StartRetrieveJob();
    enum class PageMove { First, Previous, Next, Last };
    int MovePage(PageMove move);
    // A report's run or a page document is on show in the view.
    bool IsPageShown() const;
    void InitTempBase();

    std::atomic<ULONG> m_refCount{1};
    std::thread::id m_ownerThread;
    std::unique_ptr<platform::MessageWindow> m_pWindow;
    platform::EventSinkList m_eventSinks;
    std::unique_ptr<XConnectionPoint> m_xConnectionPoint;
    std::unique_ptr<XOleObject> m_xOleObject;
    std::unique_ptr<XPersistPropertyBag> m_xPersistPropertyBag;
    ControlLog m_log;

    ControlSettings m_settings;
    std::unique_ptr<IReportForm> m_pReportForm;
    ControlDisplay m_display;
    ControlProgress m_progress{m_settings, m_display};
    std::unique_ptr<ILocalizedTexts> m_pLocalizedTexts;
    std::unique_ptr<IScriptFontTable> m_pScriptFonts;
    ControlHostScriptSite m_xHostScriptSite{*static_cast<IDispatch*>(this)};
    ControlPreviewOwner m_xPreviewOwner{
        {m_settings, m_display, m_jobs, m_search, *m_pLocalizedTexts, *this, *this}};
    ControlPrintOwner m_xPrintOwner{EngineParts()};
    ControlPictureSettings m_pictureSettings{m_settings, m_jobs};
    ControlRunData m_runData;
    ControlSearch m_search{m_display, *m_pLocalizedTexts, *this};
    // printHtmlZrf's and exportHtmlZrf's page document; its jobs run on
    // the job slots below.
    ControlPageJob m_pageJob;
    ControlJobs m_jobs;

    void RunPrint(bool withDialog);
    // printHtmlZrf's and exportHtmlZrf's two ways to their pages: streamed
    // in while the job uses them, or the whole document loaded first. Each
    // hands the job's document to `use` and is false when nothing could be
    // printed or exported.
    using PageDocumentUse = std::function<bool(ZelDocument& document)>;
    // `failure` says why a job that used no pages failed, where `use` did
    // not say it itself.
    bool UseStreamedPages(int totalPage, int exportType, const CString& zrfUrl, const PageDocumentUse& use,
                          CString& failure);
    bool UseLoadedPages(const CString& zrfUrl, const PageDocumentUse& use, CString& failure);
    // Prints a printHtmlZrf job's page document from `currentPage`, with a
    // form that carries only the document's page set-up and `totalPage`;
    // false when nothing was printed.
    bool PrintPageDocument(const ZelDocument& document, int totalPage, int currentPage, bool withDialog);
    // The whole ZRF document of an address or a file the page names; null
    // with `failure` saying why ("ERROR:ZRF FILE DOWN FAIL", the reader's
    // message), which the caller shows.
    std::unique_ptr<ZelDocument> LoadWholeZrf(const CString& zrfUrl, CString& failure);
    // The ZRF file at the path (checked or the control's own), its pictures
    // found beside `pictureBase`; null with the reader's message in
    // `failure`, nothing shown.
    static std::unique_ptr<ZelDocument> LoadZrfFileAt(const CString& path, const CString& pictureBase,
                                                      CString& failure);
    // The packed set of ZRF documents named by the report folder and file
    // (downloaded first from an address) becomes the ZRF document; 0 after
    // "[%s] File Not Found", or silently when the download failed.
    int LoadPackedZrfSet();
    // One document of every ZRF file of a packed set in turn; null when the
    // file cannot be read or a block is cut short or is no ZRF document.
    static std::unique_ptr<ZelDocument> ReadPackedZrfSet(const CString& path);
    // The servlet's ZRF result of the report file, shown; 0 when none came.
    int RetrieveServletZrf();
    // The report folder (`jrfFileDir`) ending with a separator, for files
    // named in it.
    CString LocalReportFolder() const;
    // Shows the loaded ZRF document: its pages in the preview, a report
    // form that carries only its page set-up and page count, ZRF mode on.
    void BuildZrfDocument();
    // The report list (several forms or several ZRF files, or one form for
    // the searchable preview) as one page document, the reports' pages one
    // after the other; null when a form of the list did not load.
    std::unique_ptr<ZelDocument> BuildReportListDocument(int kind);
    // The argument map of report `index` (from 0) of a report list.
    void PrepareIndexedArguments(int kind, int index);
    // A merged document's toolbar (window thread): the exports that need
    // one page set-up off when its reports' set-ups differ, the report list
    // button shown when it holds several reports.
    void ApplyMergedDocumentToolbar(const IZelDocument& document);
    // Exports pages 1 to `totalPage` of the job's page document with the
    // option to the `exportFileName` property; false with the reason in
    // `error`, shown.
    bool ExportPageDocument(ZelDocument& document, int totalPage, const CString& option, CString& error);
};
