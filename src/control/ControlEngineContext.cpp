#include "control/ControlEngineContext.h"
#include "control/HtmlZrfPageStream.h"

#include <cstdlib>

#include "control/ControlDisplay.h"
#include "control/ControlJobs.h"
#include "control/ControlLog.h"
#include "control/ControlPageJob.h"
#include "control/ControlProgress.h"
#include "control/ControlRunData.h"
#include "control/ControlSearch.h"
#include "control/ControlSettings.h"
#include "control/ControlSite.h"
#include "control/ExportDialog.h"
#include "control/ZelViewerXApi.h"
#include "platform/Exceptions.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/Compression.h"
#include "supporter/DefinitionText.h"
#include "supporter/HttpURLUtil.h"

CString ControlEngineContext::GetServletRootURL() const {
    return m_parts.settings.RunValues().servletRootURL;
}

CString ControlEngineContext::GetFileURL() const {
    return m_parts.settings.RunValues().fileURL;
}

bool ControlEngineContext::IsFastMode() const {
    return m_parts.settings.Settings().FastMode != 0;
}

bool ControlEngineContext::IsLogOn() const {
    return m_parts.settings.Settings().isLog != 0;
}

void ControlEngineContext::WriteLog(const CString& text) {
    m_parts.log.Write(text);
}

const CMapStringToString* ControlEngineContext::GetCommonFontMap() const {
    return m_parts.runData.FindCommonFonts();
}

CString ControlEngineContext::GetDefaultFontName() const {
    return CString("Arial");
}

CString ControlEngineContext::GetFontElement() const {
    return m_parts.settings.RunValues().fontElement;
}

bool ControlEngineContext::ReadReportSource(const CString& source, CString& text, CString& error) {
    const ZelSettings& set = m_parts.settings.Settings();
    text.Empty();
    // What the source holds decides how it is read: a packed definition and
    // the plain XML both load, whatever the name or address ends with.
    std::vector<uint8_t> bytes;
    bool read = false;
    CString fetchFailure;
    // A fetched definition goes into the traffic log with "isLog", as the
    // server's other replies do; a file read does not.
    const bool fetched = source.Left(4).CompareNoCase(CString("http")) == 0;
    const bool log = fetched && set.isLog != 0;
    if (fetched) {
        CString address = source;
        address.Replace(u"\\", u"/");
        read = HttpRequestBytes(address, CString(), set.PluginCookie, HTTP_VERB_GET, set.isDnsLookup != 0,
                                bytes, fetchFailure, log);
    } else {
        // Page-supplied names are read only inside the folders the page may
        // reach, through the folder the check opened.
        platform::ConfinedPath file;
        CString reason;
        const platform::PathConfinement confinement = platform::PathConfinement::ForCurrentUser();
        if (!confinement.TryOpen(source, platform::PathAccess::Read, file, reason)) {
            // Missing and refused read alike, with the rule that decides, so
            // the user learns where to allow a folder and a page learns
            // nothing of files outside its folders.
            error = CString("[") + source + CString("] ") +
                    m_parts.texts.Message(-10003, CString("We cannot find the report file")) +
                    CString(" (what a page may read is decided by ") + confinement.DescribeRule() +
                    CString(")");
            return false;
        }
        try {
            bytes = file.ReadWholeFile(kMaxLoadedTextBytes);
            read = true;
        } catch (const CException& e) {
            // Past the confinement the reason is the file's own (a
            // folder, too large, an I/O error).
            error = CString("The report definition could not be read: ") + e.GetErrorMessage();
            return false;
        }
    }
    if (read) {
        CString reason;
        const bool decoded = DefinitionTextOfBytes(bytes, text, reason, kMaxLoadedTextBytes);
        if (log && decoded)
            LogHttpReceivedText(text);
        else if (log)
            LogHttpFailure(reason);
        if (!decoded) {
            error = CString("[") + source + CString("] ") + reason;
            return false;
        }
    }
    if (text.IsEmpty()) {
        error = CString("[") + source + CString("] ") +
                m_parts.texts.Message(-10003, CString("We cannot find the report file"));
        if (!fetchFailure.IsEmpty())
            error += CString(": ") + fetchFailure;
        return false;
    }
    return true;
}

