#include "supporter/HttpURLUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileIO.h"
#include "supporter/ErrorText.h"
#include "supporter/InflateStream.h"
#include "supporter/TempFileManager.h"
#include "supporter/TextEncoding.h"
#include "supporter/ValueConvert.h"

namespace {

const char* const kUrlUtilModule = "HttpURLUtil";
// The class library's session has no agent text of its own; the module's
// application name serves.
const char* const kSessionAgent = "ZelViewerX";
const char* const kRawSessionAgent = "ZelViewer40";

std::atomic<IDnsQueryHelper*> g_dnsHelper{nullptr};

// --- files -----------------------------------------------------------------

// A file we write a download into; it is removed again unless Keep() is called,
// so a failed download never leaves half a file behind.
class DownloadFile {
public:
    explicit DownloadFile(const CString& path) : m_path(path) {
        std::string native;
        if (platform::TryNativePath(path, native)) {
            m_native = native;
            m_fd = open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
    }
    ~DownloadFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_keep && !m_native.empty())
            unlink(m_native.c_str());
    }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const uint8_t* data, size_t size) {
        while (size > 0) {
            ssize_t n = write(m_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Closes the file and keeps it; false when closing reports a write error.
    bool Keep() {
        int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0)
            return false;
        m_keep = true;
        return true;
    }

private:
    CString m_path;
    std::string m_native;
    int m_fd = -1;
    bool m_keep = false;
};

// Writes the body of a 2xx (or, with exact200, a 200) reply into a file.
class FileReader : public platform::IHttpReplyReader {
public:
    FileReader(DownloadFile& file, bool exact200) : m_file(file), m_exact200(exact200) {}
    bool OnReplyStart(const platform::HttpReply& head) override {
        return m_exact200 ? head.status == 200 : head.StatusIs2xx();
    }
    bool OnReplyData(const uint8_t* data, size_t size) override {
        m_bytes += size;
        if (m_bytes > kMaxHttpReplyBytes)
            return false;
        return m_file.Write(data, size);
    }

private:
    DownloadFile& m_file;
    bool m_exact200;
    uint64_t m_bytes = 0;
};

// --- traffic log -----------------------------------------------------------

std::mutex g_logMutex;
int g_logFd = -1;  // guarded by g_logMutex
CString g_logPath; // guarded by g_logMutex

bool WriteAll(int fd, const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool IsNameUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.';
}

bool NameSuggestsSecret(std::u16string name) {
    for (char16_t& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    static const char16_t* const words[] = {u"pass",       u"pwd",    u"secret",  u"token",
                                            u"credential", u"apikey", u"api_key", u"authorization"};
    for (const char16_t* w : words) {
        if (name.find(w) != std::u16string::npos)
            return true;
    }
    return false;
}

bool EndsPlainValue(char16_t c) {
    return c == u'&' || c == u';' || c == u',' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' ||
           c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'}' || c == 0;
}

std::string Ansi(const CString& text) {
    return WideToAnsi(text);
}

} // namespace

// --- URL parts ---------------------------------------------------------------

namespace {

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsUrlBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The characters a host name may have on the wire.
bool IsHostNameUnit(char16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'.' || c == u'-' || c == u'_';
}

// The URL as a message may show it: without the user's name and password
// and without the query and fragment, which may carry a session's values.
CString UrlForMessage(const std::u16string& url) {
    std::u16string shown = url.substr(0, url.find_first_of(u"?#"));
    const size_t schemeEnd = shown.find(u"://");
    const size_t authorityStart = schemeEnd == std::u16string::npos ? 0 : schemeEnd + 3;
    const size_t authorityEnd = shown.find(u'/', authorityStart);
    const size_t at = shown.rfind(u'@', authorityEnd == std::u16string::npos ? shown.size() : authorityEnd);
    if (at != std::u16string::npos && at >= authorityStart)
        shown.erase(authorityStart, at + 1 - authorityStart);
    return CString(std::move(shown));
}

} // namespace

bool TrySplitUrl(const CString& url, CString& scheme, CString& host, int& port, CString& path,
                 CString& reason) {
    scheme.Empty();
    host.Empty();
    path.Empty();
    port = 80;
    reason.Empty();
    std::u16string text = url.Str();
    while (!text.empty() && IsUrlBlank(text.back()))
        text.pop_back();
    size_t begin = 0;
    while (begin < text.size() && IsUrlBlank(text[begin]))
        ++begin;
    text.erase(0, begin);
    auto fail = [&](const CString& why) {
        reason = FormatString(CString("\"%s\": %s"), UrlForMessage(text), why);
        scheme.Empty();
        host.Empty();
        path.Empty();
        port = 80;
        return false;
    };
    if (text.empty()) {
        reason = CString("no URL is given");
        return false;
    }
    // A scheme is letters, digits, "+", "-" and "." after a letter, and
    // counts only before "//": "host:8080/x" names a host and its port.
    size_t at = 0;
    const size_t schemeEnd = text.find(u"://");
    if (schemeEnd != std::u16string::npos && schemeEnd > 0 && IsAsciiLetter(text[0])) {
        bool isScheme = true;
        for (size_t i = 1; i < schemeEnd && isScheme; ++i)
            isScheme = IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == u'+' ||
                       text[i] == u'-' || text[i] == u'.';
        if (isScheme) {
            scheme = CString(text.substr(0, schemeEnd));
            scheme.MakeLower();
            if (scheme != CString("http") && scheme != CString("https"))
                return fail(FormatString(CString("the scheme \"%s\" is not http or https"), scheme));
            at = schemeEnd + 3;
        }
    }
    if (scheme.IsEmpty()) {
        CString head(text.substr(0, 6));
        head.MakeLower();
        if (head.Left(5) == CString("http:") || head == CString("https:"))
            return fail(CString("the scheme is not followed by \"//\" and the host"));
    }
    port = scheme == CString("https") ? 443 : 80;
    size_t authorityEnd = text.find_first_of(u"/?#", at);
    if (authorityEnd == std::u16string::npos)
        authorityEnd = text.size();
    std::u16string authority = text.substr(at, authorityEnd - at);
    // The user's name and password are no part of the host.
    const size_t userEnd = authority.rfind(u'@');
    if (userEnd != std::u16string::npos)
        authority.erase(0, userEnd + 1);
    std::u16string portText;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == u'[') {
        const size_t close = authority.find(u']');
        if (close == std::u16string::npos)
            return fail(CString("the address in \"[\" has no \"]\""));
        host = CString(authority.substr(1, close - 1));
        if (!platform::IsNumericHostAddress(host.ToUtf8()) || host.Find(u':') < 0)
            return fail(FormatString(CString("\"%s\" is not an IPv6 address"), host));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != u':')
                return fail(CString("the address in \"[]\" is followed by something other than a port"));
            hasPort = true;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(u':');
        host = CString(authority.substr(0, colon));
        if (colon != std::u16string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        if (host.IsEmpty())
            return fail(CString("it names no host"));
        for (char16_t c : host.Str())
            if (!IsHostNameUnit(c))
                return fail(
                    FormatString(CString("the host \"%s\" has a character a host name cannot have"), host));
    }
    // An empty port is the scheme's own.
    if (hasPort && !portText.empty()) {
        long value = 0;
        for (char16_t c : portText) {
            if (!IsAsciiDigit(c) || value > 65535)
                return fail(FormatString(CString("the port \"%s\" is not a number from 1 to 65535"),
                                         CString(portText)));
            value = value * 10 + (c - u'0');
        }
        if (value < 1 || value > 65535)
            return fail(
                FormatString(CString("the port \"%s\" is not a number from 1 to 65535"), CString(portText)));
        port = static_cast<int>(value);
    }
    // The path with its query, without the leading "/"; the fragment stays
    // with the reader.
    std::u16string rest = text.substr(authorityEnd);
    rest = rest.substr(0, rest.find(u'#'));
    if (!rest.empty() && rest[0] == u'/')
        rest.erase(0, 1);
    path = CString(std::move(rest));
    return true;
}

