// The data request against the loopback report server, whose data service
// runs the queries on a SQLite database and encodes the reply with python's
// zlib: an encoder independent of the reader.

#include <gtest/gtest.h>

#include <fstream>

#include "DbTestSupport.h"
#include "db/DataStream.h"
#include "platform/Notifier.h"
#include "support/ClosedPort.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

// Edge cases fill the rows: row 1 has a picture with every byte value, NULL stands beside empty
// text and empty bytes, and line ends come as CR LF and as a lone CR. Row 5 is there to be left
// out by id < 5. The raw string hands the escapes to python unchanged.
const char* kMakeServiceDb = R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("CREATE TABLE t (id INTEGER, name TEXT, note TEXT, pic BLOB)")
con.executemany("INSERT INTO t VALUES (?, ?, ?, ?)", [
    (1, "홍길동", "a#b\r\nc", bytes(range(256))),
    (2, None, "tab\there", None),
    (3, "Ünïcode 😀", "x\ry", b"\x00\xff\x10"),
    (4, "", None, b""),
    (5, "skip me", "", None),
])
con.execute("CREATE TABLE u (k TEXT, v REAL)")
con.executemany("INSERT INTO u VALUES (?, ?)", [("a#b", 1.5), ("가", -2.0), ("z", None)])
con.commit()
)PY";

// Each row as lines "T <hex>" (text), "N" (NULL) or "B <hex>" (bytes), rows
// ended by "--": what python's sqlite3 gives for the same query.
const char* kDumpServiceRows = R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
params = [int(p) if p.lstrip("-").isdigit() else p for p in sys.argv[3:]]
for row in con.execute(sys.argv[2], params):
    for v in row:
        if v is None: print("N")
        elif isinstance(v, bytes): print("B " + v.hex())
        else: print("T " + str(v).encode("utf-8").hex())
    print("--")
)PY";

