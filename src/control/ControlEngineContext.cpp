#include "control/ControlEngineContext.h"
#include "control/HtmlZrfPageStream.h"

#include <cstdlib>

#include "control/ExportDialog.h"
#include "control/ZelViewerXCtrl.h"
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
    return m_ctrl.RunValues().servletRootURL;
}

CString ControlEngineContext::GetFileURL() const {
    return m_ctrl.RunValues().fileURL;
}

bool ControlEngineContext::IsFastMode() const {
    return m_ctrl.Settings().FastMode != 0;
}

bool ControlEngineContext::IsLogOn() const {
    return m_ctrl.Settings().isLog != 0;
}

void ControlEngineContext::WriteLog(const CString& text) {
    m_ctrl.WriteLog(text);
}

const CMapStringToString* ControlEngineContext::GetCommonFontMap() const {
    return m_ctrl.GetCommonFonts();
}

CString ControlEngineContext::GetDefaultFontName() const {
    return CString("Arial");
}

CString ControlEngineContext::GetFontElement() const {
    return m_ctrl.RunValues().fontElement;
}

bool ControlEngineContext::ReadReportSource(const CString& source, CString& text, CString& error) {
    const ZelSettings& set = m_ctrl.Settings();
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
                    m_ctrl.GetLocalizedTexts().Message(-10003, CString("We cannot find the report file")) +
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
                m_ctrl.GetLocalizedTexts().Message(-10003, CString("We cannot find the report file"));
        if (!fetchFailure.IsEmpty())
            error += CString(": ") + fetchFailure;
        return false;
    }
    return true;
}

bool ControlEngineContext::IsJobCancelled() const {
    return m_ctrl.IsJobCancelled();
}

long ControlEngineContext::GetJobWaitLimitMs(long capMs) const {
    return m_ctrl.JobWaitLimitMs(capMs);
}

CString ControlEngineContext::GetExportDataDateFormat() const {
    return m_ctrl.Settings().ExportDataDateFormat;
}

CString ControlEngineContext::GetExportFileName() const {
    return m_ctrl.RunValues().exportFileName;
}

const platform::ConfinedPath* ControlEngineContext::FindExportTarget() const {
    return m_ctrl.FindExportTarget();
}

void ControlEngineContext::PrepareExportSettings(ExportSettings& settings) const {
    const auto& set = m_ctrl.Settings();
    settings.reportTitle = m_ctrl.RunValues().ReportTitle;
    settings.reportFileName = m_ctrl.RunValues().jrfFileName;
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
    settings.fontRevision = m_ctrl.RunValues().FontRevision;
    settings.progress = m_ctrl.RunValues().progress != 0;
    settings.sheetPerMasterPage = set.ExcelSheetPerMasterPage != 0;
    settings.previewIsSearchable = set.PreviewIsSearchable != 0;
    settings.sheetName = set.sheetName.IsEmpty() ? CString("Sheet") : set.sheetName;
    settings.sheetPerPage = set.ExcelSheetPerPage != 0;
    settings.sheetPerReport = set.ExcelSheetPerReport != 0;
    settings.multiCount = m_ctrl.RunValues().MultiCount;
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
    return m_ctrl.GetHtmlZrfStream() != nullptr;
}

void ControlEngineContext::StartStreamedPageBuilder(int first, int last) {
    m_ctrl.startMakeHtmlDocumentThread(first, last);
}

StreamedPageWait ControlEngineContext::WaitForStreamedPage(int page) {
    HtmlZrfPageStream* stream = m_ctrl.GetHtmlZrfStream();
    return stream ? stream->WaitForPage(page) : StreamedPageWait::Cancelled;
}

void ControlEngineContext::ReleaseStreamedPage(int page) {
    m_ctrl.deleteHtmlDocumentPage(page);
}

void ControlEngineContext::PostSearchPageMessage(int stage, int page) {
    // The status bar counts the pages of the searchable document as they
    // are built. The document itself is shown once it is whole: its pages
    // are recorded on the job's thread and cannot be drawn meanwhile, so
    // the page list does not grow ahead of it either.
    if (stage == 1)
        m_ctrl.PostMessage(WM_WORKER_PROGRESS, 1, page);
}

void ControlEngineContext::SetProgressText(const CString& caption) {
    m_ctrl.SetProgressText(caption);
}

