#include <gtest/gtest.h>

#include <fstream>

#include "DbTestSupport.h"
#include "db/DelimitedDataset.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

class TextReaderTest : public ::testing::Test {
protected:
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form = MakeForm({{"D", {"A", "B"}, ""},
                                                  {"S", {"A", "B"}, ""},
                                                  {"P", {"NAME", "PIC:BLOB", "PIC2:BLOB"}, ""},
                                                  {"NONE", {}, ""}});

    Table Delimited(const std::string& payload) {
        auto r = ReadDelimitedDataset(context, *form, CString("D"), CString::FromUtf8(payload));
        return r ? Rows(*r) : Table{{"<none>"}};
    }
    Table Csv(const std::string& payload) {
        auto r = ReadQuotedCsvDataset(context, *form, CString("D"), CString::FromUtf8(payload));
        return r ? Rows(*r) : Table{{"<none>"}};
    }
    Table Ssv(const std::string& payload, const char* id = "S") {
        auto r = ReadSsvDataset(context, *form, CString(id), CString::FromUtf8(payload));
        return r ? Rows(*r) : Table{{"<none>"}};
    }
};

TEST_F(TextReaderTest, DelimitedRows) {
    struct Case {
        const char* rowdim;
        const char* coldim;
        std::string payload;
        Table rows;
    } cases[] = {
        {"^n", "^t", "a^tb^nc^td", {{"a", "b"}, {"c", "d"}}},
        {"^n", "^t", "a^tb^n", {{"a", "b"}}},
        {"^n", "^t", "a^n^nb", {{"a", ""}, {"", ""}, {"b", ""}}},
        {"^n", "^t", "1^t2^t3", {{"1", "2"}}},
        {"^n", "^t", "x\r\ny^tz\r", {{"x\ny", "z\n"}}},
        {"\n", "\t", "a\tb\nc", {{"a", "b"}, {"c", ""}}},
        // An empty delimiter cuts nothing (and never loops).
        {"", "", "a^tb^nc", {{"a^tb^nc", ""}}},
        {"^n", "", "a^tb^nc", {{"a^tb", ""}, {"c", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        context.settings.rowdim = CString(c.rowdim);
        context.settings.coldim = CString(c.coldim);
        EXPECT_EQ(Delimited(c.payload), c.rows);
    }
    EXPECT_EQ(ReadDelimitedDataset(context, *form, CString("D"), CString()), nullptr);
    EXPECT_EQ(ReadDelimitedDataset(context, *form, CString("NONE"), CString("a")), nullptr);
    EXPECT_EQ(ReadDelimitedDataset(context, *form, CString("MISSING"), CString("a")), nullptr);
}

TEST_F(TextReaderTest, QuotedCsvRows) {
    struct Case {
        std::string payload;
        Table rows;
    } cases[] = {
        {"\"a,b\",c", {{"a,b", "c"}}},
        {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"\"say \\\"hi\\\"\",x", {{"say \"hi\"", "x"}}},
        {"1,2", {{"1", "2"}}},
        {"1,2\n\n", {{"1", "2"}, {"", ""}}},
        {"1,2\r\n3,4\r\n", {{"1", "2"}, {"3", "4"}}},
        // The quote opens a quoted run that never closes: the record is
        // read again without its quoting (and a warning says so).
        {"ab\"c,d", {{"ab\"c", "d"}}},
        {"x,y\n\"never,closed\n1,2", {{"x", "y"}, {"\"never", "closed"}, {"1", "2"}}},
        {"\"multi\r\nline\",z", {{"multi\nline", "z"}}},
        {"a,b,c,d", {{"a", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(Csv(c.payload), c.rows);
    }
    EXPECT_EQ(ReadQuotedCsvDataset(context, *form, CString(), CString("a")), nullptr);
}

// The same file through python's csv module: the reader must agree with it
// on quoted fields, embedded delimiters, doubled quotes and CRLF records
// (line ends inside a cell are stored as LF).
TEST_F(TextReaderTest, QuotedCsvMatchesPythonCsv) {
    const char* script = R"PY(
import csv, sys
rows = [["plain", "with, comma"], ["quote \"inside\"", ""], ["line\r\nbreak", "한글, 텍스트"],
        ["", "trailing"], ["only"], ["a,b,c", "\"\"", "extra"], ["x" * 300, "y"]]
with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows(rows)
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.reader(f):
        row = (row + ["", ""])[:2]
        print(" ".join(c.replace("\r\n", "\n").encode().hex() or "-" for c in row))
)PY";
    std::ofstream(temp.File("csv_oracle.py")) << script;
    int status = 0;
    std::string expected =
        zeltest::RunCommand("python3 " + temp.File("csv_oracle.py") + " " + temp.File("t.csv"), &status);
    ASSERT_EQ(status, 0);
    std::string file = zeltest::ReadFileBytes(temp.File("t.csv"));
    ASSERT_NE(file.find("\r\n"), std::string::npos);
    Table rows = Csv(file);
    std::string got;
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            std::string hex;
            for (unsigned char ch : row[c]) {
                char buf[3];
                snprintf(buf, sizeof buf, "%02x", ch);
                hex += buf;
            }
            got += (c ? " " : "") + (hex.empty() ? std::string("-") : hex);
        }
        got += "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(TextReaderTest, SsvRecords) {
    const std::string head = "SSV:utf-8\x1e"
                             "Dataset:d\x1e";
    const std::string header = "_RowType_\x1f"
                               "A:STRING(10)\x1f"
                               "B:INT(4)";
    struct Case {
        const char* what;
        std::string payload;
        Table rows;
    } cases[] = {
        {"one row and an empty record", head + header + "\x1eN\x1fx\x1f\x03\x1e", {{"x", ""}}},
        {"ends after the header", head + header, {{"<none>"}}},
        {"one empty record after the header", head + header + "\x1e\x1e", {}},
        {"unit without colon skipped",
         head + "_RowType_\x1f"
                "A\x1f"
                "B:INT\x1e"
                "N\x1fx\x1fy\x1e",
         {{"", "y"}}},
        {"extra units ignored, missing ones empty",
         head + header +
             "\x1eN\x1f"
             "1\x1f"
             "2\x1f"
             "3\x1eU\x1f"
             "4\x1e",
         {{"1", "2"}, {"4", ""}}},
        {"short record before the header", head + "X\x1e" + header + "\x1eN\x1fx\x1e", {{"<none>"}}},
        {"no header",
         head + "A\x1f"
                "B\x1e"
                "C\x1f"
                "D\x1e",
         {{"<none>"}}},
        {"later duplicate column wins",
         head + "_RowType_\x1f"
                "A:S\x1f"
                "a:S\x1eN\x1f"
                "1\x1f"
                "2\x1e",
         {{"2", ""}}},
        {"CR before separators dropped", head + header + "\r\x1eN\x1fx\r\x1fy\r\x1e", {{"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ssv(c.payload), c.rows);
    }
    EXPECT_TRUE(IsSsvPayload(CString::FromUtf8(head)));
    EXPECT_FALSE(IsSsvPayload(CString("SSV:utf-8")));
}

TEST_F(TextReaderTest, SsvPicturesAreSavedUnderNewNames) {
    const std::string payload = "SSV:utf-8\x1e"
                                "d\x1e"
                                "_RowType_\x1fNAME:STRING\x1fPIC:BLOB\x1fPIC2:BLOB\x1e"
                                "N\x1f"
                                "a\x1fQUJD&#10REVG\x1f\x1e"
                                "N\x1f"
                                "b\x1f\x03\x1f"
                                "eHl6\x1e";
    Table rows = Ssv(payload, "P");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "BLOB_0");
    EXPECT_EQ(rows[0][2], ""); // an empty unit is no picture
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[1][2], "BLOB_1");
    CString v;
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_0"), v));
    EXPECT_EQ(zeltest::ReadFileBytes(v.ToUtf8().substr(10)), "ABCDEF");
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_1"), v));
    EXPECT_EQ(zeltest::ReadFileBytes(v.ToUtf8().substr(10)), "xyz");
}

TEST_F(TextReaderTest, SsvOfUserDataSourceIsFilteredByArguments) {
    auto f = MakeForm({{"F", {"A", "B"}, "SELECT A, B FROM T WHERE A = 'X' "},
                       {"W", {"A", "B"}, "SELECT A, B FROM T WHERE C = 'X' "},
                       {"G", {"A", "B"}, "SELECT A, B FROM T WHERE A = 'X' "}});
    auto args = std::make_unique<CArgInfo>();
    auto names = std::make_unique<CStringArray>();
    auto types = std::make_unique<CStringArray>();
    auto values = std::make_unique<CStringArray>();
    names->Add(CString("X"));
    types->Add(CString("STRING"));
    values->Add(CString("k"));
    args->SetArgNames(std::move(names));
    args->SetArgTypes(std::move(types));
    args->SetArgValues(std::move(values));
    f->SetArgInfo(std::move(args));
    auto uds = std::make_unique<UdsInfoMap>();
    for (const char* id : {"F", "W"}) {
        UdsFields fields;
        fields.udstype = CString("File");
        fields.id = CString(id);
        (*uds)[CString(id)] = std::make_unique<CUDSInfo>(UdsForm::Stream, fields, nullptr, nullptr, nullptr);
    }
    f->SetUdsInfos(std::move(uds));

    // The second column comes first in the payload, so the filter must follow
    // the header's mapping, not the unit position.
    const std::string payload = "SSV:utf-8\x1e"
                                "d\x1e"
                                "_RowType_\x1f"
                                "B:S\x1f"
                                "A:S\x1e"
                                "N\x1f"
                                "1\x1fk\x1e"
                                "N\x1f"
                                "2\x1fK\x1e"
                                "N\x1f"
                                "3\x1f\x03\x1e"
                                "N\x1f"
                                "4\x1e"
                                "N\x1f"
                                "5\x1fk\x1e";
    auto read = [&](const char* id) {
        auto r = ReadSsvDataset(context, *f, CString(id), CString::FromUtf8(payload));
        return r ? Rows(*r) : Table{{"<none>"}};
    };
    // Exact, case-sensitive match; a null marker is compared as itself; a
    // record without a unit for A passes.
    EXPECT_EQ(read("F"), (Table{{"k", "1"}, {"", "4"}, {"k", "5"}}));
    // A WHERE clause that names none of the columns yields no data set.
    EXPECT_EQ(read("W"), (Table{{"<none>"}}));
    // Without a user data source of the same id nothing is filtered.
    EXPECT_EQ(read("G").size(), 5u);
}

} // namespace
