#include <gtest/gtest.h>

#include <chrono>

#include "platform/Exceptions.h"
#include "support/ClosedPort.h"
#include "supporter/ServerTestSupport.h"
#include "supporter/ZelServerUtil.h"

using servertest::PythonEncode;
using servertest::ServerTest;
using zeltest::Base64Encode;
using zeltest::JsonQuote;

namespace {

const char* kKorean = "한글 보고서";

CString U(const std::string& utf8) {
    return CString::FromUtf8(utf8);
}

bool BoxFrom(const std::vector<CString>& boxes, const char* module, int line) {
    std::string head = std::string("[FILE]\t: ") + module + "\n[LINE]\t: " + std::to_string(line) + "\n";
    for (const CString& b : boxes) {
        if (b.ToUtf8().rfind(head, 0) == 0)
            return true;
    }
    return false;
}

// The zlib stream python3 makes of a UTF-8 text: what the server sends.
std::string PythonZlib(const std::string& utf8) {
    int status = 0;
    std::string out = zeltest::RunCommand(
        "python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.compress(sys.argv[1].encode()))' '" +
            utf8 + "'",
        &status);
    EXPECT_EQ(status, 0);
    return out;
}

std::string BuilderBytes(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

struct RecordingPageSink : IHtmlZrfPageSink {
    struct Page {
        int page;
        std::vector<uint8_t> block;
        int length;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Page> pages;
    int totalPages = 100;
    int refusePage = -1;
    bool logOn = true;
    std::vector<std::string> log;

    bool setHtmlZrfBytes(int page, std::vector<uint8_t> block, int length) override {
        if (page < 1 || page == refusePage)
            throw CInvalidArgException();
        if (page > totalPages)
            return true; // the store drops pages beyond the job
        pages.push_back({page, std::move(block), length, std::chrono::steady_clock::now()});
        return true;
    }
    bool IsDebugLogOn() const override { return logOn; }
    void WriteDebugLog(const CString& text) override { log.push_back(text.ToUtf8()); }

    std::string Block(size_t i) const {
        return std::string(reinterpret_cast<const char*>(pages[i].block.data()),
                           static_cast<size_t>(pages[i].length));
    }
};

std::string Pages(const std::vector<std::pair<int, std::string>>& records) {
    std::string json = "{\"pages\": [";
    for (size_t i = 0; i < records.size(); ++i) {
        json += (i ? ", " : "") + std::string("{\"page\": ") + std::to_string(records[i].first) +
                ", \"text\": " + JsonQuote(records[i].second) + "}";
    }
    return json + "]}";
}

} // namespace

// --- ServerRequest -------------------------------------------------------------

TEST_F(ServerTest, ServerRequestAppendsTheInflatedReply) {
    // Binary data with zero bytes, larger than one 8 KiB step, sent in small pieces.
    std::string data;
    for (int i = 0; i < 50000; ++i)
        data.push_back(static_cast<char>((i * 7) % 256));
    ASSERT_TRUE(server.Script("/svc/data", "{\"body\": [{\"zlib_b64\": \"" + Base64Encode(data) +
                                               "\"}], \"chunk_size\": 999, \"chunk_delay_ms\": 1}"));
    std::vector<uint8_t> out;
    EXPECT_EQ(ServerRequest(U(server.Url("/svc/data")), U("sql=1"), out, false), 1);
    EXPECT_EQ(BuilderBytes(out), data);

    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "sql=1");
    EXPECT_FALSE(got[0].HasHeader("Cookie"));
    EXPECT_EQ(got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(ServerTest, ServerRequestBadReplies) {
    struct Case {
        const char* name;
        std::string reply;
        int result;
        bool box;
    };
    const Case cases[] = {
        // Callers judge these by the empty buffer.
        {"not a zlib stream", R"({"body": "<html>oops</html>"})", 1, false},
        {"zlib stream cut short",
         "{\"body\": [{\"zlib_b64\": \"" + Base64Encode(std::string(5000, 'a')) +
             "\"}], \"truncate_at\": 12}",
         1, false},
        {"stream ends early without a length", R"({"body": [{"b64": "eNo="}], "content_length": null})", 1,
         false},
        // Exchange failures are reported.
        {"error status", R"({"status": 503, "zlib": "busy"})", 0, true},
        {"stalled server", R"({"hold": "stall", "zlib": "late"})", 0, true},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/svc", c.reply));
        std::vector<uint8_t> out;
        CString report;
        EXPECT_EQ(
            Exchange(c.reply,
                     [&] { return ServerRequest(U(server.Url("/svc")), CString(), out, false, &report); }),
            c.result)
            << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(BoxFrom({report}, "ZelServerUtil", 332), c.box) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name << ": the caller shows the report";
    }
}

TEST_F(ServerTest, ServerRequestWithoutServer) {
    zeltest::ClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    std::vector<uint8_t> out;
    CString report;
    EXPECT_EQ(ServerRequest(U(closed.Url("/svc")), CString(), out, false, &report), 0);
    EXPECT_TRUE(BoxFrom({report}, "ZelServerUtil", 332));
    EXPECT_TRUE(Boxes().empty());
}

// --- ServerFormRequest ---------------------------------------------------------

TEST_F(ServerTest, FormRequestSuccessReplies) {
    std::string definition = std::string("<report name=\"") + kKorean + "\"/>";
    ASSERT_TRUE(server.Script("/form", "{\"form\": {\"ok\": true, \"first\": " + JsonQuote(definition) +
                                           ", \"second\": \"common=1\"}}"));
    CString first, second("unchanged"), error("unchanged");
    EXPECT_EQ(ServerFormRequest(U(server.Url("/form")), U("id=7"), first, second, error, false), 1);
    EXPECT_EQ(first.ToUtf8(), definition);
    EXPECT_EQ(second.ToUtf8(), "common=1");
    EXPECT_EQ(error.ToUtf8(), "unchanged");

    // No second part: the second text stays as it was.
    ASSERT_TRUE(server.Script("/form", R"({"form": {"ok": true, "first": "only", "second": ""}})"));
    second = U("kept");
    EXPECT_EQ(ServerFormRequest(U(server.Url("/form")), U("id=7"), first, second, error, false), 1);
    EXPECT_EQ(first.ToUtf8(), "only");
    EXPECT_EQ(second.ToUtf8(), "kept");
    EXPECT_TRUE(Boxes().empty());
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].HasHeader("Cookie"));
}

TEST_F(ServerTest, FormRequestFailureReplyShowsTheServersMessage) {
    std::string message = std::string("보고서를 찾을 수 없습니다");
    ASSERT_TRUE(server.Script("/form", "{\"form\": {\"ok\": false, \"error\": " + JsonQuote(message) + "}}"));
    CString first("f"), second("s"), error;
    bool refused = false;
    EXPECT_EQ(ServerFormRequest(U(server.Url("/form")), CString(), first, second, error, false,
                                kDefaultServerRequestLimitMs, &refused),
              0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(error.ToUtf8(), message);
    EXPECT_EQ(first.ToUtf8(), "f");

    // A failure status with nothing after it: an empty message.
    ASSERT_TRUE(server.Script("/form", R"({"form": {"ok": false, "error": ""}})"));
    error = U("x");
    EXPECT_EQ(ServerFormRequest(U(server.Url("/form")), CString(), first, second, error, false,
                                kDefaultServerRequestLimitMs, &refused),
              0);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(error.IsEmpty());
    // The caller shows the server's message: nothing here does.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ServerTest, FormRequestDamagedRepliesChangeNothing) {
    std::string part = Base64Encode(PythonZlib("definition text"));
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"cut inside the first length", R"({"body": [{"u8": 1}, {"b64": "AAA="}]})"},
        {"first length beyond the reply",
         "{\"body\": [{\"u8\": 1}, {\"u32\": 4000}, {\"b64\": \"" + part + "\"}]}"},
        {"first length beyond any bound", R"({"body": [{"u8": 1}, {"u32": 4294967295}, {"text": "x"}]})"},
        {"second length missing",
         "{\"body\": [{\"u8\": 1}, {\"u32\": " + std::to_string(PythonZlib("definition text").size()) +
             "}, {\"b64\": \"" + part + "\"}]}"},
        {"second part cut short",
         "{\"body\": [{\"u8\": 1}, {\"u32\": " + std::to_string(PythonZlib("definition text").size()) +
             "}, {\"b64\": \"" + part + "\"}, {\"u32\": 100}, {\"text\": \"xy\"}]}"},
        {"first part not a zlib stream",
         R"({"body": [{"u8": 1}, {"u32": 4}, {"text": "abcd"}, {"u32": 0}]})"},
        {"connection closed inside the reply", R"({"form": {"ok": true, "first": "abc", "second": "def"},
                                                  "truncate_at": 9})"},
        {"error status", R"({"status": 500, "form": {"ok": true, "first": "abc", "second": ""}})"},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/form", c.reply)) << c.name << ": " << server.LastError();
        CString first("f"), second("s"), error("e");
        bool refused = true;
        EXPECT_EQ(ServerFormRequest(U(server.Url("/form")), CString(), first, second, error, false,
                                    kDefaultServerRequestLimitMs, &refused),
                  0)
            << c.name;
        EXPECT_FALSE(refused) << c.name << ": not the server's refusal";
        EXPECT_EQ(first.ToUtf8(), "f") << c.name;
        EXPECT_EQ(second.ToUtf8(), "s") << c.name;
        // The report goes back as the error, for the caller to show.
        EXPECT_TRUE(BoxFrom({error}, "ZelServerUtil", 152)) << c.name << ": " << error.ToUtf8();
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
}

