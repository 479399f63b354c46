#pragma once
// A ZRF file written while its pages are recorded, so that a long report is
// never held whole: each finished page's XML is deflated as it comes, on a
// thread of the spool's own while the next page is laid out, into a work
// file, and the page is freed. Only at the end are the document's page
// count and its resources known -- the pages registered them as they went
// -- and the head is deflated with them; the file is then the one level-9
// zlib stream it always is, made of the head's part and the pages' part
// (DeflateStream.h). Its text is that of the whole document; its bytes
// are not those of that text deflated in one go, since the pages' part
// refers to nothing in the head. The work file goes with the spool, after
// a failure too.

#include <cstdint>
#include <memory>
#include <string>

#include "document/CXmlNodeWrapper.h"
#include "supporter/DeflateStream.h"

class ZelDoc;
namespace platform {
class SerialWorker;
class WorkFolder;
} // namespace platform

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
    // The pages' part of the stream and its work file, the worker's until
    // it is waited for.
    struct Pages;
    bool Fail(const CString& why, CString& out);
    // Hands the staged text to the worker; `last` ends the pages' part.
    bool PostStaged(bool last, CString& error);
    // Waits for the worker; false with the reason of a step that failed.
    bool SettlePages(CString& error);
    // Hands the pages' part from the work file to the sink.
    bool CopyPages(const ZlibDeflateStream::Sink& sink, CString& error);

    ZelDoc& m_root;
    std::unique_ptr<platform::WorkFolder> m_folder;
    std::unique_ptr<Pages> m_deflated;
    // Goes before m_deflated, whose part its tasks deflate.
    std::unique_ptr<platform::SerialWorker> m_worker;
    // The pages' text not yet handed to the worker.
    std::string m_staged;
    int m_pages = 0;
    bool m_finished = false;
    CString m_error;
};
