#pragma once
// The control's run values as the engine's services see them: a thin view of
// the control's parts, made for each service call, that reads their current
// values and passes the callbacks to the part that answers them.

#include <memory>

#include "engine/IEngineContext.h"

class ControlDisplay;
class ControlJobs;
class ControlLog;
class ControlPageJob;
class ControlProgress;
class ControlRunData;
class ControlSearch;
class ControlSettings;
class IControlRunSite;
class ILocalizedTexts;
class IScriptFontTable;
struct EngineServices;

// The parts of one control a run reads and changes; all of them outlive
// every context made over them.
struct ControlEngineParts {
    const EngineServices& services;
    ControlSettings& settings;
    ControlRunData& runData;
    ControlDisplay& display;
    ControlJobs& jobs;
    ControlLog& log;
    ControlPageJob& pageJob;
    ControlProgress& progress;
    ControlSearch& search;
    ILocalizedTexts& texts;
    IScriptFontTable& scriptFonts;
    const IOutputControl& pictureSettings;
    IControlRunSite& site;
};

class ControlEngineContext final : public IEngineContext {
public:
    explicit ControlEngineContext(const ControlEngineParts& parts) : m_parts(parts) {}

    // No window: the model keeps none.
    CString GetServletRootURL() const override;
    CString GetFileURL() const override;
    bool IsFastMode() const override;
    bool IsLogOn() const override;
    void WriteLog(const CString& text) override;
    const CMapStringToString* GetCommonFontMap() const override;
    CString GetDefaultFontName() const override;
    CString GetFontElement() const override;
    // A definition file (one zlib stream, or the text itself) inside the
    // folders the page may reach, read through the folder the check opened,
    // or a packed definition at an address. Every failure, a refused name
    // included, reads as "[name] We cannot find the report file", so that a
    // page learns nothing of files outside its folders.
    bool ReadReportSource(const CString& source, CString& text, CString& error) override;
    bool IsJobCancelled() const override;
    long GetJobWaitLimitMs(long capMs) const override;
    CString GetExportFileName() const override;
    CString GetExportDataDateFormat() const override;
    const platform::ConfinedPath* FindExportTarget() const override;
    void SetExportFilePath(const CString& path) override;
    void PrepareExportSettings(ExportSettings& settings) const override;
    void SetExcelExportState(bool adjustPage, bool ignorePaging, bool skipMasterItem) override;
    // Dialogs need a widget application; a job thread waits for them.
    bool CanShowDialogs() const override;
    std::optional<CString> AskExportFileName(const CString& defaultExtension, const CString& baseName,
                                             const CString& filter) override;
    std::optional<ExportFileChoice> AskExportFile(const CString& title, const CString& defaultExtension,
                                                  const CString& baseName, const CString& filter,
                                                  int shownFilter) override;
    std::optional<ExportDialogChoice> ShowExportDialog(const CReportForm& form,
                                                       const ExportReportShape& shape, int currentPage,
                                                       int pageCount) override;
    void FindText(const FindRequest& request) override;

    void ShowProgressWindow() override;
    void UpdateProgress(int percent, const CString& caption) override;
    void HideProgressWindow() override;
    void LetWindowsFollow() override;
    // The data settings, the host's database, the data texts and TR entries
    // the host handed over, its data sets and the control's log.
    void PrepareDataContext(DataContext& context) override;
    DatasetMaps& GetDatasetMaps() override;
    CString GetPictureFolder() const override;
    void PrepareItemSettings(ItemSettings& settings) const override;
    const ScriptFontTable* GetMultiLanguageFonts() const override;
    const IOutputControl* GetOutputControl() const override;
    // "PluginCookie".
    CString GetSessionCookie() const override;
    IElevatedHelperService* GetElevatedHelper() const override;
    const CMapStringToString* GetCommonValues() const override;
    // The layout descriptions of SetMetaInfo, the ZRF-preview flag and the
    // numbering of a report list's pages.
    void PrepareExpressionValues(ExpressionHostValues& values) const override;
    const CMapStringToString* GetCommonImages() const override;
    ImageCache* GetSharedImageCache() override;
    // A control with a window shows its pages, except the display type
    // without a viewer.
    bool HasPreviewDocument() const override;
    bool IsSpoolRun() const override;
    // The running exportHtmlZrf job's streamed pages.
    bool IsStreamingPages() const override;
    void StartStreamedPageBuilder(int first, int last) override;
    StreamedPageWait WaitForStreamedPage(int page) override;
    void ReleaseStreamedPage(int page) override;
    void SetProgressText(const CString& caption) override;
    void PostSearchPageMessage(int stage, int page) override;
    CString GetDisplayType() const override;
    int GetInitialPage() const override;
    void SetTotalPageCount(int pages) override;
    void ShowPage(int page) override;
    void ShowMessage(const CString& text, unsigned type = MB_OK) override;
    void ShowFailure(const CString& text) override;
    void ShowWarningBox(const CString& text, unsigned type) override;
    std::function<void(const CString&)> GetWarningSink() override;

    // The control's own steps, for the control's services (printing and
    // the spool), which the engine does not know.
    IControlRunSite& Site() const { return m_parts.site; }

private:
    ControlEngineParts m_parts;
};
