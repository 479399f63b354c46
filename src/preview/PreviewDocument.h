#pragma once
// The page spool of a preview run: a page document that keeps none of its
// finished pages in memory. Each page is recorded into a page object,
// written as the page's XML (UTF-16LE, "<Doc><Page .../></Doc>") to the end
// of a temporary file, indexed and freed; it is read back whenever it is
// drawn. The document root with every shared resource stays in memory, so
// a record's resource keys always find their resource.
//
// With repeat ranges set, pages spooled for a range of groups are shown in
// turn: the first pages of all the range's groups, then their second pages,
// and so on. That order exists only once the spool is finished.
//
// One thread spools (NewPage, CreatePageDC, AppendPage, FinishSpool) while
// others may read pages already appended (LoadPage, DrawPage,
// CollectItemEdges): the index and the file reads are locked, so several
// readers are safe. The document root is shared too: a page being recorded
// adds its resources to it, so the recorder holds the root from NewPage to
// AppendPage, and a window that must not wait draws with TryDrawPage. The
// file is removed when the spool is destroyed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "document/ZelDocument.h"
#include "repository/CPageInfo.h"

class ZelPage;

// Where the record of a spooled page lies: its byte offset in the file and
// its length in UTF-16 code units.
struct PAGEINDEX {
    int64_t offset = 0;
    int32_t length = 0;
};

class PreviewDocument : public ZelDocument {
public:
    // Creates (or empties) the spool file at the path, beginning with the
    // UTF-16LE byte-order mark.
    PreviewDocument(CDC* measuring, const CString& path, int width, int height, int innerWidth,
                    int innerHeight, int marginLeft, int marginTop, const CString& paperName,
                    const CString& orientation, const CString& language);
    ~PreviewDocument() override;

    // Borrowed: the report's page set-up owns the list and outlives the
    // spool. Null or an empty list: pages keep their spooling order.
    void SetRepeatRanges(const RepeatPageList* ranges);

    // Begins the next page; recorders made now add to it.
    void NewPage();
    // A recorder of the page begun, recording pictures whatever the
    // document's picture setting: the spool is the only copy of a page.
    std::unique_ptr<ZelRecordingCDC> CreatePageDC();
    // Writes the page begun to the file and frees it; the group number
    // places it in the repeat order. Nothing happens before the first
    // NewPage. Write errors raise CFileException.
    void AppendPage(int group);
    // Drops the page begun (its recording failed) and lets the root go.
    void AbandonPage();
    // Builds the repeat order, marks the document complete and closes the
    // file for writing.
    void FinishSpool();

    // Display page n (from 1) read back, belonging to the caller; null for a
    // page not spooled (or not in the repeat order, which exists only after
    // FinishSpool) and for a record that cannot be read whole or parsed.
    std::unique_ptr<ZelPage> LoadPage(int n) const;
    // The page for writing out is read back from the file.
    const ZelPage* GetPageForOutput(int n, std::unique_ptr<ZelPage>& loaded) const override;
    // Every page has the document's set-up.
    bool GetOutputPageSetup(int n, ZelPageSetup& setup) const override;
    // Draws display page n; false (nothing drawn) when it cannot be read.
    bool DrawPage(CDC* dc, double scale, int n);
    // DrawPage without waiting: while a page is being recorded, nothing is
    // drawn and `busy` is set, so that the caller can try again.
    bool TryDrawPage(CDC* dc, double scale, int n, bool& busy);
    // The spool's bookkeeping, for the exporters and tests.
    bool TryGetPageIndex(int spooledPage, PAGEINDEX& entry) const;
    std::vector<int> GetPageOrder() const;
    bool IsRepeating() const { return m_repeat; }

private:
    // The number of the page spooled for display page n, 0 when there is
    // none. Called with the lock held.
    int SpooledPageOf(int n) const;
    // The record's text; false when it cannot be read whole.
    bool ReadRecord(const PAGEINDEX& entry, CString& text) const;
    void CloseWriter();
    // Lets the root go after a page's recording, however it ended.
    void ReleaseRecording();

    CString m_filePath;
    int m_writeFd = -1;
    int m_readFd = -1;
    // Where the next record goes; kept in 64 bits, as a spool of many
    // large pages passes 2 GB.
    int64_t m_writeOffset = 0;
    // Guards the index, the order and the group lists against readers on
    // other threads, and keeps file reads whole.
    mutable std::mutex m_lock;
    // Held by the recorder while a page adds to the root, and by readers
    // while they read a page against it.
    std::mutex m_rootLock;
    std::unique_lock<std::mutex> m_recording{m_rootLock, std::defer_lock};
    // A reader that found the root taken asks for its turn: the recorder
    // waits for it (a moment at most) before its next page.
    std::atomic<bool> m_readerWaiting{false};
    std::mutex m_turnLock;
    std::condition_variable m_turnTaken;
    std::map<int, PAGEINDEX> m_pageIndex;
    int m_currentPageNumber = 0;
    std::unique_ptr<ZelPage> m_currentPage;
    std::map<int, std::vector<int>> m_groupPages;
    std::vector<int> m_pageOrder;
    const RepeatPageList* m_repeatRanges = nullptr;
    bool m_repeat = false;
};