void SplitUrl(const CString& url, CString& scheme, CString& host, int& port, CString& path) {
    CString reason;
    TrySplitUrl(url, scheme, host, port, path, reason);
}

// --- host look-up ------------------------------------------------------------

void SetDnsQueryHelper(IDnsQueryHelper* helper) {
    g_dnsHelper.store(helper);
}

CString ResolveHostViaHelper(const CString& host) {
    IDnsQueryHelper* helper = g_dnsHelper.load();
    if (!helper)
        return host;
    try {
        CString address = helper->GetDnsQueryIp(host);
        return address.IsEmpty() ? host : address;
    } catch (...) {
        // A failing helper must not fail the request: the name is looked up as usual.
        return host;
    }
}

// --- request set-up ----------------------------------------------------------

platform::HttpTimeouts ServerSessionTimeouts() {
    platform::HttpTimeouts t;
    t.connectMs = 300000;
    t.sendMs = 300000;
    t.receiveMs = 3600000;
    t.totalMs = kDefaultServerRequestLimitMs;
    return t;
}

CString FormHeaderBlock(const CString& cookie) {
    CString block("Accept: */*\nContent-Type:application/x-www-form-urlencoded");
    if (!cookie.IsEmpty()) {
        // A line break inside the cookie would start a header line of its own.
        CString clean = cookie;
        clean.Remove(u'\r');
        clean.Remove(u'\n');
        block += CString("\nCookie: ") + clean;
    }
    return block;
}