// --- DownloadHtmlZrfPages ------------------------------------------------------

TEST_F(ServerTest, PageStreamHandsOverEveryPageAsItArrives) {
    std::vector<std::pair<int, std::string>> records = {
        {3, "<zrf page=\"3\"/>"}, {1, std::string("<zrf page=\"1\">") + kKorean + "</zrf>"}, {2, "<zrf/>"}};
    // One byte per piece: every field arrives split.
    ASSERT_TRUE(server.Script("/pages",
                              Pages(records).substr(0, Pages(records).size() - 1) + ", \"chunk_size\": 1}"));
    RecordingPageSink pages;
    EXPECT_EQ(DownloadHtmlZrfPages(pages, U(server.Url("/pages")), CString(), U("S=1"), false), 1);
    ASSERT_EQ(pages.pages.size(), 3u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(pages.pages[i].page, records[i].first);
        std::string expected = PythonZlib(records[i].second);
        EXPECT_EQ(pages.Block(i), expected);
        ASSERT_EQ(pages.pages[i].block.size(), expected.size() + 1) << "the block carries a closing zero";
        EXPECT_EQ(pages.pages[i].block.back(), 0);
    }
    EXPECT_TRUE(pages.log.empty());

    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].Header("Cookie"), "S=1");
    EXPECT_EQ(got[0].Header("Content-Length"), "0");
}

