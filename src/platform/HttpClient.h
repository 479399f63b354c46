#pragma once
// One HTTP exchange: what the support library's server requests need of an
// Internet session, a connection and a request, in one synchronous call.
// Each call has its own transfer handle, so calls on different threads never
// share state; no cookie store, cache or connection outlives a call.
//
// The reply body is pushed to a reader as it arrives, so a streamed reply is
// decoded while it is still coming and never has to be held whole.
//
// Safety rules that hold for every call:
// - only http and https are spoken, also on redirects;
// - https certificates and host names are verified; a substituted address
//   (connectAddress) is only where the socket goes, the name checked is the
//   request's host;
// - redirects are followed up to a bound, never from https to http, and the
//   Cookie line is not sent to another host than the one it was given for;
// - a reply cut short (fewer bytes than its Content-Length, a broken chunk)
//   is a failure.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The class library's verb codes.
enum class HttpVerb : int { Post = 0, Get = 1 };

enum class HttpResult : uint8_t {
    Ok,               // the reply was read to its end
    BadRequest,       // the request itself could not be built (bad host, port, address)
    ConnectFailed,    // name look-up or connection failed
    TimedOut,         // connect, send or receive time-out
    DeadlineExceeded, // the exchange as a whole ran past its total limit
    Cancelled,        // the caller's cancel check asked the transfer to end
    TlsFailed,        // handshake or certificate verification failed
    RedirectRefused,  // a redirect to another scheme than http(s), or from https to http
    TooManyRedirects, // the redirect bound was reached
    Truncated,        // the connection ended before the reply did
    ReaderStopped,    // the reader refused more data
    TransferFailed,   // any other transfer error
    NotHttp,          // the server answered with something that is no HTTP reply
};

// Every limit in milliseconds; 0 means no limit of that kind. Send and
// receive time-outs bound a pause: the longest time without a byte moving.
// The total bounds the whole exchange, redirects included, however steadily
// its bytes trickle in; a reader that marks progress (a page stream) starts
// it afresh at every mark.
struct HttpTimeouts {
    long connectMs = 0;
    long sendMs = 0;
    long receiveMs = 0;
    long totalMs = 0;
};

// The limits a session gets when the caller sets none. Chosen so that a dead
// server is noticed while a slow report still has room to finish.
HttpTimeouts DefaultHttpTimeouts();

struct HttpRequest {
    HttpVerb verb = HttpVerb::Post;
    // Either a whole URL (http or https only) ...
    std::string url;
    // ... or its parts, when url is empty: https when secure, else http.
    // Port 0 means the scheme's default port. The path has no leading '/'.
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;
    // Why the URL these parts came from cannot be sent (a clause naming it):
    // when set, nothing is sent and the request fails as BadRequest with it.
    std::string urlFault;
    // Header lines separated by "\n" (or "\r\n"), sent as given and in this
    // order. A line here replaces the transfer library's own line of the same
    // name (Accept); no Accept line is sent when the block has none.
    std::string headerBlock;
    // Sent with its Content-Length on POST (also when empty); never on GET.
    std::string body;
    std::string userAgent;
    HttpTimeouts timeouts;
    // A numeric IPv4 or IPv6 address to connect to in place of looking the
    // host up; TLS still verifies the host's name.
    std::string connectAddress;
    int maxRedirects = 10;
    // Asked while the transfer runs (about once a second, and at every piece
    // of body); true ends it as Cancelled. Called on the sending thread.
    std::function<bool()> cancelled;
};

struct HttpReply {
    HttpResult result = HttpResult::TransferFailed;
    int status = 0; // of the last reply received; 0 when none arrived
    std::optional<uint64_t> contentLength;
    std::string location;   // the last reply's Location header
    std::string finalUrl;   // the URL the last reply came from
    std::string errorText;  // what went wrong, for the error report
    uint64_t bodyBytes = 0; // bytes handed to the reader
    int redirects = 0;
    long totalLimitMs = 0; // the total limit in force (after the cap), 0 for none

    bool Completed() const { return result == HttpResult::Ok; }
    bool StatusIs2xx() const { return status >= 200 && status <= 299; }
};

// Receives the final reply (redirect replies are not passed on).
class IHttpReplyReader {
public:
    virtual ~IHttpReplyReader() = default;
    // Status and headers are known; the body follows. Returning false ends
    // the transfer (ReaderStopped).
    virtual bool OnReplyStart(const HttpReply& head) {
        (void)head;
        return true;
    }
    // A piece of the body. Returning false ends the transfer (ReaderStopped).
    virtual bool OnReplyData(const uint8_t* data, size_t size) = 0;
    // A count that grows with each whole unit of a long reply (a page of a
    // page stream). Each time it changes, the total limit starts afresh, so
    // a stream may run long as long as its units keep arriving.
    virtual uint64_t ProgressMark() const { return 0; }
};

// Keeps the body of a wanted reply in memory, up to a limit: a reply whose
// announced or arriving body is longer ends the transfer with `overflow` set.
// Wanted are the 2xx replies, or with only200 just the 200 ones.
class HttpBodyCollector : public IHttpReplyReader {
public:
    HttpBodyCollector(uint64_t limit, bool only200) : m_limit(limit), m_only200(only200) {}
    bool OnReplyStart(const HttpReply& head) override;
    bool OnReplyData(const uint8_t* data, size_t size) override;

    std::vector<uint8_t> bytes;
    bool overflow = false;

private:
    uint64_t m_limit;
    bool m_only200;
};

// Sends the request and pushes the final reply's body to the reader (which
// may be null when the body is not wanted). Never throws.
HttpReply SendHttpRequest(const HttpRequest& request, IHttpReplyReader* reader);

// The URL the request's parts make, with bytes a URL cannot carry in its path
// (controls, space, non-ASCII) percent-encoded; a host that is an IPv6
// address goes in brackets. Empty when the host or port is unusable.
std::string BuildHttpUrl(bool secure, const std::string& host, int port, const std::string& path);

// True for a numeric IPv4 or IPv6 address (what connectAddress accepts).
bool IsNumericHostAddress(const std::string& address);

// A CA bundle to trust in place of the system's (a deployment with its own
// CA, and the tests). Empty restores the system's bundle. Process-wide.
void SetHttpCaBundle(const std::string& path);
std::string GetHttpCaBundle();

// Caps every time-out of every later request at this many milliseconds
// (0: no cap). For tests that must see a time-out without waiting minutes.
void SetHttpTimeoutCap(long ms);
long GetHttpTimeoutCap();

// A short English text for a result, for logs and error reports.
const char* HttpResultName(HttpResult result);

} // namespace platform
