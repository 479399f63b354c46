#include "platform/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/HexDigits.h"

namespace platform {
namespace {

std::once_flag g_globalInit;
std::mutex g_settingsMutex;
std::string g_caBundle; // guarded by g_settingsMutex
long g_timeoutCap = 0;  // guarded by g_settingsMutex

void InitCurlOnce() {
    std::call_once(g_globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A Content-Length value: decimal digits only, no overflow of 64 bits.
std::optional<uint64_t> ParseLength(std::string_view s) {
    s = TrimSpaces(s);
    if (s.empty())
        return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

long Capped(long ms, long cap) {
    if (cap <= 0)
        return ms;
    return (ms <= 0) ? cap : std::min(ms, cap);
}

struct HeaderLine {
    std::string name;
    std::string line;
};

// Splits the caller's header block into lines with a name. Lines without a
// name, or with a stray carriage return inside, are dropped: they could only
// smuggle a header of their own into the request.
std::vector<HeaderLine> SplitHeaderBlock(const std::string& block) {
    std::vector<HeaderLine> lines;
    size_t start = 0;
    while (start <= block.size()) {
        size_t end = block.find('\n', start);
        if (end == std::string::npos)
            end = block.size();
        std::string line = block.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t colon = line.find(':');
        bool clean = line.find('\r') == std::string::npos && line.find('\0') == std::string::npos;
        if (colon != std::string::npos && colon > 0 && clean) {
            std::string name(TrimSpaces(std::string_view(line).substr(0, colon)));
            if (!name.empty() && name.find(' ') == std::string::npos)
                lines.push_back({name, line});
        }
        start = end + 1;
    }
    return lines;
}

struct Origin {
    std::string scheme;
    std::string host;
    long port = 0;
    bool operator==(const Origin&) const = default;
};

// Parses an absolute URL with the transfer library's own parser, so that the
// origin we compare is the one it connects to.
bool ParseOrigin(const std::string& url, Origin& origin) {
    CURLU* u = curl_url();
    if (!u)
        return false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin.scheme = scheme;
            std::transform(origin.scheme.begin(), origin.scheme.end(), origin.scheme.begin(), AsciiLower);
            origin.host = host;
            std::transform(origin.host.begin(), origin.host.end(), origin.host.begin(), AsciiLower);
            origin.port = std::strtol(port, nullptr, 10);
            ok = true;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return ok;
}

bool IsNumericAddress(const std::string& address, bool& v6) {
    unsigned char buffer[16];
    if (inet_pton(AF_INET, address.c_str(), buffer) == 1) {
        v6 = false;
        return true;
    }
    if (inet_pton(AF_INET6, address.c_str(), buffer) == 1) {
        v6 = true;
        return true;
    }
    return false;
}

// State of one exchange (one hop of a redirect chain).
struct Transfer {
    IHttpReplyReader* reader = nullptr;
    HttpReply* reply = nullptr;
    bool followRedirect = false; // this hop's reply is a redirect we follow
    bool headersDone = false;
    bool readerStopped = false;
    bool timedOut = false;
    bool deadlineHit = false;
    bool cancelled = false;
    const std::function<bool()>* cancelCheck = nullptr;
    // The total limit: from the start of the exchange, or from the reader's
    // last progress mark.
    long totalMs = 0;
    uint64_t lastMark = 0;
    std::chrono::steady_clock::time_point totalStart = std::chrono::steady_clock::now();
    std::optional<uint64_t> contentLength;
    std::string location;
    int status = 0;
    // Pause tracking for the send and receive time-outs.
    long sendMs = 0;
    long receiveMs = 0;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();

    void ResetForHop() {
        followRedirect = false;
        headersDone = false;
        contentLength.reset();
        location.clear();
        status = 0;
        lastDown = -1;
        lastUp = -1;
        lastMove = std::chrono::steady_clock::now();
    }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t total = size * count;
    std::string_view line(data, total);
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        // A new reply head (after a 1xx, or the first one).
        t->headersDone = false;
        t->contentLength.reset();
        t->location.clear();
        t->status = 0;
        size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            std::string_view code = line.substr(space + 1, 3);
            int status = 0;
            auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
            if (ec == std::errc() && end == code.data() + code.size())
                t->status = status;
        }
        return total;
    }
    if (TrimSpaces(line).empty()) {
        if (t->status >= 100 && t->status <= 199)
            return total; // an interim reply; the real one follows
        t->headersDone = true;
        t->reply->status = t->status;
        t->reply->contentLength = t->contentLength;
        t->reply->location = t->location;
        t->followRedirect = IsRedirectStatus(t->status) && !t->location.empty();
        if (!t->followRedirect && t->reader) {
            if (!t->reader->OnReplyStart(*t->reply)) {
                t->readerStopped = true;
                return 0;
            }
        }
        return total;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return total;
    std::string_view name = TrimSpaces(line.substr(0, colon));
    std::string_view value = TrimSpaces(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
        t->contentLength = ParseLength(value);
    } else if (EqualsNoCase(name, "Location")) {
        t->location = std::string(value);
    }
    return total;
}

// True when the exchange must end now: the caller cancelled it, or it ran
// past its total limit (measured from the reader's last progress mark).
bool PastLimit(Transfer* t, std::chrono::steady_clock::time_point now) {
    if (t->cancelCheck && *t->cancelCheck && (*t->cancelCheck)()) {
        t->cancelled = true;
        return true;
    }
    if (t->totalMs <= 0)
        return false;
    if (t->reader) {
        const uint64_t mark = t->reader->ProgressMark();
        if (mark != t->lastMark) {
            t->lastMark = mark;
            t->totalStart = now;
        }
    }
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->totalStart).count();
    if (spent >= t->totalMs) {
        t->deadlineHit = true;
        return true;
    }
    return false;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t total = size * count;
    // A reply that never pauses long enough for the progress check still
    // meets its limit here.
    if (PastLimit(t, std::chrono::steady_clock::now()))
        return total == 0 ? 1 : 0;
    if (t->followRedirect || !t->reader)
        return total;
    if (!t->reader->OnReplyData(reinterpret_cast<const uint8_t*>(data), total)) {
        t->readerStopped = true;
        return total == 0 ? 1 : 0; // any other count than total ends the transfer
    }
    t->reply->bodyBytes += total;
    return total;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    (void)dltotal;
    auto* t = static_cast<Transfer*>(user);
    auto now = std::chrono::steady_clock::now();
    if (PastLimit(t, now))
        return 1;
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->lastMove = now;
        return 0;
    }
    bool sending = ultotal > 0 && ulnow < ultotal;
    long limit = sending ? t->sendMs : t->receiveMs;
    if (limit <= 0)
        return 0;
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastMove).count();
    if (idle >= limit) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

HttpResult MapError(CURLcode code, const Transfer& t) {
    if (t.cancelled)
        return HttpResult::Cancelled;
    if (t.deadlineHit)
        return HttpResult::DeadlineExceeded;
    if (t.readerStopped)
        return HttpResult::ReaderStopped;
    if (t.timedOut)
        return HttpResult::TimedOut;
    switch (code) {
    case CURLE_OK:
        return HttpResult::Ok;
    case CURLE_URL_MALFORMAT:
        return HttpResult::BadRequest;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The scheme was checked before the transfer; what is refused here
        // is a reply without a status line (HTTP/0.9), the server's fault.
        return HttpResult::NotHttp;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return HttpResult::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpResult::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpResult::TlsFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return HttpResult::Truncated;
    case CURLE_RECV_ERROR:
        return t.headersDone ? HttpResult::Truncated : HttpResult::TransferFailed;
    default:
        return HttpResult::TransferFailed;
    }
}

// A peer that closes its end makes a socket write raise SIGPIPE, which would
// end the whole process. The transfer runs with the signal blocked on this
// thread only, and a SIGPIPE it caused is taken off again before unblocking:
// changing the process-wide disposition would race with other threads.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~SigpipeBlock() {
        if (!m_wasPending) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                timespec none{0, 0};
                sigtimedwait(&m_set, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_wasPending = false;
};

struct EasyHandle {
    CURL* h = curl_easy_init();
    ~EasyHandle() {
        if (h)
            curl_easy_cleanup(h);
    }
};

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    bool Append(const std::string& line) {
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next)
            return false;
        list = next;
        return true;
    }
};

} // namespace

