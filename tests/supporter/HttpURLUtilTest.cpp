#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "supporter/HttpURLUtil.h"
#include "supporter/ServerTestSupport.h"
#include "supporter/TextEncoding.h"

using servertest::PythonEncode;
using servertest::ServerTest;
using zeltest::JsonQuote;
using zeltest::ReadFileBytes;

namespace {

const char* kKorean = "한글 보고서";

CString U(const std::string& utf8) {
    return CString::FromUtf8(utf8);
}

std::string Bytes(const CString& s) {
    return s.ToUtf8();
}

bool BoxFrom(const std::vector<CString>& boxes, const char* module, int line) {
    std::string head = std::string("[FILE]\t: ") + module + "\n[LINE]\t: " + std::to_string(line) + "\n";
    for (const CString& b : boxes) {
        if (b.ToUtf8().rfind(head, 0) == 0)
            return true;
    }
    return false;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace

TEST(SplitUrl, ReadsAUrlAsEveryOtherProgramDoes) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://report.example.com:8080/svc/form.jsp?a=1", "http", "report.example.com", 8080,
         "svc/form.jsp?a=1"},
        {"https://report.example.com/svc/form.jsp", "https", "report.example.com", 443, "svc/form.jsp"},
        {"http://host/", "http", "host", 80, ""},
        // A port with no path after it, and no path at all.
        {"http://127.0.0.1:18731", "http", "127.0.0.1", 18731, ""},
        {"https://host:8443", "https", "host", 8443, ""},
        {"http://127.0.0.1", "http", "127.0.0.1", 80, ""},
        {"https://host", "https", "host", 443, ""},
        // The authority ends at the first "/", "?" or "#"; a ":" after it is the path's.
        {"http://h/a:b/c", "http", "h", 80, "a:b/c"},
        {"http://h?x=1", "http", "h", 80, "?x=1"},
        {"http://h:81#top", "http", "h", 81, ""},
        {"http://h/x?y=1#top", "http", "h", 80, "x?y=1"},
        // The scheme in any case; the host and path as written.
        {"HTTP://Host/Data", "http", "Host", 80, "Data"},
        {"HttpS://host/x", "https", "host", 443, "x"},
        // The user's name and password are not the host's.
        {"http://user@h:81/x", "http", "h", 81, "x"},
        {"http://user:p@ss@h/x", "http", "h", 80, "x"},
        // An empty port is the scheme's own.
        {"http://h:/x", "http", "h", 80, "x"},
        {"http://[::1]:8080/x", "http", "::1", 8080, "x"},
        {"https://[2001:db8::7]/", "https", "2001:db8::7", 443, ""},
        // Without a scheme: host, port and path as the server addresses have always been read.
        {"host:8080/x", "", "host", 8080, "x"},
        {"host/x", "", "host", 80, "x"},
        {"  http://host/x \n", "http", "host", 80, "x"},
    };
    for (const Case& c : cases) {
        CString scheme("junk"), host("junk"), path("junk"), reason("junk");
        int port = -1;
        EXPECT_TRUE(TrySplitUrl(CString(c.url), scheme, host, port, path, reason))
            << c.url << ": " << Bytes(reason);
        EXPECT_EQ(Bytes(scheme), c.scheme) << c.url;
        EXPECT_EQ(Bytes(host), c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(Bytes(path), c.path) << c.url;
        EXPECT_TRUE(reason.IsEmpty()) << c.url;
    }

    struct Bad {
        const char* url;
        const char* reason;
    };
    const Bad bad[] = {
        {"", "no URL is given"},
        {"http://:80/x", "\"http://:80/x\": it names no host"},
        {"http:///x", "\"http:///x\": it names no host"},
        {"http://h:abc/x", "\"http://h:abc/x\": the port \"abc\" is not a number from 1 to 65535"},
        {"http://h:70000/", "\"http://h:70000/\": the port \"70000\" is not a number from 1 to 65535"},
        {"http://h:0/", "\"http://h:0/\": the port \"0\" is not a number from 1 to 65535"},
        {"ftp://h/x", "\"ftp://h/x\": the scheme \"ftp\" is not http or https"},
        {"http:/h/x", "\"http:/h/x\": the scheme is not followed by \"//\" and the host"},
        {"http://[::1/x", "\"http://[::1/x\": the address in \"[\" has no \"]\""},
        {"http://[zz]/", "\"http://[zz]/\": \"zz\" is not an IPv6 address"},
        {"http://ho st/x", "\"http://ho st/x\": the host \"ho st\" has a character a host name cannot have"},
        // Neither the password nor the query, which may carry a session, is shown.
        {"http://kim:secret@h:x1/p?session=42",
         "\"http://h:x1/p\": the port \"x1\" is not a number from 1 to 65535"},
    };
    for (const Bad& b : bad) {
        CString scheme, host, path, reason;
        int port = -1;
        EXPECT_FALSE(TrySplitUrl(CString(b.url), scheme, host, port, path, reason)) << b.url;
        EXPECT_EQ(Bytes(reason), b.reason) << b.url;
        EXPECT_TRUE(host.IsEmpty()) << b.url;
    }
}

