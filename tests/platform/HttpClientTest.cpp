/*
 * Sends requests through platform::SendHttpRequest to local scripted servers and compares both
 * ends of the exchange: the HttpReply and reader on the client side, and the requests the server
 * recorded. A test scripts a path first, then sends, then reads back what arrived; where a reply
 * is held, the test also has to release it by name. The reader collects body pieces and can stop
 * the transfer, while the request itself carries time limits, a redirect bound and a cancel
 * callback. The time-out cap and the CA bundle are set by free functions outside any request, so
 * the fixtures reset them after a test to keep one test from changing the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "support/ClosedPort.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

using platform::HttpReply;
using platform::HttpRequest;
using platform::HttpResult;
using platform::HttpVerb;
using zeltest::JsonQuote;
using zeltest::RecordedRequest;
using zeltest::ReportServerFixture;

namespace {

// Lines are parted by a single \n with none at the end, which is why tests add a header by
// appending "\nCookie: ...". The second line has no blank after its colon on purpose:
// PostSendsExactlyTheGivenHeaderLinesAndBody looks for it in that form.
const char* kFormHeaders = "Accept: */*\nContent-Type:application/x-www-form-urlencoded";

// Keeps what SendHttpRequest hands over, so a test can check the body and whether the reader was
// called at all. One object serves one exchange, since nothing here resets the body or the
// counters.
struct CollectingReader : platform::IHttpReplyReader {
    std::string body;
    int pieces = 0;
    // Stays -1 when OnReplyStart is not called; ARedirectLoopEndsAtTheBound relies on that to show
    // that a redirect reply is not announced to the reader.
    int startStatus = -1;
    std::chrono::steady_clock::time_point firstPiece{};
    // The largest size_t, so the size test in OnReplyData stays true and the transfer runs to its
    // end unless a test sets a lower bound.
    size_t stopAfter = static_cast<size_t>(-1);
    // Told the size of the body so far after each piece.
    std::function<void(size_t)> onData;

    bool OnReplyStart(const HttpReply& head) override {
        startStatus = head.status;
        return true;
    }
    // Returning false asks the client to stop. The piece is stored before that is decided, so the
    // body includes the piece that reached the bound: with stopAfter 1, a first piece of 4000
    // bytes is kept and then 4000 < 1 ends the transfer.
    bool OnReplyData(const uint8_t* data, size_t size) override {
        // The count is raised in the test itself, so the time is taken for the first piece alone
        // and later pieces leave it as it is.
        if (pieces++ == 0)
            firstPiece = std::chrono::steady_clock::now();
        body.append(reinterpret_cast<const char*>(data), size);
        if (onData)
            onData(body.size());
        return body.size() < stopAfter;
    }
};

// Builds a plain POST from host, port and path and leaves url unset. Paths are given without a
// leading slash, and the client puts it in: "svc" goes out as "/svc". The three limits are in
// milliseconds; a test that measures time replaces them.
HttpRequest PostTo(const ReportServerFixture& server, const std::string& path, const std::string& body) {
    HttpRequest r;
    r.verb = HttpVerb::Post;
    r.host = "127.0.0.1";
    r.port = server.Port();
    r.path = path;
    r.headerBlock = kFormHeaders;
    r.body = body;
    r.userAgent = "ZelViewerX";
    r.timeouts = {5000, 5000, 5000};
    return r;
}

// Gives a test its own running server, so the recorded requests start empty. TearDown undoes the
// process-wide settings even after a failed assertion, which would skip a reset written at the end
// of a test body.
class HttpClientTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.LastError(); }
    void TearDown() override {
        platform::SetHttpTimeoutCap(0);
        platform::SetHttpCaBundle("");
    }
    ReportServerFixture server;
};

} // namespace