TEST_F(ServerTest, PageStreamIsReadWhileItIsStillComing) {
    std::vector<std::pair<int, std::string>> records;
    for (int p = 1; p <= 4; ++p)
        records.push_back({p, std::string(3000, static_cast<char>('a' + p))});
    std::string script = Pages(records);
    ASSERT_TRUE(server.Script("/pages", script.substr(0, script.size() - 1) +
                                            ", \"chunk_size\": 20, \"chunk_delay_ms\": 60}"));
    RecordingPageSink pages;
    EXPECT_EQ(DownloadHtmlZrfPages(pages, U(server.Url("/pages")), CString(), CString(), false), 1);
    auto end = std::chrono::steady_clock::now();
    ASSERT_EQ(pages.pages.size(), 4u);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(end - pages.pages[0].at).count(), 300)
        << "page 1 reached the store long before the stream ended";
}

TEST_F(ServerTest, PageStreamEdgeCases) {
    // No pages at all.
    ASSERT_TRUE(server.Script("/pages", R"({"pages": []})"));
    RecordingPageSink none;
    EXPECT_EQ(DownloadHtmlZrfPages(none, U(server.Url("/pages")), CString(), CString(), false), 1);
    EXPECT_TRUE(none.pages.empty());

    // A page beyond the job's count is dropped by the store and the stream goes on.
    ASSERT_TRUE(server.Script("/pages", Pages({{1, "a"}, {9, "beyond"}, {2, "b"}})));
    RecordingPageSink two;
    two.totalPages = 2;
    EXPECT_EQ(DownloadHtmlZrfPages(two, U(server.Url("/pages")), CString(), CString(), false), 1);
    ASSERT_EQ(two.pages.size(), 2u);
    EXPECT_EQ(two.pages[1].page, 2);

    // Bytes after the last record are not part of the stream.
    ASSERT_TRUE(server.Script("/pages",
                              "{\"body\": [{\"u32\": 1}, {\"u32\": 1}, {\"u32\": 3}, {\"text\": \"abc\"},"
                              " {\"text\": \"trailing\"}]}"));
    RecordingPageSink trailing;
    EXPECT_EQ(DownloadHtmlZrfPages(trailing, U(server.Url("/pages")), CString(), CString(), false), 1);
    ASSERT_EQ(trailing.pages.size(), 1u);
    EXPECT_EQ(trailing.Block(0), "abc");
}