HttpTimeouts DefaultHttpTimeouts() {
    HttpTimeouts t;
    t.connectMs = 60000;
    t.sendMs = 300000;
    t.receiveMs = 300000;
    return t;
}

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += platform::kUpperHexDigits[c >> 4];
    out += platform::kUpperHexDigits[c & 15];
}

// A whole URL as given: bytes no URL may hold (controls, space, non-ASCII)
// are percent-encoded, the rest left as it is.
std::string EscapeUrlBytes(const std::string& url) {
    std::string out;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F)
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace

bool IsNumericHostAddress(const std::string& address) {
    bool v6 = false;
    return IsNumericAddress(address, v6);
}

std::string BuildHttpUrl(bool secure, const std::string& host, int port, const std::string& path) {
    if (host.empty() || port < 0 || port > 65535)
        return std::string();
    bool v6 = false;
    const bool ipv6Literal = host.find(':') != std::string::npos && IsNumericAddress(host, v6) && v6;
    for (char c : ipv6Literal ? std::string() : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok)
            return std::string();
    }
    std::string url = secure ? "https://" : "http://";
    url += ipv6Literal ? "[" + host + "]" : host;
    if (port != 0) {
        url += ':';
        url += std::to_string(port);
    }
    url += '/';
    for (unsigned char c : path) {
        if (c <= 0x20 || c >= 0x7F || c == '#') {
            AppendEscaped(url, c);
        } else {
            url += static_cast<char>(c);
        }
    }
    return url;
}