TEST_F(HttpClientTest, PostSendsExactlyTheGivenHeaderLinesAndBody) {
    ASSERT_TRUE(server.Script("/svc/form", R"({"body": "fine"})"));
    // Longer than the size at which a transfer library would ask "Expect: 100-continue".
    std::string body = "a=1&b=%ED%95%9C&c=" + std::string(3000, 'x');
    // The path carries its own query, which has to stay a query in the request line and not have
    // its question mark encoded.
    HttpRequest r = PostTo(server, "svc/form?mode=2", body);
    r.headerBlock += "\nCookie: JSESSIONID=abc123";
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reader.startStatus, 200);
    EXPECT_EQ(reader.body, "fine");
    ASSERT_TRUE(reply.contentLength.has_value());
    EXPECT_EQ(*reply.contentLength, 4u);

    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    const RecordedRequest& q = got[0];
    EXPECT_EQ(q.head.substr(0, q.head.find("\r\n")), "POST /svc/form?mode=2 HTTP/1.1");
    EXPECT_EQ(q.body, body);
    std::vector<std::string> names = q.HeaderNames();
    // Sorting makes the comparison independent of the order in which the headers are sent. The
    // list is compared as a whole, so one header more than expected, such as Expect, fails as
    // surely as one missing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Content-Length", "Content-Type", "Cookie", "Host",
                                               "User-Agent"}));
    // The raw head is searched with the line ends on both sides, so the match has to be one
    // complete line, byte for byte.
    EXPECT_NE(q.head.find("\r\nContent-Type:application/x-www-form-urlencoded\r\n"), std::string::npos)
        << "the content type line goes out as given, without a blank after the colon";
    EXPECT_EQ(q.Header("Accept"), "*/*");
    EXPECT_EQ(q.Header("Cookie"), "JSESSIONID=abc123");
    EXPECT_EQ(q.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(q.Header("User-Agent"), "ZelViewerX");
    EXPECT_EQ(q.Header("Content-Length"), std::to_string(body.size()));
}

TEST_F(HttpClientTest, GetSendsNoBodyAndNoLinesOfItsOwn) {
    ASSERT_TRUE(server.Script("/file.txt", R"({"body": "text"})"));
    HttpRequest r;
    r.verb = HttpVerb::Get;
    r.url = server.Url("/file.txt");
    // A body given with GET must be dropped; the last check sees an empty one at the server.
    r.body = "ignored on GET";
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    // With no header block and no user agent in the request, Host is the one header left. An
    // Accept or User-Agent line added by a transfer library would show up here.
    EXPECT_EQ(got[0].HeaderNames(), std::vector<std::string>{"Host"});
    EXPECT_TRUE(got[0].body.empty());
}

TEST_F(HttpClientTest, EmptyPostStillAnnouncesItsLength) {
    ASSERT_TRUE(server.Script("/pages", R"({"body": ""})"));
    // A null reader is allowed: the exchange still runs to its end and reports Ok.
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "pages", ""), nullptr);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Header("Content-Length"), "0");
}

TEST_F(HttpClientTest, PathBytesAUrlCannotCarryArePercentEncoded) {
    struct Case {
        const char* path;
        const char* target;
    };
    // Bytes outside the URL characters become %XX, so a blank turns into %20 and the bytes ED 95
    // 9C into %ED%95%9C. An escape already present stays as it is: %41 is neither decoded to A nor
    // turned into %2541. Dot segments go out unresolved, and an empty path becomes a single slash.
    const Case cases[] = {
        {"a b/c", "/a%20b/c"},
        {"r\xED\x95\x9C.jrf?x=1&y=%41", "/r%ED%95%9C.jrf?x=1&y=%41"},
        {"../up/./here", "/../up/./here"},
        {"", "/"},
    };
    ASSERT_TRUE(server.Script(R"({"/": {"body": "x"}})"));
    for (const Case& c : cases) {
        HttpRequest r = PostTo(server, c.path, "");
        // The reply is not looked at, since this test is about the request target the server
        // recorded.
        platform::SendHttpRequest(r, nullptr);
    }
    auto got = server.Requests();
    // Has to be fatal: the loop below uses the same index for the requests and for the cases.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].target, cases[i].target) << cases[i].path;
}

