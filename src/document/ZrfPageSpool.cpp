#include "document/ZrfPageSpool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "document/ZelDoc.h"
#include "platform/SerialWorker.h"
#include "platform/WorkFolder.h"

namespace {

constexpr std::string_view kDocEnd = "</Doc>\r\n";
// The file's level.
constexpr int kLevel = 9;
// The pages' text goes to the worker in pieces of about this size: a few
// pages each, so that the worker is woken seldom and has little left to do
// after the last page.
constexpr size_t kStagedPiece = size_t{1} << 18;
// Pieces handed over and not yet deflated; the page loop waits beyond it.
constexpr size_t kPiecesAhead = 2;
// The work file is read back in pieces of this size.
constexpr size_t kReadBackPiece = size_t{1} << 20;

} // namespace

struct ZrfPageSpool::Pages {
    std::FILE* file = nullptr;
    std::string path;
    uint64_t inFile = 0;
    ZlibDeflateStream deflater;
    // Set by the worker once a step failed, `failure` first; the caller
    // reads the reason after it sees the flag.
    std::atomic<bool> failed{false};
    CString failure;

    Pages()
        : deflater(
              [this](const uint8_t* data, size_t size, CString& why) { return WriteFile(data, size, why); },
              kLevel, ZlibDeflateStream::Frame::Bare) {}
    ~Pages() {
        if (file != nullptr)
            std::fclose(file);
        if (!path.empty())
            std::remove(path.c_str());
    }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    bool WriteFile(const uint8_t* data, size_t size, CString& why) {
        if (std::fwrite(data, 1, size, file) != size) {
            why = CString("the pages could not be written to the work file: ") +
                  CString::FromUtf8(std::strerror(errno));
            return false;
        }
        inFile += size;
        return true;
    }
};

ZrfPageSpool::ZrfPageSpool(ZelDoc& root) : m_root(root) {}

ZrfPageSpool::~ZrfPageSpool() {
    // The worker's task may still be deflating into the work file, which
    // goes before its folder.
    m_worker.reset();
    m_deflated.reset();
    m_folder.reset();
}

bool ZrfPageSpool::Fail(const CString& why, CString& out) {
    if (m_error.IsEmpty())
        m_error = why;
    out = m_error;
    return false;
}

bool ZrfPageSpool::Open(CString& error) {
    if (m_deflated)
        return true;
    m_folder = platform::WorkFolder::TryCreate(CString("zelreport_zrf"), error);
    if (!m_folder)
        return false;
    auto pages = std::make_unique<Pages>();
    const std::string path = m_folder->PathOf(CString("pages.deflated")).ToUtf8();
    pages->file = path.empty() ? nullptr : std::fopen(path.c_str(), "w+b");
    if (pages->file == nullptr) {
        error = CString("the pages could not be spooled to a work file: ") +
                CString::FromUtf8(std::strerror(path.empty() ? ENOENT : errno));
        return false;
    }
    pages->path = path;
    m_deflated = std::move(pages);
    m_worker = std::make_unique<platform::SerialWorker>(kPiecesAhead);
    m_staged.reserve(kStagedPiece * 2);
    return true;
}

bool ZrfPageSpool::SpoolPage(int n, CString& error) {
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    if (!m_deflated || m_finished) {
        error = CString("the pages have no work file to be spooled to");
        return false;
    }
    const ZelList<ZelPage>& pages = m_root.GetPages();
    const ZelPage* page = n >= 1 && n <= pages.GetCount() ? pages.GetAt(n - 1) : nullptr;
    if (!page) {
        error = FormatString(u"page %d was not recorded", n);
        return false;
    }
    // The page's element is written as it would be inside the whole
    // document: the serialiser writes an element the same wherever it is.
    // Its text is written straight away; a page whose writing the text
    // writer cannot follow is built in a DOM and serialised.
    std::string& text = m_staged;
    const size_t start = text.size();
    platform::XmlTextWriter writer(text);
    page->WriteXml(CXmlNodeWrapper(writer, platform::XmlTextWriter::kParent));
    if (!writer.Finish()) {
        text.resize(start);
        CXmlDocumentWrapper xml = NewZrfXmlDocument();
        const CXmlNodeWrapper doc = xml.AsNode();
        page->WriteXml(doc);
        const CXmlNodeWrapper element = doc.GetChild(doc.GetChildCount() - 1);
        text += element.Interface().XmlUtf8();
    }
    m_root.ReleasePage(n);
    ++m_pages;
    return text.size() < kStagedPiece || PostStaged(false, error);
}