platform::HttpRequest SetUpHttpRequest(const CString& url, const CString& body, const CString& cookie,
                                       int verb, bool dnsLookup) {
    platform::HttpRequest r;
    CString scheme;
    CString host;
    CString path;
    int port = 80;
    CString fault;
    // No URL at all is "the URL is not valid" alone, as a request to a
    // report server that was never set has always said.
    CString given = url;
    given.TrimLeft();
    if (!TrySplitUrl(url, scheme, host, port, path, fault) && !given.IsEmpty())
        r.urlFault = fault.ToUtf8();
    r.verb = verb == HTTP_VERB_GET ? platform::HttpVerb::Get : platform::HttpVerb::Post;
    r.secure = scheme == CString("https");
    r.host = Ansi(host);
    r.port = port;
    r.path = Ansi(path);
    if (dnsLookup && !host.IsEmpty() && host.Find(u':') < 0) {
        // An IPv6 literal is an address already. Only a numeric address is taken; anything else leaves the
        // name to the usual look-up.
        std::string address = Ansi(ResolveHostViaHelper(host));
        if (address != r.host && platform::IsNumericHostAddress(address))
            r.connectAddress = address;
    }
    r.headerBlock = Ansi(FormHeaderBlock(cookie));
    if (r.verb == platform::HttpVerb::Post)
        r.body = Ansi(body);
    r.userAgent = kSessionAgent;
    r.timeouts = ServerSessionTimeouts();
    return r;
}

CString DescribeTimeLimit(long ms) {
    auto plural = [](long n, const char* unit) {
        return FormatString(CString("%d %s%s"), static_cast<int>(n), unit, n == 1 ? "" : "s");
    };
    if (ms % 60000 == 0 && ms >= 60000)
        return plural(ms / 60000, "minute");
    if (ms % 1000 == 0)
        return plural(ms / 1000, "second");
    CString seconds =
        FormatString(CString("%d.%03d"), static_cast<int>(ms / 1000), static_cast<int>(ms % 1000));
    seconds.TrimRight(u'0');
    return seconds + CString(" seconds");
}