TEST_F(ServerTest, BrokenPageStreamsFailAndKeepWhatArrived) {
    std::string blockA = Base64Encode(PythonZlib("page one"));
    std::string good = "{\"u32\": 1}, {\"u32\": " + std::to_string(PythonZlib("page one").size()) +
                       "}, {\"b64\": \"" + blockA + "\"}";
    struct Case {
        const char* name;
        std::string reply;
        size_t kept;         // pages the store holds afterwards
        const char* logLine; // the debug log entry
        bool box;            // an exchange failure is reported as well
    };
    const Case cases[] = {
        {"cut inside the count", R"({"body": [{"b64": "AAA="}]})", 0, "[GetHtmlZrf ERROR] page: 0", false},
        {"cut inside a page number", "{\"body\": [{\"u32\": 2}, " + good + ", {\"b64\": \"AAA=\"}]}", 1,
         "[GetHtmlZrf ERROR] page: 2", false},
        {"cut inside a length", "{\"body\": [{\"u32\": 2}, " + good + ", {\"u32\": 2}, {\"b64\": \"AA==\"}]}",
         1, "[GetHtmlZrf ERROR] page: 2", false},
        {"cut inside a block",
         "{\"body\": [{\"u32\": 2}, " + good + ", {\"u32\": 2}, {\"u32\": 50}, {\"text\": \"x\"}]}", 1,
         "[GetHtmlZrf ERROR] page: 2", false},
        {"connection closed inside the reply",
         "{\"body\": [{\"u32\": 2}, " + good +
             ", {\"u32\": 2}, {\"u32\": 50}, {\"text\": \"x\"}], \"truncate_at\": 30}",
         1, "[GetHtmlZrf ERROR] page: 2", true},
        {"page number 0",
         "{\"body\": [{\"u32\": 2}, " + good + ", {\"u32\": 0}, {\"u32\": 1}, {\"text\": \"x\"}]}", 1,
         "[GetHtmlZrf ERROR] page: 2", false},
        {"page number beyond 31 bits",
         R"({"body": [{"u32": 1}, {"u32": 4294967295}, {"u32": 1}, {"text": "x"}]})", 0,
         "[GetHtmlZrf ERROR] page: 1", false},
        {"block length beyond any bound",
         R"({"body": [{"u32": 1}, {"u32": 1}, {"u32": 4294967295}, {"text": "x"}]})", 0,
         "[GetHtmlZrf ERROR] page: 1", false},
        {"count beyond any bound", R"({"body": [{"u32": 4294967295}]})", 0, "[GetHtmlZrf ERROR] page: 0",
         false},
        {"store refuses a page",
         "{\"body\": [{\"u32\": 2}, " + good + ", {\"u32\": 7}, {\"u32\": 1}, {\"text\": \"x\"}]}", 1,
         "[GetHtmlZrf ERROR] page: 2", false},
        {"error status", R"({"status": 404, "pages": [{"page": 1, "text": "x"}]})", 0,
         "[GetHtmlZrf ERROR] page: 0", true},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/pages", c.reply)) << c.name << ": " << server.LastError();
        RecordingPageSink pages;
        pages.refusePage = 7;
        CString report;
        EXPECT_EQ(DownloadHtmlZrfPages(pages, U(server.Url("/pages")), CString(), CString(), false,
                                       kDefaultServerRequestLimitMs, &report),
                  0)
            << c.name;
        EXPECT_EQ(pages.pages.size(), c.kept) << c.name;
        EXPECT_EQ(pages.log, std::vector<std::string>{c.logLine}) << c.name;
        EXPECT_EQ(BoxFrom({report}, "ZelServerUtil", 510), c.box) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }

    // Without "isLog" nothing is logged.
    ASSERT_TRUE(server.Script("/pages", R"({"body": [{"b64": "AAA="}]})"));
    RecordingPageSink quiet;
    quiet.logOn = false;
    EXPECT_EQ(DownloadHtmlZrfPages(quiet, U(server.Url("/pages")), CString(), CString(), false), 0);
    EXPECT_TRUE(quiet.log.empty());
}

