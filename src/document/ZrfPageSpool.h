#pragma once
// A ZRF file written while its pages are recorded, so that a long report is
// never held whole: each finished page's XML goes to a work file as it is
// and the page is freed. Only at the end are the
// document's page count and its resources known -- the pages registered
// them as they went -- and the head is written with them, followed by the
// spooled pages, all as the one level-9 zlib stream the file is. The bytes
// are those the whole document would have saved as. The work file goes
// with the spool, after a failure too.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "document/CXmlNodeWrapper.h"
#include "supporter/DeflateStream.h"

class ZelDoc;
namespace platform {
class WorkFolder;
}

// A new XML document of the file's fixed start: the declaration and an
// empty Doc element.
CXmlDocumentWrapper NewZrfXmlDocument();

class ZrfPageSpool {
public:
    // The root the pages are recorded into; it must outlive the spool.
    explicit ZrfPageSpool(ZelDoc& root);
    ~ZrfPageSpool();
    ZrfPageSpool(const ZrfPageSpool&) = delete;
    ZrfPageSpool& operator=(const ZrfPageSpool&) = delete;

    // Makes the work file in a folder of its own; false with the reason.
    bool Open(CString& error);
    // Writes page n (from 1) of the root to the work file and frees it; its
    // slot stays, empty. Pages go in the order they are spooled. False with
    // the reason.
    bool SpoolPage(int n, CString& error);
    int GetPageCount() const { return m_pages; }
    // The whole file, handed to the sink in pieces: the head with the page
    // count and the resources, the spooled pages, the end. Once only; false
    // with the reason.
    bool Finish(const ZlibDeflateStream::Sink& sink, CString& error);

private:
    bool Fail(const CString& why, CString& out);
    // Hands the work file back in pieces, in order.
    bool ReadBack(ZlibDeflateStream& deflater, CString& error);

    ZelDoc& m_root;
    std::unique_ptr<platform::WorkFolder> m_folder;
    // The pages' XML as it is: the work file is read back once, straight
    // away, and deflated then at the file's own level, so deflating it on
    // the way too would only cost the page loop a second round of it.
    std::FILE* m_file = nullptr;
    std::string m_path;
    uint64_t m_inFile = 0;
    // The text of the page being spooled, kept for the next page.
    std::string m_pageText;
    int m_pages = 0;
    CString m_error;
};
