// Failures the control finds while it runs a report for the command line: a
// page document that does not read, a data file of the data-source text that
// is not there, a property that refuses its value. Each one ends the run with
// a non-zero status and the control's own message, said once, and no file.
// The common failures of a run before the control is called say why the
// same way; a warning box of the control is a warning, not a failure.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

struct FailureCase {
    const char* what;
    std::string options;
    int status;
    std::string message;
    std::string once; // a piece that must not be said twice
};

class ControlFailuresCommandLineTest : public host_test::CommandLineTest {
protected:
    // Each case's run (its options, then `after`) fails with its status and
    // its message, said once, and leaves no file at `out`.
    void ExpectEachFails(const std::vector<FailureCase>& cases, const std::string& after,
                         const std::string& out) const {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(c.what);
            const zeltest::ProcessResult r = RunHost("--quiet " + c.options + after);
            EXPECT_EQ(r.status, c.status) << r.errors;
            EXPECT_NE(r.errors.find("ZelViewer4: " + c.message), std::string::npos) << r.errors;
            EXPECT_EQ(Occurrences(r.errors, c.once), 1u) << r.errors;
            EXPECT_EQ(r.errors.find("ZelViewer4: \n"), std::string::npos) << r.errors;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
};

TEST_F(ControlFailuresCommandLineTest, EachFailureIsItsMessageAndAFailedStatus) {
    const std::string w = root + "/work/";
    std::filesystem::create_directories(w);
    std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml", w + "orders.xml");
    std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv", w + "orders.csv");
    const std::string made = Python(R"py(
import sys, zlib
w = sys.argv[1]
open(w + 'words.zrf', 'wb').write(zlib.compress(b'not a page document'))
open(w + 'cut.zrf', 'wb').write(zlib.compress(b'<Doc pagecount="1"><Page/></Doc>')[:12])
print('made')
)py",
                                    {w});
    ASSERT_NE(made.find("made"), std::string::npos) << made;
    const std::string orders = "--report " + zeltest::ShellQuote(w + "orders.xml") + " ";
    const std::vector<FailureCase> cases = {
        {"a page document that is no document", "--report " + zeltest::ShellQuote(w + "words.zrf"), 1,
         "the ZRF document " + w + "words.zrf cannot be read: ERROR:ZRF FILE LOAD FAIL",
         "ERROR:ZRF FILE LOAD FAIL"},
        {"a page document cut short", "--report " + zeltest::ShellQuote(w + "cut.zrf"), 1,
         "the ZRF document " + w + "cut.zrf cannot be read: ERROR:ZRF FILE LOAD FAIL",
         "ERROR:ZRF FILE LOAD FAIL"},
        {"a data file of the data-source text that is not there",
         orders + "--set isLocalData=true --set " +
             zeltest::ShellQuote("datasource=ORDERS#\"LRfile:" + w + "missing.csv\""),
         1, "The data file \"" + w + "missing.csv\" cannot be read", "missing.csv\" cannot be read"},
        {"a property that refuses its value",
         orders + "--data " + zeltest::ShellQuote(w + "orders.csv") + " --set initPage=first", 2,
         "--set initPage: the property does not take the value \"first\"", "does not take"},
    };
    const std::string out = root + "/out.pdf";
    ExpectEachFails(cases, " --out " + zeltest::ShellQuote(out), out);
}