// --- DownloadZrfToTempFile -----------------------------------------------------

TEST_F(ServerTest, ZrfDownloadStoresTheFileByteForByte) {
    std::string zrf;
    for (int i = 0; i < 70000; ++i)
        zrf.push_back(static_cast<char>((i * 31 + 7) % 256));
    std::string source = home.File("served.zrf");
    {
        std::FILE* f = std::fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(zrf.data(), 1, zrf.size(), f);
        std::fclose(f);
    }
    ASSERT_TRUE(
        server.Script("/zrf", "{\"body\": {\"file\": " + JsonQuote(source) + "}, \"chunk_size\": 8000}"));
    CString path = DownloadZrfToTempFile(U(server.Url("/zrf")), U("id=3"), U("S=2"), false);
    ASSERT_FALSE(path.IsEmpty());
    std::string p = path.ToUtf8();
    EXPECT_NE(p.find("/__$$zrf$$__"), std::string::npos);
    EXPECT_EQ(p.substr(p.size() - 4), ".zrf");
    EXPECT_EQ(zeltest::ReadFileBytes(p), zrf);
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "id=3");
    EXPECT_EQ(got[0].Header("Cookie"), "S=2");
}

TEST_F(ServerTest, FailedZrfDownloadsLeaveNoFileAndNoPath) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"error status", R"({"status": 500, "body": "<html>error</html>"})"},
        {"cut short", "{\"body\": " + JsonQuote(std::string(20000, 'z')) + ", \"truncate_at\": 9000}"},
        {"chunked and cut short", "{\"body\": " + JsonQuote(std::string(20000, 'z')) +
                                      ", \"chunked\": true, \"chunk_size\": 4000, \"truncate_at\": 9000}"},
        {"stalled", R"({"body": "abc", "hold_body": [[0, "stall"]]})"},
        {"redirect loop", R"({"status": 302, "headers": [["Location", "/zrf"]]})"},
    };
    for (const Case& c : cases) {
        sink.Clear();
        ASSERT_TRUE(server.Script("/zrf", c.reply));
        CString failure;
        CString path = Exchange(c.reply, [&] {
            return DownloadZrfToTempFile(U(server.Url("/zrf")), CString(), CString(), false,
                                         kDefaultServerRequestLimitMs, &failure);
        });
        EXPECT_TRUE(path.IsEmpty()) << c.name;
        EXPECT_TRUE(LeftFiles("zrf$$").empty()) << c.name;
        EXPECT_TRUE(BoxFrom({failure}, "ZelServerUtil", 161)) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
}

// --- limits ----------------------------------------------------------------------

