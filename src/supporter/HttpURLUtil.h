#pragma once
// The HTTP client of the support library: synchronous requests to the report
// server and to plain URLs, each with its own session that ends with the call.
// The session cookie travels as an explicit header; no cookie store, cache or
// connection outlives a call.
//
// A reply that is not 2xx, that was cut short or that does not decode is a
// failure: nothing half-written is left behind and no partial result is
// handed on as if it were whole.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/HttpClient.h"

// The class library's verb codes.
enum : int { HTTP_VERB_POST = 0, HTTP_VERB_GET = 1 };

// The most bytes one reply (and its decoded form) may have.
constexpr uint64_t kMaxHttpReplyBytes = uint64_t{1} << 30;
// The most bytes a text loaded by LoadTextFromUrlOrFile may have.
constexpr uint64_t kMaxLoadedTextBytes = uint64_t{256} << 20;

// Splits a URL as every other program reads one: the scheme in any case
// ("http" or "https", given in lower case; empty for a URL without one, which
// is sent over http), the host up to the first "/", "?" or "#" without the
// user's name and password before an "@" (an IPv6 address without its
// brackets), the port (80 or 443 unless given) and the path with its query,
// without the leading "/" and without the fragment. False for a URL that
// cannot be sent, with a clause naming the URL (never its query or user)
// and saying why; the parts are then empty.
bool TrySplitUrl(const CString& url, CString& scheme, CString& host, int& port, CString& path,
                 CString& reason);
// The same without the reason.
void SplitUrl(const CString& url, CString& scheme, CString& host, int& port, CString& path);

// Looks a host name up through the elevated helper. The control installs the
// helper's client; without one (or when it answers nothing) the host comes
// back unchanged.
class IDnsQueryHelper {
public:
    virtual ~IDnsQueryHelper() = default;
    // The address of the host as text, or empty text. May throw; the caller
    // treats a throw like no answer.
    virtual CString GetDnsQueryIp(const CString& host) = 0;
};
// Process-wide; null removes the helper. The helper must outlive its use.
void SetDnsQueryHelper(IDnsQueryHelper* helper);
CString ResolveHostViaHelper(const CString& host);

// True for a source that LoadTextFromUrlOrFile fetches rather than reads
// as a file: one that starts with "http" in any case and has more after it.
bool IsFetchedSource(const CString& source);

// The text of a URL (http or https, status 200) or of a file (encoding
// detected from its bytes); empty text on any failure.
CString LoadTextFromUrlOrFile(const CString& source, bool deleteAfterRead = false);
// The same, false with one sentence saying why when the text cannot be had:
// the file's reason (missing, a folder, access denied, too large) or the
// reply's (its status, a transfer failure, no announced length, cut short).
bool TryLoadTextFromUrlOrFile(const CString& source, CString& text, CString& reason,
                              bool deleteAfterRead = false);

// The text of a file's bytes as LoadTextFromUrlOrFile reads it: the encoding
// detected, UTF-16 ending at its first zero.
CString TextOfFileBytes(const std::vector<uint8_t>& bytes);

// GETs the URL into the target file. 1 when the reply was status 200 and was
// written whole; else 0, with no file left at the target path.
int HttpFetchWithCookie(const CString& url, const CString& targetPath, int& status, const CString& cookie,
                        bool dnsLookup);

// POSTs the form body and writes the reply into the target file. 1 when a 2xx
// reply was written whole; else 0, with no file left at the target path and
// the error report in `report` when given.
int HttpPostToFile(const CString& url, const CString& body, const CString& targetPath, bool dnsLookup,
                   CString* report = nullptr);

// Sends the request and returns its reply, one zlib stream, inflated and read
// as ANSI text. Empty text when the exchange fails or the stream does not
// decode whole; `report`, when given, gets the error report of an exchange
// that failed or was refused.
CString HttpRequestInflated(const CString& url, const CString& body, const CString& cookie, int verb,
                            bool log, bool dnsLookup, CString* report = nullptr);

// Sends the request and keeps its reply's body as it came (at most the
// reply limit). False, with the reason, when the exchange fails,
// the server answers other than 2xx or the reply is too large (a sentence).
// With `log`, each piece read goes into the traffic log, and a failure with
// its reason, which closes the log; on success the caller ends the entry
// with LogHttpReceivedText once it knows the text the bytes hold.
bool HttpRequestBytes(const CString& url, const CString& body, const CString& cookie, int verb,
                      bool dnsLookup, std::vector<uint8_t>& bytes, CString& reason, bool log = false);
// The text a logged request gave, as the traffic log's "[receive]" entry,
// or why it gave none; then the log is closed.
void LogHttpReceivedText(const CString& text);
void LogHttpFailure(const CString& reason);

// The HTTP traffic log: written only by requests that ask for it, into a new
// file (mode 0600) in the per-user temp folder, UTF-16 little-endian with a
// byte-order mark. Values of form fields and attributes whose names suggest a
// password or secret are masked before anything is written.
void WriteHttpTrafficLog(const CString& text);
void CloseHttpTrafficLog();
// The open log file's path; empty when none is open.
CString GetHttpTrafficLogPath();
// The text as it goes into the log.
CString MaskSecretsForLog(const CString& text);

// Creates or truncates the file and writes the bytes (none when bytes is
// null or count is not positive).
void WriteBytesToFile(const CString& path, const uint8_t* bytes, int count);

// The request set-up the HTTP client and the server requests share: the URL
// split with TrySplitUrl (one that cannot be sent fails the request with the
// reason), the host optionally looked up through the helper (the
// address is only where the connection goes; TLS still checks the host name),
// the form header block with the cookie when there is one, and the body in
// the ANSI code page.
platform::HttpRequest SetUpHttpRequest(const CString& url, const CString& body, const CString& cookie,
                                       int verb, bool dnsLookup);
// The time-outs the request set-up gives a session: an hour without a byte
// before a server counts as gone, and a total limit for the whole exchange.
platform::HttpTimeouts ServerSessionTimeouts();
// The default total limit of one exchange with the report server: long
// enough for a large data set on a slow line, short enough that a server
// that drips or stalls ends the run with a message within a coffee break.
constexpr long kDefaultServerRequestLimitMs = 5 * 60 * 1000;
// The form header block: "Accept: */*\nContent-Type:application/x-www-form-urlencoded",
// then "\nCookie: " and the cookie (without line breaks) when it is not empty.
CString FormHeaderBlock(const CString& cookie);
// Sends the request and writes the reply's body into the file at the path
// (created or truncated, mode 0600). True when a 2xx reply (with exact200: a
// 200 reply) was written whole; otherwise the file is removed.
bool HttpDownloadToFile(const platform::HttpRequest& request, const CString& targetPath, bool exact200,
                        platform::HttpReply& reply);
// The text for an error report about a failed exchange. A reply that ran past
// its total limit names the server and the limit.
CString HttpFailureText(const platform::HttpReply& reply);
// A limit in milliseconds as a person reads it: "5 minutes", "90 seconds",
// "1.5 seconds".
CString DescribeTimeLimit(long ms);
// A byte count as a person reads it: "256 MiB", "1 KiB", "1000 bytes".
CString DescribeByteLimit(uint64_t bytes);