void SetHttpCaBundle(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_caBundle = path;
}

std::string GetHttpCaBundle() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_caBundle;
}

void SetHttpTimeoutCap(long ms) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_timeoutCap = ms;
}

long GetHttpTimeoutCap() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_timeoutCap;
}

const char* HttpResultName(HttpResult result) {
    switch (result) {
    case HttpResult::Ok:
        return "completed";
    case HttpResult::BadRequest:
        return "the URL is not valid";
    case HttpResult::ConnectFailed:
        return "cannot connect to the server";
    case HttpResult::TimedOut:
        return "the operation timed out";
    case HttpResult::DeadlineExceeded:
        return "the reply did not complete within the time limit";
    case HttpResult::Cancelled:
        return "the request was cancelled";
    case HttpResult::TlsFailed:
        return "the secure connection could not be established";
    case HttpResult::RedirectRefused:
        return "the server redirected to a location that is not allowed";
    case HttpResult::TooManyRedirects:
        return "the server redirected too many times";
    case HttpResult::Truncated:
        return "the connection ended before the reply was complete";
    case HttpResult::ReaderStopped:
        return "the reply was refused";
    case HttpResult::TransferFailed:
        return "the transfer failed";
    case HttpResult::NotHttp:
        return "the server's reply is not HTTP (it has no status line)";
    }
    return "the transfer failed";
}

bool HttpBodyCollector::OnReplyStart(const HttpReply& head) {
    const bool wanted = m_only200 ? head.status == 200 : head.StatusIs2xx();
    if (!wanted)
        return false;
    if (head.contentLength && *head.contentLength > m_limit) {
        overflow = true;
        return false;
    }
    return true;
}

bool HttpBodyCollector::OnReplyData(const uint8_t* data, size_t size) {
    if (bytes.size() + size > m_limit) {
        overflow = true;
        return false;
    }
    bytes.insert(bytes.end(), data, data + size);
    return true;
}

