#include "supporter/DefinitionText.h"

#include <algorithm>

#include "supporter/HttpURLUtil.h"
#include "supporter/InflateStream.h"

bool IsZlibHeader(const uint8_t* bytes, size_t size) {
    return bytes && size >= 2 && (bytes[0] & 0x0F) == 8 && (bytes[0] >> 4) <= 7 &&
           (bytes[0] * 256 + bytes[1]) % 31 == 0;
}

bool DefinitionBytesOf(const uint8_t* bytes, size_t size, std::string& out, std::string& reason,
                       uint64_t limit, size_t keep) {
    out.clear();
    reason.clear();
    if (!IsZlibHeader(bytes, size)) {
        out.assign(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    // A caller that only looks at the head keeps the head; the stream is
    // still inflated to its end, so that damage further on is found.
    ::InflateStream stream(limit);
    std::vector<uint8_t> piece;
    // Small steps: what one step inflates to stays a few MiB even for a
    // stream made to inflate out of all proportion.
    constexpr size_t kStep = 4096;
    for (size_t used = 0; used < size && stream.GetState() == ::InflateStream::State::NeedInput;) {
        const size_t n = std::min(kStep, size - used);
        piece.clear();
        stream.Feed(bytes + used, n, piece);
        used += n;
        const size_t room = keep ? (out.size() < keep ? keep - out.size() : 0) : piece.size();
        out.append(reinterpret_cast<const char*>(piece.data()), std::min(room, piece.size()));
    }
    if (stream.OverLimit()) {
        reason = "its packed (zlib) data inflates to more than " + std::to_string(limit >> 20) + " MiB";
        return false;
    }
    if (!stream.Finished()) {
        reason = stream.GetState() == ::InflateStream::State::Failed ? "its packed (zlib) data is damaged"
                                                                     : "its packed (zlib) data is cut short";
        return false;
    }
    return true;
}

bool DefinitionTextOfBytes(const std::vector<uint8_t>& bytes, CString& text, CString& reason,
                           uint64_t limit) {
    text.Empty();
    reason.Empty();
    if (!IsZlibHeader(bytes.data(), bytes.size())) {
        text = TextOfFileBytes(bytes);
        return true;
    }
    std::string xml, why;
    if (!DefinitionBytesOf(bytes.data(), bytes.size(), xml, why, limit)) {
        reason = CString::FromUtf8("The report definition is a packed (.jrf) file, but " + why + ".");
        return false;
    }
    text = TextOfFileBytes(std::vector<uint8_t>(xml.begin(), xml.end()));
    return true;
}
