// Printing and exporting pages the report server has already rendered:
// streamed in while the print runs, or loaded as one document first.

#include <cstdio>

#include "control/ControlEngineContext.h"
#include "control/HtmlZrfPageStream.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/ContextRun.h"
#include "engine/EngineReportForm.h"
#include "export/ExportOptions.h"
#include "platform/Notifier.h"
#include "supporter/ZelServerUtil.h"

namespace {

// The export option of an exportHtmlZrf export-type code; any code the
// registry does not name exports a PDF.
CString HtmlZrfExportOption(int exportType) {
    const ExportFormatRow* format = FindExportFormatForControlCode(exportType);
    return CString(format ? format->name : "PDF");
}

} // namespace

void CZelViewerXCtrl::printHtmlZrf(int16_t type, BOOL isStreaming, int totalPage, int currentPage,
                                   const CString& zrfUrl) {
    // The job runs alone: the jobs still running end first.
    m_jobs.WaitForAll();
    if (m_settings.Settings().isLog)
        m_log.Write(
            FormatString(CString("[printHtmlZrf] totalpage: %d, currentpage: %d\n"), totalPage, currentPage));
    m_settings.RunValues().printError.Empty();
    if (zrfUrl.IsEmpty())
        return;
    m_settings.RunValues().jrfFileName = zrfUrl;
    if (totalPage < 1 || currentPage < 1)
        return;
    auto print = [this, totalPage, currentPage, type](ZelDocument& document) {
        return PrintPageDocument(document, totalPage, currentPage, type == 1);
    };
    CString failure;
    const bool printed = isStreaming ? UseStreamedPages(totalPage, 0, zrfUrl, print, failure)
                                     : UseLoadedPages(zrfUrl, print, failure);
    if (!printed) {
        m_settings.RunValues().printStatus = 1;
        m_settings.RunValues().printError = failure;
    }
    FirePrintEnd();
}

void CZelViewerXCtrl::exportHtmlZrf(int16_t exporttype, BOOL isStreaming, int totalPage, int currentPage,
                                    const CString& zrfUrl) {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (m_settings.Settings().isLog)
        m_log.Write(FormatString(CString("[exportHtmlZrf] totalpage: %d, currentpage: %d\n"), totalPage,
                                 currentPage));
    // A call that names no pages exports nothing and raises no event.
    if (zrfUrl.IsEmpty()) {
        FailExportJob(CString("No page address is given to export."), false);
        return;
    }
    m_settings.RunValues().jrfFileName = zrfUrl;
    if (totalPage < 1 || currentPage < 1) {
        FailExportJob(FormatString(CString("The pages to export are not given (total %d, current %d)."),
                                   totalPage, currentPage),
                      false);
        return;
    }
    const CString option = HtmlZrfExportOption(exporttype);
    m_settings.RunValues().exportFilePath.Empty();
    CString error;
    auto exportPages = [this, totalPage, &option, &error](ZelDocument& document) {
        return ExportPageDocument(document, totalPage, option, error);
    };
    const bool exported = isStreaming ? UseStreamedPages(totalPage, exporttype, zrfUrl, exportPages, error)
                                      : UseLoadedPages(zrfUrl, exportPages, error);
    // The job's end event comes after a failure too; the boxes on the way
    // have said what went wrong.
    EndExportJob(exported, error, option, {.showFailure = false, .announceFailure = true});
}