bool ControlEngineContext::IsJobCancelled() const {
    return m_parts.jobs.IsCancelled();
}

long ControlEngineContext::GetJobWaitLimitMs(long capMs) const {
    return m_parts.jobs.WaitLimitMs(capMs);
}

CString ControlEngineContext::GetExportDataDateFormat() const {
    return m_parts.settings.Settings().ExportDataDateFormat;
}

CString ControlEngineContext::GetExportFileName() const {
    return m_parts.settings.RunValues().exportFileName;
}

const platform::ConfinedPath* ControlEngineContext::FindExportTarget() const {
    return m_parts.runData.FindExportTarget();
}

void ControlEngineContext::PrepareExportSettings(ExportSettings& settings) const {
    const auto& set = m_parts.settings.Settings();
    settings.reportTitle = m_parts.settings.RunValues().ReportTitle;
    settings.reportFileName = m_parts.settings.RunValues().jrfFileName;
    settings.usePdf2 = set.usePDF2 != 0;
    settings.pdfPassword = set.PDFPassword;
    settings.pdfAllowPrinting = set.PDFAllowPrinting != 0;
    settings.pdfAllowModify = set.PDFAllowModify != 0;
    settings.pdfAllowCopy = set.PDFAllowCopy != 0;
    settings.imageDefaultExtension = set.ExportImageDefaultExtension;
    settings.imageCompressionType = set.ExportImageCompressionType;
    settings.imageTiffPerPage = set.ExportImageTiffPerPage != 0;
    // The program a Word export runs is the local user's choice, never a
    // page's: a page can set the control's variables, and a variable naming
    // a program would let it run any program of the machine.
    if (const char* converter = std::getenv("ZELVIEWER_DOC_CONVERTER"); converter && *converter)
        settings.rtfDocConverter = CString::FromUtf8(converter);
    settings.excelAdjustPage = set.ExcelAdjustPage != 0;
    settings.docxTableFixed = set.docxTableFixed != 0;
    settings.runOnThread = set.ViewerIsRunThread != 0;
    settings.includeImage = set.includeImage != 0;
    settings.includeImageUrl = set.includeImageUrl != 0;
    settings.fontRevision = m_parts.settings.RunValues().FontRevision;
    settings.progress = m_parts.settings.RunValues().progress != 0;
    settings.sheetPerMasterPage = set.ExcelSheetPerMasterPage != 0;
    settings.previewIsSearchable = set.PreviewIsSearchable != 0;
    settings.sheetName = set.sheetName.IsEmpty() ? CString("Sheet") : set.sheetName;
    settings.sheetPerPage = set.ExcelSheetPerPage != 0;
    settings.sheetPerReport = set.ExcelSheetPerReport != 0;
    settings.multiCount = m_parts.settings.RunValues().MultiCount;
    settings.sheetPerPageCount = set.ExcelSheetPerPageCount < 1 ? 100 : set.ExcelSheetPerPageCount;
    settings.excelOrgFontSize = set.ExcelOrgFontSize != 0;
    settings.excelExportLineItem = set.ExcelExportLineItem != 0;
    settings.excelPrintPaperSize = set.ExcelPrintPaperSize;
    settings.excelPrintFitWidth = set.ExcelPrintfitWidth;
    settings.excelPrintFitHeight = set.ExcelPrintfitHeight;
    settings.hmlDefaultExtension = set.ExportHMLDefaultExtension;
    settings.hmlTableMerge = set.ExportHMLTableMerge != 0;
    settings.hmlTextWrap = set.ExportHMLTextWrap;
    settings.hmlTableProtect = set.ExportHMLTableProtect != 0;
}

bool ControlEngineContext::IsStreamingPages() const {
    return m_parts.pageJob.Stream() != nullptr;
}

void ControlEngineContext::StartStreamedPageBuilder(int first, int last) {
    m_parts.pageJob.StartBuilder(first, last);
}

StreamedPageWait ControlEngineContext::WaitForStreamedPage(int page) {
    HtmlZrfPageStream* stream = m_parts.pageJob.Stream();
    return stream ? stream->WaitForPage(page) : StreamedPageWait::Cancelled;
}

void ControlEngineContext::ReleaseStreamedPage(int page) {
    m_parts.pageJob.ReleasePage(page);
}

