#pragma once
// Requests to the report server's service URL in the server's own reply
// formats. Every number and length in a reply is an unsigned 32-bit
// big-endian integer, every compressed part a zlib stream. Lengths are
// checked against what really arrived before they size anything; a reply
// cut short is a failure, never a shorter result.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/CString.h"
#include "supporter/HttpURLUtil.h"

// The most pages one page stream may announce, and the largest page block.
constexpr uint32_t kMaxStreamPages = 1000000;
constexpr uint32_t kMaxPageBlockBytes = uint32_t{256} << 20;
// The largest part of a form reply (compressed).
constexpr uint32_t kMaxFormPartBytes = uint32_t{256} << 20;

// What the page download needs of the control: its page store and its debug
// log. The control implements it.
class IHtmlZrfPageSink {
public:
    virtual ~IHtmlZrfPageSink() = default;
    // Takes over the compressed block of page `page` (1-based): `block` holds
    // the `length` bytes of the block followed by one zero byte. False (or a
    // CException) when the store refuses the page; a page beyond the job's
    // page count is accepted and dropped by the store.
    virtual bool setHtmlZrfBytes(int page, std::vector<uint8_t> block, int length) = 0;
    // The control's "isLog" setting and its debug log.
    virtual bool IsDebugLogOn() const = 0;
    virtual void WriteDebugLog(const CString& text) = 0;
};

// The bounds of one data exchange with the server.
struct ServerRequestLimits {
    // The whole exchange, from the request to the reply's last byte.
    long totalMs = kDefaultServerRequestLimitMs;
    // The reply once inflated: a few kilobytes of zlib can inflate to
    // gigabytes, so the stream is refused, not cut short, past this.
    uint64_t maxInflatedBytes = kMaxHttpReplyBytes;
    // Asked while the reply comes; true ends the exchange.
    std::function<bool()> cancelled;
};

// Why a ServerRequest gave nothing, for the caller's own message.
enum class ServerRequestFailure : uint8_t { None, Exchange, Deadline, Cancelled, TooLarge, NotInflated };

// POSTs the body; the reply is one zlib stream whose inflated bytes are
// appended to `out`. 0 after an exchange failure (its error report in
// `report` when given); 1
// otherwise, with nothing appended when the reply does not inflate whole.
int ServerRequest(const CString& url, const CString& body, std::vector<uint8_t>& out, bool dnsLookup,
                  CString* report = nullptr);
// The same within the limits; `failure` and `reason` (a sentence) say why
// nothing was appended. A reply that inflates past the limit is refused
// whole (TooLarge): the caller says so. After an exchange failure `report`,
// when given, gets the error report for the caller to show.
int ServerRequest(const CString& url, const CString& body, std::vector<uint8_t>& out, bool dnsLookup,
                  const ServerRequestLimits& limits, ServerRequestFailure& failure, CString& reason,
                  CString* report = nullptr);

// POSTs the body; the reply is the form reply. 1 on a success reply (the
// first text set, the second when the reply carries one); 0 on a failure
// reply (its message, empty when it sent none, in `error` and `refused`
// set, for the caller to show) or after an exchange or format failure
// (texts unchanged, the error report in `error`, `refused` not set).
int ServerFormRequest(const CString& url, const CString& body, CString& first, CString& second,
                      CString& error, bool dnsLookup, long totalLimitMs = kDefaultServerRequestLimitMs,
                      bool* refused = nullptr);

// POSTs the body with the cookie; the reply is the page stream, whose page
// blocks go to the control's store as they arrive. 1 when the whole stream
// was read; 0 otherwise (pages handed over before stay in the store). A
// stream of many pages may run long: the total limit bounds the wait for
// each next page, not the whole stream. `report`, when given, gets the
// error report of an exchange that failed, for the caller to show.
int DownloadHtmlZrfPages(IHtmlZrfPageSink& control, const CString& pageUrl, const CString& body,
                         const CString& cookie, bool dnsLookup,
                         long pageLimitMs = kDefaultServerRequestLimitMs, CString* report = nullptr);

// POSTs the body with the cookie and stores the reply, a ZRF file, in a new
// temp file. The file's path; empty text (and no file) when the exchange
// failed, the status was not 2xx or the reply was cut short; `tempFailure`,
// when given, gets the reason when no temp file could be made
// (MakeTempFilePath) or the error report of a failed download, for the
// caller to show.
CString DownloadZrfToTempFile(const CString& url, const CString& body, const CString& cookie, bool dnsLookup,
                              long totalLimitMs = kDefaultServerRequestLimitMs,
                              CString* tempFailure = nullptr);