bool CZelViewerXCtrl::UseStreamedPages(int totalPage, int exportType, const CString& zrfUrl,
                                       const PageDocumentUse& use, CString& failure) {
    HtmlZrfPageStream::Job job;
    job.pageUrl = zrfUrl;
    job.totalPage = totalPage;
    job.exportType = exportType;
    job.cookie = m_settings.Settings().PluginCookie;
    job.dnsLookup = m_settings.Settings().isDnsLookup != 0;
    HtmlZrfPageStream& stream = m_pageJob.BeginStream(m_jobs, m_settings, m_log);
    bool used = false;
    // A download that cannot start fails the job as one that breaks off
    // does: the print status or the empty export path says so.
    if (!stream.Start(job)) {
        failure = CString("The page download could not be started.");
        if (m_settings.Settings().isLog)
            m_log.Write(CString("[HtmlZrf] the page download could not be started\n"));
    } else if (const StreamedPageWait first = stream.WaitForFirstPage(); first != StreamedPageWait::Made) {
        failure = first == StreamedPageWait::Cancelled
                      ? CString("The job was stopped before its first page came.")
                      : CString("The first page could not be downloaded from ") + zrfUrl + CString(".");
    } else {
        used = use(*stream.GetDocument());
    }
    // The threads end before the job's pages go; the job failed when one
    // of its pages did not come.
    stream.Stop();
    if (used && stream.Failed()) {
        used = false;
        failure = CString("Not every page could be downloaded from ") + zrfUrl + CString(".");
    }
    // A page that came but cannot be read is not one that was not downloaded.
    if (!used && stream.UnreadablePage() > 0)
        failure = FormatString(CString("Page %d from "), stream.UnreadablePage()) + zrfUrl +
                  CString(" could not be read: its block does not inflate to a page.");
    m_pageJob.EndStream();
    return used;
}
std::unique_ptr<ZelDocument> CZelViewerXCtrl::LoadWholeZrf(const CString& zrfUrl, CString& failure) {
    CString path = zrfUrl;
    bool downloaded = false;
    // "http" alone is a file name.
    if (zrfUrl.GetLength() >= 5 && zrfUrl.Left(4).CompareNoCase(CString("http")) == 0) {
        CString tempFailure;
        path = DownloadZrfToTempFile(zrfUrl, CString(), m_settings.Settings().PluginCookie,
                                     m_settings.Settings().isDnsLookup != 0,
                                     m_settings.ServerRequestLimitMs(), &tempFailure);
        if (!tempFailure.IsEmpty())
            AfxMessageBox(tempFailure, MB_OK);
        if (path.IsEmpty()) {
            failure = CString("ERROR:ZRF FILE DOWN FAIL");
            return nullptr;
        }
        downloaded = true;
    } else if (!ConfinePagePath(zrfUrl, platform::PathAccess::Read, path, failure)) {
        return nullptr;
    }
    std::unique_ptr<ZelDocument> document = LoadZrfFileAt(path, zrfUrl.Left(zrfUrl.GetLength() - 1), failure);
    if (downloaded)
        std::remove(path.ToUtf8().c_str());
    return document;
}

std::unique_ptr<ZelDocument> CZelViewerXCtrl::LoadZrfFileAt(const CString& path, const CString& pictureBase,
                                                            CString& failure) {
    auto document = std::make_unique<ZelDocument>(path);
    document->SetPictureFolder(pictureBase);
    // The control says once why the document is missing, in the words of
    // the step that failed; the document keeps its message for it.
    if (!document->LoadZrfFile() || !document->GetRoot()) {
        failure = document->GetLoadMessage();
        if (failure.IsEmpty())
            failure = CString("ERROR:ZRF FILE LOAD FAIL");
        return nullptr;
    }
    return document;
}

bool CZelViewerXCtrl::UseLoadedPages(const CString& zrfUrl, const PageDocumentUse& use, CString& failure) {
    m_pageJob.SetDocument(LoadWholeZrf(zrfUrl, failure));
    ZelDocument* document = m_pageJob.Document();
    if (!document) {
        AfxMessageBox(failure, MB_OK);
        return false;
    }
    const bool used = use(*document);
    m_pageJob.EndDocument();
    return used;
}

bool CZelViewerXCtrl::ExportPageDocument(ZelDocument& document, int totalPage, const CString& option,
                                         CString& error) {
    m_progress.Show();
    m_progress.Update(0, CString("Start Exporting.."));
    CString pageFileName;
    if (!BeginExportToFileName(pageFileName)) {
        error = m_settings.RunValues().exportError;
        m_progress.Hide();
        return false;
    }
    ControlEngineContext context(EngineParts());
    const bool exported =
        Services().exporter->ExportDocument(context, document, totalPage, option, false, error);
    EndExportToFileName(pageFileName);
    m_progress.Hide();
    if (!exported && !error.IsEmpty())
        AfxMessageBox(error, MB_OK);
    return exported;
}

bool CZelViewerXCtrl::PrintPageDocument(const ZelDocument& document, int totalPage, int currentPage,
                                        bool withDialog) {
    std::unique_ptr<IReportForm> form = m_services.model->CreateReportForm();
    if (!form) {
        AfxMessageBox(NoReportFormMessage(), MB_OK);
        return false;
    }
    // The form carries the document's page set-up and page count only.
    if (EngineReportForm* own = EngineReportForm::FromInterface(form.get())) {
        own->GetForm().SetPageInfo(PageInfoOfDocument(document, true));
        own->GetForm().m_totalPages = totalPage;
    }
    m_progress.Show();
    m_progress.Update(0, CString("Start Printing.."));
    // Nothing printed counts as a failure until the print says otherwise.
    m_settings.RunValues().printStatus = 1;
    ControlEngineContext context(EngineParts());
    CString error;
    const bool started =
        m_services.viewer->PrintReport(context, *form, currentPage, CString(), withDialog, error);
    m_progress.Hide();
    if (!started) {
        AfxMessageBox(error, MB_OK);
        return false;
    }
    return m_settings.RunValues().printStatus != 1;
}
