#pragma once
// XML text too large to hold until its part is written: it is deflated as
// it is made into a work file of the writer's own, and at save either
// joined as it is into the part's deflated entry (the part's text then
// goes on after it) or read back, inflated, for a part that puts texts
// known only at the end between its pieces. Only the work file and the
// deflated text's CRC and length stay once it is ended. The work file goes
// with the spool, after a failure too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "supporter/XmlText.h"

namespace platform {
class ZipDeflater;
}

class XmlSpool {
public:
    // Where the text is deflated: on the caller's thread by zlib, or a
    // chunk at a time on a thread of its own as the archive's streamed
    // parts are (the deflated text then goes to the work file from there),
    // or several chunks side by side on threads of its own, gathered in
    // order as Here (ZipDeflater::InParallel).
    enum class Deflate { Here, OnWorker, InParallel };
    // The deflater's level (zlib's; libdeflate's InParallel): the package's
    // own, for a spool that is joined as it is.
    explicit XmlSpool(int level, Deflate where = Deflate::Here);
    ~XmlSpool();
    XmlSpool(const XmlSpool&) = delete;
    XmlSpool& operator=(const XmlSpool&) = delete;

    // Makes the work file at `path`; false with the reason.
    bool Open(const CString& path, CString& error);
    bool IsOpen() const { return !m_path.empty(); }
    // The text goes here; Commit after each piece of it. Only before End.
    XmlText& Xml() { return *m_xml; }
    // Moves what is deflated so far to the work file once there is enough
    // of it. False with the reason, which every later step gives again.
    bool Commit(CString& error);
    // The count of text bytes made so far.
    uint64_t GetTextSize() const;
    // No more text: the rest goes to the work file. False with the reason.
    bool End(CString& error);
    bool IsEnded() const { return m_ended; }
    // Ends the spool and takes its deflated text into the part `xml`
    // writes (which must be deflated), as if written there.
    bool JoinInto(XmlText& xml, CString& error);
    // Ends the spool and hands its text back in pieces, in order.
    using TextReader = std::function<bool(std::string_view text, CString& error)>;
    bool ReadBack(const TextReader& read, CString& error);

private:
    bool Fail(const CString& why, CString& out);
    bool WritePending(CString& error);
    // Writes deflated bytes to the work file (on the worker's thread for a
    // spool deflating there).
    bool WriteFileBytes(const uint8_t* data, size_t size, CString& error);
    // Hands each piece of the work file, of at most `pieceSize` bytes, to
    // `read`.
    bool ReadFile(size_t pieceSize, const std::function<bool(const uint8_t*, size_t, CString&)>& read,
                  CString& error);

    std::unique_ptr<platform::ZipDeflater> m_deflater;
    std::unique_ptr<XmlText> m_xml;
    std::vector<uint8_t> m_pending;
    std::FILE* m_file = nullptr;
    std::string m_path;
    uint64_t m_inFile = 0;
    uint32_t m_crc = 0;
    uint64_t m_size = 0;
    bool m_ended = false;
    CString m_error;
};