CString DescribeByteLimit(uint64_t bytes) {
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return FormatString(CString("%s MiB"), CString::FromUtf8(std::to_string(bytes >> 20)));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return FormatString(CString("%s KiB"), CString::FromUtf8(std::to_string(bytes >> 10)));
    return FormatString(CString("%s bytes"), CString::FromUtf8(std::to_string(bytes)));
}

namespace {

// "host:port" of a URL, for messages: never its path or query, which may
// carry a session's values.
CString ServerOfUrl(const std::string& url) {
    CString scheme;
    CString host;
    CString path;
    int port = 80;
    SplitUrl(CString::FromUtf8(url), scheme, host, port, path);
    if (host.IsEmpty())
        return CString("(unknown)");
    return FormatString(host.Find(u':') >= 0 ? CString("[%s]:%d") : CString("%s:%d"), host, port);
}

} // namespace

CString HttpFailureText(const platform::HttpReply& reply) {
    if (reply.result == platform::HttpResult::DeadlineExceeded)
        return FormatString(CString("The server %s did not complete its reply within %s."),
                            ServerOfUrl(reply.finalUrl), DescribeTimeLimit(reply.totalLimitMs));
    bool replied = reply.Completed() || reply.result == platform::HttpResult::ReaderStopped;
    if (replied && reply.status != 0 && !reply.StatusIs2xx())
        return FormatString(CString("The server replied with status %d."), reply.status);
    const char* name = platform::HttpResultName(reply.result);
    CString text = CString::FromUtf8(name);
    // Some failures' own words are the result's name: said once.
    if (!reply.errorText.empty() && reply.errorText != name)
        text += CString(" (") + CString::FromUtf8(reply.errorText) + CString(")");
    return text;
}

// --- operations --------------------------------------------------------------

CString TextOfFileBytes(const std::vector<uint8_t>& bytes) {
    CString text;
    int count = static_cast<int>(bytes.size());
    int encoding = DetectTextEncoding(bytes.data(), count);
    if (encoding == static_cast<int>(TextEncodingCode::Utf16LE) ||
        encoding == static_cast<int>(TextEncodingCode::Utf16BE)) {
        bool little = encoding == static_cast<int>(TextEncodingCode::Utf16LE);
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char16_t u = little ? static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))
                                : static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
            if (u == 0)
                break; // the text ends at its first zero, as the narrow forms do
            units.push_back(u);
        }
        text = CString(std::move(units));
    } else {
        text = BytesToString(bytes.data(), count, encoding);
    }
    return text;
}

bool IsFetchedSource(const CString& source) {
    return source.GetLength() >= 5 && source.Left(4).CompareNoCase(CString("http")) == 0;
}

