// What a run of the command line comes to is the job's outcome: a message
// the export goes on after is a warning (exit 0, the file written; --strict
// fails on it), and what the run could not do as asked is said on standard
// error, naming what it was about.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

// A report of the ROWS query (NAME, AMOUNT from a CSV file) with `header`
// items in its page header, `rowItems` beside the name in each row and
// `head` before its root component (scripts).
std::string Report(const std::string& header, const std::string& rowItems = {},
                   const std::string& head = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Outcomes"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="ROWS" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM rows</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
)" + head + R"(
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="555" rheight="800">
    <Band id="PH" title="Page header" top="0" height="60">)" +
           header + R"(</Band>
    <Band id="MP" title="Main" top="60" height="700">
      <Comp type="MDC" id="ROWS_MDC" sqlid="ROWS" rx="0" ry="0" rwidth="555" rheight="700" ly="0">
        <Band id="DA" title="Row" top="0" height="60">
          <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="18" font="0" border="0" colname="NAME"
                coltype="VARCHAR"><ItemValue/></Item>)" +
           rowItems + R"(
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)";
}

class OutcomesCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        zeltest::WriteTextFile(root + "/rows.csv", "Anna,1\nBert,2\n");
    }
    // The report written to report.xml and run into `out` with `options`.
    zeltest::ProcessResult Run(const std::string& definition, const std::string& out,
                               const std::string& options = {}) {
        zeltest::WriteTextFile(root + "/report.xml", definition);
        return RunHost("--quiet --report " + zeltest::ShellQuote(root + "/report.xml") + " --data " +
                       zeltest::ShellQuote(root + "/rows.csv") + " --out " + zeltest::ShellQuote(out) + " " +
                       options);
    }
};

// More columns than an XLS sheet holds: the box of the too-many-columns
// message is a warning of an export that goes on, and the workbook is
// written; --strict fails on it and writes nothing.
TEST_F(OutcomesCommandLineTest, AWorkbookOfTooManyColumnsIsWrittenWithItsWarning) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    // 150 cells 2 points wide and 1 apart: 300 column edges.
    std::string cells;
    for (int i = 0; i < 150; ++i)
        cells += "<Item id=\"C" + std::to_string(i) + "\" type=\"TEXT\" x1=\"" + std::to_string(3 * i) +
                 "\" y1=\"0\" x2=\"" + std::to_string(3 * i + 2) +
                 "\" y2=\"20\" font=\"0\" border=\"0\"><ItemValue>c" + std::to_string(i) +
                 "</ItemValue></Item>";
    const std::string out = root + "/wide.xls";
    const zeltest::ProcessResult strict = Run(Report(cells), out, "--strict");
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find("ZelViewer4: warning: There are too many columns(more than 256 columns)."),
              std::string::npos)
        << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(out));

    const zeltest::ProcessResult r = Run(Report(cells), out);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("ZelViewer4: warning: There are too many columns(more than 256 columns)."),
              std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("ZelViewer4: warning: Some cells may be ignored."), std::string::npos)
        << r.errors;
    const std::string read = Python(R"py(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
print([s.cell_value(0, 0) for s in book.sheets()][:1], book.sheets()[0].ncols)
)py",
                                    {out});
    EXPECT_EQ(read, "['c0'] 254\n");
}

// A query script the parser gives up on is said with its line; the run
// goes on (exit 0), and --strict fails on it. A script that is stopped
// keeps its reason after the box's title.
TEST_F(OutcomesCommandLineTest, AScriptsSyntaxErrorIsSaidWithItsLine) {
    const std::string out = root + "/rows.pdf";
    const std::string broken =
        Report({}, {}, "<ScriptInfo type=\"sqlPre\"><![CDATA[int a = 1;\n:DEPT = 1;\n}]]></ScriptInfo>");
    const zeltest::ProcessResult r = Run(broken, out);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(
        r.errors.find("ZelViewer4: warning: The script sqlPre has a syntax error on line 3; the statements "
                      "before it ran, the rest did not."),
        std::string::npos)
        << r.errors;
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove(out);
    const zeltest::ProcessResult strict = Run(broken, out, "--strict");
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace

// A value its symbology cannot hold draws no symbol, and the run says so:
// which item, which value, and why; the export goes on.
TEST_F(OutcomesCommandLineTest, EachUnencodableBarcodeWarnsWithItsReason) {
    const struct {
        const char* id;
        int type;
        const char* value;
        const char* why;
    } cases[] = {
        {"CODABAR", 6, "A12345B", "Codabar"},
        {"UPCE", 14, "0123456", "UPC-E needs "},
        {"MAXI", 21, "plain text", "The text is not a structured carrier message beginning with \"[)>\""},
    };
    std::string items;
    int top = 0;
    for (const auto& c : cases) {
        items += "<Item id=\"" + std::string(c.id) + "\" type=\"BARCODE\" x1=\"100\" y1=\"" +
                 std::to_string(top) + "\" x2=\"300\" y2=\"" + std::to_string(top + 18) +
                 "\" border=\"0\" font=\"0\" barcodetype=\"" + std::to_string(c.type) + "\"><ItemValue>" +
                 c.value + "</ItemValue></Item>";
        top += 20;
    }
    const zeltest::ProcessResult r = Run(Report(items), root + "/codes.pdf");
    EXPECT_EQ(r.status, 0) << r.errors;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string said = "ZelViewer4: warning: The barcode item " + std::string(c.id) +
                                 " cannot encode \"" + c.value + "\": ";
        const size_t at = r.errors.find(said);
        ASSERT_NE(at, std::string::npos) << r.errors;
        const std::string line = r.errors.substr(at, r.errors.find('\n', at) - at);
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_NE(line.find("; it shows no symbol."), std::string::npos) << line;
    }
}

