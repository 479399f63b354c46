#include "supporter/ZelServerUtil.h"

#include <algorithm>
#include <utility>

#include "platform/HttpClient.h"
#include "supporter/DefinitionText.h"
#include "supporter/ErrorText.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/InflateStream.h"
#include "supporter/TempFileManager.h"
#include "supporter/TextEncoding.h"
#include "supporter/ZrfPageStreamReader.h"

namespace {

const char* const kServerUtilModule = "ZelServerUtil";

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The inflated bytes of one whole zlib stream; false when the bytes are not
// one (damaged, cut short, or larger than a reply may be).
bool InflateWhole(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    InflateStream stream(kMaxHttpReplyBytes);
    stream.Feed(data, size, out);
    return stream.Finished();
}

// Inflates a reply while it arrives.
class InflatingReader : public platform::IHttpReplyReader {
public:
    explicit InflatingReader(uint64_t limit) : m_stream(limit) {}
    bool OnReplyStart(const platform::HttpReply& head) override { return head.StatusIs2xx(); }
    bool OnReplyData(const uint8_t* data, size_t size) override {
        // Bytes after the end of the stream are read and ignored, so that a
        // reply cut short is still noticed.
        if (m_stream.Feed(data, size, output) != InflateStream::State::Failed)
            return true;
        m_tooLarge = m_stream.OverLimit();
        output.clear();
        output.shrink_to_fit();
        return false;
    }
    bool Finished() const { return m_stream.Finished(); }
    bool TooLarge() const { return m_tooLarge; }
    std::vector<uint8_t> output;

private:
    InflateStream m_stream;
    bool m_tooLarge = false;
};

bool ReplyArrived(const platform::HttpReply& reply) {
    return reply.Completed() && reply.StatusIs2xx();
}

} // namespace

int ServerRequest(const CString& url, const CString& body, std::vector<uint8_t>& out, bool dnsLookup,
                  CString* report) {
    ServerRequestFailure failure = ServerRequestFailure::None;
    CString reason;
    return ServerRequest(url, body, out, dnsLookup, ServerRequestLimits(), failure, reason, report);
}

int ServerRequest(const CString& url, const CString& body, std::vector<uint8_t>& out, bool dnsLookup,
                  const ServerRequestLimits& limits, ServerRequestFailure& failure, CString& reason,
                  CString* report) {
    failure = ServerRequestFailure::None;
    reason.Empty();
    platform::HttpRequest r = SetUpHttpRequest(url, body, CString(), HTTP_VERB_POST, dnsLookup);
    r.timeouts.totalMs = limits.totalMs;
    r.cancelled = limits.cancelled;
    // No reply inflates past what any HTTP reply may hold.
    InflatingReader reader(std::min<uint64_t>(limits.maxInflatedBytes, kMaxHttpReplyBytes));
    platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
    if (reader.TooLarge()) {
        failure = ServerRequestFailure::TooLarge;
        reason = FormatString(CString("The reply of the server is larger than %s once inflated."),
                              DescribeByteLimit(limits.maxInflatedBytes));
        return 1;
    }
    if (reply.result == platform::HttpResult::Cancelled) {
        failure = ServerRequestFailure::Cancelled;
        reason = CString("The request to the server was cancelled.");
        return 0;
    }
    bool inflateFailed = reply.result == platform::HttpResult::ReaderStopped && reply.StatusIs2xx();
    bool cutShort = reply.result == platform::HttpResult::Truncated && reply.StatusIs2xx();
    if (!inflateFailed && !cutShort && !ReplyArrived(reply)) {
        failure = reply.result == platform::HttpResult::DeadlineExceeded ? ServerRequestFailure::Deadline
                                                                         : ServerRequestFailure::Exchange;
        reason = HttpFailureText(reply);
        if (report)
            *report = FormatError(CString(kServerUtilModule), 332, reason);
        return 0;
    }
    // A reply that does not inflate whole gives nothing; the callers judge
    // by the buffer's length.
    if (ReplyArrived(reply) && reader.Finished() && !reader.output.empty()) {
        // Most callers pass an empty buffer: it takes the reply without a copy.
        if (out.empty())
            out = std::move(reader.output);
        else
            out.insert(out.end(), reader.output.begin(), reader.output.end());
    } else {
        failure = ServerRequestFailure::NotInflated;
    }
    return 1;
}