// Every request goes where its URL says: the loopback server sees the path
// (with its query, without the fragment) and the host and port in the Host
// line; a URL that cannot be sent fails with a message naming it.
TEST_F(ServerTest, EachUrlReachesItsHostPortAndPath) {
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string url;
        std::string target;
        std::string host; // the Host line
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + port, "/", "127.0.0.1:" + port},
        {"http://127.0.0.1:" + port + "/", "/", "127.0.0.1:" + port},
        {"HTTP://127.0.0.1:" + port + "/data", "/data", "127.0.0.1:" + port},
        {"http://127.0.0.1:" + port + "/a:b/c", "/a:b/c", "127.0.0.1:" + port},
        {"http://user@127.0.0.1:" + port + "/x", "/x", "127.0.0.1:" + port},
        {"http://localhost:" + port + "/svc/form.jsp?cmd=1#part", "/svc/form.jsp?cmd=1", "localhost:" + port},
        {"http://127.0.0.1:" + port + "?only=query", "/?only=query", "127.0.0.1:" + port},
        {"127.0.0.1:" + port + "/plain", "/plain", "127.0.0.1:" + port},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.Clear());
        std::vector<uint8_t> bytes;
        CString reason;
        HttpRequestBytes(U(c.url), CString(), CString(), HTTP_VERB_GET, false, bytes, reason);
        auto got = server.Requests();
        ASSERT_EQ(got.size(), 1u) << c.url << ": " << Bytes(reason);
        EXPECT_EQ(got[0].target, c.target) << c.url;
        EXPECT_EQ(got[0].Header("Host"), c.host) << c.url;
        EXPECT_FALSE(got[0].HasHeader("Authorization")) << c.url;
    }

    ASSERT_TRUE(server.Clear());
    for (const std::string& bad :
         {"http://127.0.0.1:" + port + "x/data", "ftp://127.0.0.1:" + port + "/data"}) {
        std::vector<uint8_t> bytes;
        CString reason;
        EXPECT_FALSE(HttpRequestBytes(U(bad), CString(), CString(), HTTP_VERB_GET, false, bytes, reason));
        EXPECT_EQ(Bytes(reason).rfind("the URL is not valid (\"" + bad + "\": ", 0), 0u) << Bytes(reason);
        CString box;
        EXPECT_TRUE(
            HttpRequestInflated(U(bad), CString(), CString(), HTTP_VERB_POST, false, false, &box).IsEmpty());
        EXPECT_NE(Bytes(box).find(bad), std::string::npos) << Bytes(box);
    }
    // No URL at all, a report server never set, says so in the words it always had.
    std::vector<uint8_t> bytes;
    CString reason;
    EXPECT_FALSE(HttpRequestBytes(CString(), CString(), CString(), HTTP_VERB_POST, false, bytes, reason));
    EXPECT_EQ(Bytes(reason), "the URL is not valid");
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpUrls, AnIpv6AddressAndHttpsWithItsPortReachTheServer) {
    zeltest::ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());

    zeltest::ReportServerFixture v6;
    zeltest::ReportServerFixture::Options o6;
    o6.ipv6 = true;
    if (!v6.Start(o6)) {
        // A machine whose loopback has no IPv6 cannot take the case.
        GTEST_SKIP() << "no IPv6 loopback: " << v6.LastError();
    }
    std::vector<uint8_t> bytes;
    CString reason;
    const std::string v6Url = "http://[::1]:" + std::to_string(v6.Port()) + "/v6?x=1";
    HttpRequestBytes(U(v6Url), CString(), CString(), HTTP_VERB_GET, false, bytes, reason);
    auto got = v6.Requests();
    ASSERT_EQ(got.size(), 1u) << Bytes(reason);
    EXPECT_EQ(got[0].target, "/v6?x=1");
    EXPECT_EQ(got[0].Header("Host"), "[::1]:" + std::to_string(v6.Port()));

    zeltest::TestCertificates certs;
    std::string error;
    ASSERT_TRUE(zeltest::MakeTestCertificates(dir.Path(), {}, certs, error)) << error;
    zeltest::ReportServerFixture tls;
    zeltest::ReportServerFixture::Options o;
    o.certFile = certs.serverCert;
    o.keyFile = certs.serverKey;
    ASSERT_TRUE(tls.Start(o)) << tls.LastError();
    platform::SetHttpCaBundle(certs.caCert);
    ASSERT_TRUE(tls.Script("/secure", R"({"body": "over tls"})"));
    const std::string tlsUrl = "HTTPS://localhost:" + std::to_string(tls.Port()) + "/secure";
    const bool ok = HttpRequestBytes(U(tlsUrl), CString(), CString(), HTTP_VERB_GET, false, bytes, reason);
    platform::SetHttpCaBundle("");
    EXPECT_TRUE(ok) << Bytes(reason);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "over tls");
    got = tls.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "/secure");
}