TEST_F(ControlFailuresCommandLineTest, EachCommonFailureSaysWhyOnce) {
    const std::string w = root + "/work/";
    const std::string outside = root + "-outside/";
    std::filesystem::create_directories(w);
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml", w + "orders.xml");
    std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv", w + "orders.csv");
    std::filesystem::copy_file(w + "orders.csv", outside + "orders.csv");
    zeltest::WriteTextFile(w + "broken.xml", "<?xml version=\"1.0\"?>\n<ZelReport VERSION=\"4.0\"><General");
    const std::string orders = "--report " + zeltest::ShellQuote(w + "orders.xml") + " ";
    const std::string data = "--data " + zeltest::ShellQuote(w + "orders.csv") + " ";
    const std::string out = root + "/out.pdf";
    const std::string toOut = " --out " + zeltest::ShellQuote(out);
    const std::vector<FailureCase> cases = {
        {"a report that does not parse", "--report " + zeltest::ShellQuote(w + "broken.xml") + toOut, 1,
         "The report definition is not well-formed XML", "well-formed"},
        {"a report file that is not there", "--report " + zeltest::ShellQuote(w + "none.xml") + toOut, 1,
         "cannot read the report definition " + w + "none.xml: there is no such file", "none.xml"},
        {"a data file that is not there", orders + "--data " + zeltest::ShellQuote(w + "none.csv") + toOut, 1,
         "cannot read the data file " + w + "none.csv: there is no such file", "none.csv"},
        {"a data folder that is not allowed",
         orders + "--set isLocalData=true --set " +
             zeltest::ShellQuote("datasource=ORDERS#\"LRfile:" + outside + "orders.csv\"") + toOut,
         1, "The data file \"" + outside + "orders.csv\" cannot be read: it lies outside the allowed folders",
         "lies outside"},
        {"an output folder that is not there",
         orders + data + "--out " + zeltest::ShellQuote(w + "nowhere/out.pdf"), 1,
         "the output folder " + w + "nowhere does not exist", "nowhere"},
        {"an output path that cannot be written", orders + data + "--out /proc/zelviewer-out.pdf", 1,
         "cannot write /proc/zelviewer-out.pdf: ", "zelviewer-out.pdf"},
        {"an unknown export format", orders + data + "--format Bogus" + toOut, 2,
         "unknown export format \"Bogus\"", "Bogus"},
        {"a report server that is not set", orders + "--set isLocalFile=false" + toOut, 1,
         "the URL is not valid; the report", "not valid"},
    };
    ExpectEachFails(cases, "", out);
}

// A barcode type no encoder has is a warning box of the control: the run
// writes its file and says so, and only --strict fails on it.
TEST_F(ControlFailuresCommandLineTest, AWarningBoxIsAWarningNotAFailure) {
    const std::string report = root + "/barcode.xml";
    zeltest::WriteTextFile(report, R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Barcode"/>
  <PageInfo pagesize="A5" orientation="Portrait" dwidth="420" dheight="595" dtopmargin="0" dbottommargin="0"
            dleftmargin="0" drightmargin="0"/>
  <FontInfos><FontInfo name="NanumGothic" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="420" rheight="595">
    <Band id="PH" title="Page header" top="0" height="160">
      <Item id="TITLE" type="TEXT" x1="10" y1="6" x2="410" y2="30" font="0" border="0">
        <ItemValue>Barcodes</ItemValue>
      </Item>
      <Item id="ODD" type="BARCODE" x1="70" y1="56" x2="280" y2="110" border="0" barcodetype="99" font="0">
        <ItemValue>42</ItemValue>
      </Item>
    </Band>
  </BC>
</ZelReport>
)");
    const std::string out = root + "/barcode.pdf";
    const std::string warning = "ZelViewer4: warning: [Barcode] Unknown barcode type 99 of item ODD";
    const zeltest::ProcessResult r =
        RunHost("--quiet --report " + zeltest::ShellQuote(report) + " --out " + zeltest::ShellQuote(out));
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Occurrences(r.errors, warning), 1u) << r.errors;
    ZEL_REQUIRE_PROGRAM("pdftotext");
    EXPECT_NE(zeltest::RunShell("pdftotext " + zeltest::ShellQuote(out) + " -").output.find("Barcodes"),
              std::string::npos);
    std::filesystem::remove(out);
    const zeltest::ProcessResult strict = RunHost("--quiet --strict --report " + zeltest::ShellQuote(report) +
                                                  " --out " + zeltest::ShellQuote(out));
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find(warning), std::string::npos) << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
