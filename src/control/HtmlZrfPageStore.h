#pragma once
// The pages of a streamed print or export between three threads: the
// download thread hands each page's compressed block over, the page builder
// turns blocks into pages of the control's page document, and the printer
// or exporter waits for each page, uses it and releases it. At most ten
// built pages wait for the consumer (the "Xlsx" export has no bound), so a
// long report streams through a small window of memory.
//
// Every change of a slot, a made flag or the built count happens under one
// lock; waiters sleep on a condition and wake when a page is built or
// released, the download fails or the job is cancelled. No wait is without
// an end: a page that cannot come any more (the download failed, the job
// was cancelled, the time ran out) ends the wait with that reason, and the
// job stops rather than going on with blank pages.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CString.h"

// What the store needs of the control: the builder of a page from its text
// and the debug log.
class IHtmlZrfPageOwner {
public:
    virtual ~IHtmlZrfPageOwner() = default;
    // Makes page `page` of the control's page document from its ZRF text;
    // the load result (above 0 when the page was read).
    virtual int AddDocumentPageText(int page, const CString& text) = 0;
    virtual bool IsLogOn() const = 0;
    virtual void WriteLog(const CString& text) = 0;
};

class HtmlZrfPageStore {
public:
    // Built pages that may wait for the consumer.
    static constexpr int kWindow = 10;
    // The export-type code of the "Xlsx" export, which builds ahead freely.
    static constexpr int kXlsxExportType = 12;
    // How long a consumer waits for one page before its job stops.
    static constexpr std::chrono::milliseconds kDefaultPageWait{60000};

    enum class WaitResult { Made, DownloadFailed, Cancelled, TimedOut };

    // Sets the owner, the built count to 0 and the export type to 0.
    void Attach(IHtmlZrfPageOwner* owner);
    void SetExportType(int exportType);
    // Frees every block and sizes the store for the page count, all slots
    // empty and no page built; the download counts as good again and a
    // cancelled job's cancel is cleared.
    void Reset(int pageCount);
    int GetPageCount() const;

    // The download thread's result: a failed download ends every wait.
    void SetDownloadOk(bool ok);
    bool IsDownloadOk() const;
    // The page whose block came but did not inflate to a page's text, which
    // ended the job; 0 when none did.
    int GetUnreadablePage() const;
    // Ends every wait of the job (the control goes away, the user stops).
    void Cancel();
    bool IsCancelled() const;

    // Takes the block of page `page` (1-based); a page beyond the store is
    // dropped. A page number below 1 raises CInvalidArgException.
    void SetPageBytes(int page, std::vector<uint8_t> block);

    // The made flag of the page; a page outside 1 .. page count raises
    // CInvalidArgException.
    bool IsPageMade(int page) const;
    // Builds every page of the range that is not built (the range is cut to
    // the store's pages); stops at the first page that cannot be built.
    void MakeDocument(int first, int last);
    // Builds one page: waits for its block and for room in the window, then
    // inflates it and hands its text to the owner. The owner's result; 0
    // for a page beyond the store, a page that cannot come any more (no
    // page is built then) or a page whose block does not inflate.
    int MakeDocumentPage(int page);
    // Clears the made flag of a consumed page, making room in the window.
    void RemovePage(int page);
    // Pages built and not yet released.
    int GetBuiltCount() const;
    // The most pages built and not released at one time since the last
    // Reset: what the job held in memory at its peak.
    int GetPeakBuiltCount() const;

    // Waits until the page is built, the download has failed, the job was
    // cancelled or the time is up.
    WaitResult WaitForPage(int page, std::chrono::milliseconds limit);

private:
    void CheckPage(int page) const;
    void Log(const CString& text);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    IHtmlZrfPageOwner* m_owner = nullptr;
    std::vector<std::vector<uint8_t>> m_blocks;
    std::vector<bool> m_made;
    std::vector<bool> m_hasBlock;
    // Taken out of its slot and being built: still on its way.
    std::vector<bool> m_building;
    // Built and released since: its block is gone, so a builder that comes
    // to it later passes it by instead of taking it for a page that never
    // came.
    std::vector<bool> m_released;
    int m_builtCount = 0;
    int m_peakBuiltCount = 0;
    int m_exportType = 0;
    bool m_downloadOk = true;
    int m_unreadablePage = 0;
    bool m_cancelled = false;
};