void ControlEngineContext::PostSearchPageMessage(int stage, int page) {
    // The status bar counts the pages of the searchable document as they
    // are built. The document itself is shown once it is whole: its pages
    // are recorded on the job's thread and cannot be drawn meanwhile, so
    // the page list does not grow ahead of it either.
    if (stage == 1)
        m_parts.site.PostMessage(WM_WORKER_PROGRESS, 1, page);
}

void ControlEngineContext::SetProgressText(const CString& caption) {
    m_parts.progress.SetText(caption);
}

void ControlEngineContext::SetExcelExportState(bool adjustPage, bool ignorePaging, bool skipMasterItem) {
    auto& set = m_parts.settings.Settings();
    set.ExcelCurrentAdjustPage = adjustPage ? 1 : 0;
    set.ExcelCurrentIgnorePaging = ignorePaging ? 1 : 0;
    set.ExcelCurrentSkipMasterItem = skipMasterItem ? 1 : 0;
}

bool ControlEngineContext::CanShowDialogs() const {
    return CanShowControlDialogs();
}

std::optional<CString> ControlEngineContext::AskExportFileName(const CString& defaultExtension,
                                                               const CString& baseName,
                                                               const CString& filter) {
    if (!CanShowDialogs())
        return std::nullopt;
    return AskExportSaveFileName(defaultExtension, baseName, filter);
}

std::optional<IEngineContext::ExportFileChoice>
ControlEngineContext::AskExportFile(const CString& title, const CString& defaultExtension,
                                    const CString& baseName, const CString& filter, int shownFilter) {
    if (!CanShowDialogs())
        return std::nullopt;
    ExportFileChoice choice;
    choice.path =
        AskExportSaveFileName(defaultExtension, baseName, filter, title, shownFilter, choice.filter);
    return choice;
}

std::optional<ExportDialogChoice> ControlEngineContext::ShowExportDialog(const CReportForm& form,
                                                                         const ExportReportShape& shape,
                                                                         int currentPage, int pageCount) {
    if (!CanShowDialogs())
        return std::nullopt;
    const auto& set = m_parts.settings.Settings();
    const auto& run = m_parts.settings.RunValues();
    ExportDialogInputs inputs;
    if (const CPageInfo* page = form.GetPageInfo())
        inputs.paperName = page->GetPageSize();
    inputs.invisibleTypes = run.invisibleexporttypes;
    inputs.exportType = set.ExportType;
    inputs.excelAdjustPage = set.ExcelAdjustPage != 0;
    inputs.excelIgnorePaging = set.ExcelIgnorePaging;
    inputs.excelSkipMasterItem = set.ExcelSkipMasterItem;
    // A shown page document decides what its pages can become; a report
    // decides by its shape.
    const IZelDocument* document = run.IsZRF ? m_parts.display.ZrfDocument().get() : nullptr;
    inputs.showsDocument = document != nullptr;
    inputs.documentHasMixedPageSetup = document && document->HasMixedPageSetup();
    inputs.canExportWithoutPaging = !document && shape.canExportWithoutPaging;
    inputs.isFormulaCrosstab = !document && shape.isFormulaCrosstab;
    inputs.mergeTables = run.IsTableMerge != 0;
    inputs.allPagesDefault = run.exportsetmode == 1;
    inputs.currentPage = currentPage;
    inputs.pageCount = pageCount;
    return RunExportDialog(inputs, m_parts.texts);
}

void ControlEngineContext::SetExportFilePath(const CString& path) {
    m_parts.settings.RunValues().exportFilePath = path;
}

void ControlEngineContext::FindText(const FindRequest& request) {
    m_parts.search.FindText(request);
}

void ControlEngineContext::ShowProgressWindow() {
    m_parts.progress.Show();
}

void ControlEngineContext::UpdateProgress(int percent, const CString& caption) {
    m_parts.progress.Update(percent, caption);
}

void ControlEngineContext::HideProgressWindow() {
    m_parts.progress.Hide();
}

void ControlEngineContext::LetWindowsFollow() {
    // A job thread's progress is posted to the window thread, which is
    // pumping while it waits for the job; only an export on the window
    // thread itself has to let its windows catch up.
    if (platform::IsApplicationThread())
        platform::PumpPendingWindowUpdates();
}