TEST(HttpTrafficLog, MasksValuesOfSecretLookingNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"user=kim&password=hunter2&x=1", "user=kim&password=****&x=1"},
        {"DB_PWD=abc;Server=db", "DB_PWD=****;Server=db"},
        {"<conn user=\"sa\" passwd=\"s3cr3t\"/>", "<conn user=\"sa\" passwd=\"****\"/>"},
        {"{\"apiKey\": \"k-123\", \"access_token\":\"t\"}",
         "{\"apiKey\": \"****\", \"access_token\":\"****\"}"},
        {"clientSecret = x y", "clientSecret = **** y"},
        {"password=", "password="},
        {"no secrets here: pass the salt", "no secrets here: pass the salt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(MaskSecretsForLog(U(c.in))), c.out) << c.in;
}

TEST_F(ServerTest, FormRequestCarriesTheFormHeaderBlockCookieAndAnsiBody) {
    ASSERT_TRUE(server.Script("/svc/form.jsp", R"({"zlib": "ok"})"));
    std::string url = server.Url("/svc/form.jsp?cmd=1");
    CString body = U(std::string("name=") + kKorean + "&mode=2");
    // A line break in the cookie must not turn into a header line of its own.
    CString result =
        HttpRequestInflated(U(url), body, U("JSESSIONID=abc\r\nX-Evil: 1"), HTTP_VERB_POST, false, false);
    EXPECT_EQ(Bytes(result), "ok");

    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    const auto& q = got[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.target, "/svc/form.jsp?cmd=1");
    EXPECT_EQ(q.body, "name=" + PythonEncode(kKorean, "cp949") + "&mode=2");
    EXPECT_EQ(q.Header("Content-Length"), std::to_string(q.body.size()));
    EXPECT_NE(q.head.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_NE(q.head.find("\r\nContent-Type:application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_EQ(q.Header("Cookie"), "JSESSIONID=abcX-Evil: 1");
    EXPECT_FALSE(q.HasHeader("X-Evil"));
    EXPECT_EQ(q.Header("User-Agent"), "ZelViewerX");
    EXPECT_EQ(q.headers.size(), 6u) << q.head;
}

TEST_F(ServerTest, GetWithoutCookieSendsNoCookieLineAndNoBody) {
    ASSERT_TRUE(server.Script("/def.jrf", R"({"zlib": "<report/>"})"));
    CString result =
        HttpRequestInflated(U(server.Url("/def.jrf")), U("ignored"), CString(), HTTP_VERB_GET, false, false);
    EXPECT_EQ(Bytes(result), "<report/>");
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_FALSE(got[0].HasHeader("Cookie"));
    EXPECT_FALSE(got[0].HasHeader("Content-Length"));
    EXPECT_TRUE(got[0].body.empty());
}

TEST_F(ServerTest, InflatedReplyIsDecodedFromTheAnsiCodePage) {
    std::string text = std::string(kKorean) + " " + std::string(30000, 'x');
    ASSERT_TRUE(
        server.Script("/svc", "{\"zlib\": " + JsonQuote(text) +
                                  ", \"encoding\": \"cp949\", \"chunk_size\": 700, \"chunk_delay_ms\": 1}"));
    CString result =
        HttpRequestInflated(U(server.Url("/svc")), CString(), CString(), HTTP_VERB_POST, false, false);
    EXPECT_EQ(Bytes(result), text);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ServerTest, InflatedRequestFailuresGiveEmptyText) {
    struct Case {
        const char* name;
        std::string reply;
        bool box; // an exchange failure is reported; a reply that does not decode is not
    };
    const Case cases[] = {
        {"not a zlib stream", R"({"body": "plain text"})", false},
        {"zlib stream cut inside",
         R"({"body": [{"zlib_b64": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}], "truncate_at": 6})", true},
        {"error status with a zlib body", R"({"status": 500, "zlib": "looks fine"})", true},
        {"redirect loop", R"({"status": 302, "headers": [["Location", "/svc"]]})", true},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/svc", c.reply));
        CString report;
        CString result = HttpRequestInflated(U(server.Url("/svc")), U("a=1"), CString(), HTTP_VERB_POST,
                                             false, false, &report);
        EXPECT_TRUE(result.IsEmpty()) << c.name;
        EXPECT_EQ(BoxFrom({report}, "HttpURLUtil", 586), c.box) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
    // The loop was cut at the redirect bound.
    EXPECT_LE(server.Requests().size(), 3u + 11u);
}

TEST_F(ServerTest, InflatedRequestFollowsARedirectToTheSameService) {
    ASSERT_TRUE(server.Script(
        R"({"/old": {"status": 307, "headers": [["Location", "/new"]]}, "/new": {"zlib": "moved here"}})"));
    CString result =
        HttpRequestInflated(U(server.Url("/old")), U("a=1"), U("S=1"), HTTP_VERB_POST, false, false);
    EXPECT_EQ(Bytes(result), "moved here");
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].body, "a=1");
    EXPECT_EQ(got[1].Header("Cookie"), "S=1");
}

TEST_F(ServerTest, TrafficLogIsOffUnlessAskedAndThenPrivateAndMasked) {
    std::string reply = "user=kim&password=hunter2&rows=3";
    ASSERT_TRUE(server.Script("/svc", "{\"zlib\": " + JsonQuote(reply) + "}"));

    EXPECT_EQ(
        Bytes(HttpRequestInflated(U(server.Url("/svc")), CString(), CString(), HTTP_VERB_POST, false, false)),
        reply);
    EXPECT_TRUE(LeftFiles(".log").empty()) << "no log without the flag";

    EXPECT_EQ(
        Bytes(HttpRequestInflated(U(server.Url("/svc")), CString(), CString(), HTTP_VERB_POST, true, false)),
        reply);
    EXPECT_TRUE(GetHttpTrafficLogPath().IsEmpty()) << "the request closes its log";
    auto logs = LeftFiles(".log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(home.File("data")), std::string::npos) << "the log lives in the per-user folder";
    struct stat st {};
    ASSERT_EQ(stat(logs[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string raw = ReadFileBytes(logs[0]);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(raw[1]), 0xFE);
    std::u16string units;
    for (size_t i = 2; i + 1 < raw.size(); i += 2)
        units.push_back(
            static_cast<char16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8)));
    std::string log = CString(units).ToUtf8();
    EXPECT_EQ(log.rfind("[", 0), 0u);
    EXPECT_NE(log.find("[receive]\n"), std::string::npos);
    EXPECT_NE(log.find("user=kim&password=****&rows=3"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
}

TEST_F(ServerTest, PostToFileWritesAWholeReplyAndLeavesNothingOnFailure) {
    std::string target = home.File("data.xml");
    std::string payload = std::string("<rows>") + std::string(20000, 'r') + "</rows>";
    ASSERT_TRUE(server.Script("/data", "{\"body\": " + JsonQuote(payload) + "}"));
    EXPECT_EQ(HttpPostToFile(U(server.Url("/data")), U("q=1"), U(target), false), 1);
    EXPECT_EQ(ReadFileBytes(target), payload);
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "q=1");
    EXPECT_FALSE(got[0].HasHeader("Cookie"));

    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"error page", R"({"status": 500, "body": "<html>error</html>"})"},
        {"cut short", "{\"body\": " + JsonQuote(payload) + ", \"truncate_at\": 5000}"},
        {"stalled", R"({"body": "abc", "hold_body": [[0, "stall"]]})"},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/data", c.reply));
        WriteBytesToFile(U(target), nullptr, 0); // the caller's empty file, as the data layer makes it
        CString report;
        EXPECT_EQ(Exchange(c.reply,
                           [&] {
                               return HttpPostToFile(U(server.Url("/data")), U("q=1"), U(target), false,
                                                     &report);
                           }),
                  0)
            << c.name;
        EXPECT_FALSE(zeltest::FileExists(target)) << c.name;
        EXPECT_TRUE(BoxFrom({report}, "HttpURLUtil", 809)) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
}

TEST_F(ServerTest, FetchWithCookieKeepsOnlyA200Reply) {
    std::string target = home.File("img.tmp");
    std::string picture("\x89PNG\r\n\x1a\n\0\x01", 10);
    ASSERT_TRUE(
        server.Script("/img.png", "{\"body\": {\"b64\": \"" + zeltest::Base64Encode(picture) + "\"}}"));
    int status = 0;
    EXPECT_EQ(HttpFetchWithCookie(U(server.Url("/img.png")), U(target), status, U("S=9"), false), 1);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(ReadFileBytes(target), picture);
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].Header("Cookie"), "S=9");

    ASSERT_TRUE(server.Script("/img.png", R"({"status": 404, "body": "missing"})"));
    EXPECT_EQ(HttpFetchWithCookie(U(server.Url("/img.png")), U(target), status, CString(), false), 0);
    EXPECT_EQ(status, 404);
    EXPECT_FALSE(zeltest::FileExists(target));

    ASSERT_TRUE(server.Script("/img.png", R"({"status": 204})"));
    EXPECT_EQ(HttpFetchWithCookie(U(server.Url("/img.png")), U(target), status, CString(), false), 0);
    EXPECT_EQ(status, 204);
    EXPECT_FALSE(zeltest::FileExists(target));
    EXPECT_TRUE(Boxes().empty()) << "image fetches fail quietly";
}

TEST_F(ServerTest, LoadTextFromUrl) {
    struct Case {
        const char* name;
        std::string reply;
        std::string expected;
        // How TryLoadTextFromUrlOrFile's reason starts (the transfer layer's
        // own detail may follow); empty when it reads.
        std::string reason;
    };
    std::string utf8Text = std::string("<data>") + kKorean + "</data>";
    const Case cases[] = {
        {"UTF-8 text", "{\"body\": " + JsonQuote(utf8Text) + "}", utf8Text, ""},
        {"ANSI text", "{\"body\": [{\"text\": " + JsonQuote(kKorean) + ", \"encoding\": \"cp949\"}]}",
         kKorean, ""},
        {"text ends at a zero byte", R"({"body": [{"text": "ab"}, {"u8": 0}, {"text": "cd"}]})", "ab", ""},
        {"no Content-Length", "{\"body\": \"abc\", \"content_length\": null}", "",
         "The reply did not announce its length."},
        {"status 404", R"({"status": 404, "body": "not found"})", "", "The server replied with status 404."},
        {"cut short", R"({"body": "0123456789", "truncate_at": 3})", "",
         "The connection ended before the reply was complete"},
        {"announced length beyond the bound", R"({"body": "abc", "content_length": 999999999999})", "",
         "The reply is larger than 256 MiB."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.Script("/t.xml", c.reply));
        EXPECT_EQ(Bytes(LoadTextFromUrlOrFile(U(server.Url("/t.xml")))), c.expected) << c.name;
        CString text;
        CString reason;
        EXPECT_EQ(TryLoadTextFromUrlOrFile(U(server.Url("/t.xml")), text, reason), c.reason.empty())
            << c.name;
        EXPECT_EQ(Bytes(text), c.expected) << c.name;
        EXPECT_EQ(reason.ToUtf8().substr(0, c.reason.size()), c.reason) << c.name;
        EXPECT_EQ(reason.IsEmpty(), c.reason.empty()) << c.name;
    }
    auto got = server.Requests();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].Header("User-Agent"), "ZelViewer40");
    EXPECT_FALSE(got[0].HasHeader("Accept")) << "a plain URL open sends no header lines of its own";
}