bool TryLoadTextFromUrlOrFile(const CString& source, CString& text, CString& reason, bool deleteAfterRead) {
    text.Empty();
    reason.Empty();
    if (IsFetchedSource(source)) {
        platform::HttpRequest r;
        r.verb = platform::HttpVerb::Get;
        r.url = source.ToUtf8();
        r.userAgent = kRawSessionAgent;
        r.timeouts = platform::DefaultHttpTimeouts();
        platform::HttpBodyCollector reader(kMaxLoadedTextBytes, true);
        platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
        // The length is announced before the text; without it there is nothing
        // to size the text by, and a reply that ended early is no text.
        if (reader.overflow || (reply.contentLength && *reply.contentLength > kMaxLoadedTextBytes))
            reason = FormatString(CString("The reply is larger than %d MiB."),
                                  static_cast<int>(kMaxLoadedTextBytes >> 20));
        else if (reply.status != 0 && reply.status != 200)
            reason = FormatString(CString("The server replied with status %d."), reply.status);
        else if (!reply.Completed()) {
            // The failure text is a clause; the reason a sentence.
            const CString failure = HttpFailureText(reply);
            CString first = failure.Left(1);
            first.MakeUpper();
            reason = first + failure.Mid(1) + CString(".");
        } else if (!reply.contentLength)
            reason = CString("The reply did not announce its length.");
        else if (reader.bytes.size() != *reply.contentLength)
            reason = CString("The reply ended early.");
        if (!reason.IsEmpty())
            return false;
        // The UTF-8 test sees the text with its closing zero, as it was read.
        int count = static_cast<int>(reader.bytes.size());
        reader.bytes.push_back(0);
        int encoding = IsUtf8Text(reader.bytes.data(), count + 1) ? static_cast<int>(TextEncodingCode::Utf8)
                                                                  : static_cast<int>(TextEncodingCode::Ansi);
        text = BytesToString(reader.bytes.data(), count, encoding);
        return true;
    }

    try {
        text = TextOfFileBytes(platform::ReadWholeFile(source, kMaxLoadedTextBytes));
    } catch (const CException& e) {
        reason = e.GetErrorMessage();
        return false;
    }
    if (deleteAfterRead) {
        std::string native;
        int err = 0;
        if (!platform::TryNativePath(source, native))
            err = EINVAL;
        else if (unlink(native.c_str()) != 0)
            err = errno;
        if (err != 0) {
            reason = CFileException(CFileException::CauseFromErrno(err), err, source).GetErrorMessage();
            text.Empty();
            return false;
        }
    }
    return true;
}

CString LoadTextFromUrlOrFile(const CString& source, bool deleteAfterRead) {
    CString text;
    CString reason;
    TryLoadTextFromUrlOrFile(source, text, reason, deleteAfterRead);
    return text;
}

bool HttpDownloadToFile(const platform::HttpRequest& request, const CString& targetPath, bool exact200,
                        platform::HttpReply& reply) {
    DownloadFile file(targetPath);
    if (!file.IsOpen()) {
        reply = platform::HttpReply();
        reply.errorText = "the target file cannot be written";
        return false;
    }
    FileReader reader(file, exact200);
    reply = platform::SendHttpRequest(request, &reader);
    bool good = reply.Completed() && (exact200 ? reply.status == 200 : reply.StatusIs2xx());
    if (good && !file.Keep()) {
        reply.errorText = "the target file cannot be written";
        return false;
    }
    return good;
}

int HttpFetchWithCookie(const CString& url, const CString& targetPath, int& status, const CString& cookie,
                        bool dnsLookup) {
    // With or without a cookie the platform adds none of its own: it keeps no store.
    platform::HttpRequest r = SetUpHttpRequest(url, CString(), cookie, HTTP_VERB_GET, dnsLookup);
    platform::HttpReply reply;
    bool ok = HttpDownloadToFile(r, targetPath, true, reply);
    status = reply.status;
    return ok ? 1 : 0;
}

int HttpPostToFile(const CString& url, const CString& body, const CString& targetPath, bool dnsLookup,
                   CString* report) {
    platform::HttpRequest r = SetUpHttpRequest(url, body, CString(), HTTP_VERB_POST, dnsLookup);
    r.timeouts = platform::DefaultHttpTimeouts();
    r.timeouts.totalMs = kDefaultServerRequestLimitMs;
    platform::HttpReply reply;
    if (!HttpDownloadToFile(r, targetPath, false, reply)) {
        if (report)
            *report = FormatError(CString(kUrlUtilModule), 809, HttpFailureText(reply));
        return 0;
    }
    return 1;
}

