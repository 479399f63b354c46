// Failures the control finds while it runs a report for the command line: a
// page document that does not read, a data file of the data-source text that
// is not there, a property that refuses its value. Each one ends the run with
// a non-zero status and the control's own message, said once, and no file.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

class ControlFailuresCommandLineTest : public host_test::CommandLineTest {};

size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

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
    struct Case {
        const char* what;
        std::string options;
        int status;
        std::string message;
        std::string once; // a piece that must not be said twice
    };
    const std::vector<Case> cases = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = root + "/out.pdf";
        const zeltest::ProcessResult r =
            RunHost("--quiet " + c.options + " --out " + zeltest::ShellQuote(out));
        EXPECT_EQ(r.status, c.status) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: " + c.message), std::string::npos) << r.errors;
        EXPECT_EQ(Occurrences(r.errors, c.once), 1u) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