TEST_F(ServerTest, LoadTextFromFileDetectsTheEncoding) {
    std::string bomUtf8 = "\xEF\xBB\xBF" + std::string(kKorean);
    std::string utf16le = PythonEncode(kKorean, "utf-16-le");
    std::string utf16be = PythonEncode(kKorean, "utf-16-be");
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8 with a mark keeps it as U+FEFF", bomUtf8, "\xEF\xBB\xBF" + std::string(kKorean)},
        {"UTF-8 without a mark", kKorean, kKorean},
        {"UTF-16 little-endian, mark skipped", "\xFF\xFE" + utf16le, kKorean},
        {"UTF-16 big-endian, mark skipped", "\xFE\xFF" + utf16be, kKorean},
        {"ANSI", PythonEncode(kKorean, "cp949"), kKorean},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        std::string path = home.File("text.txt");
        WriteFile(path, c.bytes);
        EXPECT_EQ(Bytes(LoadTextFromUrlOrFile(U(path))), c.expected) << c.name;
        EXPECT_TRUE(zeltest::FileExists(path));
    }
    std::string path = home.File("once.txt");
    WriteFile(path, "read me once");
    EXPECT_EQ(Bytes(LoadTextFromUrlOrFile(U(path), true)), "read me once");
    EXPECT_FALSE(zeltest::FileExists(path));
    EXPECT_TRUE(LoadTextFromUrlOrFile(U(home.File("missing.txt"))).IsEmpty());
    // The reason names the file and what is wrong with it.
    const std::pair<std::string, std::string> kUnreadable[] = {
        {home.File("missing.txt"), home.File("missing.txt") + " was not found."},
        {home.Path(), home.Path() + " is a folder, not a file."},
    };
    for (const auto& [unreadable, reason] : kUnreadable) {
        CString text("stale");
        CString why;
        EXPECT_FALSE(TryLoadTextFromUrlOrFile(U(unreadable), text, why));
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(why.ToUtf8(), reason);
    }
    // The scheme in any case goes over the network; other schemes are file names.
    ASSERT_TRUE(server.Script("/t.xml", R"({"body": "<common/>"})"));
    EXPECT_EQ(Bytes(LoadTextFromUrlOrFile(U("HTTP" + server.Url("/t.xml").substr(4)))), "<common/>");
    EXPECT_TRUE(LoadTextFromUrlOrFile(U("file:///etc/hostname")).IsEmpty());
    EXPECT_TRUE(LoadTextFromUrlOrFile(U("httpx://127.0.0.1/")).IsEmpty());
}

