/*
 * Turns each recorded page into an XML record in a file, and the record back into a page on
 * demand. Going out, a page passes from NewPage through its recorder to AppendPage, which writes
 * the record first and indexes it afterwards; FinishSpool then fixes the display order. Coming
 * back, LoadPage maps the display number to a spooled number, reads the record through its index
 * entry and parses it against the shared root. The spooling calls take m_rootLock before m_lock,
 * and new code has to keep that order.
 */
#include "preview/PreviewDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "document/CXmlNodeWrapper.h"
#include "document/ZelPage.h"
#include "platform/FileIO.h"
#include "platform/Notifier.h"

namespace {

// How long the recorder waits, at most, for a window that asked to draw.
constexpr std::chrono::milliseconds kReaderTurn{200};

constexpr char kSpoolRecordTemplate[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc></Doc>";
// Put before the body of a record read back: records are stored without a declaration, so their
// text starts at "<Doc>".
constexpr char16_t kSpoolXmlDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// "<Doc>" and "</Doc>" around every record.
constexpr int kDocOpenLength = 5;
// Together 11 units, the shortest record ReadRecord accepts.
constexpr int kDocCloseLength = 6;

// Writes the whole buffer at the offset; false with errno set.
bool WriteAllAt(int fd, const uint8_t* data, size_t count, int64_t offset) {
    // pwrite may take fewer bytes than asked: if 600 of 1000 go out, the next round writes the
    // other 400 at offset + 600.
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, data, count, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no error would loop forever, so it counts as an I/O error.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        count -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

// Reads exactly `count` bytes at the offset; false when the file ends first
// or the read fails.
bool ReadAllAt(int fd, uint8_t* data, size_t count, int64_t offset) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, data, count, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // End of file before `count` bytes; errno is not set here.
        if (got == 0)
            return false;
        data += got;
        count -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// Low byte first whatever the machine's byte order: 0x0041 becomes 41 00. ReadRecord joins the
// bytes the same way.
std::vector<uint8_t> Utf16LeBytes(const CString& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()) * 2);
    const char16_t* units = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i) {
        bytes.push_back(static_cast<uint8_t>(units[i] & 0xFF));
        bytes.push_back(static_cast<uint8_t>(units[i] >> 8));
    }
    return bytes;
}

} // namespace

PreviewDocument::PreviewDocument(CDC* measuring, const CString& path, int width, int height, int innerWidth,
                                 int innerHeight, int marginLeft, int marginTop, const CString& paperName,
                                 const CString& orientation, const CString& language)
    : ZelDocument(measuring, path, width, height, innerWidth, innerHeight, marginLeft, marginTop, paperName,
                  orientation, language),
      m_filePath(path) {
    SetComplete(false);
    std::string native;
    if (!platform::TryNativePath(path, native))
        platform::ThrowFileException(EINVAL, path);
    // A temporary file of our own: never written through a link someone
    // left at the name.
    m_writeFd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_writeFd < 0)
        platform::ThrowFileException(errno, path);
    const uint8_t byteOrderMark[] = {0xFF, 0xFE};
    if (!WriteAllAt(m_writeFd, byteOrderMark, sizeof byteOrderMark, 0)) {
        // Saved because close may change errno. The descriptor is closed here since the destructor
        // does not run for a constructor that throws.
        const int err = errno;
        ::close(m_writeFd);
        m_writeFd = -1;
        platform::ThrowFileException(err, path);
    }
    m_writeOffset = sizeof byteOrderMark;
    if (platform::TryOpenRegularFileNoFollow(path, O_RDONLY, m_readFd) != 0) {
        m_readFd = -1;
        // Spooling goes on without a read descriptor, but ReadRecord then fails for every page.
        AfxMessageBox(CString("Error[PreviewDocument] : ReadFile"), MB_OK);
    }
}

PreviewDocument::~PreviewDocument() {
    ReleaseRecording();
    // The root must not keep a pointer to m_currentPage, which is freed with this class's members,
    // before the base class goes.
    if (ZelDoc* root = GetRoot())
        root->SetCurrentPage(nullptr);
    CloseWriter();
    if (m_readFd >= 0) {
        // Only the file this spool made goes, not one put at the name since.
        platform::TryRemoveOpenedFile(m_filePath, m_readFd);
        ::close(m_readFd);
    } else {
        platform::TryRemoveRegularFile(m_filePath);
    }
}

void PreviewDocument::CloseWriter() {
    if (m_writeFd >= 0) {
        ::close(m_writeFd);
        m_writeFd = -1;
    }
}

// Call it before the first page is appended: AppendPage lists pages by group only while m_repeat
// is set, and a page missing from those lists never enters the display order. The list itself is
// read again in FinishSpool.
void PreviewDocument::SetRepeatRanges(const RepeatPageList* ranges) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_repeatRanges = ranges;
    m_repeat = ranges && !ranges->empty();
}

