// The retrieve procedure: what a run shows is chosen from the report file
// name and the display type; a definition is fetched (the FORM request to
// the report server, or a definition file from an address or a folder),
// loaded, bound to its arguments and data sources and run into the preview.

#include <cstdio>
#include <vector>

#include "control/ControlEngineContext.h"
#include "control/HtmlZrfPageStream.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/ContextRun.h"
#include "engine/EngineDocumentService.h"
#include "engine/EngineReportForm.h"
#include "file/LoadCommonResources.h"
#include "platform/ByteReader.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"
#include "preview/PreviewDocument.h"
#include "preview/PreviewFrame.h"
#include "supporter/CURLEncode.h"
#include "supporter/Compression.h"
#include "supporter/ErrorText.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/StrUtil.h"
#include "supporter/StringSplit.h"
#include "supporter/TempFileManager.h"
#include "supporter/ZelServerUtil.h"

namespace {

const char* const kRetrieveModule = "ZelViewerXCtl";
const char* const kRetrieveStartReport = "Start Report..";
const char16_t* const kNoPreviewModeForLists =
    u"멀티리포트에서는 Preview 모드를 지원하지 않습니다.\n프린트 미리보기 모드로 전환됩니다.";
const char16_t* const kNoPreviewModeForZrf =
    u"ZRF형식의 미리보기에서는 Preview 모드를 지원하지 않습니다.\n프린트 미리보기 모드로 전환됩니다.";

bool StartsWithHttp(const CString& text) {
    return text.Left(4).CompareNoCase(CString("http")) == 0;
}

bool IsZrfName(const CString& name) {
    return name.GetLength() >= 5 && name.Right(4).CompareNoCase(CString(".zrf")) == 0;
}

// A request value of the FORM request: Base64 of the UTF-8 bytes,
// percent-encoded.
CString FormValue(const CString& text) {
    return CURLEncode().URLEncode(Base64EncodeUtf8(text));
}

// A value of the servlet's ZRF request, encoded as the run values
// "IsDeflater" and "IsUnicode" and the setting "isBase64" choose.
CString EncodeRequestValue(const CString& value, bool deflater, bool unicode, bool base64) {
    if (deflater) {
        if (unicode && base64)
            return CURLEncode().URLEncode(Base64EncodeUtf8(DeflateToEscapedText(value)));
        return CURLEncode().URLEncode(base64 ? DeflateToBase64(value) : DeflateToEscapedText(value));
    }
    if (unicode)
        return base64 ? Base64EncodeUtf8(EscapeText(value, true)) : EscapeText(value, true);
    return base64 ? Base64EncodeUtf8(value) : value;
}

// A report folder on a web server rather than on disk.
bool IsHttpAddress(const CString& folder) {
    return folder.Left(4).CompareNoCase(CString("http")) == 0;
}

bool IsDisplayedType(const CString& type) {
    return type == CString("TYPE0") || type == CString("TYPE2") || type == CString("TYPE3") ||
           type == CString("TYPE4");
}

} // namespace

int CZelViewerXCtrl::ClassifyReportFile() const {
    if (m_set.MaZrfPreview)
        return 4;
    const CString& name = m_run.jrfFileName;
    const bool several = name.Find(u',') >= 0;
    return 2 * (several ? 1 : 0) + (IsZrfName(name) ? 1 : 0);
}