// A server that drips its reply byte by byte, or stalls after its head, is
// given up at the total limit, with a message that names the server and the
// limit; a reply that inflates past its bound is refused whole, never cut to
// a shorter result; a cancelled exchange gives nothing either.
TEST_F(ServerTest, ServerRequestKeepsToItsLimits) {
    const std::string server127 = "127.0.0.1:" + std::to_string(server.Port());
    const std::string drip = "{\"body\": [{\"zlib_b64\": \"" + Base64Encode(std::string(3000, 'x')) +
                             "\"}], \"chunk_size\": 1, \"chunk_delay_ms\": 40}";
    // 4 MiB of row records from a reply of a few kilobytes.
    const std::string flood = R"({"body": [{"zlib_flood": {"repeat_b64": ")" +
                              Base64Encode(std::string("\x01\x00\x00\x00\x03"
                                                       "a|b",
                                                       8)) +
                              R"(", "count": 524288}}]})";
    struct Case {
        const char* name;
        std::string reply;
        bool cancel;
        int result;
        ServerRequestFailure failure;
        std::string reason;
    };
    const Case cases[] = {
        {"drip", drip, false, 0, ServerRequestFailure::Deadline,
         "The server " + server127 + " did not complete its reply within 0.7 seconds."},
        {"stall after the head", R"({"zlib": "late", "hold_body": [[2, "stall"]]})", false, 0,
         ServerRequestFailure::Deadline,
         "The server " + server127 + " did not complete its reply within 0.7 seconds."},
        {"flood", flood, false, 1, ServerRequestFailure::TooLarge,
         "The reply of the server is larger than 1 MiB once inflated."},
        {"cancelled", drip, true, 0, ServerRequestFailure::Cancelled,
         "The request to the server was cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("/svc", c.reply));
        ServerRequestLimits limits;
        limits.totalMs = 700;
        limits.maxInflatedBytes = uint64_t{1} << 20;
        int asked = 0;
        if (c.cancel)
            limits.cancelled = [&asked] { return ++asked > 3; };
        std::vector<uint8_t> out;
        ServerRequestFailure failure = ServerRequestFailure::None;
        CString reason;
        CString report;
        EXPECT_EQ(
            ServerRequest(U(server.Url("/svc")), CString(), out, false, limits, failure, reason, &report),
            c.result);
        EXPECT_TRUE(server.Release("stall")) << server.LastError();
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(reason.ToUtf8(), c.reason);
        // Only an exchange that failed on its way is the transport's to report.
        EXPECT_EQ(BoxFrom({report}, "ZelServerUtil", 332), c.failure == ServerRequestFailure::Deadline);
        if (c.failure == ServerRequestFailure::Deadline) {
            EXPECT_NE(report.ToUtf8().find(c.reason), std::string::npos);
        }
        EXPECT_TRUE(Boxes().empty());
    }
}

// The page stream's limit is for each next page: a stream of many pages runs
// far longer than the limit as long as its pages keep coming, and one that
// stops between pages ends as failed, keeping the pages that came.
TEST_F(ServerTest, PageStreamLimitIsForEachNextPage) {
    std::vector<std::pair<int, std::string>> records;
    for (int p = 1; p <= 12; ++p)
        records.push_back({p, "<zrf page=\"" + std::to_string(p) + "\"/>"});
    std::string paced = Pages(records);
    paced = paced.substr(0, paced.size() - 1) + ", \"chunk_size\": 12, \"chunk_delay_ms\": 40}";
    ASSERT_TRUE(server.Script("/pages", paced));
    RecordingPageSink all;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DownloadHtmlZrfPages(all, U(server.Url("/pages")), CString(), CString(), false, 700), 1);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(all.pages.size(), 12u);
    EXPECT_GT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 700);

    ASSERT_TRUE(server.Clear());
    ASSERT_TRUE(
        server.Script("/pages", R"({"pages": [{"page": 1, "text": "<zrf/>"}, {"page": 2, "text": "<zrf/>"},
        {"hold": "stall"}, {"page": 3, "text": "<zrf/>"}]})"));
    RecordingPageSink cut;
    CString report;
    EXPECT_EQ(DownloadHtmlZrfPages(cut, U(server.Url("/pages")), CString(), CString(), false, 700, &report),
              0);
    EXPECT_TRUE(server.Release("stall")) << server.LastError();
    EXPECT_EQ(cut.pages.size(), 2u);
    ASSERT_TRUE(BoxFrom({report}, "ZelServerUtil", 510));
    EXPECT_NE(report.ToUtf8().find("did not complete its reply within 0.7 seconds"), std::string::npos);
}
