#include "document/ZrfPageSpool.h"

#include <string_view>

#include "document/ZelDoc.h"
#include "platform/WorkFolder.h"
#include "supporter/XmlSpool.h"

namespace {

// The spool is read back once, straight away: a fast level keeps the page
// loop quick, and the file's own level is applied when it is read back.
constexpr int kSpoolLevel = 1;
constexpr std::string_view kDocEnd = "</Doc>\r\n";

} // namespace

ZrfPageSpool::ZrfPageSpool(ZelDoc& root) : m_root(root) {}

ZrfPageSpool::~ZrfPageSpool() {
    // The work file goes before its folder.
    m_spool.reset();
    m_folder.reset();
}

bool ZrfPageSpool::Open(CString& error) {
    if (m_spool)
        return true;
    m_folder = platform::WorkFolder::TryCreate(CString("zelreport_zrf"), error);
    if (!m_folder)
        return false;
    auto spool = std::make_unique<XmlSpool>(kSpoolLevel);
    if (!spool->Open(m_folder->PathOf(CString("pages.xml.z")), error))
        return false;
    m_spool = std::move(spool);
    return true;
}

bool ZrfPageSpool::SpoolPage(int n, CString& error) {
    if (!m_spool) {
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
    CXmlDocumentWrapper xml = NewZrfXmlDocument();
    const CXmlNodeWrapper doc = xml.AsNode();
    page->WriteXml(doc);
    const CXmlNodeWrapper element = doc.GetChild(doc.GetChildCount() - 1);
    m_spool->Xml().Raw(element.Interface().XmlUtf8());
    if (!m_spool->Commit(error))
        return false;
    m_root.ReleasePage(n);
    ++m_pages;
    return true;
}

bool ZrfPageSpool::Finish(const ZlibDeflateStream::Sink& sink, CString& error) {
    if (!m_spool) {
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
    return deflater.Write(head.data(), head.size() - kDocEnd.size(), error) &&
           m_spool->ReadBack([&](std::string_view text,
                                 CString& why) { return deflater.Write(text.data(), text.size(), why); },
                             error) &&
           deflater.Write(kDocEnd.data(), kDocEnd.size(), error) && deflater.Finish(error);
}