int CZelViewerXCtrl::RunReport() {
    ClearAllRunData();
    if (m_pReportForm)
        ReleaseReportForm();
    if (m_run.jrfFileName.IsEmpty())
        return 1;
    int kind = ClassifyReportFile();
    if ((m_run.IsMultiReport || kind == 2) && m_run.imagecache)
        m_run.multiReportImageCache = 1;
    if (kind == 0 && m_run.IsMultiReport)
        kind = 2;
    else
        m_run.IsMultiReport = 0;

    // Report lists, and a report for the searchable preview, become one
    // page document.
    if (m_set.PreviewIsSearchable || kind == 2 || kind == 3) {
        if (m_set.isPreviewMode) {
            AfxMessageBox(CString(kNoPreviewModeForLists), MB_OK);
            m_set.isPreviewMode = 0;
        }
        m_bZrfPreview = 0;
        if (std::unique_ptr<ZelDocument> merged = BuildReportListDocument(kind)) {
            auto document = std::make_unique<EngineZelDocument>(std::move(merged));
            IZelDocument* shown = document.get();
            if (m_set.PreviewIsSearchable)
                SetSearchDocument(std::move(document));
            else
                m_pZrfDocument = std::move(document);
            RunOnWindowThread([this, shown] { ApplyMergedDocumentToolbar(*shown); });
        }
        if (kind == 3)
            kind = 2;
    }
    // A packed set of ZRF documents becomes one document, shown as a
    // report list's is.
    if (kind == 4) {
        if (!LoadPackedZrfSet())
            return 0;
        kind = 2;
    }

    const CString& type = m_run.execType;
    // A viewer of its own asks the servlet for the ZRF result of the file.
    if (kind == 1 && type != CString("TYPE0") && !m_run.servletURL1.IsEmpty())
        return RetrieveServletZrf();
    // One ZRF file is shown as it is, from the report folder; a report list
    // as its document.
    if (kind == 1 || kind == 2 || (type != CString("TYPE0") && m_set.PreviewIsSearchable)) {
        if (kind == 1)
            RetrieveZrf(IsHttpAddress(m_run.jrfFileDir) ? m_run.jrfFileDir + m_run.jrfFileName
                                                        : LocalReportFolder() + m_run.jrfFileName);
        else if (m_pZrfDocument)
            BuildZrfDocument();
        if (m_pZrfDocument)
            m_run.IsZRF = 1;
        return m_pZrfDocument ? 1 : 0;
    }
    // What runs from here is laid out from its definition: no page document
    // stands behind it, whatever the name. Left on, ZRF mode would send the
    // preview, the toolbar and the commands after a document that never
    // comes, and no page would show.
    m_run.IsZRF = 0;

    // The separate viewer shows the run: made when missing, else titled
    // for this report, and shown.
    if (type == CString("TYPE2")) {
        if (!m_pPreviewFrame && !CreatePreviewFrame())
            return 0;
        if (m_pPreviewFrame) {
            m_pPreviewFrame->setWindowTitle(QString::fromStdString(
                CPreviewFrame::MakeTitle(m_run.ReportTitle, m_run.jrfFileName).ToUtf8()));
            m_pPreviewFrame->move(0, 0);
            m_pPreviewFrame->show();
        }
        GiveDataTip();
    }
    ShowRunStartProgress();
    const EngineServices& services = GetEngineServices();
    m_pReportForm = services.model->CreateReportForm();
    if (!m_pReportForm) {
        HideProgressWindow();
        AfxMessageBox(NotBuiltMessage("report engine"), MB_OK);
        return 0;
    }
    if (!LoadReportForm())
        return 0;
    // The separate viewer takes the size the report's first page asks for.
    if (type == CString("TYPE2") && m_pPreviewFrame && m_nFrameWidth > 0 && m_nFrameHeight > 0)
        m_pPreviewFrame->resize(m_nFrameWidth, m_nFrameHeight);
    if (type == CString("TYPE3") || type == CString("TYPE5"))
        m_pToolBar.reset();
    ReceiveCommonProperties();
    return RunLoadedForm();
}

int CZelViewerXCtrl::RunLoadedForm() {
    // The arguments and SQL texts are the next run's: applied, then gone.
    PrepareArguments();
    const EngineServices& services = GetEngineServices();
    services.data->SetServletParameters(m_pReportForm.get(), m_pArgumentMap.get());
    m_pArgumentMap.reset();
    services.data->ApplySqlTexts(m_pReportForm.get(), m_pSqlMap.get());
    m_pSqlMap.reset();
    return RunFormIntoPreview();
}

void CZelViewerXCtrl::ShowRunStartProgress() {
    // A display type that shows the report shows its progress, unless the
    // plug-in's asynchronous jobs keep their own window.
    if (IsDisplayedType(m_run.execType) && m_run.progress && !m_set.isPluginAsync) {
        ShowProgressWindow();
        UpdateProgress(10, CString(kRetrieveStartReport));
    }
}

