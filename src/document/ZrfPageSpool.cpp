#include "document/ZrfPageSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "document/ZelDoc.h"
#include "platform/WorkFolder.h"

namespace {

constexpr std::string_view kDocEnd = "</Doc>\r\n";
// The work file is read back in pieces of this size.
constexpr size_t kReadBackPiece = size_t{1} << 20;

} // namespace

ZrfPageSpool::ZrfPageSpool(ZelDoc& root) : m_root(root) {}

ZrfPageSpool::~ZrfPageSpool() {
    // The work file goes before its folder.
    if (m_file != nullptr)
        std::fclose(m_file);
    if (!m_path.empty())
        std::remove(m_path.c_str());
    m_folder.reset();
}

bool ZrfPageSpool::Fail(const CString& why, CString& out) {
    if (m_error.IsEmpty())
        m_error = why;
    out = m_error;
    return false;
}

bool ZrfPageSpool::Open(CString& error) {
    if (m_file != nullptr)
        return true;
    m_folder = platform::WorkFolder::TryCreate(CString("zelreport_zrf"), error);
    if (!m_folder)
        return false;
    const std::string path = m_folder->PathOf(CString("pages.xml")).ToUtf8();
    m_file = path.empty() ? nullptr : std::fopen(path.c_str(), "w+b");
    if (m_file == nullptr) {
        error = CString("the pages could not be spooled to a work file: ") +
                CString::FromUtf8(std::strerror(path.empty() ? ENOENT : errno));
        return false;
    }
    m_path = path;
    return true;
}

bool ZrfPageSpool::SpoolPage(int n, CString& error) {
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    if (m_file == nullptr) {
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
    std::string& text = m_pageText;
    text.clear();
    platform::XmlTextWriter writer(text);
    page->WriteXml(CXmlNodeWrapper(writer, platform::XmlTextWriter::kParent));
    if (!writer.Finish()) {
        CXmlDocumentWrapper xml = NewZrfXmlDocument();
        const CXmlNodeWrapper doc = xml.AsNode();
        page->WriteXml(doc);
        const CXmlNodeWrapper element = doc.GetChild(doc.GetChildCount() - 1);
        text = element.Interface().XmlUtf8();
    }
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        return Fail(CString("the pages could not be written to the work file: ") +
                        CString::FromUtf8(std::strerror(errno)),
                    error);
    m_inFile += text.size();
    m_root.ReleasePage(n);
    ++m_pages;
    return true;
}

bool ZrfPageSpool::ReadBack(ZlibDeflateStream& deflater, CString& error) {
    if (!m_error.IsEmpty())
        return Fail(m_error, error);
    // Written through to the file, then read from its start.
    if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0)
        return Fail(CString("the pages could not be read back from the work file"), error);
    std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(m_inFile, kReadBackPiece)));
    for (uint64_t at = 0; at < m_inFile;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(m_inFile - at, piece.size()));
        if (std::fread(piece.data(), 1, want, m_file) != want)
            return Fail(CString("the pages could not be read back from the work file"), error);
        if (!deflater.Write(piece.data(), want, error))
            return Fail(error, error);
        at += want;
    }
    return true;
}

bool ZrfPageSpool::Finish(const ZlibDeflateStream::Sink& sink, CString& error) {
    if (m_file == nullptr) {
        error = CString("the pages have no work file to be spooled to");
        return false;
    }
    CXmlDocumentWrapper xml = NewZrfXmlDocument();
    m_root.WriteHeadXml(xml.AsNode(), m_pages);
    const std::string head = xml.SaveUtf8();
    // The head always holds the page set-up, so Doc is written open and
    // closed; the pages go before its end.
    if (!std::string_view(head).ends_with(kDocEnd)) {
        error = CString("the document's head could not be written");
        return false;
    }
    ZlibDeflateStream deflater(sink);
    return deflater.Write(head.data(), head.size() - kDocEnd.size(), error) && ReadBack(deflater, error) &&
           deflater.Write(kDocEnd.data(), kDocEnd.size(), error) && deflater.Finish(error);
}