TEST_F(HttpClientTest, BadHostsPortsAndSchemesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        std::string url;
        std::string host;
        int port;
        std::string address;
    };
    // The rows name their target in one of two ways. The first six leave url empty and use host
    // and port, with one thing wrong in each: user info or a slash in the host, no host, a port
    // above 65535 or below zero, a connect address that does not parse. The last three give a
    // complete URL whose scheme is not http or https.
    const Case cases[] = {
        {"", "user@127.0.0.1", 80, ""},
        {"", "127.0.0.1/evil", 80, ""},
        {"", "", 80, ""},
        {"", "127.0.0.1", 70000, ""},
        {"", "127.0.0.1", -1, ""},
        {"", "127.0.0.1", 80, "not-an-address"},
        {"file:///etc/passwd", "", 0, ""},
        {"ftp://127.0.0.1/x", "", 0, ""},
        {"gopher://127.0.0.1/x", "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpRequest r;
        r.url = c.url;
        r.host = c.host;
        r.port = c.port;
        r.connectAddress = c.address;
        HttpReply reply = platform::SendHttpRequest(r, nullptr);
        EXPECT_EQ(reply.result, HttpResult::BadRequest) << c.url << " " << c.host;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, StatusAndBodyOfAnErrorReplyReachTheCaller) {
    ASSERT_TRUE(server.Script("/svc", R"({"status": 500, "body": "server error page"})"));
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "svc", "a=1"), &reader);
    // Ok says that the exchange was completed, not that the server agreed. A caller that needs
    // success has to look at the status as well, here 500 with StatusIs2xx false.
    EXPECT_EQ(reply.result, HttpResult::Ok);
    EXPECT_EQ(reply.status, 500);
    EXPECT_FALSE(reply.StatusIs2xx());
    EXPECT_EQ(reader.body, "server error page");
}

TEST_F(HttpClientTest, BodyIsPushedToTheReaderWhileItArrives) {
    std::string payload(50000, 'z');
    // Each tenth of the body after the first is held until the reader has
    // had the one before, so the pieces cannot run together on a slow
    // machine; the pause before each makes the transfer last.
    ASSERT_TRUE(
        server.Script("/slow", "{\"body\": " + JsonQuote(payload) +
                                   ", \"chunk_size\": 10000, \"chunk_delay_ms\": 150, \"hold_body\": "
                                   "[[10000, \"p1\"], [20000, \"p2\"], [30000, \"p3\"], [40000, \"p4\"]]}"));
    CollectingReader reader;
    size_t released = 0;
    // Runs inside SendHttpRequest, so the variables it captures by reference must outlive that
    // call. At 10000 bytes it releases p1, at 20000 p2, and so on; being a loop, it also copes
    // with a piece that passes more than one mark. The bound of 4 is the number of holds in the
    // script.
    reader.onData = [&](size_t size) {
        while (released < 4 && size >= (released + 1) * 10000)
            EXPECT_TRUE(server.Release("p" + std::to_string(++released))) << server.LastError();
    };
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "slow", ""), &reader);
    auto end = std::chrono::steady_clock::now();
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    EXPECT_EQ(reader.body, payload);
    EXPECT_EQ(reply.bodyBytes, payload.size());
    // Four holds part the 50000 bytes into five runs of 10000, so fewer than five pieces would
    // mean the client gathered data before passing it on. More are fine, as a run may arrive
    // split.
    EXPECT_GE(reader.pieces, 5);
    // Four pauses of 150 ms follow the first chunk, about 600 ms in all; 400 leaves room for
    // timing noise yet excludes a body delivered in one go at the end.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(end - reader.firstPiece).count(), 400);
}

TEST_F(HttpClientTest, ReaderCanStopTheTransfer) {
    std::string payload(40000, 'q');
    ASSERT_TRUE(server.Script("/big", "{\"body\": " + JsonQuote(payload) +
                                          ", \"chunk_size\": 4000, \"chunk_delay_ms\": 20}"));
    CollectingReader reader;
    // Any piece that holds data reaches this bound, so the reader refuses to go on after the first
    // one.
    reader.stopAfter = 1;
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "big", ""), &reader);
    EXPECT_EQ(reply.result, HttpResult::ReaderStopped);
    // The body comes in ten chunks of 4000 with pauses between them, so a client that obeys the
    // reader returns long before all 40000 bytes are in.
    EXPECT_LT(reader.body.size(), payload.size());
}