void ControlEngineContext::PrepareDataContext(DataContext& context) {
    const ZelRunValues& run = m_parts.settings.RunValues();
    const ZelSettings& set = m_parts.settings.Settings();
    DataSettings& s = context.settings;
    if (!run.rowdim.IsEmpty())
        s.rowdim = run.rowdim;
    if (!run.coldim.IsEmpty())
        s.coldim = run.coldim;
    s.UtfData = run.UtfData != 0;
    s.isLog = set.isLog != 0;
    s.isDnsLookup = set.isDnsLookup != 0;
    s.useTobeCSV = set.useTobeCSV != 0;
    s.ZelServerURL = run.ZelServerURL;
    s.paramType = run.paramType;
    s.jrfFileName = run.jrfFileName;
    s.ClientType = set.ClientType;
    s.isLocalData = run.isLocalData != 0;
    s.servletURL2 = run.servletURL2;
    s.nexacroDatasetInfos = set.NexacroDatasetInfos;
    s.nexacroRuntimeData = set.NexacroRuntimeData;
    s.generatedDatasets = m_parts.runData.HasGeneratedDatasets();
    s.trRecordCountLength = set.TRRecordCountLength;
    s.ADOCommandTimeout = set.ADOCommandTimeout;
    s.serverRequestLimitMs = m_parts.settings.ServerRequestLimitMs();
    s.maxStreamBytes = set.DataStreamMaxBytes > 0 ? uint64_t(set.DataStreamMaxBytes) << 20 : 0;
    s.maxStreamRows = set.DataStreamMaxRows;
    s.maxValueBytes = set.DataValueMaxBytes > 0 ? uint64_t(set.DataValueMaxBytes) << 20 : 0;
    if (m_parts.runData.AdoConnection().isSet)
        context.adoConnection = m_parts.runData.AdoConnection();
    context.payloads = m_parts.runData.FindDatasetTexts();
    context.Pictures().SetReportFileName(run.jrfFileName);
    ControlLog* log = &m_parts.log;
    const ControlJobs* jobs = &m_parts.jobs;
    context.logSink = [log](const CString& text) { log->Write(text); };
    context.cancelCheck = [jobs] { return jobs->IsCancelled(); };
    // Data read only in part is a warning the run goes on after; data that
    // cannot be read at all, or does not fit its layout, a box of its own.
    context.warningSink = GetWarningSink();
    RetrieveOutcome* retrieve = &m_parts.runData.LastRetrieve();
    context.messageSink = [this, retrieve](const CString& text) {
        retrieve->DataUnreadable(text);
        ShowFailure(text);
    };
    m_parts.runData.AddHostDataToContext(context);
}

DatasetMaps& ControlEngineContext::GetDatasetMaps() {
    return m_parts.runData.Datasets();
}

CString ControlEngineContext::GetPictureFolder() const {
    return m_parts.settings.TempBase() + CString("ZelReport/ZelViewer4/temp/");
}

IElevatedHelperService* ControlEngineContext::GetElevatedHelper() const {
    return m_parts.services.helper;
}

const IOutputControl* ControlEngineContext::GetOutputControl() const {
    // The control's own, which outlives every run it keeps.
    return &m_parts.pictureSettings;
}

CString ControlEngineContext::GetSessionCookie() const {
    return m_parts.settings.Settings().PluginCookie;
}

const ScriptFontTable* ControlEngineContext::GetMultiLanguageFonts() const {
    return m_parts.scriptFonts.GetFallbackTable();
}