namespace {

// Inflates the reply while it arrives, logging what it reads when asked to.
class InflatingReader : public platform::IHttpReplyReader {
public:
    explicit InflatingReader(bool log) : m_stream(kMaxHttpReplyBytes), m_log(log) {}
    bool OnReplyStart(const platform::HttpReply& head) override { return head.StatusIs2xx(); }
    bool OnReplyData(const uint8_t* data, size_t size) override {
        if (m_log) {
            WriteHttpTrafficLog(CString("[inbuf]\n"));
            WriteHttpTrafficLog(BytesToString(data, static_cast<int>(size), 0));
        }
        size_t before = output.size();
        InflateStream::State state = m_stream.Feed(data, size, output);
        if (m_log) {
            // Whole 8 KiB output blocks as they fill.
            size_t blockStart = (before / 8192) * 8192;
            while (blockStart + 8192 <= output.size()) {
                if (blockStart + 8192 > before) {
                    WriteHttpTrafficLog(CString("\n"));
                    WriteHttpTrafficLog(CString("[outbuf]\n"));
                    WriteHttpTrafficLog(BytesToString(output.data() + blockStart, 8192, 0));
                }
                blockStart += 8192;
            }
        }
        // Bytes after the end of the stream are read and ignored, so that a
        // reply cut short is still noticed.
        return state != InflateStream::State::Failed;
    }
    bool Finished() const { return m_stream.Finished(); }
    std::vector<uint8_t> output;

private:
    InflateStream m_stream;
    bool m_log;
};

} // namespace

namespace {

// Keeps the reply's body, logging each piece read when asked to.
class LoggingBodyCollector : public platform::HttpBodyCollector {
public:
    explicit LoggingBodyCollector(bool log) : HttpBodyCollector(kMaxHttpReplyBytes, false), m_log(log) {}
    bool OnReplyData(const uint8_t* data, size_t size) override {
        if (m_log) {
            WriteHttpTrafficLog(CString("[inbuf]\n"));
            WriteHttpTrafficLog(BytesToString(data, static_cast<int>(size), 0));
        }
        return HttpBodyCollector::OnReplyData(data, size);
    }

private:
    bool m_log;
};

} // namespace

bool HttpRequestBytes(const CString& url, const CString& body, const CString& cookie, int verb,
                      bool dnsLookup, std::vector<uint8_t>& bytes, CString& reason, bool log) {
    bytes.clear();
    reason.Empty();
    platform::HttpRequest r = SetUpHttpRequest(url, body, cookie, verb, dnsLookup);
    LoggingBodyCollector reader(log);
    platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
    if (reader.overflow)
        reason = FormatString(CString("the reply is larger than %d MiB"),
                              static_cast<int>(kMaxHttpReplyBytes >> 20));
    else if (!reply.Completed() || !reply.StatusIs2xx())
        reason = HttpFailureText(reply);
    if (!reason.IsEmpty()) {
        if (log)
            LogHttpFailure(reason);
        return false;
    }
    bytes = std::move(reader.bytes);
    return true;
}

void LogHttpFailure(const CString& reason) {
    WriteHttpTrafficLog(CString("\n"));
    WriteHttpTrafficLog(CString("[status != Z_OK]\n"));
    WriteHttpTrafficLog(reason + CString("\n"));
    CloseHttpTrafficLog();
}

void LogHttpReceivedText(const CString& text) {
    WriteHttpTrafficLog(CString("\n"));
    WriteHttpTrafficLog(CString("[receive]\n"));
    WriteHttpTrafficLog(text);
    CloseHttpTrafficLog();
}

CString HttpRequestInflated(const CString& url, const CString& body, const CString& cookie, int verb,
                            bool log, bool dnsLookup, CString* report) {
    // The platform keeps no cache of its own, so there is no entry to delete
    // first. Redirects are followed inside the exchange, within its bounds.
    platform::HttpRequest r = SetUpHttpRequest(url, body, cookie, verb, dnsLookup);
    InflatingReader reader(log);
    platform::HttpReply reply = platform::SendHttpRequest(r, &reader);
    bool inflateFailed = reply.result == platform::HttpResult::ReaderStopped && reply.StatusIs2xx();
    if (!inflateFailed && (!reply.Completed() || !reply.StatusIs2xx())) {
        if (log) {
            WriteHttpTrafficLog(CString("\n"));
            WriteHttpTrafficLog(CString("[status != Z_OK]\n"));
        }
        if (report)
            *report = FormatError(CString(kUrlUtilModule), 586, HttpFailureText(reply));
        return CString();
    }
    if (inflateFailed || !reader.Finished()) {
        // Not a zlib stream, or one that ended before its end: no text.
        if (log) {
            WriteHttpTrafficLog(CString("\n"));
            WriteHttpTrafficLog(CString("[status != Z_OK]\n"));
        }
        return CString();
    }
    CString result = BytesToString(reader.output.data(), static_cast<int>(reader.output.size()), 0);
    if (log) {
        WriteHttpTrafficLog(CString("\n"));
        WriteHttpTrafficLog(CString("[receive]\n"));
        WriteHttpTrafficLog(result);
        CloseHttpTrafficLog();
    }
    return result;
}