void ControlEngineContext::SetExcelExportState(bool adjustPage, bool ignorePaging, bool skipMasterItem) {
    auto& set = m_ctrl.Settings();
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

std::optional<ExportDialogChoice> ControlEngineContext::ShowExportDialog(const CReportForm& form,
                                                                         const ExportReportShape& shape,
                                                                         int currentPage, int pageCount) {
    if (!CanShowDialogs())
        return std::nullopt;
    const auto& set = m_ctrl.Settings();
    const auto& run = m_ctrl.RunValues();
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
    const IZelDocument* document = run.IsZRF ? m_ctrl.GetZrfDocument() : nullptr;
    inputs.showsDocument = document != nullptr;
    inputs.documentHasMixedPageSetup = document && document->HasMixedPageSetup();
    inputs.canExportWithoutPaging = !document && shape.canExportWithoutPaging;
    inputs.isFormulaCrosstab = !document && shape.isFormulaCrosstab;
    inputs.mergeTables = run.IsTableMerge != 0;
    inputs.allPagesDefault = run.exportsetmode == 1;
    inputs.currentPage = currentPage;
    inputs.pageCount = pageCount;
    return RunExportDialog(inputs, m_ctrl.GetLocalizedTexts());
}

void ControlEngineContext::SetExportFilePath(const CString& path) {
    m_ctrl.RunValues().exportFilePath = path;
}

void ControlEngineContext::FindText(const FindRequest& request) {
    m_ctrl.FindText(request);
}

void ControlEngineContext::ShowProgressWindow() {
    m_ctrl.ShowProgressWindow();
}

void ControlEngineContext::UpdateProgress(int percent, const CString& caption) {
    m_ctrl.UpdateProgress(percent, caption);
}

void ControlEngineContext::HideProgressWindow() {
    m_ctrl.HideProgressWindow();
}

void ControlEngineContext::LetWindowsFollow() {
    // A job thread's progress is posted to the window thread, which is
    // pumping while it waits for the job; only an export on the window
    // thread itself has to let its windows catch up.
    if (platform::IsApplicationThread())
        platform::PumpPendingWindowUpdates();
}

void ControlEngineContext::PrepareDataContext(DataContext& context) {
    const ZelRunValues& run = m_ctrl.RunValues();
    const ZelSettings& set = m_ctrl.Settings();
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
    s.generatedDatasets = m_ctrl.HasGeneratedDatasets();
    s.trRecordCountLength = set.TRRecordCountLength;
    s.ADOCommandTimeout = set.ADOCommandTimeout;
    s.serverRequestLimitMs = m_ctrl.ServerRequestLimitMs();
    s.maxStreamBytes = set.DataStreamMaxBytes > 0 ? uint64_t(set.DataStreamMaxBytes) << 20 : 0;
    s.maxStreamRows = set.DataStreamMaxRows;
    if (m_ctrl.HasAdoConnection())
        m_ctrl.GetAdoConnection(context.adoConnection);
    context.payloads = m_ctrl.GetDatasetMap();
    context.Pictures().SetReportFileName(run.jrfFileName);
    CZelViewerXCtrl* ctrl = &m_ctrl;
    context.logSink = [ctrl](const CString& text) { ctrl->WriteLog(text); };
    context.cancelCheck = [ctrl] { return ctrl->IsJobCancelled(); };
    // Data read only in part is a warning the run goes on after; data that
    // cannot be read at all, or does not fit its layout, a box of its own.
    context.warningSink = GetWarningSink();
    context.messageSink = [this](const CString& text) { ShowMessage(text); };
    m_ctrl.AddHostDataToContext(context);
}

DatasetMaps& ControlEngineContext::GetDatasetMaps() {
    return m_ctrl.RunData().Datasets();
}

CString ControlEngineContext::GetPictureFolder() const {
    return m_ctrl.GetTempBase() + CString("ZelReport/ZelViewer4/temp/");
}

bool ControlPictureSettings::MayReadPictureFile(const CString& path) const {
    CString resolved;
    return IOutputControl::MayReadPictureFile(path) ||
           platform::PathConfinement::ForCurrentUser().TryResolve(path, platform::PathAccess::Read, resolved);
}

bool ControlPictureSettings::GetExportAsOrgImage() const {
    return m_ctrl.Settings().ExportAsOrgImage != 0;
}

double ControlPictureSettings::GetExportDS() const {
    const double ds = m_ctrl.RunValues().exportDS;
    return ds < 0 ? -1.0 : ds;
}

CString ControlPictureSettings::GetReportServerOrigin() const {
    // The report's pictures are read under fileURL; the server's requests
    // go to ZelServerURL or the servlet root.
    const ZelRunValues& run = m_ctrl.RunValues();
    for (const CString& url : {run.fileURL, run.ZelServerURL, run.servletRootURL})
        if (url.Left(4).CompareNoCase(CString("http")) == 0)
            return url;
    return CString();
}

long ControlPictureSettings::GetPictureRequestLimitMs() const {
    return m_ctrl.JobWaitLimitMs(m_ctrl.ServerRequestLimitMs());
}

bool ControlPictureSettings::IsRunCancelled() const {
    return m_ctrl.IsJobCancelled();
}

IElevatedHelperService* ControlEngineContext::GetElevatedHelper() const {
    return m_ctrl.Services().helper;
}

const IOutputControl* ControlEngineContext::GetOutputControl() const {
    // The control's own, which outlives every run it keeps.
    return &m_ctrl.GetPictureSettings();
}

CString ControlEngineContext::GetSessionCookie() const {
    return m_ctrl.Settings().PluginCookie;
}

const ScriptFontTable* ControlEngineContext::GetMultiLanguageFonts() const {
    return m_ctrl.GetScriptFonts().GetFallbackTable();
}

void ControlEngineContext::PrepareItemSettings(ItemSettings& settings) const {
    const ZelRunValues& run = m_ctrl.RunValues();
    const ZelSettings& set = m_ctrl.Settings();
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
    settings.imageFolder = m_ctrl.GetImageDir();
    settings.commonImageFolder = m_ctrl.GetCommonImageDir();
    settings.exportDS = run.exportDS;
    settings.preserveDigit = set.preserveDigit ? 1 : 0;
}

const CMapStringToString* ControlEngineContext::GetCommonValues() const {
    return m_ctrl.GetCommonValues();
}

void ControlEngineContext::PrepareExpressionValues(ExpressionHostValues& values) const {
    // The lists change only by SetMetaInfo, which waits until no job runs.
    const CZelViewerXCtrl* ctrl = &m_ctrl;
    values.metaInfoValue = [ctrl](const CString& list, int position) {
        return ctrl->GetMetaValueAt(list, position);
    };
    values.metaInfoValueByKey = [ctrl](const CString& list, const CString& key) {
        return ctrl->GetMetaValue(list, key);
    };
    // A ".jrf" report named in ZRF mode is recorded into a page document,
    // which fills the page-number placeholders in. Without a preview to
    // spool into, its pages are drawn straight from the layout, where no
    // one would: they get the numbers themselves.
    values.jrfReport = IsSpoolRun();
    values.multiReportPaging = m_ctrl.RunValues().isMultiReportPaging != 0;
    values.reportCount = m_ctrl.GetReportListCount();
    values.pageOffset = m_ctrl.GetReportListPageOffset();
}

const CMapStringToString* ControlEngineContext::GetCommonImages() const {
    return m_ctrl.GetCommonImages();
}

ImageCache* ControlEngineContext::GetSharedImageCache() {
    return &m_ctrl.RunData().ImageCache();
}

bool ControlEngineContext::HasPreviewDocument() const {
    return m_ctrl.HasWindow() && m_ctrl.RunValues().execType != CString("TYPE1");
}

bool ControlEngineContext::IsSpoolRun() const {
    return m_ctrl.IsZrfPreview() && m_ctrl.GetPreview() != nullptr;
}

CString ControlEngineContext::GetDisplayType() const {
    return m_ctrl.RunValues().execType;
}

int ControlEngineContext::GetInitialPage() const {
    return m_ctrl.RunValues().initPage;
}

void ControlEngineContext::SetTotalPageCount(int pages) {
    m_ctrl.SetTotalPageCount(pages);
}

void ControlEngineContext::ShowPage(int page) {
    m_ctrl.UpdateToolbarPage(page);
}

std::function<void(const CString&)> ControlEngineContext::GetWarningSink() {
    CZelViewerXCtrl* ctrl = &m_ctrl;
    return [ctrl](const CString& text) { ctrl->WarnOfRun(text); };
}

void ControlEngineContext::ShowMessage(const CString& text, unsigned type) {
    AfxMessageBox(text, type);
}
