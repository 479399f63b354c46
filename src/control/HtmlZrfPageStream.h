#pragma once
// One streamed print or export of pages the report server has already
// rendered: the download thread hands page blocks to the control's page
// store, page 1 is built at once (its page set-up is the job's), and the
// page builder thread turns later blocks into pages while the printer or
// exporter takes them one by one and lets them go.
//
// The job's page document is touched by one thread at a time: page 1 is
// loaded on the download thread before the consumer starts; later pages are
// parsed on the builder thread into documents of their own and moved into
// the job's document on the consumer's thread when it waits for them, so
// the consumer never draws a page while another thread changes the
// document's shared tables.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "control/HtmlZrfPageStore.h"
#include "print/PrintOwner.h"
#include "supporter/ZelServerUtil.h"

class ControlJobs;
class ControlLog;
class ControlSettings;
class ZelDocument;

class HtmlZrfPageStream final : public IHtmlZrfPageOwner, public IHtmlZrfPageSink {
public:
    struct Job {
        // The page stream's address.
        CString pageUrl;
        int totalPage = 0;
        // The export-type code; 0 for a print.
        int exportType = 0;
        CString cookie;
        bool dnsLookup = false;
    };
    // The job slots run its download and builder; the settings say whether
    // it logs, and how long one exchange with the server may take.
    HtmlZrfPageStream(ControlJobs& jobs, const ControlSettings& settings, ControlLog& log,
                      HtmlZrfPageStore& store);
    // Stops the job's threads first.
    ~HtmlZrfPageStream() override;
    HtmlZrfPageStream(const HtmlZrfPageStream&) = delete;
    HtmlZrfPageStream& operator=(const HtmlZrfPageStream&) = delete;

    // Re-arms the store for the job, makes its empty page document and
    // starts the download; false when the download thread cannot start.
    bool Start(const Job& job);
    // Waits until page 1 is built (its page set-up is the job's).
    StreamedPageWait WaitForFirstPage();
    void SetPageWaitLimit(std::chrono::milliseconds limit) { m_pageWait = limit; }

    // ---- the consumer's side (the printer or exporter) ----
    // Starts the page builder for the range; a builder runs once per job.
    void StartBuilder(int first, int last);
    // Waits until the page is in the document (starting the builder from
    // this page on when none runs yet). Anything but Made stops the job.
    StreamedPageWait WaitForPage(int page);
    // The page has been used: it leaves the document and makes room.
    void ReleasePage(int page);
    // Ends every wait and joins the download and builder threads.
    void Stop();

    ZelDocument* GetDocument() const { return m_document.get(); }
    // A wait of the job ended without its page.
    bool Failed() const { return m_failed; }
    // The page whose block did not inflate, which ended the job; 0 when none.
    int UnreadablePage() const { return m_store.GetUnreadablePage(); }
    // Pages built and not released: those in the document and those parsed
    // and not moved in yet.
    int CountHeldPages() const;

    // ---- the store's owner ----
    // Page 1 fills the job's document; a later page is parsed into a
    // document of its own and waits for the consumer. The load result.
    int AddDocumentPageText(int page, const CString& text) override;
    bool IsLogOn() const override;
    void WriteLog(const CString& text) override;

    // ---- the download's sink ----
    // Refused once the job is cancelled, which ends the download.
    bool setHtmlZrfBytes(int page, std::vector<uint8_t> block, int length) override;
    bool IsDebugLogOn() const override { return IsLogOn(); }
    void WriteDebugLog(const CString& text) override { WriteLog(text); }

private:
    void HtmlZrfDownloadThreadProc();
    // On the consumer's thread: parsed pages into their slots.
    void MovePendingPages();
    bool HasPage(int page) const;
    StreamedPageWait Fail(StreamedPageWait result);

    ControlJobs& m_jobs;
    const ControlSettings& m_settings;
    ControlLog& m_log;
    HtmlZrfPageStore& m_store;
    Job m_job;
    CString m_base;
    std::chrono::milliseconds m_pageWait = HtmlZrfPageStore::kDefaultPageWait;
    std::unique_ptr<ZelDocument> m_document;
    mutable std::mutex m_mutex;
    std::map<int, std::unique_ptr<ZelDocument>> m_pending;
    bool m_builderStarted = false;
    bool m_started = false;
    bool m_failed = false;
};
