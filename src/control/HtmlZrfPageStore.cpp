#include "control/HtmlZrfPageStore.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "supporter/Compression.h"

void HtmlZrfPageStore::Attach(IHtmlZrfPageOwner* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owner = owner;
    m_builtCount = 0;
    m_exportType = 0;
}

void HtmlZrfPageStore::SetExportType(int exportType) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exportType = exportType;
}

void HtmlZrfPageStore::Reset(int pageCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t count = static_cast<size_t>(std::max(0, pageCount));
    m_blocks.assign(count, {});
    m_hasBlock.assign(count, false);
    m_building.assign(count, false);
    m_made.assign(count, false);
    m_released.assign(count, false);
    m_builtCount = 0;
    m_peakBuiltCount = 0;
    m_downloadOk = true;
    m_unreadablePage = 0;
    m_cancelled = false;
    m_changed.notify_all();
}

int HtmlZrfPageStore::GetPageCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_made.size());
}

void HtmlZrfPageStore::SetDownloadOk(bool ok) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadOk = ok;
    m_changed.notify_all();
}

bool HtmlZrfPageStore::IsDownloadOk() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_downloadOk;
}

int HtmlZrfPageStore::GetUnreadablePage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unreadablePage;
}

void HtmlZrfPageStore::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_changed.notify_all();
}

bool HtmlZrfPageStore::IsCancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

int HtmlZrfPageStore::GetBuiltCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_builtCount;
}

int HtmlZrfPageStore::GetPeakBuiltCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peakBuiltCount;
}

void HtmlZrfPageStore::CheckPage(int page) const {
    if (page < 1 || static_cast<size_t>(page) > m_made.size())
        throw CInvalidArgException();
}

void HtmlZrfPageStore::Log(const CString& text) {
    if (m_owner && m_owner->IsLogOn())
        m_owner->WriteLog(text);
}

void HtmlZrfPageStore::SetPageBytes(int page, std::vector<uint8_t> block) {
    if (page < 1)
        throw CInvalidArgException();
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t slot = static_cast<size_t>(page) - 1;
    if (slot >= m_blocks.size())
        return;
    m_blocks[slot] = std::move(block);
    m_hasBlock[slot] = true;
    m_changed.notify_all();
}

bool HtmlZrfPageStore::IsPageMade(int page) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    CheckPage(page);
    return m_made[static_cast<size_t>(page) - 1];
}

void HtmlZrfPageStore::MakeDocument(int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, GetPageCount());
    for (int page = first; page <= last; ++page) {
        bool made = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            made = m_made[static_cast<size_t>(page) - 1] || m_released[static_cast<size_t>(page) - 1];
        }
        Log(FormatString(CString("[MakeDocument] page: %d, isMakePage: %d\n"), page, made ? 1 : 0));
        // A page already built and released has no block any more: it is
        // not built twice.
        if (!made && MakeDocumentPage(page) <= 0 && !IsPageMade(page))
            return;
    }
}

int HtmlZrfPageStore::MakeDocumentPage(int page) {
    std::vector<uint8_t> block;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int slots = static_cast<int>(m_made.size());
        if (m_owner && m_owner->IsLogOn())
            m_owner->WriteLog(
                FormatString(CString("[MakeDocumentPage] receivepages: %d, page: %d, currCreateSize : %d\n"),
                             slots, page, m_builtCount));
        if (page < 1 || page > slots)
            return 0;
        const size_t slot = static_cast<size_t>(page) - 1;
        if (m_made[slot] || m_released[slot])
            return 1;
        if (!m_hasBlock[slot] && m_owner && m_owner->IsLogOn())
            m_owner->WriteLog(FormatString(CString("[MakeDocumentPage] receive data is null: %d\n"), page));
        m_changed.wait(lock, [&] { return m_hasBlock[slot] || !m_downloadOk || m_cancelled; });
        // The download failed before the page came: no blank page is made
        // in its place.
        if (!m_hasBlock[slot] || m_cancelled)
            return 0;
        m_changed.wait(
            lock, [&] { return m_exportType == kXlsxExportType || m_builtCount < kWindow || m_cancelled; });
        if (m_cancelled)
            return 0;
        block = std::move(m_blocks[slot]);
        m_blocks[slot] = {};
        m_hasBlock[slot] = false;
        m_building[slot] = true;
    }
    int length = 0;
    const std::vector<uint8_t> bytes = InflateBuffer(block.data(), static_cast<int>(block.size()), length);
    const CString text = CString::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(length)));
    const size_t slot = static_cast<size_t>(page) - 1;
    if (text.IsEmpty()) {
        AfxMessageBox(FormatString(CString("PageString is NULL : page[%d]"), page), MB_OK);
        // A page that cannot be read ends the job like a failed download.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_building[slot] = false;
        m_downloadOk = false;
        if (m_unreadablePage == 0)
            m_unreadablePage = page;
        m_changed.notify_all();
        return 0;
    }
    const int result = m_owner ? m_owner->AddDocumentPageText(page, text) : 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_building[slot] = false;
    m_made[slot] = true;
    ++m_builtCount;
    m_peakBuiltCount = std::max(m_peakBuiltCount, m_builtCount);
    m_changed.notify_all();
    return result;
}

void HtmlZrfPageStore::RemovePage(int page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CheckPage(page);
    const size_t slot = static_cast<size_t>(page) - 1;
    if (m_made[slot]) {
        m_made[slot] = false;
        m_released[slot] = true;
        --m_builtCount;
    }
    if (m_owner && m_owner->IsLogOn())
        m_owner->WriteLog(
            FormatString(CString("[RemovePage] page: %d, currCreateSize: %d\n"), page, m_builtCount));
    m_changed.notify_all();
}

HtmlZrfPageStore::WaitResult HtmlZrfPageStore::WaitForPage(int page, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    CheckPage(page);
    const size_t slot = static_cast<size_t>(page) - 1;
    WaitResult result = WaitResult::TimedOut;
    m_changed.wait_for(lock, limit, [&] {
        if (m_made[slot])
            result = WaitResult::Made;
        else if (m_cancelled)
            result = WaitResult::Cancelled;
        // Without the download a page whose block has not come never will.
        else if (!m_downloadOk && !m_hasBlock[slot] && !m_building[slot])
            result = WaitResult::DownloadFailed;
        else
            return false;
        return true;
    });
    return result;
}