TEST_F(HttpClientTest, RepliesCutShortAreFailures) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // Three ways for a connection to end too early: after 4 of 10 announced bytes, after 4 bytes
    // where 4000 were announced, and in a chunked body that lacks its closing chunk. All must give
    // Truncated, so that a partial body is not taken for a whole one.
    const Case cases[] = {
        {"closed inside the announced length", R"({"body": "0123456789", "truncate_at": 4})"},
        {"length larger than the body", R"({"body": "0123", "content_length": 4000})"},
        {"chunked body without its last chunk",
         R"({"body": "0123456789", "chunked": true, "truncate_at": 6})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.Script("/cut", c.reply));
        CollectingReader reader;
        HttpReply reply = platform::SendHttpRequest(PostTo(server, "cut", ""), &reader);
        EXPECT_EQ(reply.result, HttpResult::Truncated) << c.name << ": " << reply.errorText;
        EXPECT_FALSE(reply.errorText.empty());
    }
}

// A server that answers without a status line is told as such: the URL it
// was reached by is valid.
TEST_F(HttpClientTest, AReplyWithoutAStatusLineIsNotHttp) {
    ASSERT_TRUE(server.Script("/bare", R"({"body": "hello there\r\n\r\n", "no_status_line": true})"));
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "bare", ""), &reader);
    EXPECT_EQ(reply.result, HttpResult::NotHttp) << reply.errorText;
    // Pins the wording of the message too, so changing the text in HttpResultName means changing
    // it here.
    EXPECT_STREQ(platform::HttpResultName(reply.result),
                 "the server's reply is not HTTP (it has no status line)");
}

TEST_F(HttpClientTest, BodyWithoutLengthEndsWithTheConnection) {
    // The null length makes the server leave out Content-Length. With neither a length nor chunks,
    // the close of the connection is the regular end of the body, so this is Ok and not Truncated
    // as in the cases above.
    ASSERT_TRUE(server.Script("/open", R"({"body": "until close", "content_length": null})"));
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(PostTo(server, "open", ""), &reader);
    EXPECT_EQ(reply.result, HttpResult::Ok);
    EXPECT_FALSE(reply.contentLength.has_value());
    EXPECT_EQ(reader.body, "until close");
}

// The server holds its answer until the client has given up, so no clock of
// the server races the client's. The bounds only tell the short limit from
// the long ones, far apart.
TEST_F(HttpClientTest, ASilentServerTimesOut) {
    ASSERT_TRUE(server.Script("/stall", R"({"hold": "stall", "body": "late"})"));
    HttpRequest r = PostTo(server, "stall", "");
    // Just the third limit is short. Ending after 800 ms therefore shows that the wait for the
    // reply is governed by it and not by one of the two long ones.
    r.timeouts = {120000, 120000, 800};
    auto start = std::chrono::steady_clock::now();
    HttpReply reply = platform::SendHttpRequest(r, nullptr);
    // Taken before the release, so the time spent talking to the fixture is not counted as
    // waiting.
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(server.Release("stall")) << server.LastError();
    EXPECT_EQ(reply.result, HttpResult::TimedOut) << reply.errorText;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 800);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 60000);
}

TEST_F(HttpClientTest, TimeoutCapShortensLongTimeouts) {
    // The hold at body offset 0 lets the head through and keeps back the whole body, which is how
    // the status can be 200 in a reply that timed out.
    ASSERT_TRUE(server.Script("/stall", R"({"body": "abc", "hold_body": [[0, "stall"]]})"));
    // Room enough for the head to come on a loaded machine.
    platform::SetHttpTimeoutCap(3000);
    HttpRequest r = PostTo(server, "stall", "");
    // All three are far above the cap of 3000 ms. Without the cap the third would wait an hour, so
    // finishing within a minute shows that the lower value won.
    r.timeouts = {300000, 300000, 3600000};
    auto start = std::chrono::steady_clock::now();
    HttpReply reply = platform::SendHttpRequest(r, nullptr);
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(server.Release("stall")) << server.LastError();
    EXPECT_EQ(reply.result, HttpResult::TimedOut);
    EXPECT_EQ(reply.status, 200) << "the pause came after the head";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 60000);
}