// --- traffic log ---------------------------------------------------------------

CString MaskSecretsForLog(const CString& text) {
    const std::u16string& s = text.Str();
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        bool nameStart = IsNameUnit(s[i]) && (i == 0 || !IsNameUnit(s[i - 1]));
        if (!nameStart) {
            out.push_back(s[i++]);
            continue;
        }
        size_t end = i;
        while (end < s.size() && IsNameUnit(s[end]))
            ++end;
        out.append(s, i, end - i);
        if (!NameSuggestsSecret(s.substr(i, end - i))) {
            i = end;
            continue;
        }
        // name, an optional closing quote, '=' or ':', blanks, then the value.
        size_t j = end;
        if (j < s.size() && (s[j] == u'"' || s[j] == u'\''))
            ++j;
        while (j < s.size() && s[j] == u' ')
            ++j;
        if (j >= s.size() || (s[j] != u'=' && s[j] != u':')) {
            i = end;
            continue;
        }
        ++j;
        while (j < s.size() && s[j] == u' ')
            ++j;
        out.append(s, end, j - end);
        size_t valueEnd = j;
        if (j < s.size() && (s[j] == u'"' || s[j] == u'\'')) {
            char16_t quote = s[j];
            out.push_back(quote);
            valueEnd = s.find(quote, j + 1);
            if (valueEnd == std::u16string::npos)
                valueEnd = s.size();
            out.append(u"****");
            i = valueEnd;
            continue;
        }
        while (valueEnd < s.size() && !EndsPlainValue(s[valueEnd]))
            ++valueEnd;
        if (valueEnd > j)
            out.append(u"****");
        i = valueEnd;
    }
    return CString(std::move(out));
}

void WriteHttpTrafficLog(const CString& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFd < 0) {
        // The name is made (and the file created, private to this user) in
        // the per-user temp folder.
        CString path = MakeTempFilePath(CString(), CString("log"));
        std::string native;
        if (path.IsEmpty() || !platform::TryNativePath(path, native))
            return;
        int fd = open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        fchmod(fd, 0600);
        const uint8_t bom[2] = {0xFF, 0xFE};
        if (!WriteAll(fd, bom, sizeof bom)) {
            close(fd);
            return;
        }
        g_logFd = fd;
        g_logPath = path;
    }
    CString entry =
        FormatString(CString("[%d] %s"), static_cast<int32_t>(timeGetTime()), MaskSecretsForLog(text));
    std::string bytes;
    bytes.reserve(entry.Str().size() * 2);
    for (char16_t u : entry.Str()) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    WriteAll(g_logFd, bytes.data(), bytes.size());
}

void CloseHttpTrafficLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFd >= 0)
        close(g_logFd);
    g_logFd = -1;
    g_logPath.Empty();
}

CString GetHttpTrafficLogPath() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_logPath;
}

void WriteBytesToFile(const CString& path, const uint8_t* bytes, int count) {
    std::string native;
    if (!platform::TryNativePath(path, native))
        return;
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (bytes && count > 0)
        WriteAll(fd, bytes, static_cast<size_t>(count));
    close(fd);
}