// An XML file that is no data set gives no rows with a warning, which
// --strict fails on; it is not taken for a data set that happens to be
// empty.
TEST_F(OutcomesCommandLineTest, AnXmlFileThatIsNoDataSetIsAWarning) {
    zeltest::WriteTextFile(root + "/report.xml", Report({}));
    zeltest::WriteTextFile(root + "/foo.xml", "<foo/>");
    const std::string out = root + "/foo.pdf";
    const std::string run = "--quiet --report " + zeltest::ShellQuote(root + "/report.xml") + " --data " +
                            zeltest::ShellQuote("ROWS=" + root + "/foo.xml") + " --out " +
                            zeltest::ShellQuote(out);
    const std::string warning =
        "ZelViewer4: warning: The XML data of the query ROWS is no data set: its document "
        "element holds no \"Rows\" or \"ColumnInfo\" element; the query shows no rows.";
    const zeltest::ProcessResult r = RunHost(run);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find(warning), std::string::npos) << r.errors;
    std::filesystem::remove(out);
    const zeltest::ProcessResult strict = RunHost(run + " --strict");
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find(warning), std::string::npos) << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Values of a NUMBER column that are no number and numbers too large to
// calculate with are said apart: what each warning says the mask shows is
// what the page shows.
TEST_F(OutcomesCommandLineTest, WhatTheWarningSaysOfAValueIsWhatThePageShows) {
    zeltest::WriteTextFile(root + "/rows.csv", "Big,1e400\nInf,inf\nNan,NaN\nFine,12.5\n");
    const std::string amount =
        "<Item id=\"D_AMOUNT\" type=\"COLUMN\" x1=\"100\" y1=\"0\" x2=\"200\" y2=\"18\" "
        "font=\"0\" border=\"0\" colname=\"AMOUNT\" coltype=\"NUMBER\" "
        "format=\"#,##0.00\"><ItemValue/></Item>";
    const std::string out = root + "/values.txt";
    const zeltest::ProcessResult r = Run(Report({}, amount), out, "--format Text");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(
        r.errors.find("gives the NUMBER column AMOUNT of ROWS the value \"1e400\", a number too large to "
                      "calculate with (read by D_AMOUNT); a number mask shows it as given."),
        std::string::npos)
        << r.errors;
    EXPECT_NE(
        r.errors.find("gives the NUMBER column AMOUNT of ROWS the value \"inf\", which is no number (read by "
                      "D_AMOUNT); 2 records hold such a value in it; a number mask shows it as 0."),
        std::string::npos)
        << r.errors;
    const std::string shown =
        Python("import sys; print(open(sys.argv[1], encoding='utf-16').read().split())", {out});
    EXPECT_EQ(shown, "['Big', '1e400', 'Inf', '0.00', 'Nan', '0.00', 'Fine', '12.50']\n");
}

// A page document without pages has no range to name: the run says what is
// missing.
TEST_F(OutcomesCommandLineTest, APageDocumentWithoutPagesSaysSo) {
    const std::string made = Python(R"py(
import sys, zlib
open(sys.argv[1], 'wb').write(zlib.compress(b'<?xml version="1.0" encoding="UTF-8"?><Doc version="1.0" '
    b'pagecount="0"><DocProperty width="595" height="841" pagesize="A4" orientation="Portrait"/></Doc>'))
print('made')
)py",
                                    {root + "/empty.zrf"});
    ASSERT_EQ(made, "made\n");
    const std::string out = root + "/empty.pdf";
    const zeltest::ProcessResult r = RunHost("--quiet --report " + zeltest::ShellQuote(root + "/empty.zrf") +
                                             " --out " + zeltest::ShellQuote(out));
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(r.errors, "ZelViewer4: The page document has no pages to export.\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}