TEST_F(HttpClientTest, NoServerIsAConnectFailure) {
    zeltest::ClosedPort closed;
    // The object stays in scope until the request is done, so the port it stands for is the one
    // being tried.
    ASSERT_GT(closed.Port(), 0);
    HttpRequest r;
    r.host = "127.0.0.1";
    r.port = closed.Port();
    r.timeouts = {2000, 2000, 2000};
    HttpReply reply = platform::SendHttpRequest(r, nullptr);
    EXPECT_EQ(reply.result, HttpResult::ConnectFailed) << reply.errorText;
    // The status stays 0 when no reply was received, so it cannot be confused with an HTTP status.
    EXPECT_EQ(reply.status, 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithTheBrowserRulesForMethods) {
    struct Case {
        int status;
        const char* method;
        bool bodyKept;
    };
    // After 301, 302 and 303 a POST is repeated as a GET without its body; 307 and 308 repeat
    // method and body unchanged.
    const Case cases[] = {{301, "GET", false},
                          {302, "GET", false},
                          {303, "GET", false},
                          {307, "POST", true},
                          {308, "POST", true}};
    for (const Case& c : cases) {
        // Drops what the previous round recorded; without it the count of two requests below would
        // hold for the first case alone.
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("{\"/from\": {\"status\": " + std::to_string(c.status) +
                                  ", \"headers\": [[\"Location\", \"/to?x=1\"]], \"body\": \"moved\"},"
                                  " \"/to\": {\"body\": \"arrived\"}}"));
        CollectingReader reader;
        HttpRequest r = PostTo(server, "from", "k=v");
        r.headerBlock += "\nCookie: S=1";
        HttpReply reply = platform::SendHttpRequest(r, &reader);
        ASSERT_EQ(reply.result, HttpResult::Ok) << c.status << reply.errorText;
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.redirects, 1);
        EXPECT_EQ(reader.body, "arrived") << "the redirect's own body is not passed on";
        EXPECT_EQ(reply.finalUrl, server.Url("/to?x=1"));
        auto got = server.Requests();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].method, c.method) << c.status;
        EXPECT_EQ(got[1].target, "/to?x=1");
        EXPECT_EQ(got[1].body, c.bodyKept ? "k=v" : "") << c.status;
        EXPECT_EQ(got[1].Header("Cookie"), "S=1") << "same server: the cookie stays";
        // The header block is sent again as a whole, so the content type goes along even where the
        // POST has become a GET without a body.
        EXPECT_EQ(got[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    }
}

TEST_F(HttpClientTest, ARedirectLoopEndsAtTheBound) {
    ASSERT_TRUE(server.Script("/loop", R"({"status": 302, "headers": [["Location", "/loop"]]})"));
    HttpRequest r = PostTo(server, "loop", "");
    // Four redirects may be followed, so the server sees the first request and four more, five in
    // all. The fifth reply is again a 302 and ends the exchange with TooManyRedirects.
    r.maxRedirects = 4;
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    EXPECT_EQ(reply.result, HttpResult::TooManyRedirects);
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(reader.startStatus, -1);
}

TEST_F(HttpClientTest, CookieIsNotSentToAnotherServer) {
    // Both servers run on the same host at the same time and so differ in their port. That is
    // enough to count as another server: the cookie is held back, while the harmless Accept line
    // is sent on.
    ReportServerFixture other;
    ASSERT_TRUE(other.Start()) << other.LastError();
    ASSERT_TRUE(other.Script("/b", R"({"body": "other"})"));
    ASSERT_TRUE(server.Script("/a", "{\"redirect\": " + JsonQuote(other.Url("/b")) + "}"));
    HttpRequest r = PostTo(server, "a", "");
    r.headerBlock += "\nCookie: SECRET=1";
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    EXPECT_EQ(reader.body, "other");
    auto first = server.Requests();
    auto second = other.Requests();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].Header("Cookie"), "SECRET=1");
    EXPECT_FALSE(second[0].HasHeader("Cookie"));
    EXPECT_EQ(second[0].Header("Accept"), "*/*");
}