int ServerFormRequest(const CString& url, const CString& body, CString& first, CString& second,
                      CString& error, bool dnsLookup, long totalLimitMs, bool* refused) {
    if (refused)
        *refused = false;
    platform::HttpRequest r = SetUpHttpRequest(url, body, CString(), HTTP_VERB_POST, dnsLookup);
    r.timeouts.totalMs = totalLimitMs;
    platform::HttpBodyCollector reader(uint64_t{1} + 8 + uint64_t{2} * kMaxFormPartBytes, false);
    platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
    if (!ReplyArrived(reply)) {
        error = FormatError(CString(kServerUtilModule), 152, HttpFailureText(reply));
        return 0;
    }
    const std::vector<uint8_t>& b = reader.bytes;
    const uint64_t size = b.size();
    // Nothing read counts as a failure status.
    uint8_t status = size > 0 ? b[0] : 0;
    if (status == 0) {
        std::vector<uint8_t> message;
        CString text;
        if (size > 1 && InflateWhole(b.data() + 1, b.size() - 1, message))
            text =
                Utf8ToWide(std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
        error = text;
        if (refused)
            *refused = true;
        return 0;
    }

    auto formatFailure = [&error] {
        error =
            FormatError(CString(kServerUtilModule), 152, CString("The form reply is damaged or cut short."));
        return 0;
    };
    // Every length is checked in 64 bits against the bytes that arrived.
    uint64_t pos = 1;
    if (pos + 4 > size)
        return formatFailure();
    uint64_t l1 = BigEndian32(b.data() + pos);
    pos += 4;
    if (l1 > kMaxFormPartBytes || pos + l1 + 4 > size)
        return formatFailure();
    std::vector<uint8_t> text1;
    if (l1 > 0 && !InflateWhole(b.data() + pos, static_cast<size_t>(l1), text1))
        return formatFailure();
    pos += l1;
    uint64_t l2 = BigEndian32(b.data() + pos);
    pos += 4;
    if (l2 > kMaxFormPartBytes || pos + l2 > size)
        return formatFailure();
    std::vector<uint8_t> text2;
    if (l2 > 0 && !InflateWhole(b.data() + pos, static_cast<size_t>(l2), text2))
        return formatFailure();

    // The definition is read as a definition file is: a server that hands
    // out its stored ".jrf" file as it is sends it packed once more, and
    // UTF-8 text keeps its characters.
    CString reason;
    if (!DefinitionTextOfBytes(text1, first, reason, kMaxLoadedTextBytes)) {
        error = FormatError(CString(kServerUtilModule), 152,
                            CString("The form reply's report definition: ") + reason);
        return 0;
    }
    if (l2 > 0)
        second = TextOfFileBytes(text2);
    return 1;
}

int DownloadHtmlZrfPages(IHtmlZrfPageSink& control, const CString& pageUrl, const CString& body,
                         const CString& cookie, bool dnsLookup, long pageLimitMs, CString* report) {
    platform::HttpRequest r = SetUpHttpRequest(pageUrl, body, cookie, HTTP_VERB_POST, dnsLookup);
    // The limit restarts with each page that arrives (the reader's progress
    // mark): a report of thousands of pages streams as long as they come.
    r.timeouts.totalMs = pageLimitMs;
    ZrfPageStreamReader reader(control);
    platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
    if (ReplyArrived(reply) && reader.Complete())
        return 1;
    if (!reader.FormatFailed() && !ReplyArrived(reply) && report)
        *report = FormatError(CString(kServerUtilModule), 510, HttpFailureText(reply));
    if (control.IsDebugLogOn())
        control.WriteDebugLog(FormatString(CString("[GetHtmlZrf ERROR] page: %d"), reader.Position()));
    return 0;
}

CString DownloadZrfToTempFile(const CString& url, const CString& body, const CString& cookie, bool dnsLookup,
                              long totalLimitMs, CString* tempFailure) {
    CString path = MakeTempFilePath(CString("__$$zrf$$__"), CString("zrf"), tempFailure);
    if (path.IsEmpty())
        return CString();
    platform::HttpRequest r = SetUpHttpRequest(url, body, cookie, HTTP_VERB_POST, dnsLookup);
    r.timeouts.totalMs = totalLimitMs;
    platform::HttpReply reply;
    if (!HttpDownloadToFile(r, path, false, reply)) {
        if (tempFailure)
            *tempFailure = FormatError(CString(kServerUtilModule), 161, HttpFailureText(reply));
        return CString();
    }
    return path;
}