// Does nothing when the root is not held, so every way out may call it. A std::mutex must be
// unlocked by the thread that locked it, which is the one that called NewPage.
void PreviewDocument::ReleaseRecording() {
    if (m_recording.owns_lock())
        m_recording.unlock();
}

void PreviewDocument::NewPage() {
    // The lock is still held if the last page was neither appended nor abandoned; locking it a
    // second time would throw.
    if (!m_recording.owns_lock()) {
        if (m_readerWaiting.load()) {
            std::unique_lock<std::mutex> turn(m_turnLock);
            // The predicate covers a reader that had its turn before the wait began. If none
            // comes, recording resumes after the timeout.
            m_turnTaken.wait_for(turn, kReaderTurn, [this] { return !m_readerWaiting.load(); });
        }
        m_recording.lock();
    }
    ZelDoc* root = GetRoot();
    ++m_currentPageNumber;
    root->SetPageCount(m_currentPageNumber);
    // The page takes the document's set-up when it is read back.
    m_currentPage = std::make_unique<ZelPage>(root, m_currentPageNumber);
    root->SetCurrentPage(m_currentPage.get());
}

std::unique_ptr<ZelRecordingCDC> PreviewDocument::CreatePageDC() {
    std::unique_ptr<ZelRecordingCDC> dc = ZelDocument::CreatePageDC();
    if (dc)
        dc->SetRecordPictures(true);
    return dc;
}

// The root forgets the page before it is freed, and is unlocked last, so no reader meets a
// dangling current page. The page number stays used: after page 3 is abandoned, the next is page
// 4.
void PreviewDocument::AbandonPage() {
    if (ZelDoc* root = GetRoot())
        root->SetCurrentPage(nullptr);
    m_currentPage.reset();
    ReleaseRecording();
}

void PreviewDocument::AppendPage(int group) {
    // The root is let go however the page's writing ends.
    struct RootRelease {
        PreviewDocument& spool;
        ~RootRelease() { spool.ReleaseRecording(); }
    } release{*this};
    if (m_currentPageNumber < 1 || !m_currentPage)
        return;
    // FinishSpool has closed the writer, so a page appended after it ends here.
    if (m_writeFd < 0)
        platform::ThrowFileException(EBADF, m_filePath);
    CXmlDocumentWrapper xml;
    xml.LoadBytes(kSpoolRecordTemplate);
    m_currentPage->WriteXml(xml.AsNode());
    const CString record = xml.AsNode().GetXml();
    const std::vector<uint8_t> bytes = Utf16LeBytes(record);
    // A failed write leaves the offset where it was: the next record then
    // overwrites whatever part of this one reached the file.
    if (!WriteAllAt(m_writeFd, bytes.data(), bytes.size(), m_writeOffset))
        platform::ThrowFileException(errno, m_filePath);
    {
        // Indexed only after the whole record is written, so a reader that finds an entry also
        // finds its bytes.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_repeat)
            m_groupPages[group].push_back(m_currentPageNumber);
        // The offset counts bytes, the length UTF-16 units. A first record of 100 units is indexed
        // as {2, 100}, after the byte-order mark, and the next one starts at 2 + 200 = 202.
        m_pageIndex[m_currentPageNumber] = PAGEINDEX{m_writeOffset, record.GetLength()};
    }
    m_writeOffset += static_cast<int64_t>(bytes.size());
    GetRoot()->SetCurrentPage(nullptr);
    m_currentPage.reset();
}

void PreviewDocument::FinishSpool() {
    // Readers see the document complete (its page count final) only with
    // the root theirs.
    if (!m_recording.owns_lock())
        m_recording.lock();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_repeat) {
            // A second call builds the order afresh instead of adding to it.
            m_pageOrder.clear();
            const int groups = static_cast<int>(m_groupPages.size());
            auto pagesOf = [this](int g) -> const std::vector<int>* {
                auto found = m_groupPages.find(g);
                return found == m_groupPages.end() ? nullptr : &found->second;
            };
            for (int g = 1; g <= groups;) {
                const RepeatPageRange* range = nullptr;
                for (const RepeatPageRange& candidate : *m_repeatRanges)
                    if (candidate.first <= g && g <= candidate.second) {
                        range = &candidate;
                        break;
                    }
                // A group outside every range keeps its pages together, in spooling order.
                if (!range) {
                    if (const std::vector<int>* pages = pagesOf(g))
                        m_pageOrder.insert(m_pageOrder.end(), pages->begin(), pages->end());
                    ++g;
                    continue;
                }
                size_t most = 0;
                for (int k = range->first; k <= range->second; ++k)
                    if (const std::vector<int>* pages = pagesOf(k))
                        most = std::max(most, pages->size());
                // With pages 1 and 2 in group 1 and page 3 in group 2, the range 1-2 gives 1, 3,
                // 2: a group that has run out of pages is passed over.
                for (size_t j = 0; j < most; ++j)
                    for (int k = range->first; k <= range->second; ++k)
                        if (const std::vector<int>* pages = pagesOf(k); pages && pages->size() > j)
                            m_pageOrder.push_back((*pages)[j]);
                g = range->second + 1;
            }
        }
    }
    SetComplete(true);
    // Reading has its own descriptor, so the pages stay readable.
    CloseWriter();
    ReleaseRecording();
}