TEST_F(HttpClientTest, RedirectsToOtherSchemesAreRefused) {
    for (const char* location : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1:70/x"}) {
        ASSERT_TRUE(server.Script("/a", "{\"redirect\": " + JsonQuote(location) + "}"));
        CollectingReader reader;
        HttpReply reply = platform::SendHttpRequest(PostTo(server, "a", ""), &reader);
        EXPECT_EQ(reply.result, HttpResult::RedirectRefused) << location;
        // The refused target is reported in the reply just as the server sent it, so a caller can
        // name it in a message.
        EXPECT_EQ(reply.location, location);
        EXPECT_TRUE(reader.body.empty());
    }
}

// Has no server of its own, because a test first chooses which certificate to present. SetUp
// creates fresh certificates before any StartTls call, and TearDown takes the test CA out of the
// client again.
class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        std::string error;
        ASSERT_TRUE(zeltest::MakeTestCertificates(dir.Path(), {"zel.test"}, certs, error)) << error;
    }
    void TearDown() override { platform::SetHttpCaBundle(""); }
    // Certificate and key are switched together, since a TLS server cannot use a key that does not
    // belong to its certificate. The result must be checked by the caller; the details are in
    // LastError of the fixture.
    bool StartTls(ReportServerFixture& s, bool selfSigned) {
        ReportServerFixture::Options o;
        o.certFile = selfSigned ? certs.selfSignedCert : certs.serverCert;
        o.keyFile = selfSigned ? certs.selfSignedKey : certs.serverKey;
        return s.Start(o);
    }
    // The host given here is the name the certificate is checked against. To connect elsewhere
    // while keeping that check, a test sets connectAddress afterwards.
    HttpRequest Secure(const ReportServerFixture& s, const std::string& host, const std::string& path) {
        HttpRequest r;
        r.secure = true;
        r.host = host;
        r.port = s.Port();
        r.path = path;
        r.headerBlock = kFormHeaders;
        r.timeouts = {5000, 5000, 5000};
        return r;
    }
    zeltest::ScratchFolder dir;
    zeltest::TestCertificates certs;
};

TEST_F(HttpsTest, TheTestCaIsTrustedAndOthersAreNot) {
    ReportServerFixture server;
    ASSERT_TRUE(StartTls(server, false)) << server.LastError();
    ASSERT_TRUE(server.Script("/svc", R"({"body": "secret reply"})"));

    // The system's bundle does not know our CA.
    HttpReply refused = platform::SendHttpRequest(Secure(server, "localhost", "svc"), nullptr);
    EXPECT_EQ(refused.result, HttpResult::TlsFailed) << refused.errorText;

    // Must come after the refused attempt above: once the bundle is set, the same request to the
    // same server succeeds.
    platform::SetHttpCaBundle(certs.caCert);
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(Secure(server, "localhost", "svc"), &reader);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    EXPECT_EQ(reader.body, "secret reply");
    ASSERT_EQ(server.Requests().size(), 1u) << "only the verified connection got a request through";
}