bool ZrfPageSpool::PostStaged(bool last, CString& error) {
    Pages* pages = m_deflated.get();
    std::string piece;
    piece.swap(m_staged);
    if (!last)
        m_staged.reserve(kStagedPiece * 2);
    m_worker->Post([pages, piece = std::move(piece), last] {
        if (pages->failed.load(std::memory_order_acquire))
            return;
        CString why;
        if (!pages->deflater.Write(piece.data(), piece.size(), why) ||
            (last && !pages->deflater.Finish(why))) {
            pages->failure = why;
            pages->failed.store(true, std::memory_order_release);
        }
    });
    if (pages->failed.load(std::memory_order_acquire))
        return Fail(pages->failure, error);
    return true;
}

bool ZrfPageSpool::SettlePages(CString& error) {
    if (!m_worker->Settle())
        return Fail(CString("the pages could not be deflated"), error);
    if (m_deflated->failed.load(std::memory_order_acquire))
        return Fail(m_deflated->failure, error);
    return true;
}

bool ZrfPageSpool::CopyPages(const ZlibDeflateStream::Sink& sink, CString& error) {
    std::FILE* file = m_deflated->file;
    const uint64_t size = m_deflated->inFile;
    // Written through to the file, then read from its start.
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return Fail(CString("the pages could not be read back from the work file"), error);
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(size, kReadBackPiece)));
    for (uint64_t at = 0; at < size;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size - at, piece.size()));
        if (std::fread(piece.data(), 1, want, file) != want)
            return Fail(CString("the pages could not be read back from the work file"), error);
        CString why;
        if (!sink(piece.data(), want, why))
            return Fail(why, error);
        at += want;
    }
    return true;
}

bool ZrfPageSpool::Finish(const ZlibDeflateStream::Sink& sink, CString& error) {
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    if (!m_deflated || m_finished) {
        error = CString(m_finished ? "the spooled pages were already written"
                                   : "the pages have no work file to be spooled to");
        return false;
    }
    m_finished = true;
    // The pages' part ends with the document's end; its text is known once
    // the worker is done.
    m_staged.append(kDocEnd);
    if (!PostStaged(true, error) || !SettlePages(error))
        return false;
    m_worker.reset();
    CXmlDocumentWrapper xml = NewZrfXmlDocument();
    m_root.WriteHeadXml(xml.AsNode(), m_pages);
    const std::string head = xml.SaveUtf8();
    // The head always holds the page set-up, so Doc is written open and
    // closed; the pages go before its end.
    if (!std::string_view(head).ends_with(kDocEnd))
        return Fail(CString("the document's head could not be written"), error);
    const std::array<uint8_t, 2> start = ZlibStreamHeader(kLevel);
    CString why;
    if (!sink(start.data(), start.size(), why))
        return Fail(why, error);
    ZlibDeflateStream headPart(sink, kLevel, ZlibDeflateStream::Frame::Bare);
    if (!headPart.Write(head.data(), head.size() - kDocEnd.size(), why) || !headPart.SyncFlush(why))
        return Fail(why, error);
    if (!CopyPages(sink, error))
        return false;
    const ZlibDeflateStream& pagesPart = m_deflated->deflater;
    const std::array<uint8_t, 4> end =
        ZlibStreamTrailer(headPart.GetAdler(), pagesPart.GetAdler(), pagesPart.GetSizeIn());
    return sink(end.data(), end.size(), why) || Fail(why, error);
}
