#include "control/HtmlZrfPageStream.h"

#include "control/ControlJobs.h"
#include "control/ControlLog.h"
#include "control/ControlSettings.h"
#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"

HtmlZrfPageStream::HtmlZrfPageStream(ControlJobs& jobs, const ControlSettings& settings, ControlLog& log,
                                     HtmlZrfPageStore& store)
    : m_jobs(jobs), m_settings(settings), m_log(log), m_store(store) {}

HtmlZrfPageStream::~HtmlZrfPageStream() {
    Stop();
}

bool HtmlZrfPageStream::Start(const Job& job) {
    m_job = job;
    // The pictures of the pages are found beside the page address.
    m_base = job.pageUrl.GetLength() > 0 ? job.pageUrl.Left(job.pageUrl.GetLength() - 1) : CString();
    m_document = std::make_unique<ZelDocument>(CString());
    m_document->SetPictureFolder(m_base);
    m_store.Attach(this);
    m_store.SetExportType(job.exportType);
    m_store.Reset(job.totalPage);
    m_started = m_jobs.Start(SlotHtmlZrfDownload, [this] { HtmlZrfDownloadThreadProc(); });
    return m_started;
}

void HtmlZrfPageStream::HtmlZrfDownloadThreadProc() {
    CString report;
    DownloadHtmlZrfPages(*this, m_job.pageUrl, CString(), m_job.cookie, m_job.dnsLookup,
                         m_settings.ServerRequestLimitMs(), &report);
    if (!report.IsEmpty())
        AfxMessageBox(report, MB_OK);
    // Whether the stream failed or ended, no block comes any more: a wait
    // for a page whose block never came ends now instead of at its time-out.
    m_store.SetDownloadOk(false);
}

StreamedPageWait HtmlZrfPageStream::WaitForFirstPage() {
    StreamedPageWait result = WaitForPage(1);
    return result;
}

void HtmlZrfPageStream::StartBuilder(int first, int last) {
    if (first > 0 && last > 0 && last < first)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second builder would wait behind the first for the same window.
        if (m_builderStarted)
            return;
        m_builderStarted = true;
    }
    if (IsLogOn())
        WriteLog(FormatString(CString("startMakeHtmlDocumentThread : %d ~ %d\n"), first, last));
    if (!m_jobs.Start(SlotHtmlPageBuild, [this, first, last] { m_store.MakeDocument(first, last); })) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_builderStarted = false;
    }
}

StreamedPageWait HtmlZrfPageStream::Fail(StreamedPageWait result) {
    m_failed = true;
    if (IsLogOn())
        WriteLog(FormatString(CString("[HtmlZrfPageStream] wait ended without the page: %d\n"),
                              static_cast<int>(result)));
    return result;
}

StreamedPageWait HtmlZrfPageStream::WaitForPage(int page) {
    if (!m_started || page < 1 || page > m_job.totalPage)
        return Fail(StreamedPageWait::DownloadFailed);
    if (page > 1)
        StartBuilder(page, m_job.totalPage);
    if (m_jobs.IsCancelled())
        return Fail(StreamedPageWait::Cancelled);
    switch (m_store.WaitForPage(page, m_pageWait)) {
    case HtmlZrfPageStore::WaitResult::Made:
        break;
    case HtmlZrfPageStore::WaitResult::DownloadFailed:
        return Fail(StreamedPageWait::DownloadFailed);
    case HtmlZrfPageStore::WaitResult::Cancelled:
        return Fail(StreamedPageWait::Cancelled);
    case HtmlZrfPageStore::WaitResult::TimedOut:
        return Fail(StreamedPageWait::TimedOut);
    }
    MovePendingPages();
    // A page whose text could not be read is built without content: the
    // job stops rather than print or export it blank.
    if (!HasPage(page))
        return Fail(StreamedPageWait::DownloadFailed);
    return StreamedPageWait::Made;
}

void HtmlZrfPageStream::MovePendingPages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_document || !m_document->GetRoot())
        return;
    for (auto& [page, parsed] : m_pending)
        m_document->InsertPageDocument(page, *parsed);
    m_pending.clear();
}

bool HtmlZrfPageStream::HasPage(int page) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const ZelDoc* root = m_document ? m_document->GetRoot() : nullptr;
    return root && page <= root->GetPages().GetCount() && root->GetPages().GetAt(page - 1) != nullptr;
}

void HtmlZrfPageStream::ReleasePage(int page) {
    if (IsLogOn())
        WriteLog(FormatString(CString("[deleteHtmlDocumentPage] page: %d\n"), page));
    if (page < 1 || page > m_store.GetPageCount())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.erase(page);
        if (m_document && m_document->GetRoot() && page <= m_document->GetRoot()->GetPages().GetCount())
            m_document->ReleasePage(page);
    }
    m_store.RemovePage(page);
}

void HtmlZrfPageStream::Stop() {
    if (!m_started)
        return;
    m_store.Cancel();
    m_jobs.WaitFor(SlotHtmlPageBuild);
    m_jobs.WaitFor(SlotHtmlZrfDownload);
    // The store keeps no pointer to a job that is over.
    m_store.Attach(nullptr);
    m_started = false;
}

int HtmlZrfPageStream::CountHeldPages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int held = static_cast<int>(m_pending.size());
    if (const ZelDoc* root = m_document ? m_document->GetRoot() : nullptr)
        for (int i = 0; i < root->GetPages().GetCount(); ++i)
            held += root->GetPages().GetAt(i) ? 1 : 0;
    return held;
}

int HtmlZrfPageStream::AddDocumentPageText(int page, const CString& text) {
    if (IsLogOn())
        WriteLog(text + CString("\n"));
    if (page == 1) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int result = m_document->LoadZrfText(text);
        if (result > 0)
            m_document->SetPageSlots(m_job.totalPage);
        else if (!m_document->GetLoadMessage().IsEmpty())
            AfxMessageBox(m_document->GetLoadMessage(), MB_OK);
        return result;
    }
    auto parsed = std::make_unique<ZelDocument>(CString());
    parsed->SetPictureFolder(m_base);
    const int result = parsed->LoadZrfText(text);
    if (result <= 0 && !parsed->GetLoadMessage().IsEmpty())
        AfxMessageBox(parsed->GetLoadMessage(), MB_OK);
    if (result > 0 && parsed->GetRoot() && parsed->GetRoot()->GetPages().GetCount() > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending[page] = std::move(parsed);
    }
    return result;
}

bool HtmlZrfPageStream::IsLogOn() const {
    return m_settings.Settings().isLog != 0;
}

void HtmlZrfPageStream::WriteLog(const CString& text) {
    m_log.Write(text);
}

bool HtmlZrfPageStream::setHtmlZrfBytes(int page, std::vector<uint8_t> block, int length) {
    if (m_store.IsCancelled())
        return false;
    if (IsLogOn())
        WriteLog(FormatString(CString("[setHtmlZrfBytes] page: %d, page size : %d\n"), page, length));
    // The download closes each block with a zero byte the inflater does not want.
    if (length >= 0 && static_cast<size_t>(length) < block.size())
        block.resize(static_cast<size_t>(length));
    m_store.SetPageBytes(page, std::move(block));
    // Page 1 is built at once: its page set-up starts the job.
    if (page == 1)
        m_store.MakeDocumentPage(1);
    return true;
}