TEST_F(ServerTest, WriteBytesToFileCreatesOrReplaces) {
    std::string path = home.File("out.bin");
    const uint8_t bytes[] = {1, 0, 2, 0xFF};
    WriteBytesToFile(U(path), bytes, 4);
    EXPECT_EQ(ReadFileBytes(path), std::string("\x01\x00\x02\xFF", 4));
    WriteBytesToFile(U(path), nullptr, 0);
    EXPECT_TRUE(zeltest::FileExists(path));
    EXPECT_EQ(ReadFileBytes(path), "");
}

namespace {

struct FakeDnsHelper : IDnsQueryHelper {
    std::string answer;
    bool fail = false;
    std::vector<std::string> asked;
    CString GetDnsQueryIp(const CString& host) override {
        asked.push_back(host.ToUtf8());
        if (fail)
            throw std::runtime_error("helper gone");
        return CString::FromUtf8(answer);
    }
};

struct HelperScope {
    explicit HelperScope(IDnsQueryHelper* h) { SetDnsQueryHelper(h); }
    ~HelperScope() { SetDnsQueryHelper(nullptr); }
};

} // namespace

TEST_F(ServerTest, HostLookUpGoesThroughTheHelperAndKeepsTheName) {
    EXPECT_EQ(Bytes(ResolveHostViaHelper(U("report.zel.test"))), "report.zel.test") << "no helper";

    FakeDnsHelper helper;
    HelperScope scope(&helper);
    helper.answer = "127.0.0.1";
    ASSERT_TRUE(server.Script("/svc", R"({"zlib": "resolved"})"));
    std::string url = "http://report.zel.test:" + std::to_string(server.Port()) + "/svc";
    EXPECT_EQ(Bytes(HttpRequestInflated(U(url), CString(), CString(), HTTP_VERB_POST, false, true)),
              "resolved");
    EXPECT_EQ(helper.asked, std::vector<std::string>{"report.zel.test"});
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Header("Host"), "report.zel.test:" + std::to_string(server.Port()));

    // Without the flag the helper is not asked.
    helper.asked.clear();
    HttpRequestInflated(U(server.Url("/svc")), CString(), CString(), HTTP_VERB_POST, false, false);
    EXPECT_TRUE(helper.asked.empty());

    helper.fail = true;
    EXPECT_EQ(Bytes(ResolveHostViaHelper(U("a.zel.test"))), "a.zel.test");
    helper.fail = false;
    helper.answer = "";
    EXPECT_EQ(Bytes(ResolveHostViaHelper(U("a.zel.test"))), "a.zel.test");
}