TEST_F(HttpsTest, ASelfSignedCertificateIsRefused) {
    ReportServerFixture server;
    ASSERT_TRUE(StartTls(server, true)) << server.LastError();
    ASSERT_TRUE(server.Script("/svc", R"({"body": "x"})"));
    // With the test CA in place, the failure can be put down to the certificate itself and not to
    // a missing bundle.
    platform::SetHttpCaBundle(certs.caCert);
    HttpReply reply = platform::SendHttpRequest(Secure(server, "localhost", "svc"), nullptr);
    EXPECT_EQ(reply.result, HttpResult::TlsFailed) << reply.errorText;
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpsTest, ASubstitutedAddressStillVerifiesTheHostName) {
    ReportServerFixture server;
    ASSERT_TRUE(StartTls(server, false)) << server.LastError();
    ASSERT_TRUE(server.Script("/svc", R"({"body": "via address"})"));
    platform::SetHttpCaBundle(certs.caCert);

    // The certificate names zel.test (and 127.0.0.1): going to the address
    // for zel.test works and still says zel.test to the server ...
    HttpRequest r = Secure(server, "zel.test", "svc");
    r.connectAddress = "127.0.0.1";
    CollectingReader reader;
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    ASSERT_EQ(reply.result, HttpResult::Ok) << reply.errorText;
    EXPECT_EQ(reader.body, "via address");
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    // The substituted address changes where the connection goes, not what the server is told: Host
    // keeps the name from the request.
    EXPECT_EQ(got[0].Header("Host"), "zel.test:" + std::to_string(server.Port()));

    // ... while a name the certificate lacks fails, although the address it
    // connects to is one the certificate names.
    HttpRequest wrong = Secure(server, "other.test", "svc");
    wrong.connectAddress = "127.0.0.1";
    HttpReply refused = platform::SendHttpRequest(wrong, nullptr);
    EXPECT_EQ(refused.result, HttpResult::TlsFailed) << refused.errorText;
}

TEST_F(HttpsTest, HttpsDoesNotRedirectToHttp) {
    ReportServerFixture secure;
    ReportServerFixture plain;
    ASSERT_TRUE(StartTls(secure, false)) << secure.LastError();
    ASSERT_TRUE(plain.Start()) << plain.LastError();
    ASSERT_TRUE(plain.Script("/b", R"({"body": "plain"})"));
    ASSERT_TRUE(secure.Script("/down", "{\"redirect\": " + JsonQuote(plain.Url("/b")) + "}"));
    ASSERT_TRUE(secure.Script("/up", "{\"redirect\": " + JsonQuote(secure.Url("/final")) + "}"));
    ASSERT_TRUE(secure.Script("/final", R"({"body": "still secure"})"));
    platform::SetHttpCaBundle(certs.caCert);

    HttpRequest r = Secure(secure, "localhost", "down");
    r.headerBlock += "\nCookie: S=1";
    HttpReply reply = platform::SendHttpRequest(r, nullptr);
    EXPECT_EQ(reply.result, HttpResult::RedirectRefused);
    // The refusal has to happen before the second server is contacted, so neither the request nor
    // its cookie goes out in plain text.
    EXPECT_TRUE(plain.Requests().empty());

    CollectingReader reader;
    HttpReply ok = platform::SendHttpRequest(Secure(secure, "localhost", "up"), &reader);
    EXPECT_EQ(ok.result, HttpResult::Ok) << ok.errorText;
    EXPECT_EQ(reader.body, "still secure");

    // http to https is an upgrade and is followed.
    ASSERT_TRUE(plain.Script("/upgrade", "{\"redirect\": " + JsonQuote(secure.Url("/final")) + "}"));
    // Leaves secure at its default and is sent to the plain server; the test CA set above is still
    // needed for the second hop.
    HttpRequest up;
    up.host = "127.0.0.1";
    up.port = plain.Port();
    up.path = "upgrade";
    CollectingReader upReader;
    HttpReply upgraded = platform::SendHttpRequest(up, &upReader);
    EXPECT_EQ(upgraded.result, HttpResult::Ok) << upgraded.errorText;
    EXPECT_EQ(upReader.body, "still secure");
}

namespace {

// Counts every hundred bytes as a unit of progress, as a page stream counts pages.
struct MarkingReader : CollectingReader {
    // Whole division, so the mark rises at 100, 200 and so on: 99 bytes give 0 and 250 give 2.
    // Bytes that do not complete a hundred do not count as progress.
    uint64_t ProgressMark() const override { return body.size() / 100; }
};

} // namespace