// Lets a failed picture comparison print readable text. The loop variable is unsigned because a
// signed char above 0x7f would give a negative index; 0xff gives 15 and 15, so "ff".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Brings python's text to the reader's form, in which CR LF and a lone CR are each one line feed:
// a CR LF b and a CR b both become a LF b.
std::string LineEndsToLf(std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The reader's rows are compared with what python reads directly from the same database file. The
// suite's parameter goes into settings.paramType.
class DataServiceTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the body can count on a
        // running server and a filled database.
        ASSERT_TRUE(server.Start()) << server.LastError();
        db = temp.File("data.sqlite");
        WriteScript("make.py", kMakeServiceDb);
        WriteScript("dump.py", kDumpServiceRows);
        int status = 0;
        zeltest::RunCommand("python3 " + temp.File("make.py") + " " + db, &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(server.Script("/zel/data", R"({"dataservice": {"db": )" + zeltest::JsonQuote(db) + "}}"));
        context.settings.ZelServerURL = CString::FromUtf8(server.Url("/zel/data"));
        // The base name of this path, sales, becomes a folder in the path of each stored picture;
        // the test looks for /sales/ there.
        context.settings.jrfFileName = CString("report/sales.jrf");
        pictures.SetReportFileName(context.settings.jrfFileName);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so python finds it complete.
    void WriteScript(const char* name, const char* text) { std::ofstream(temp.File(name)) << text; }

    // The rows python reads, in the form the reader stores them.
    Table Expected(const std::string& sql, const std::vector<std::string>& params,
                   std::vector<std::string>& blobs) {
        // The query and its arguments stand in single quotes for the shell, so neither may contain
        // one. dump.py passes an argument of digits, such as 5, as an integer and others as text.
        std::string command = "python3 " + temp.File("dump.py") + " " + db + " '" + sql + "'";
        for (const std::string& p : params)
            command += " '" + p + "'";
        int status = 0;
        std::string out = zeltest::RunCommand(command, &status);
        EXPECT_EQ(status, 0);
        // One row is open from the start and each "--" opens the next. Four result rows thus leave
        // five entries and an empty result leaves one; the pop_back at the end removes the surplus
        // row in both cases.
        Table rows(1);
        size_t pos = 0;
        while (pos < out.size()) {
            size_t nl = out.find('\n', pos);
            std::string line = out.substr(pos, nl - pos);
            // Without a final line end nl is npos: substr has stopped at the end of the text, and
            // pos is set to the size so that the loop ends.
            pos = nl == std::string::npos ? out.size() : nl + 1;
            if (line == "--") {
                rows.emplace_back();
            } else if (line == "N") {
                rows.back().push_back("");
            } else if (line.rfind("B ", 0) == 0) {
                std::string bytes = Unhex(line.substr(2));
                // The name the store will give a picture is not known here, so the cell gets a
                // placeholder and the bytes go to blobs in row order. Empty bytes are treated like
                // NULL: an empty cell and no entry in blobs.
                rows.back().push_back(bytes.empty() ? "" : "<picture>");
                if (!bytes.empty())
                    blobs.push_back(bytes);
            } else {
                rows.back().push_back(LineEndsToLf(Unhex(line.substr(2))));
            }
        }
        rows.pop_back();
        return rows;
    }

    zeltest::ReportServerFixture server;
    zeltest::ScratchFolder temp;
    std::string db;
    // Members are built in the order of their declaration: the store needs the path of temp, and
    // context needs the store.
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    DatasetMap target;
    CString error;
};

TEST_P(DataServiceTest, AllDatasetsOfTheFormArriveInOneRequestAsSqliteHasThem) {
    context.settings.paramType = CString(GetParam());
    const std::string sql1 = "SELECT id, name, note, pic FROM t WHERE id < ? ORDER BY id";
    const std::string sql2 = "SELECT k, v FROM u WHERE k <> ? ORDER BY k";
    auto form = MakeForm({{"Q1", {"ID", "NAME", "NOTE", "PIC"}, sql1}, {"Q2", {"K", "V"}, sql2}});
    // The arguments travel in the query's trailer; '#' in a value as two U+0008.
    CString q1 = CString::FromUtf8(sql1 + "#NUMBER#5#");
    // A bare '#' would read as the end of the argument. The service has to undo the escape, which
    // is why the expected rows below are queried with z#x.
    CString q2 = CString::FromUtf8(sql2 + "#STRING#z\b\bx#");
    CString body = BuildReportFileParameter(context.settings);
    body += BuildDataRequest(context.settings, CString("DB1"), CString("DB"), CString("sql"), CString("Q1"),
                             CString("UTF-8"), CString("ds"), q1, CString());
    body += BuildDataRequest(context.settings, CString("DB1"), CString("DB"), CString("sql"), CString("Q2"),
                             CString("UTF-8"), CString("ds"), q2, CString());
    ASSERT_TRUE(ReceiveDataset(context, *form, target, body, false, error)) << error.ToUtf8();
    EXPECT_EQ(server.Requests().size(), 1u);

    std::vector<std::string> blobs;
    Table want1 = Expected(sql1, {"5"}, blobs);
    std::shared_ptr<DATASET_DATAINFO> got;
    ASSERT_TRUE(target.Lookup(CString("Q1"), got));
    Table rows = Rows(*got);
    // Asserted rather than expected, because the loops index want1 by the positions of rows.
    ASSERT_EQ(rows.size(), want1.size());
    // Walks blobs in step with the placeholders, in the order in which Expected filled it. Only
    // rows 1 and 3 have picture bytes, so it ends at 2.
    size_t blob = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), want1[r].size());
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (want1[r][c] != "<picture>") {
                EXPECT_EQ(rows[r][c], want1[r][c]) << "row " << r << " cell " << c;
                continue;
            }
            CString value;
            ASSERT_TRUE(pictures.Lookup(CString::FromUtf8(rows[r][c]), value)) << rows[r][c];
            std::string path = value.ToUtf8().substr(strlen("LOCALFILE:"));
            EXPECT_NE(path.find("/sales/"), std::string::npos);
            EXPECT_EQ(Hex(zeltest::ReadFileBytes(path)), Hex(blobs[blob++]));
        }
    }
    EXPECT_EQ(blob, blobs.size());
    // These literals pass through neither dump.py nor LineEndsToLf, so a mistake in those helpers
    // cannot hide the same one in the reader.
    EXPECT_EQ(rows[0][1], "홍길동");
    EXPECT_EQ(rows[0][2], "a#b\nc");

    std::vector<std::string> none;
    Table want2 = Expected(sql2, {"z#x"}, none);
    ASSERT_TRUE(target.Lookup(CString("Q2"), got));
    EXPECT_EQ(Rows(*got), want2);
    // No key equals z#x, so all three rows must come. Were the argument cut at its '#', it would
    // be z, and the row with that key would be missing.
    EXPECT_EQ(Rows(*got).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(ParamTypes, DataServiceTest, ::testing::Values("00", "01"));

// Needs no database, since the replies are scripted or the connection fails. A test sends several
// requests with the same target, which must still be empty after each refusal.
class DataServiceFailureTest : public ::testing::Test {
protected:
    zeltest::ReportServerFixture server;
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form = MakeForm({{"Q1", {"A"}, ""}});
    DatasetMap target;
    CString error;
    RecordingMessageSink sink;
    // Declared after sink, so it is destroyed first and does not outlive the object it points to.
    platform::ScopedMessageSink scoped{&sink};
};

TEST_F(DataServiceFailureTest, FailedRequestsAndBadRepliesAreErrors) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    context.settings.ZelServerURL = CString::FromUtf8(server.Url("/zel/data"));
    CString body = BuildReportFileParameter(context.settings);
    // A stream cut inside a data set, zlib-compressed by python.
    std::string cut = Start("Q1") + Row("a");
    struct Case {
        const char* what;
        std::string reply;
        const char16_t* text;
    } cases[] = {
        {"not zlib", R"({"body": "plain text"})", DataStreamText::NoReply},
        {"empty stream", R"({"body": [{"zlib_b64": ""}]})", DataStreamText::NoReply},
        {"truncated reply", R"({"zlib": "abcdefghijklmnopqrstuvwxyz", "truncate_at": 6})",
         DataStreamText::NoReply},
        {"corrupt records",
         R"({"body": [{"zlib_b64": )" + zeltest::JsonQuote(zeltest::Base64Encode(cut)) + "}]}",
         DataStreamText::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.Script("/zel/data", c.reply));
        EXPECT_FALSE(ReceiveDataset(context, *form, target, body, false, error));
        // Position 0 makes rfind a test of the beginning only, so details may follow the fixed
        // text.
        EXPECT_EQ(error.ToUtf8().rfind(CString(c.text).ToUtf8(), 0), 0u) << error.ToUtf8();
        EXPECT_EQ(target.GetCount(), 0);
    }
    zeltest::ClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    context.settings.ZelServerURL = CString::FromUtf8(closed.Url("/zel/data"));
    EXPECT_FALSE(ReceiveDataset(context, *form, target, body, false, error));
    EXPECT_EQ(error.ToUtf8().rfind(CString(DataStreamText::RequestFailed).ToUtf8() + " cannot connect", 0),
              0u)
        << error.ToUtf8();
    // An empty body asks for nothing.
    EXPECT_TRUE(ReceiveDataset(context, *form, target, CString(), false, error));
}

