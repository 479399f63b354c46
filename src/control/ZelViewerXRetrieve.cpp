// The retrieve procedure: what a run shows is chosen from the report file
// name and the display type; a definition is fetched (the FORM request to
// the report server, or a definition file from an address or a folder),
// loaded, bound to its arguments and data sources and run into the preview.

#include <cstdio>
#include <filesystem>
#include <system_error>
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

// The folder of a file of this machine as an absolute path, without a
// trailing "/" (but "/" itself).
CString AbsoluteFolderOf(const CString& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file.ToUtf8(), ec);
    if (ec)
        return CString();
    return CString::FromUtf8(absolute.lexically_normal().parent_path().string());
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
    if (m_settings.Settings().MaZrfPreview)
        return 4;
    const CString& name = m_settings.RunValues().jrfFileName;
    const bool several = name.Find(u',') >= 0;
    return 2 * (several ? 1 : 0) + (IsZrfName(name) ? 1 : 0);
}

int CZelViewerXCtrl::RunReport() {
    ClearAllRunData();
    if (m_pReportForm)
        ReleaseReportForm();
    if (m_settings.RunValues().jrfFileName.IsEmpty())
        return 1;
    int kind = ClassifyReportFile();
    if ((m_settings.RunValues().IsMultiReport || kind == 2) && m_settings.RunValues().imagecache)
        m_settings.RunValues().multiReportImageCache = 1;
    if (kind == 0 && m_settings.RunValues().IsMultiReport)
        kind = 2;
    else
        m_settings.RunValues().IsMultiReport = 0;

    // Report lists, and a report for the searchable preview, become one
    // page document.
    if (m_settings.Settings().PreviewIsSearchable || kind == 2 || kind == 3) {
        if (m_settings.Settings().isPreviewMode) {
            AfxMessageBox(CString(kNoPreviewModeForLists), MB_OK | MB_ICONINFORMATION);
            m_settings.Settings().isPreviewMode = 0;
        }
        m_display.ZrfPreview() = 0;
        if (std::unique_ptr<ZelDocument> merged = BuildReportListDocument(kind)) {
            auto document = std::make_unique<EngineZelDocument>(std::move(merged));
            IZelDocument* shown = document.get();
            if (m_settings.Settings().PreviewIsSearchable)
                SetSearchDocument(std::move(document));
            else
                m_display.ZrfDocument() = std::move(document);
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

    const CString& type = m_settings.RunValues().execType;
    // A viewer of its own asks the servlet for the ZRF result of the file.
    if (kind == 1 && type != CString("TYPE0") && !m_settings.RunValues().servletURL1.IsEmpty())
        return RetrieveServletZrf();
    // One ZRF file is shown as it is, from the report folder; a report list
    // as its document.
    if (kind == 1 || kind == 2 || (type != CString("TYPE0") && m_settings.Settings().PreviewIsSearchable)) {
        if (kind == 1)
            RetrieveZrf(IsHttpAddress(m_settings.RunValues().jrfFileDir)
                            ? m_settings.RunValues().jrfFileDir + m_settings.RunValues().jrfFileName
                            : LocalReportFolder() + m_settings.RunValues().jrfFileName);
        else if (m_display.ZrfDocument())
            BuildZrfDocument();
        if (m_display.ZrfDocument())
            m_settings.RunValues().IsZRF = 1;
        return m_display.ZrfDocument() ? 1 : 0;
    }
    // What runs from here is laid out from its definition: no page document
    // stands behind it, whatever the name. Left on, ZRF mode would send the
    // preview, the toolbar and the commands after a document that never
    // comes, and no page would show.
    m_settings.RunValues().IsZRF = 0;

    // The separate viewer shows the run: made when missing, else titled
    // for this report, and shown.
    if (type == CString("TYPE2")) {
        if (!m_display.PreviewFrame() && !CreatePreviewFrame())
            return 0;
        if (m_display.PreviewFrame()) {
            m_display.PreviewFrame()->setWindowTitle(
                QString::fromStdString(CPreviewFrame::MakeTitle(m_settings.RunValues().ReportTitle,
                                                                m_settings.RunValues().jrfFileName)
                                           .ToUtf8()));
            m_display.PreviewFrame()->move(0, 0);
            m_display.PreviewFrame()->show();
        }
        GiveDataTip();
    }
    ShowRunStartProgress();
    const EngineServices& services = Services();
    m_pReportForm = services.model->CreateReportForm();
    if (!m_pReportForm) {
        m_progress.Hide();
        AfxMessageBox(NoReportFormMessage(), MB_OK);
        return 0;
    }
    if (!LoadReportForm())
        return 0;
    // The separate viewer takes the size the report's first page asks for.
    if (type == CString("TYPE2") && m_display.PreviewFrame() && m_display.Sizes().frameWidth > 0 &&
        m_display.Sizes().frameHeight > 0)
        m_display.PreviewFrame()->resize(m_display.Sizes().frameWidth, m_display.Sizes().frameHeight);
    if (type == CString("TYPE3") || type == CString("TYPE5"))
        m_display.ToolBar().reset();
    ReceiveCommonProperties();
    return RunLoadedForm();
}

int CZelViewerXCtrl::RunLoadedForm() {
    // The arguments and SQL texts are the next run's: applied, then gone.
    PrepareArguments();
    const EngineServices& services = Services();
    services.data->SetServletParameters(m_pReportForm.get(), m_runData.ArgumentMap().get());
    m_runData.ArgumentMap().reset();
    services.data->ApplySqlTexts(m_pReportForm.get(), m_runData.SqlMap().get());
    m_runData.SqlMap().reset();
    return RunFormIntoPreview();
}

void CZelViewerXCtrl::ShowRunStartProgress() {
    // A display type that shows the report shows its progress, unless the
    // plug-in's asynchronous jobs keep their own window.
    if (IsDisplayedType(m_settings.RunValues().execType) && m_settings.RunValues().progress &&
        !m_settings.Settings().isPluginAsync) {
        m_progress.Show();
        m_progress.Update(10, CString(kRetrieveStartReport));
    }
}

int CZelViewerXCtrl::RunFormIntoPreview() {
    ControlEngineContext context(EngineParts());
    CString error;
    if (!Services().viewer->RunReportPreview(context, *m_pReportForm, error)) {
        m_progress.Hide();
        if (m_settings.Settings().isLog)
            m_log.Write(CString("RunReport ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    return 1;
}

void CZelViewerXCtrl::LeavePreviewModeForDocuments() {
    if ((m_display.ZrfPreview() || m_settings.Properties().IsZRF) && m_settings.Settings().isPreviewMode) {
        AfxMessageBox(CString(kNoPreviewModeForZrf), MB_OK | MB_ICONINFORMATION);
        m_settings.Settings().isPreviewMode = 0;
    }
}

bool CZelViewerXCtrl::SpoolShownRun(CString& error) {
    if (!m_display.ZrfPreview() || !m_display.Preview())
        return true;
    // The spool is made on the window thread, which draws from it.
    bool begun = false;
    RunOnWindowThread([this, &begun, &error] {
        begun = m_display.Preview()->BeginSpool(m_settings.RunValues().jrfFileName, error);
    });
    if (!begun)
        return false;
    m_display.SpoolRecording() = true;
    if (m_settings.Settings().isPreviewThread && StartSpoolWorker())
        return true;
    const int pages = m_display.Preview()->RecordSpool(SpoolPageSink(), error);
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
        return !m_jobs.IsCancelled();
    };
}

bool CZelViewerXCtrl::StartSpoolWorker() {
    RunOnWindowThread([this] { PlaceStatusPopup(); });
    IPreview* view = m_display.Preview().get();
    return m_jobs.Start(SlotSpool, [this, view] {
        CString error;
        const int pages = view->RecordSpool(SpoolPageSink(), error);
        m_display.PutSpoolResult(pages, error);
        PostMessage(WM_WORKER_PROGRESS, 3, 0);
    });
}

void CZelViewerXCtrl::ShowFirstSpooledPage() {
    // A spool that repeats its groups has its page order only when it is
    // finished.
    auto* spool = dynamic_cast<PreviewDocument*>(m_display.Preview() ? m_display.Preview()->GetSpoolDocument()
                                                                     : nullptr);
    if (m_display.SpoolRecording() && spool && !spool->IsRepeating())
        m_display.Preview()->ShowPage(1);
}

void CZelViewerXCtrl::FinishSpoolRun(int pages, const CString& error) {
    if (!m_display.SpoolRecording() || !m_display.Preview())
        return;
    m_display.SpoolRecording() = false;
    m_display.Preview()->EndSpool(pages);
    if (!error.IsEmpty()) {
        if (m_settings.Settings().isLog)
            m_log.Write(CString("Spool ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
    }
    if (pages >= 1) {
        m_display.TotalPage() = pages;
        if (m_display.ToolBar())
            m_display.ToolBar()->AppendPageCount(pages);
        m_display.Preview()->ShowPage(std::max(1, std::min(m_settings.RunValues().initPage, pages)));
    }
}

void CZelViewerXCtrl::FinishSpoolWorker() {
    const std::optional<std::pair<int, CString>> result = m_display.TakeSpoolResult();
    if (result)
        FinishSpoolRun(result->first, result->second);
}

ZelDocument* CZelViewerXCtrl::GetShownPageDocument() const {
    if (m_display.ZrfPreview())
        return m_display.Preview() ? m_display.Preview()->GetSpoolDocument() : nullptr;
    if (!m_settings.RunValues().IsZRF)
        return nullptr;
    auto* shown = dynamic_cast<EngineZelDocument*>(m_display.ZrfDocument().get());
    return shown ? &shown->GetDocument() : nullptr;
}

std::unique_ptr<ZelDocument> CZelViewerXCtrl::BuildReportListDocument(int kind) {
    m_display.TotalPage() = 0;
    const bool multi = m_settings.RunValues().IsMultiReport != 0;
    std::vector<CString> names;
    if (multi) {
        m_display.ZrfPreview() = 0;
    } else {
        StringSplit split(m_settings.RunValues().jrfFileName, CString(","), false);
        for (int i = 0; i < split.GetCount(); ++i)
            names.push_back(split.GetToken(i));
    }
    const int count = multi ? m_settings.RunValues().MultiCount : static_cast<int>(names.size());
    m_progress.Show();
    m_progress.Update(0, CString(u"리포트 생성중입니다.."));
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
    } restore{m_settings.Settings().includeImage, m_settings.RunValues().jrfFileName,
              m_display.ReportListCount(),        m_display.ReportListPageOffset(),
              m_settings.Settings().includeImage, m_settings.RunValues().jrfFileName};
    m_display.ReportListCount() = count;
    const bool forms = kind == 2 || (kind == 0 && m_settings.Settings().PreviewIsSearchable);
    const EngineServices& services = Services();
    std::unique_ptr<ZelDocument> merged;
    std::unique_ptr<IReportForm> form;
    auto showProgress = [&](int done) {
        if (m_settings.RunValues().progress)
            m_progress.Update(
                count > 0 ? done * 100 / count : 100,
                FormatString(CString("Generating Report : Page %d"), merged ? merged->GetPageCount() : 1));
    };
    for (int j = 0; j < count; ++j) {
        if (j == 0 && !multi)
            m_settings.RunValues().jrfFileName = names[0];
        if (forms) {
            if (j == 0 || !multi)
                form = services.model->CreateReportForm();
            if (!form)
                return nullptr;
            PrepareIndexedArguments(kind, j);
            // One form serves every report of a multi-report run, each with
            // its own arguments.
            LoadAndBindForm(*form, multi ? m_settings.RunValues().jrfFileName : names[static_cast<size_t>(j)],
                            kind, !multi || j == 0 ? 1 : 0, count == 1 && !multi);
            if (m_settings.RunValues().execType != CString("TYPE0") && !m_settings.RunValues().isApp)
                m_runData.ArgumentMap().reset();
            if (!form->HasArgInfo())
                return nullptr;
            showProgress(j);
            // The pictures go inside the document, which outlives the run's
            // picture files.
            m_settings.Settings().includeImage = 1;
            m_display.ReportListPageOffset() = merged ? merged->GetPageCount() : 0;
            ControlEngineContext context(EngineParts());
            CString error;
            std::unique_ptr<ZelDocument> document = services.exporter->MakeDocument(
                context, form.get(), merged ? merged->GetPageCount() : 0, error);
            m_settings.Settings().includeImage = 0;
            if (!document) {
                AfxMessageBox(error, MB_OK);
                return nullptr;
            }
            if (merged)
                merged->AppendDocument(*document);
            else
                merged = std::move(document);
            m_display.TotalPage() = merged->GetPageCount();
            m_runData.ClearSecondary();
            ClearAllRunData();
            if (m_settings.RunValues().execType != CString("TYPE0") && !m_settings.RunValues().isApp)
                m_runData.ArgumentMap().reset();
            if (!multi || j == count - 1)
                form.reset();
        } else {
            CString path, notUsable;
            if (!ConfinePagePath(LocalReportFolder() + names[static_cast<size_t>(j)],
                                 platform::PathAccess::Read, path, notUsable)) {
                AfxMessageBox(notUsable, MB_OK);
            } else {
                // The file that does not read says so once; the list goes on
                // without it.
                CString failure;
                std::unique_ptr<ZelDocument> loaded = LoadZrfFileAt(path, CString(), failure);
                if (!loaded)
                    AfxMessageBox(failure, MB_OK);
                else if (!merged)
                    merged = std::move(loaded);
                else
                    merged->AppendDocument(*loaded);
            }
        }
        showProgress(j + 1);
    }
    if (merged)
        m_display.TotalPage() = merged->GetPageCount();
    return merged;
}

void CZelViewerXCtrl::PrepareIndexedArguments(int kind, int index) {
    if (m_settings.RunValues().execType == CString("TYPE0") || m_settings.RunValues().isApp) {
        // The host's own map: names indexed for this report ("dept.2") are
        // also given plainly.
        if ((kind == 2 || m_settings.RunValues().IsMultiReport) && m_runData.ArgumentMap()) {
            const CString wanted = FormatString(CString("%d"), index + 1);
            std::vector<std::pair<CString, CString>> plain;
            for (const auto& [name, value] : *m_runData.ArgumentMap()) {
                const int dot = name.Find(u'.');
                if (dot > 0 && name.Mid(dot + 1) == wanted)
                    plain.emplace_back(name.Left(dot), value);
            }
            for (const auto& [name, value] : plain)
                (*m_runData.ArgumentMap())[name] = value;
        }
        return;
    }
    if (!m_runData.ArgumentMap())
        m_runData.ArgumentMap() = ParseIndexedHashPairs(index == 0 ? GetHostArgument() : CString(), index);
}

void CZelViewerXCtrl::BuildZrfDocument() {
    auto* loaded = dynamic_cast<EngineZelDocument*>(m_display.ZrfDocument().get());
    if (!loaded)
        return;
    if (m_settings.RunValues().execType == CString("TYPE2")) {
        if (!m_display.PreviewFrame() && !CreatePreviewFrame())
            return;
        GiveDataTip();
    }
    m_progress.Show();
    m_progress.Update(10, CString(kRetrieveStartReport));
    const ZelDocument& document = loaded->GetDocument();
    // The form carries the document's page set-up and page count only.
    m_pReportForm = Services().model->CreateReportForm();
    const int pages = document.GetPageCount();
    if (EngineReportForm* own = EngineReportForm::FromInterface(m_pReportForm.get())) {
        own->GetForm().SetPageInfo(PageInfoOfDocument(document, true));
        own->GetForm().m_totalPages = pages;
    }
    m_display.ZrfPreview() = FALSE;
    m_settings.RunValues().IsZRF = 1;
    m_display.TotalPage() = pages;
    m_progress.Update(50, CString("Make ZRF Document.."));
    IZelDocument* shown = m_display.ZrfDocument().get();
    RunOnWindowThread([this, shown, pages] {
        if (m_display.Preview())
            m_display.Preview()->ShowZelDocument(shown);
        if (m_display.ToolBar())
            m_display.ToolBar()->SetPageCount(pages);
    });
    if (pages >= 1)
        UpdateToolbarPage(std::max(1, std::min(m_settings.RunValues().initPage, pages)));
    FitWindowToPage();
    if (m_settings.RunValues().execType == CString("TYPE2") && m_display.PreviewFrame() &&
        m_display.Sizes().frameWidth > 0 && m_display.Sizes().frameHeight > 0)
        RunOnWindowThread([this] {
            m_display.PreviewFrame()->move(0, 0);
            m_display.PreviewFrame()->resize(m_display.Sizes().frameWidth, m_display.Sizes().frameHeight);
            m_display.PreviewFrame()->show();
        });
    m_progress.Hide();
}

bool CZelViewerXCtrl::ExportShown(IEngineContext& context, const CString& type, bool withDialog,
                                  CString& error) {
    IExportService& exporter = *Services().exporter;
    ZelDocument* shown = GetShownPageDocument();
    // A spooled preview still has its report: the formats made from a
    // report's layout, and whatever the export dialog picks, lay it out
    // again. A loaded ZRF document has only its pages.
    const bool fromPages =
        shown && (!m_display.ZrfPreview() || (!withDialog && exporter.CanExportDocument(type)));
    if (fromPages)
        return exporter.ExportDocument(context, *shown, shown->GetPageCount(), type, withDialog, error);
    return exporter.Export(context, m_pReportForm.get(), type, withDialog, error);
}

int CZelViewerXCtrl::RetrieveServletZrf() {
    const CString body =
        CString("jrfFileName=") +
        EncodeRequestValue(m_settings.RunValues().jrfFileDir + m_settings.RunValues().jrfFileName,
                           m_settings.RunValues().IsDeflater != 0, m_settings.RunValues().IsUnicode != 0,
                           m_settings.Settings().isBase64 != 0) +
        CString("&");
    CString tempFailure;
    const CString path = DownloadZrfToTempFile(m_settings.RunValues().servletURL1, body, CString(), false,
                                               m_settings.ServerRequestLimitMs(), &tempFailure);
    if (!tempFailure.IsEmpty())
        AfxMessageBox(tempFailure, MB_OK);
    if (path.IsEmpty()) {
        AfxMessageBox(CString("ERROR:ZRF FILE DOWN FAIL"), MB_OK);
        return 0;
    }
    m_display.ZrfDocument().reset();
    CString failure;
    std::unique_ptr<ZelDocument> document = LoadZrfFileAt(path, CString(), failure);
    std::remove(path.ToUtf8().c_str());
    if (!document) {
        AfxMessageBox(failure, MB_OK);
        return 0;
    }
    m_display.ZrfDocument() = std::make_unique<EngineZelDocument>(std::move(document));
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
        CString failure;
        const CString blockPath =
            MakeTempFilePath(FormatString(u"__$$zrf$$__%d_", block), CString("zrf"), &failure);
        if (blockPath.IsEmpty()) {
            AfxMessageBox(failure, MB_OK);
            return nullptr;
        }
        bool read = false;
        try {
            WriteFileBytes(blockPath, zrf.data(), static_cast<int>(length));
            // A block that does not read is told as the set's failure, once.
            CString ignored;
            std::unique_ptr<ZelDocument> loaded = LoadZrfFileAt(blockPath, CString(), ignored);
            if (block == 1) {
                document = std::move(loaded);
                read = document != nullptr;
            } else {
                read = loaded && document->AppendDocument(*loaded);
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
    const bool remote = IsHttpAddress(m_settings.RunValues().jrfFileDir);
    const CString source = (remote ? m_settings.RunValues().jrfFileDir : LocalReportFolder()) +
                           m_settings.RunValues().jrfFileName;
    CString path;
    if (remote) {
        CString tempFailure;
        path = DownloadZrfToTempFile(source, CString(), m_settings.Settings().PluginCookie,
                                     m_settings.Settings().isDnsLookup != 0,
                                     m_settings.ServerRequestLimitMs(), &tempFailure);
        if (!tempFailure.IsEmpty())
            AfxMessageBox(tempFailure, MB_OK);
        if (path.IsEmpty())
            return 0;
    } else if (CString notUsable; !ConfinePagePath(source, platform::PathAccess::Read, path, notUsable)) {
        AfxMessageBox(notUsable, MB_OK);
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
    m_display.ZrfDocument() = std::make_unique<EngineZelDocument>(std::move(document));
    return 1;
}

CString CZelViewerXCtrl::LocalReportFolder() const {
    CString folder = m_settings.RunValues().jrfFileDir;
    // Folders end with the platform's separator; one given with either
    // separator keeps it.
    if (!folder.IsEmpty() && folder.Right(1) != CString("/") && folder.Right(1) != CString("\\"))
        folder += CString("/");
    return folder;
}

int CZelViewerXCtrl::LoadReportForm() {
    m_runData.SessionName() = MakeTimestampName(NextUniqueTick());
    m_progress.Update(20, CString("Receiving Report Form.."));
    if (!MakeReportForm(*m_pReportForm, m_settings.RunValues().jrfFileName)) {
        m_pReportForm.reset();
        m_progress.Hide();
        return 0;
    }
    BindFormDataSources(*m_pReportForm);
    // The separate viewer frame takes its size from the first page.
    FitWindowToPage();
    return 1;
}

int CZelViewerXCtrl::ReceiveCommonProperties() {
    m_progress.Update(30, CString("Receiving Common Properties.."));
    LoadCommonResourcesOnce();
    return 1;
}

void CZelViewerXCtrl::BindFormDataSources(IReportForm& form, bool soleReport) {
    if (StringSplit(m_settings.RunValues().datasource, CString("#"), false).GetCount() == 1)
        m_runData.SingleDataSource() = m_settings.RunValues().datasource;
    DataSourceBinding binding;
    binding.datasource = m_settings.RunValues().datasource;
    binding.singleName = m_runData.SingleDataSource();
    binding.isLocalData = m_settings.RunValues().isLocalData != 0;
    binding.servletURL2 = m_settings.RunValues().servletURL2;
    binding.soleReport = soleReport && !m_settings.RunValues().IsMultiReport;
    ControlEngineContext context(EngineParts());
    Services().data->BindDataSources(context, &form, binding);
}

int CZelViewerXCtrl::LoadAndBindForm(IReportForm& form, const CString& fileName, int kind, int load,
                                     bool soleReport) {
    if (load && !MakeReportForm(form, fileName))
        return 0;
    if (kind < 2 && !m_settings.RunValues().IsMultiReport)
        form.MarkSecondary();
    if (m_runData.ArgumentMap())
        Services().data->SetServletParameters(&form, m_runData.ArgumentMap().get());
    BindFormDataSources(form, soleReport);
    return 1;
}

int CZelViewerXCtrl::LoadJobForm(IReportForm& form, const CString& fileName, const CString& argument,
                                 int kind) {
    if (!argument.IsEmpty())
        m_runData.ArgumentMap() = std::make_unique<CMap<CString, CString>>(ParseHashPairs(argument));
    const int result = LoadAndBindForm(form, fileName, kind, 1);
    m_runData.ArgumentMap().reset();
    return result;
}

void CZelViewerXCtrl::PrepareArguments() {
    m_settings.RunValues().arg.Empty();
    if (m_settings.RunValues().execType == CString("TYPE0") || m_settings.RunValues().isApp ||
        m_runData.ArgumentMap())
        return;
    const CString text = GetHostArgument();
    m_runData.ArgumentMap() = std::make_unique<CMap<CString, CString>>(ParseHashPairs(text));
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
        if (m_settings.Settings().debug)
            AfxMessageBox(FormatError(CString(kRetrieveModule), 1030, CString("MAKEREPORTFORM ERROR")),
                          MB_OK);
        if (m_settings.Settings().isLog)
            m_log.Write(CString("ReportFile is Empty\n"));
        return 0;
    }
    m_settings.ImageDir() = CString("./work/images/");
    m_settings.ImageDirAbs() = CString("/work/images/");
    m_settings.CommonImageDir() = CString("./work/commonimages/");
    m_settings.CommonImageDirAbs() = CString("/work/commonimages/");
    m_settings.CommonFile() = CString("property/commonitem.xml");
    m_settings.DefinitionFolder().Empty();
    if (m_settings.RunValues().fileURL.Right(1) == CString("/"))
        m_settings.RunValues().fileURL =
            m_settings.RunValues().fileURL.Left(m_settings.RunValues().fileURL.GetLength() - 1);
    if (m_settings.Settings().isLog)
        m_log.Write(CString("MakeReportForm START\n"));
    m_runData.ReportFormText().Empty();
    m_runData.CommonPropertiesText().Empty();
    // Set for a definition file; empty when the server sent the text.
    CString localPath;

    if (!m_settings.Properties().isLocalFile) {
        const CString formPath = m_settings.RunValues().jrfFileDir + name;
        const CString commonPath = m_settings.RunValues().jrfFileDir + m_settings.CommonFile();
        const CString body = FormValue(CString("procid")) + CString("=FORM&") +
                             FormValue(CString("filename")) + CString("=") + FormValue(formPath) +
                             CString("&") + FormValue(CString("commonFileName")) + CString("=") +
                             FormValue(commonPath) + CString("&");
        CString serverError;
        bool refused = false;
        if (!ServerFormRequest(m_settings.RunValues().ZelServerURL, body, m_runData.ReportFormText(),
                               m_runData.CommonPropertiesText(), serverError,
                               m_settings.Settings().isDnsLookup != 0, m_settings.ServerRequestLimitMs(),
                               &refused)) {
            // The server's own word for its refusal, as it gave it, or the
            // report of an exchange or reply that failed.
            if (refused || !serverError.IsEmpty()) {
                m_log.FailRun(serverError);
                AfxMessageBox(serverError, MB_OK);
            }
            return 0;
        }
    } else {
        const CString folder = LocalReportFolder();
        CString commonPath;
        if (m_settings.RunValues().resource.CompareNoCase(CString("fixed")) == 0) {
            m_settings.ImageDir() = CString("./");
            m_settings.ImageDirAbs() = CString("/");
            m_settings.CommonImageDir() = CString("./");
            m_settings.CommonImageDirAbs() = CString("/");
            m_settings.CommonFile() = CString("/commonitem.xml");
            commonPath = m_settings.RunValues().fileURL + m_settings.CommonFile();
        } else {
            commonPath = folder + m_settings.CommonFile();
        }
        m_runData.CommonPropertiesText() = ReadCommonPropertiesFile(commonPath);
        localPath = folder + name;
        if (!StartsWithHttp(localPath))
            m_settings.DefinitionFolder() = AbsoluteFolderOf(localPath);
    }
    // Common fonts and pictures are known before the definition that names
    // them is loaded.
    LoadCommonResourcesOnce();
    ControlEngineContext context(EngineParts());
    CString error;
    IReportModelService& model = *Services().model;
    const bool loaded = localPath.IsEmpty()
                            ? model.LoadReportDefinition(context, form, m_runData.ReportFormText(), error)
                            : model.LoadReportFile(context, form, localPath, error);
    if (!loaded) {
        m_progress.Hide();
        // The job that loads the form fails with the load's own reason.
        m_log.FailRun(error);
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    if (m_settings.Settings().isLog)
        m_log.Write(CString("MakeReportForm END\n"));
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
    if (m_runData.CommonPropertiesText().IsEmpty() || m_runData.CommonValues() || m_runData.CommonImages() ||
        m_runData.CommonFonts())
        return;
    m_runData.CommonValues() = std::make_unique<CMap<CString, CString>>();
    m_runData.CommonImages() = std::make_unique<CMap<CString, CString>>();
    m_runData.CommonFonts() = std::make_unique<CMap<CString, CString>>();
    ControlEngineContext context(EngineParts());
    CString failure;
    if (!LoadCommonResources(m_runData.CommonPropertiesText(), *m_runData.CommonValues(),
                             *m_runData.CommonImages(), *m_runData.CommonFonts(), &context, failure))
        AfxMessageBox(failure, MB_OK);
}

void CZelViewerXCtrl::ReloadReportForm(const CString& fileName) {
    if (fileName == m_settings.RunValues().jrfFileName)
        return;
    m_settings.RunValues().jrfFileName = fileName;
    ReleaseReportForm();
    m_pReportForm = Services().model->CreateReportForm();
    if (!m_pReportForm)
        return;
    if (LoadReportForm())
        ReceiveCommonProperties();
}

void CZelViewerXCtrl::SetTotalPageCount(int pages) {
    m_display.TotalPage() = pages;
    // The run has counted its pages: the view takes its geometry and the
    // page list is built anew.
    RunOnWindowThread([this, pages] {
        if (m_display.Preview())
            m_display.Preview()->OnReportRun();
        if (m_display.ToolBar())
            m_display.ToolBar()->SetPageCount(pages);
    });
}