// A server that keeps a byte moving never trips the pause limits; the total
// limit still ends the exchange, also when the pause comes after the head,
// and also when it is the time-out cap that sets it. A reader that marks its
// progress starts the total afresh at each mark, so a long stream whose units
// keep coming is not cut off. The drip would take ten seconds whole; the
// bounds tell the limit from the drip's end, far apart.
TEST_F(HttpClientTest, TheTotalLimitEndsADripOrAStallButNotAStreamThatKeepsMarking) {
    const std::string drip =
        R"({"body": )" + JsonQuote(std::string(2000, 'd')) + R"(, "chunk_size": 10, "chunk_delay_ms": 50})";
    // Fifteen chunks at 100 ms take about 1.5 seconds, more than twice the total limit of 700 ms,
    // yet each chunk completes one unit for MarkingReader. The gap between marks thus stays far
    // below the limit.
    const std::string paced =
        R"({"body": )" + JsonQuote(std::string(1500, 'p')) + R"(, "chunk_size": 100, "chunk_delay_ms": 100})";
    struct Case {
        const char* name;
        std::string reply;
        long totalMs;
        long capMs;
        bool marks;
        HttpResult expected;
    };
    // The first two rows send the same drip and get the same 700 ms, once from the request and
    // once from the cap, which brings 300000 down. The third sends one byte and then nothing, and
    // the last shows that marks restart the limit.
    const Case cases[] = {
        {"drip", drip, 700, 0, false, HttpResult::DeadlineExceeded},
        {"drip under the cap", drip, 300000, 700, false, HttpResult::DeadlineExceeded},
        {"stall after the head", R"({"body": "abc", "hold_body": [[1, "stall"]]})", 700, 0, false,
         HttpResult::DeadlineExceeded},
        {"stream that marks its progress", paced, 700, 0, true, HttpResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("/limit", c.reply));
        platform::SetHttpTimeoutCap(c.capMs);
        HttpRequest r = PostTo(server, "limit", "");
        // The fourth value limits the whole exchange. The other three are set to a minute so that
        // they cannot end it first; under the cap they shrink as well, but a chunk every 50 ms
        // keeps them from running out.
        r.timeouts = {60000, 60000, 60000, c.totalMs};
        MarkingReader marking;
        CollectingReader plain;
        // The plain reader does not override ProgressMark, so its growing body does not win it
        // more time.
        platform::IHttpReplyReader* reader =
            c.marks ? static_cast<platform::IHttpReplyReader*>(&marking) : &plain;
        auto start = std::chrono::steady_clock::now();
        HttpReply reply = platform::SendHttpRequest(r, reader);
        auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        platform::SetHttpTimeoutCap(0);
        // Called in every round, also where the script holds nothing by that name, and expected to
        // succeed there too.
        EXPECT_TRUE(server.Release("stall")) << server.LastError();
        EXPECT_EQ(reply.result, c.expected) << reply.errorText;
        if (c.expected == HttpResult::DeadlineExceeded) {
            EXPECT_EQ(reply.status, 200) << "the limit came after the head";
            // Reports the limit that was in force. In the row with the cap this is 700 and not the
            // 300000 the request asked for.
            EXPECT_EQ(reply.totalLimitMs, 700);
            EXPECT_GE(took.count(), 700);
            EXPECT_LT(took.count(), 8000);
        } else {
            EXPECT_EQ(marking.body.size(), 1500u);
            EXPECT_GT(took.count(), 700) << "the stream ran longer than the limit";
        }
    }
}

TEST_F(HttpClientTest, TheCallerCanCancelATransferInProgress) {
    ASSERT_TRUE(server.Script("/slow", R"({"body": "abcdef", "hold_body": [[3, "stall"]]})"));
    CollectingReader reader;
    HttpRequest r = PostTo(server, "slow", "");
    // Cancelled once the first bytes are in, while the server holds the rest.
    r.cancelled = [&reader] { return !reader.body.empty(); };
    HttpReply reply = platform::SendHttpRequest(r, &reader);
    EXPECT_TRUE(server.Release("stall")) << server.LastError();
    EXPECT_EQ(reply.result, HttpResult::Cancelled);
    // The hold sits after three bytes and is lifted after the call has returned, so the rest
    // cannot have arrived. What was delivered before the cancel stays with the reader.
    EXPECT_EQ(reader.body, "abc");
}
