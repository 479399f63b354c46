// Printing and exporting pages the report server has already rendered:
// streamed in while the print runs, or loaded as one document first.

#include <cstdio>

#include "control/ControlEngineContext.h"
#include "control/HtmlZrfPageStream.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/EngineReportForm.h"
#include "platform/Notifier.h"
#include "supporter/ZelServerUtil.h"

void CZelViewerXCtrl::printHtmlZrf(int16_t type, BOOL isStreaming, int totalPage, int currentPage,
                                   const CString& zrfUrl) {
    // The job runs alone: the jobs still running end first.
    WaitForPendingThreads();
    if (m_set.isLog)
        WriteLog(
            FormatString(CString("[printHtmlZrf] totalpage: %d, currentpage: %d\n"), totalPage, currentPage));
    if (zrfUrl.IsEmpty())
        return;
    m_run.jrfFileName = zrfUrl;
    if (totalPage < 1 || currentPage < 1)
        return;
    m_bPrintDialog = type == 1 ? 1 : 0;
    const bool printed = isStreaming ? PrintStreamedPages(totalPage, currentPage, zrfUrl)
                                     : PrintLoadedPages(totalPage, currentPage, zrfUrl);
    if (!printed)
        m_run.printStatus = 1;
    FirePrintEnd();
}

void CZelViewerXCtrl::exportHtmlZrf(int16_t, BOOL, int, int, const CString&) {
    // The exporters take no page document yet; the download and the page
    // builder they will use are HtmlZrfPageStream's.
    NotBuiltYet("exportHtmlZrf");
}

bool CZelViewerXCtrl::PrintStreamedPages(int totalPage, int currentPage, const CString& zrfUrl) {
    HtmlZrfPageStream::Job job;
    job.pageUrl = zrfUrl;
    job.totalPage = totalPage;
    job.cookie = m_set.PluginCookie;
    job.dnsLookup = m_set.isDnsLookup != 0;
    m_pHtmlZrfStream = std::make_unique<HtmlZrfPageStream>(*this, m_htmlZrfStore);
    HtmlZrfPageStream& stream = *m_pHtmlZrfStream;
    stream.SetPageWaitLimit(m_htmlZrfPageWait);
    bool printed = false;
    if (!stream.Start(job))
        AfxMessageBox(CString("The page download could not be started."), MB_OK);
    else if (stream.WaitForFirstPage() == StreamedPageWait::Made)
        printed = PrintPageDocument(*stream.GetDocument(), totalPage, currentPage);
    // The threads end before the job's pages go; the print failed when one
    // of its pages did not come.
    stream.Stop();
    printed = printed && !stream.Failed();
    m_pHtmlZrfStream.reset();
    return printed;
}

std::unique_ptr<ZelDocument> CZelViewerXCtrl::LoadWholeZrf(const CString& zrfUrl) {
    CString path = zrfUrl;
    bool downloaded = false;
    if (zrfUrl.Left(4).CompareNoCase(CString("http")) == 0) {
        path = DownloadZrfToTempFile(zrfUrl, CString(), m_set.PluginCookie, m_set.isDnsLookup != 0);
        if (path.IsEmpty())
            return nullptr;
        downloaded = true;
    } else if (!ConfinePagePath(zrfUrl, platform::PathAccess::Read, path)) {
        AfxMessageBox(FormatString(u"[%s] File Not Found", zrfUrl), MB_OK);
        return nullptr;
    }
    auto document = std::make_unique<ZelDocument>(path);
    document->SetPictureFolder(zrfUrl.Left(zrfUrl.GetLength() - 1));
    const bool loaded = document->LoadZrfFile() && document->GetRoot();
    if (downloaded)
        std::remove(path.ToUtf8().c_str());
    if (!loaded)
        return nullptr;
    return document;
}

bool CZelViewerXCtrl::PrintLoadedPages(int totalPage, int currentPage, const CString& zrfUrl) {
    m_pHtmlZrfDocument = LoadWholeZrf(zrfUrl);
    if (!m_pHtmlZrfDocument)
        return false;
    const bool printed = PrintPageDocument(*m_pHtmlZrfDocument, totalPage, currentPage);
    m_pHtmlZrfDocument.reset();
    return printed;
}

bool CZelViewerXCtrl::PrintPageDocument(const ZelDocument& document, int totalPage, int currentPage) {
    std::unique_ptr<IReportForm> form = GetEngineServices().model->CreateReportForm();
    if (!form) {
        AfxMessageBox(NotBuiltMessage("report engine"), MB_OK);
        return false;
    }
    // The form carries the document's page set-up and page count only.
    if (EngineReportForm* own = EngineReportForm::FromInterface(form.get())) {
        double width = document.GetWidth();
        double height = document.GetHeight();
        if (document.GetOrientation() == CString("Landscape"))
            std::swap(width, height);
        own->GetForm().SetPageInfo(std::make_unique<CPageInfo>(
            document.GetOrientation(), width, height, document.GetMarginTop(), document.GetMarginBottom(),
            document.GetMarginLeft(), document.GetMarginRight(), document.GetPaperName()));
        own->GetForm().m_totalPages = totalPage;
    }
    ShowProgressWindow();
    UpdateProgress(0, CString("Start Printing.."));
    // Nothing printed counts as a failure until the print says otherwise.
    m_run.printStatus = 1;
    ControlEngineContext context(*this);
    CString error;
    const bool started = GetEngineServices().viewer->PrintReport(context, *form, currentPage, CString(),
                                                                 m_bPrintDialog != 0, error);
    HideProgressWindow();
    if (!started) {
        AfxMessageBox(error, MB_OK);
        return false;
    }
    return m_run.printStatus != 1;
}

void CZelViewerXCtrl::startMakeHtmlDocumentThread(int first, int last) {
    if (m_pHtmlZrfStream)
        m_pHtmlZrfStream->StartBuilder(first, last);
}

void CZelViewerXCtrl::deleteHtmlDocumentPage(int page) {
    if (m_pHtmlZrfStream)
        m_pHtmlZrfStream->ReleasePage(page);
    else if (m_pHtmlZrfDocument)
        m_pHtmlZrfDocument->ReleasePage(page);
}