// A short reply that inflates to a flood, or to more rows than a report
// should hold, is refused with a message that names the setting; nothing of
// it reaches the data sets, so no report is made from a silently shorter
// data set. A server that drips its reply ends at the request limit.
TEST_F(DataServiceFailureTest, FloodsAndDripsAreRefusedWithTheLimitThatStoppedThem) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    context.settings.ZelServerURL = CString::FromUtf8(server.Url("/zel/data"));
    context.settings.coldim = CString("|");
    const CString body = BuildReportFileParameter(context.settings);
    // A stream of 8-byte rows, zlib-compressed by python as it goes.
    auto flood = [](int rows) {
        // A row is a tag, four length bytes and a|b. So 1 << 20 rows inflate to 8 MiB against a
        // limit of 1 MiB, while 100001 rows take only about 800 KB but are one row over their
        // limit.
        return R"({"body": [{"zlib_flood": {"head_b64": )" +
               zeltest::JsonQuote(zeltest::Base64Encode(Start("Q1"))) + R"(, "repeat_b64": )" +
               zeltest::JsonQuote(zeltest::Base64Encode(Row("a|b"))) + R"(, "count": )" +
               std::to_string(rows) + R"(, "tail_b64": )" + zeltest::JsonQuote(zeltest::Base64Encode(End())) +
               "}}]}";
    };
    const std::string port = std::to_string(server.Port());
    // A limit of 0 does not stop a stream: with maxBytes 0 the row floods fail on their rows
    // alone. The dripping server pauses for 400 ms, less than the limit of 500 ms, so it is the
    // total time that ends the request.
    struct Case {
        const char* what;
        std::string reply;
        uint64_t maxBytes;
        int64_t maxRows;
        std::string message;
    } cases[] = {
        {"inflates past the byte limit", flood(1 << 20), uint64_t{1} << 20, 0,
         "The reply of the server is larger than 1 MiB once inflated (the setting DataStream.MaxBytes); it "
         "is "
         "refused."},
        {"more rows than the row limit", flood(100001), 0, 100000,
         "The data stream of the report server holds more than 100000 rows (the setting DataStream.MaxRows); "
         "it is refused."},
        {"more rows than the row limit, read in parallel", flood(300000), 0, 200000,
         "The data stream of the report server holds more than 200000 rows (the setting DataStream.MaxRows); "
         "it is refused."},
        {"dripping server", R"({"body": [{"zlib_b64": "YWJj"}], "chunk_size": 1, "chunk_delay_ms": 400})", 0,
         0,
         CString(DataStreamText::RequestFailed).ToUtf8() + " The server 127.0.0.1:" + port +
             " did not complete its reply within 0.5 seconds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.Script("/zel/data", c.reply));
        context.settings.maxStreamBytes = c.maxBytes;
        context.settings.maxStreamRows = c.maxRows;
        context.settings.serverRequestLimitMs = 500;
        EXPECT_FALSE(ReceiveDataset(context, *form, target, body, false, error));
        EXPECT_EQ(error.ToUtf8(), c.message);
        EXPECT_EQ(target.GetCount(), 0);
    }
    // At the limit itself the data are whole.
    ASSERT_TRUE(server.Script("/zel/data", flood(1000)));
    context.settings.maxStreamRows = 1000;
    // The loop left this at 500 ms; the larger value keeps time from deciding the case. 1000 rows
    // pass with maxStreamRows at 1000, so the limit itself is still allowed.
    context.settings.serverRequestLimitMs = 60000;
    ASSERT_TRUE(ReceiveDataset(context, *form, target, body, false, error)) << error.ToUtf8();
    std::shared_ptr<DATASET_DATAINFO> got;
    ASSERT_TRUE(target.Lookup(CString("Q1"), got));
    EXPECT_EQ(got->rowCount, 1000);
}

} // namespace