int CZelViewerXCtrl::RunFormIntoPreview() {
    ControlEngineContext context(*this);
    CString error;
    if (!GetEngineServices().viewer->RunReportPreview(context, *m_pReportForm, error)) {
        HideProgressWindow();
        if (m_set.isLog)
            WriteLog(CString("RunReport ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    return 1;
}

void CZelViewerXCtrl::LeavePreviewModeForDocuments() {
    if ((m_bZrfPreview || m_prop.IsZRF) && m_set.isPreviewMode) {
        AfxMessageBox(CString(kNoPreviewModeForZrf), MB_OK);
        m_set.isPreviewMode = 0;
    }
}

bool CZelViewerXCtrl::SpoolShownRun(CString& error) {
    if (!m_bZrfPreview || !m_pPreview)
        return true;
    // The spool is made on the window thread, which draws from it.
    bool begun = false;
    RunOnWindowThread([this, &begun, &error] { begun = m_pPreview->BeginSpool(m_run.jrfFileName, error); });
    if (!begun)
        return false;
    m_spoolRecording = true;
    if (m_set.isPreviewThread && StartSpoolWorker())
        return true;
    const int pages = m_pPreview->RecordSpool(SpoolPageSink(), error);
    RunOnWindowThread([this, pages] { FinishSpoolRun(pages, CString()); });
    return pages >= 0 && error.IsEmpty();
}

std::function<bool(int)> CZelViewerXCtrl::SpoolPageSink() {
    // Each page recorded is announced to the window thread, as a retrieve
    // announces its pages: the status text and the toolbar's page list;
    // the first one is shown at once.
    return [this](int page) {
        PostMessage(WM_WORKER_PROGRESS, 1, page);
        PostMessage(WM_WORKER_PROGRESS, 2, page);
        return !IsJobCancelled();
    };
}

bool CZelViewerXCtrl::StartSpoolWorker() {
    RunOnWindowThread([this] { PlaceStatusPopup(); });
    IPreview* view = m_pPreview.get();
    return StartJobThread(SlotSpool, [this, view] {
        CString error;
        const int pages = view->RecordSpool(SpoolPageSink(), error);
        {
            std::lock_guard<std::mutex> lock(m_spoolResultLock);
            m_spoolResult = {pages, error};
        }
        PostMessage(WM_WORKER_PROGRESS, 3, 0);
    });
}

void CZelViewerXCtrl::ShowFirstSpooledPage() {
    // A spool that repeats its groups has its page order only when it is
    // finished.
    auto* spool = dynamic_cast<PreviewDocument*>(m_pPreview ? m_pPreview->GetSpoolDocument() : nullptr);
    if (m_spoolRecording && spool && !spool->IsRepeating())
        m_pPreview->ShowPage(1);
}

void CZelViewerXCtrl::FinishSpoolRun(int pages, const CString& error) {
    if (!m_spoolRecording || !m_pPreview)
        return;
    m_spoolRecording = false;
    m_pPreview->EndSpool(pages);
    if (!error.IsEmpty()) {
        if (m_set.isLog)
            WriteLog(CString("Spool ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
    }
    if (pages >= 1) {
        m_nTotalPage = pages;
        if (m_pToolBar)
            m_pToolBar->AppendPageCount(pages);
        m_pPreview->ShowPage(std::max(1, std::min(m_run.initPage, pages)));
    }
}

void CZelViewerXCtrl::FinishSpoolWorker() {
    std::optional<std::pair<int, CString>> result;
    {
        std::lock_guard<std::mutex> lock(m_spoolResultLock);
        result.swap(m_spoolResult);
    }
    if (result)
        FinishSpoolRun(result->first, result->second);
}

ZelDocument* CZelViewerXCtrl::GetShownPageDocument() const {
    if (m_bZrfPreview)
        return m_pPreview ? m_pPreview->GetSpoolDocument() : nullptr;
    if (!m_run.IsZRF)
        return nullptr;
    auto* shown = dynamic_cast<EngineZelDocument*>(m_pZrfDocument.get());
    return shown ? &shown->GetDocument() : nullptr;
}

std::unique_ptr<ZelDocument> CZelViewerXCtrl::BuildReportListDocument(int kind) {
    m_nTotalPage = 0;
    const bool multi = m_run.IsMultiReport != 0;
    std::vector<CString> names;
    if (multi) {
        m_bZrfPreview = 0;
    } else {
        StringSplit split(m_run.jrfFileName, CString(","), false);
        for (int i = 0; i < split.GetCount(); ++i)
            names.push_back(split.GetToken(i));
    }
    const int count = multi ? m_run.MultiCount : static_cast<int>(names.size());
    ShowProgressWindow();
    UpdateProgress(0, CString(u"리포트 생성중입니다.."));
    // Every way out gives back the "includeImage" setting and the report
    // list, which the build changes while it runs, and ends the numbering of
    // the list's pages: a report run later on its own is paged by itself.
    struct Restore {
        BOOL& includeImage;
        CString& fileName;
        int& reportCount;
        int& pageOffset;
        const BOOL savedImage;
        const CString savedName;
        ~Restore() {
            includeImage = savedImage;
            fileName = savedName;
            reportCount = 0;
            pageOffset = 0;
        }
    } restore{m_set.includeImage,      m_run.jrfFileName,  m_nReportListCount,
              m_nReportListPageOffset, m_set.includeImage, m_run.jrfFileName};
    m_nReportListCount = count;
    const bool forms = kind == 2 || (kind == 0 && m_set.PreviewIsSearchable);
    const EngineServices& services = GetEngineServices();
    std::unique_ptr<ZelDocument> merged;
    std::unique_ptr<IReportForm> form;
    auto showProgress = [&](int done) {
        if (m_run.progress)
            UpdateProgress(
                count > 0 ? done * 100 / count : 100,
                FormatString(CString("Generating Report : Page %d"), merged ? merged->GetPageCount() : 1));
    };
    for (int j = 0; j < count; ++j) {
        if (j == 0 && !multi)
            m_run.jrfFileName = names[0];
        if (forms) {
            if (j == 0 || !multi)
                form = services.model->CreateReportForm();
            if (!form)
                return nullptr;
            PrepareIndexedArguments(kind, j);
            // One form serves every report of a multi-report run, each with
            // its own arguments.
            LoadAndBindForm(*form, multi ? m_run.jrfFileName : names[static_cast<size_t>(j)], kind,
                            !multi || j == 0 ? 1 : 0, count == 1 && !multi);
            if (m_run.execType != CString("TYPE0") && !m_run.isApp)
                m_pArgumentMap.reset();
            if (!form->HasArgInfo())
                return nullptr;
            showProgress(j);
            // The pictures go inside the document, which outlives the run's
            // picture files.
            m_set.includeImage = 1;
            m_nReportListPageOffset = merged ? merged->GetPageCount() : 0;
            ControlEngineContext context(*this);
            CString error;
            std::unique_ptr<ZelDocument> document = services.exporter->MakeDocument(
                context, form.get(), merged ? merged->GetPageCount() : 0, error);
            m_set.includeImage = 0;
            if (!document) {
                AfxMessageBox(error, MB_OK);
                return nullptr;
            }
            if (merged)
                merged->AppendDocument(*document);
            else
                merged = std::move(document);
            m_nTotalPage = merged->GetPageCount();
            ClearSecondaryRunData();
            ClearAllRunData();
            if (m_run.execType != CString("TYPE0") && !m_run.isApp)
                m_pArgumentMap.reset();
            if (!multi || j == count - 1)
                form.reset();
        } else {
            CString path;
            if (!ConfinePagePath(LocalReportFolder() + names[static_cast<size_t>(j)],
                                 platform::PathAccess::Read, path)) {
                AfxMessageBox(FormatString(u"[%s] File Not Found", names[static_cast<size_t>(j)]), MB_OK);
            } else if (!merged) {
                merged = std::make_unique<ZelDocument>(path);
                if (!merged->LoadZrfFile())
                    merged.reset();
            } else {
                merged->AppendZrfFile(path);
            }
        }
        showProgress(j + 1);
    }
    if (merged)
        m_nTotalPage = merged->GetPageCount();
    return merged;
}

void CZelViewerXCtrl::PrepareIndexedArguments(int kind, int index) {
    if (m_run.execType == CString("TYPE0") || m_run.isApp) {
        // The host's own map: names indexed for this report ("dept.2") are
        // also given plainly.
        if ((kind == 2 || m_run.IsMultiReport) && m_pArgumentMap) {
            const CString wanted = FormatString(CString("%d"), index + 1);
            std::vector<std::pair<CString, CString>> plain;
            for (const auto& [name, value] : *m_pArgumentMap) {
                const int dot = name.Find(u'.');
                if (dot > 0 && name.Mid(dot + 1) == wanted)
                    plain.emplace_back(name.Left(dot), value);
            }
            for (const auto& [name, value] : plain)
                (*m_pArgumentMap)[name] = value;
        }
        return;
    }
    if (!m_pArgumentMap)
        m_pArgumentMap = ParseIndexedHashPairs(index == 0 ? GetHostArgument() : CString(), index);
}

void CZelViewerXCtrl::BuildZrfDocument() {
    auto* loaded = dynamic_cast<EngineZelDocument*>(m_pZrfDocument.get());
    if (!loaded)
        return;
    if (m_run.execType == CString("TYPE2")) {
        if (!m_pPreviewFrame && !CreatePreviewFrame())
            return;
        GiveDataTip();
    }
    ShowProgressWindow();
    UpdateProgress(10, CString(kRetrieveStartReport));
    const ZelDocument& document = loaded->GetDocument();
    // The form carries the document's page set-up and page count only.
    m_pReportForm = GetEngineServices().model->CreateReportForm();
    const int pages = document.GetPageCount();
    if (EngineReportForm* own = EngineReportForm::FromInterface(m_pReportForm.get())) {
        own->GetForm().SetPageInfo(PageInfoOfDocument(document, true));
        own->GetForm().m_totalPages = pages;
    }
    m_bZrfPreview = FALSE;
    m_run.IsZRF = 1;
    m_nTotalPage = pages;
    UpdateProgress(50, CString("Make ZRF Document.."));
    IZelDocument* shown = m_pZrfDocument.get();
    RunOnWindowThread([this, shown, pages] {
        if (m_pPreview)
            m_pPreview->ShowZelDocument(shown);
        if (m_pToolBar)
            m_pToolBar->SetPageCount(pages);
    });
    if (pages >= 1)
        UpdateToolbarPage(std::max(1, std::min(m_run.initPage, pages)));
    FitWindowToPage();
    if (m_run.execType == CString("TYPE2") && m_pPreviewFrame && m_nFrameWidth > 0 && m_nFrameHeight > 0)
        RunOnWindowThread([this] {
            m_pPreviewFrame->move(0, 0);
            m_pPreviewFrame->resize(m_nFrameWidth, m_nFrameHeight);
            m_pPreviewFrame->show();
        });
    HideProgressWindow();
}

ZelDocument* CZelViewerXCtrl::GetJobPageDocument() const {
    if (HtmlZrfPageStream* stream = GetHtmlZrfStream())
        return stream->GetDocument();
    if (ZelDocument* job = GetHtmlZrfDocument())
        return job;
    return GetShownPageDocument();
}

bool CZelViewerXCtrl::ExportShown(IEngineContext& context, const CString& type, bool withDialog,
                                  CString& error) {
    IExportService& exporter = *GetEngineServices().exporter;
    ZelDocument* shown = GetShownPageDocument();
    // A spooled preview still has its report: the formats made from a
    // report's layout, and whatever the export dialog picks, lay it out
    // again. A loaded ZRF document has only its pages.
    const bool fromPages = shown && (!m_bZrfPreview || (!withDialog && exporter.CanExportDocument(type)));
    if (fromPages)
        return exporter.ExportDocument(context, *shown, shown->GetPageCount(), type, withDialog, error);
    return exporter.Export(context, m_pReportForm.get(), type, withDialog, error);
}

int CZelViewerXCtrl::RetrieveServletZrf() {
    const CString body = CString("jrfFileName=") +
                         EncodeRequestValue(m_run.jrfFileDir + m_run.jrfFileName, m_run.IsDeflater != 0,
                                            m_run.IsUnicode != 0, m_set.isBase64 != 0) +
                         CString("&");
    const CString path =
        DownloadZrfToTempFile(m_run.servletURL1, body, CString(), false, ServerRequestLimitMs());
    if (path.IsEmpty()) {
        AfxMessageBox(CString("ERROR:ZRF FILE DOWN FAIL"), MB_OK);
        return 0;
    }
    m_pZrfDocument.reset();
    std::unique_ptr<ZelDocument> document = LoadZrfFileAt(path, CString());
    std::remove(path.ToUtf8().c_str());
    if (!document)
        return 0;
    m_pZrfDocument = std::make_unique<EngineZelDocument>(std::move(document));
    BuildZrfDocument();
    return 1;
}

std::unique_ptr<ZelDocument> CZelViewerXCtrl::ReadPackedZrfSet(const CString& path) {
    // A 4-byte big-endian count, then that many blocks of a 4-byte
    // big-endian length and a whole ZRF file. Every length is checked
    // against the bytes really there.
    std::vector<uint8_t> bytes;
    try {
        int length = 0;
        bytes = ReadFileBytes(path, length);
    } catch (const CException&) {
        return nullptr;
    }
    platform::ByteReader reader(bytes);
    uint32_t count = 0;
    if (!reader.TryReadU32Be(count) || count == 0)
        return nullptr;
    std::unique_ptr<ZelDocument> document;
    for (uint32_t block = 1; block <= count; ++block) {
        uint32_t length = 0;
        std::span<const uint8_t> zrf;
        if (!reader.TryReadU32Be(length) || !reader.TryReadBytes(length, zrf) ||
            length > static_cast<uint32_t>(INT32_MAX))
            return nullptr;
        const CString blockPath = MakeTempFilePath(FormatString(u"__$$zrf$$__%d_", block), CString("zrf"));
        if (blockPath.IsEmpty())
            return nullptr;
        bool read = false;
        try {
            WriteFileBytes(blockPath, zrf.data(), static_cast<int>(length));
            if (block == 1) {
                document = LoadZrfFileAt(blockPath, CString());
                read = document != nullptr;
            } else {
                read = document->AppendZrfFile(blockPath);
            }
        } catch (const CException&) {
            read = false;
        }
        std::remove(blockPath.ToUtf8().c_str());
        if (!read)
            return nullptr;
    }
    return document;
}

int CZelViewerXCtrl::LoadPackedZrfSet() {
    const bool remote = IsHttpAddress(m_run.jrfFileDir);
    const CString source = (remote ? m_run.jrfFileDir : LocalReportFolder()) + m_run.jrfFileName;
    CString path;
    if (remote) {
        path = DownloadZrfToTempFile(source, CString(), m_set.PluginCookie, m_set.isDnsLookup != 0,
                                     ServerRequestLimitMs());
        if (path.IsEmpty())
            return 0;
    } else if (!ConfinePagePath(source, platform::PathAccess::Read, path)) {
        AfxMessageBox(FormatString(u"[%s] File Not Found", source), MB_OK);
        return 0;
    }
    std::unique_ptr<ZelDocument> document = ReadPackedZrfSet(path);
    // A downloaded copy goes; a local set stays where the user keeps it.
    if (remote)
        std::remove(path.ToUtf8().c_str());
    if (!document) {
        AfxMessageBox(FormatString(u"[%s] File Not Found", source), MB_OK);
        return 0;
    }
    m_pZrfDocument = std::make_unique<EngineZelDocument>(std::move(document));
    return 1;
}

CString CZelViewerXCtrl::LocalReportFolder() const {
    CString folder = m_run.jrfFileDir;
    // Folders end with the platform's separator; one given with either
    // separator keeps it.
    if (!folder.IsEmpty() && folder.Right(1) != CString("/") && folder.Right(1) != CString("\\"))
        folder += CString("/");
    return folder;
}

int CZelViewerXCtrl::LoadReportForm() {
    m_strSessionName = MakeTimestampName(NextUniqueTick());
    UpdateProgress(20, CString("Receiving Report Form.."));
    if (!MakeReportForm(*m_pReportForm, m_run.jrfFileName)) {
        m_pReportForm.reset();
        HideProgressWindow();
        return 0;
    }
    BindFormDataSources(*m_pReportForm);
    // The separate viewer frame takes its size from the first page.
    FitWindowToPage();
    return 1;
}

int CZelViewerXCtrl::ReceiveCommonProperties() {
    UpdateProgress(30, CString("Receiving Common Properties.."));
    LoadCommonResourcesOnce();
    return 1;
}

void CZelViewerXCtrl::BindFormDataSources(IReportForm& form, bool soleReport) {
    if (StringSplit(m_run.datasource, CString("#"), false).GetCount() == 1)
        m_strSingleDataSource = m_run.datasource;
    DataSourceBinding binding;
    binding.datasource = m_run.datasource;
    binding.singleName = m_strSingleDataSource;
    binding.isLocalData = m_run.isLocalData != 0;
    binding.servletURL2 = m_run.servletURL2;
    binding.soleReport = soleReport && !m_run.IsMultiReport;
    ControlEngineContext context(*this);
    GetEngineServices().data->BindDataSources(context, &form, binding);
}

int CZelViewerXCtrl::LoadAndBindForm(IReportForm& form, const CString& fileName, int kind, int load,
                                     bool soleReport) {
    if (load && !MakeReportForm(form, fileName))
        return 0;
    if (kind < 2 && !m_run.IsMultiReport)
        form.MarkSecondary();
    if (m_pArgumentMap)
        GetEngineServices().data->SetServletParameters(&form, m_pArgumentMap.get());
    BindFormDataSources(form, soleReport);
    return 1;
}

int CZelViewerXCtrl::LoadJobForm(IReportForm& form, const CString& fileName, const CString& argument,
                                 int kind) {
    if (!argument.IsEmpty())
        m_pArgumentMap = std::make_unique<CMap<CString, CString>>(ParseHashPairs(argument));
    const int result = LoadAndBindForm(form, fileName, kind, 1);
    m_pArgumentMap.reset();
    return result;
}

void CZelViewerXCtrl::PrepareArguments() {
    m_run.arg.Empty();
    if (m_run.execType == CString("TYPE0") || m_run.isApp || m_pArgumentMap)
        return;
    const CString text = GetHostArgument();
    m_pArgumentMap = std::make_unique<CMap<CString, CString>>(ParseHashPairs(text));
}

std::unique_ptr<CMap<CString, CString>> CZelViewerXCtrl::ParseIndexedHashPairs(const CString& text,
                                                                               int index) {
    const CString body = text.Left(1) == CString("#") ? text.Mid(1) : text;
    StringSplit split(body, CString("#"), false);
    auto pairs = std::make_unique<CMap<CString, CString>>();
    const CString wanted = FormatString(CString("%d"), index + 1);
    for (int i = 0; i < split.GetCount(); i += 2) {
        const CString name = split.GetToken(i);
        const int dot = name.Find(u'.');
        if (dot > 0) {
            if (name.Mid(dot + 1) == wanted)
                (*pairs)[name.Left(dot)] = split.GetToken(i + 1);
            continue;
        }
        (*pairs)[name] = split.GetToken(i + 1);
    }
    return pairs;
}

int CZelViewerXCtrl::MakeReportForm(IReportForm& form, const CString& name) {
    // The name to load is the one given: a job that names its own report
    // runs while the control's report name may be empty.
    if (name.IsEmpty()) {
        if (m_set.debug)
            FormatError(CString(kRetrieveModule), 1030, CString("MAKEREPORTFORM ERROR"));
        if (m_set.isLog)
            WriteLog(CString("ReportFile is Empty\n"));
        return 0;
    }
    m_strImageDir = CString("./work/images/");
    m_strImageDirAbs = CString("/work/images/");
    m_strCommonImageDir = CString("./work/commonimages/");
    m_strCommonImageDirAbs = CString("/work/commonimages/");
    m_strCommonFile = CString("property/commonitem.xml");
    if (m_run.fileURL.Right(1) == CString("/"))
        m_run.fileURL = m_run.fileURL.Left(m_run.fileURL.GetLength() - 1);
    if (m_set.isLog)
        WriteLog(CString("MakeReportForm START\n"));
    m_strReportFormText.Empty();
    m_strCommonPropertiesText.Empty();
    // Set for a definition file; empty when the server sent the text.
    CString localPath;

    if (!m_prop.isLocalFile) {
        const CString formPath = m_run.jrfFileDir + name;
        const CString commonPath = m_run.jrfFileDir + m_strCommonFile;
        const CString body = FormValue(CString("procid")) + CString("=FORM&") +
                             FormValue(CString("filename")) + CString("=") + FormValue(formPath) +
                             CString("&") + FormValue(CString("commonFileName")) + CString("=") +
                             FormValue(commonPath) + CString("&");
        CString serverError;
        if (!ServerFormRequest(m_run.ZelServerURL, body, m_strReportFormText, m_strCommonPropertiesText,
                               serverError, m_set.isDnsLookup != 0, ServerRequestLimitMs()))
            return 0;
    } else {
        const CString folder = LocalReportFolder();
        CString commonPath;
        if (m_run.resource.CompareNoCase(CString("fixed")) == 0) {
            m_strImageDir = CString("./");
            m_strImageDirAbs = CString("/");
            m_strCommonImageDir = CString("./");
            m_strCommonImageDirAbs = CString("/");
            m_strCommonFile = CString("/commonitem.xml");
            commonPath = m_run.fileURL + m_strCommonFile;
        } else {
            commonPath = folder + m_strCommonFile;
        }
        m_strCommonPropertiesText = ReadCommonPropertiesFile(commonPath);
        localPath = folder + name;
    }
    // Common fonts and pictures are known before the definition that names
    // them is loaded.
    LoadCommonResourcesOnce();
    ControlEngineContext context(*this);
    CString error;
    IReportModelService& model = *GetEngineServices().model;
    const bool loaded = localPath.IsEmpty()
                            ? model.LoadReportDefinition(context, form, m_strReportFormText, error)
                            : model.LoadReportFile(context, form, localPath, error);
    if (!loaded) {
        HideProgressWindow();
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    if (m_set.isLog)
        WriteLog(CString("MakeReportForm END\n"));
    return 1;
}

CString CZelViewerXCtrl::ReadCommonPropertiesFile(const CString& source) {
    // A report needs no common file: one that is missing, may not be read
    // or cannot be fetched leaves the run without common resources, quietly.
    if (StartsWithHttp(source)) {
        CString address = source;
        address.Replace(u"\\", u"/");
        return LoadTextFromUrlOrFile(address);
    }
    platform::ConfinedPath file;
    CString reason;
    if (!platform::PathConfinement::ForCurrentUser().TryOpen(source, platform::PathAccess::Read, file,
                                                             reason))
        return CString();
    try {
        return TextOfFileBytes(file.ReadWholeFile(kMaxLoadedTextBytes));
    } catch (const CException&) {
        return CString();
    }
}

void CZelViewerXCtrl::LoadCommonResourcesOnce() {
    if (m_strCommonPropertiesText.IsEmpty() || m_pCommonValues || m_pCommonImages || m_pCommonFonts)
        return;
    m_pCommonValues = std::make_unique<CMap<CString, CString>>();
    m_pCommonImages = std::make_unique<CMap<CString, CString>>();
    m_pCommonFonts = std::make_unique<CMap<CString, CString>>();
    ControlEngineContext context(*this);
    LoadCommonResources(m_strCommonPropertiesText, *m_pCommonValues, *m_pCommonImages, *m_pCommonFonts,
                        &context);
}

void CZelViewerXCtrl::ReloadReportForm(const CString& fileName) {
    if (fileName == m_run.jrfFileName)
        return;
    m_run.jrfFileName = fileName;
    ReleaseReportForm();
    m_pReportForm = GetEngineServices().model->CreateReportForm();
    if (!m_pReportForm)
        return;
    if (LoadReportForm())
        ReceiveCommonProperties();
}

void CZelViewerXCtrl::SetTotalPageCount(int pages) {
    m_nTotalPage = pages;
    // The run has counted its pages: the view takes its geometry and the
    // page list is built anew.
    RunOnWindowThread([this, pages] {
        if (m_pPreview)
            m_pPreview->OnReportRun();
        if (m_pToolBar)
            m_pToolBar->SetPageCount(pages);
    });
}