void ControlEngineContext::PrepareItemSettings(ItemSettings& settings) const {
    const ZelRunValues& run = m_parts.settings.RunValues();
    const ZelSettings& set = m_parts.settings.Settings();
    settings.fontRevision = run.FontRevision;
    settings.usePrinterFont = run.UsePrinterFont;
    if (!run.DefHangulFontName.IsEmpty())
        settings.defHangulFontName = run.DefHangulFontName;
    settings.pdfMultiLanguage = set.PDFMultiLanguage;
    settings.excelOrgItemType = set.ExcelOrgItemType;
    settings.excelExportLineItem = set.ExcelExportLineItem;
    settings.imageCache = run.imagecache;
    settings.browserDS = set.browserDS > 0 ? set.browserDS : 1;
    settings.barcodeTransparent = run.BarcodeTransparent ? 1 : 0;
    settings.previewMode = set.isPreviewMode;
    // A spooled ".jrf" run records the column values whole: a value with
    // page-number placeholders is laid out by the page document once the
    // numbers are filled in, never cut to the lines its placeholders fill.
    settings.jrfReportMode = IsSpoolRun() ? 1 : 0;
    settings.runtimeTable = set.isRuntimeTable;
    // The items look a picture up as fileURL + folder + file name: under
    // fileURL the folders are the server's; without one they are relative,
    // and so found below the definition's own folder.
    const bool underFileUrl = !run.fileURL.IsEmpty();
    settings.imageFolder = underFileUrl ? m_parts.settings.ImageDirAbs() : m_parts.settings.ImageDir();
    settings.commonImageFolder =
        underFileUrl ? m_parts.settings.CommonImageDirAbs() : m_parts.settings.CommonImageDir();
    settings.definitionFolder = m_parts.settings.DefinitionFolder();
    settings.exportDS = run.exportDS;
    settings.preserveDigit = set.preserveDigit ? 1 : 0;
}

const CMapStringToString* ControlEngineContext::GetCommonValues() const {
    return m_parts.runData.FindCommonValues();
}

void ControlEngineContext::PrepareExpressionValues(ExpressionHostValues& values) const {
    // The lists change only by SetMetaInfo, which waits until no job runs.
    const ControlRunData* runData = &m_parts.runData;
    values.metaInfoValue = [runData](const CString& list, int position) {
        return runData->GetMetaValueAt(list, position);
    };
    values.metaInfoValueByKey = [runData](const CString& list, const CString& key) {
        return runData->GetMetaValue(list, key);
    };
    // A ".jrf" report named in ZRF mode is recorded into a page document,
    // which fills the page-number placeholders in. Without a preview to
    // spool into, its pages are drawn straight from the layout, where no
    // one would: they get the numbers themselves.
    values.jrfReport = IsSpoolRun();
    values.multiReportPaging = m_parts.settings.RunValues().isMultiReportPaging != 0;
    values.reportCount = m_parts.display.ReportListCount();
    values.pageOffset = m_parts.display.ReportListPageOffset();
}

const CMapStringToString* ControlEngineContext::GetCommonImages() const {
    return m_parts.runData.FindCommonImages();
}

ImageCache* ControlEngineContext::GetSharedImageCache() {
    return &m_parts.runData.ImageCache();
}

bool ControlEngineContext::HasPreviewDocument() const {
    return m_parts.site.HasWindow() && m_parts.settings.RunValues().execType != CString("TYPE1");
}

bool ControlEngineContext::IsSpoolRun() const {
    return m_parts.display.ZrfPreview() && m_parts.display.Preview() != nullptr;
}

CString ControlEngineContext::GetDisplayType() const {
    return m_parts.settings.RunValues().execType;
}

int ControlEngineContext::GetInitialPage() const {
    return m_parts.settings.RunValues().initPage;
}

void ControlEngineContext::SetTotalPageCount(int pages) {
    m_parts.site.SetTotalPageCount(pages);
}

void ControlEngineContext::ShowPage(int page) {
    m_parts.site.UpdateToolbarPage(page);
}

std::function<void(const CString&)> ControlEngineContext::GetWarningSink() {
    ControlLog* log = &m_parts.log;
    const ControlSettings* settings = &m_parts.settings;
    return [log, settings](const CString& text) { log->WarnOfRun(text, settings->Settings().isLog != 0); };
}

void ControlEngineContext::ShowMessage(const CString& text, unsigned type) {
    AfxMessageBox(text, type);
}

void ControlEngineContext::ShowFailure(const CString& text) {
    m_parts.log.FailRun(text);
    AfxMessageBox(text, MB_OK);
}

void ControlEngineContext::ShowWarningBox(const CString& text, unsigned type) {
    // Kept before the box: a host without a person answers the box at once,
    // and reads the outcome as soon as the job ends.
    m_parts.log.KeepRunWarning(text);
    AfxMessageBox(text, type);
}