// Without repeats the number passes through unchecked, and the index lookup rejects a bad one.
// With the order 1, 3, 2, display page 2 is spooled page 3.
int PreviewDocument::SpooledPageOf(int n) const {
    if (!m_repeat)
        return n;
    if (n < 1 || static_cast<size_t>(n) > m_pageOrder.size())
        return 0;
    return m_pageOrder[static_cast<size_t>(n - 1)];
}

bool PreviewDocument::ReadRecord(const PAGEINDEX& entry, CString& text) const {
    // The first two bytes are the byte-order mark, so no record starts there.
    if (m_readFd < 0 || entry.offset < 2 || entry.length < kDocOpenLength + kDocCloseLength)
        return false;
    // The index must not send the read past what the file holds (a file
    // cut short, or damaged from outside).
    struct stat info {};
    if (::fstat(m_readFd, &info) != 0)
        return false;
    const int64_t bytes = static_cast<int64_t>(entry.length) * 2;
    // Subtracting keeps a huge damaged offset from overflowing the sum. In a file of 1000 bytes, a
    // record of 200 may start at 800 at the latest.
    if (entry.offset > static_cast<int64_t>(info.st_size) - bytes)
        return false;
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    if (!ReadAllAt(m_readFd, raw.data(), raw.size(), entry.offset))
        return false;
    std::u16string units(static_cast<size_t>(entry.length), u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    text = CString(std::move(units));
    return true;
}

std::unique_ptr<ZelPage> PreviewDocument::LoadPage(int n) const {
    CString record;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int spooled = SpooledPageOf(n);
        auto found = m_pageIndex.find(spooled);
        if (spooled < 1 || found == m_pageIndex.end())
            return nullptr;
        if (!ReadRecord(found->second, record)) {
            AfxMessageBox(CString("ERROR:ZRF FILE LOAD FAIL"), MB_OK);
            return nullptr;
        }
    }
    // Parsed after m_lock is released, so the spooler can index pages meanwhile. The length cannot
    // go negative, as ReadRecord refuses records under 11 units.
    const CString body = record.Mid(kDocOpenLength, record.GetLength() - kDocOpenLength - kDocCloseLength);
    CXmlDocumentWrapper dom;
    if (record.Left(kDocOpenLength) != CString(u"<Doc>") ||
        record.Right(kDocCloseLength) != CString(u"</Doc>") ||
        !dom.Load(CString(kSpoolXmlDeclaration) + body) || !dom.AsNode().IsValid()) {
        AfxMessageBox(CString("ERROR:ZRF FILE LOAD FAIL"), MB_OK);
        return nullptr;
    }
    return ReadZrfPage(dom.AsNode(), GetRoot());
}

// The pointer is valid only while the caller keeps `loaded`.
const ZelPage* PreviewDocument::GetPageForOutput(int n, std::unique_ptr<ZelPage>& loaded) const {
    loaded = LoadPage(n);
    return loaded.get();
}

bool PreviewDocument::GetOutputPageSetup(int, ZelPageSetup& setup) const {
    setup.width = GetWidth();
    setup.height = GetHeight();
    setup.innerWidth = GetInnerWidth();
    setup.innerHeight = GetInnerHeight();
    setup.originX = GetMarginLeft();
    setup.originY = GetMarginTop();
    setup.paperName = GetPaperName();
    setup.orientation = GetOrientation();
    return true;
}

// Waits until the page being recorded is finished, so the recording thread must not call it
// between NewPage and AppendPage.
bool PreviewDocument::DrawPage(CDC* dc, double scale, int n) {
    std::lock_guard<std::mutex> root(m_rootLock);
    return RenderOutputPage(dc, scale, n);
}

// False with `busy` clear means the page could not be drawn; only `busy` makes a retry worthwhile.
bool PreviewDocument::TryDrawPage(CDC* dc, double scale, int n, bool& busy) {
    std::unique_lock<std::mutex> root(m_rootLock, std::try_to_lock);
    busy = !root.owns_lock();
    if (busy) {
        m_readerWaiting = true;
        return false;
    }
    const bool drawn = RenderOutputPage(dc, scale, n);
    {
        // Cleared under m_turnLock so that NewPage cannot miss the change between testing the flag
        // and going to sleep.
        std::lock_guard<std::mutex> turn(m_turnLock);
        m_readerWaiting = false;
    }
    m_turnTaken.notify_all();
    return drawn;
}

// Takes the spooled number, not the display number.
bool PreviewDocument::TryGetPageIndex(int spooledPage, PAGEINDEX& entry) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_pageIndex.find(spooledPage);
    if (found == m_pageIndex.end())
        return false;
    entry = found->second;
    return true;
}

// A copy, usable without the lock; empty unless pages repeat.
std::vector<int> PreviewDocument::GetPageOrder() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pageOrder;
}