HttpReply SendHttpRequest(const HttpRequest& request, IHttpReplyReader* reader) {
    HttpReply reply;
    auto fail = [&](HttpResult result, std::string text) {
        reply.result = result;
        reply.errorText = std::move(text);
        return reply;
    };

    std::string url = request.url.empty()
                          ? BuildHttpUrl(request.secure, request.host, request.port, request.path)
                          : EscapeUrlBytes(request.url);
    if (!request.urlFault.empty())
        return fail(HttpResult::BadRequest, request.urlFault);
    Origin first;
    if (url.empty() || !ParseOrigin(url, first))
        return fail(HttpResult::BadRequest, "the URL is not valid");
    if (first.scheme != "http" && first.scheme != "https")
        return fail(HttpResult::BadRequest, "only http and https URLs are supported");

    InitCurlOnce();
    SigpipeBlock sigpipeBlock;
    EasyHandle easy;
    if (!easy.h)
        return fail(HttpResult::TransferFailed, "cannot start a transfer");
    CURL* h = easy.h;

    std::vector<HeaderLine> headers = SplitHeaderBlock(request.headerBlock);
    auto hasHeader = [&](std::string_view name) {
        return std::any_of(headers.begin(), headers.end(),
                           [&](const HeaderLine& l) { return EqualsNoCase(l.name, name); });
    };
    // Lines the transfer library would otherwise add on its own.
    std::vector<std::string> suppressed;
    if (!hasHeader("Accept"))
        suppressed.push_back("Accept:");
    if (!hasHeader("Content-Type"))
        suppressed.push_back("Content-Type:");
    suppressed.push_back("Expect:");

    SList resolve;
    if (!request.connectAddress.empty()) {
        bool v6 = false;
        if (!IsNumericAddress(request.connectAddress, v6))
            return fail(HttpResult::BadRequest, "the substituted address is not a numeric address");
        std::string entry = first.host + ":" + std::to_string(first.port) + ":" +
                            (v6 ? "[" + request.connectAddress + "]" : request.connectAddress);
        if (!resolve.Append(entry))
            return fail(HttpResult::TransferFailed, "out of memory");
    }

    HttpTimeouts timeouts = request.timeouts;
    long cap = GetHttpTimeoutCap();
    std::string caBundle = GetHttpCaBundle();

    Transfer t;
    t.reader = reader;
    t.reply = &reply;
    t.sendMs = Capped(timeouts.sendMs, cap);
    t.receiveMs = Capped(timeouts.receiveMs, cap);
    t.totalMs = timeouts.totalMs > 0 ? Capped(timeouts.totalMs, cap) : 0;
    t.cancelCheck = &request.cancelled;
    reply.totalLimitMs = t.totalMs;

    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L); // followed below, under our rules
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caBundle.c_str());
    if (!request.userAgent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
    long connectMs = Capped(timeouts.connectMs, cap);
    if (connectMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    if (resolve.list)
        curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.list);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    bool post = request.verb == HttpVerb::Post;
    Origin current = first;
    for (int hop = 0;; ++hop) {
        // The cookie belongs to the server it was given for.
        bool sameOrigin = current == first;
        SList lines;
        for (const HeaderLine& l : headers) {
            if (!sameOrigin && EqualsNoCase(l.name, "Cookie"))
                continue;
            if (!lines.Append(l.line))
                return fail(HttpResult::TransferFailed, "out of memory");
        }
        for (const std::string& s : suppressed) {
            if (!lines.Append(s))
                return fail(HttpResult::TransferFailed, "out of memory");
        }
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, lines.list);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        if (post) {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }

        t.ResetForHop();
        errorBuffer[0] = '\0';
        CURLcode code = curl_easy_perform(h);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        char* effective = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            reply.finalUrl = effective;
        reply.status = t.status;
        reply.contentLength = t.contentLength;
        reply.location = t.location;

        if (code != CURLE_OK) {
            reply.result = MapError(code, t);
            reply.errorText = errorBuffer[0] ? std::string(errorBuffer.data()) : curl_easy_strerror(code);
            if (reply.result == HttpResult::TimedOut && reply.errorText.find("imed out") == std::string::npos)
                reply.errorText = "the operation timed out";
            if (reply.result == HttpResult::DeadlineExceeded || reply.result == HttpResult::Cancelled)
                reply.errorText.clear(); // the transfer library only says that a callback ended it
            return reply;
        }
        if (!t.headersDone)
            return fail(HttpResult::Truncated, "the reply ended before its headers did");
        if (!t.followRedirect) {
            reply.result = HttpResult::Ok;
            return reply;
        }

        if (hop >= request.maxRedirects)
            return fail(HttpResult::TooManyRedirects, "the server redirected too many times");
        char* next = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
            return fail(HttpResult::RedirectRefused, "the redirect location is not valid");
        std::string nextUrl = next;
        Origin nextOrigin;
        if (!ParseOrigin(nextUrl, nextOrigin) ||
            (nextOrigin.scheme != "http" && nextOrigin.scheme != "https"))
            return fail(HttpResult::RedirectRefused,
                        "the redirect goes to a scheme other than http or https");
        if (current.scheme == "https" && nextOrigin.scheme != "https")
            return fail(HttpResult::RedirectRefused,
                        "the redirect goes from a secure to an insecure location");
        // As browsers do: a POST answered with 301, 302 or 303 continues as a GET.
        if (t.status == 303 || ((t.status == 301 || t.status == 302) && post))
            post = false;
        url = nextUrl;
        current = nextOrigin;
        reply.redirects = hop + 1;
    }
}

} // namespace platform
