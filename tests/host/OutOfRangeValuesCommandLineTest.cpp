// Values written as numbers and dates but beyond what the report can
// calculate with or read: a date of an eight-digit year, "1e309" and a
// number of 5000 digits. Each is a warning naming the value (and fails the
// run under --strict); the page shows the value as it was given, never a
// rearranged date or a 0.00 that would pass for the figure.

#include <string>

#include "CommandLineTestSupport.h"

namespace out_of_range_values_test {

class OutOfRangeValuesTest : public host_test::CommandLineTest {
protected:
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = root + "/" + name;
        zeltest::WriteTextFile(path, text);
        return path;
    }
    zeltest::ProcessResult Run(const std::string& data, const std::string& out,
                               const std::string& options = "") const {
        return RunHost("--quiet " + options + " --report " +
                       zeltest::ShellQuote(std::string(ZEL_TEST_DATA_DIR) + "/host/ledger/ledger.xml") +
                       " --data " + zeltest::ShellQuote(data) + " --out " + zeltest::ShellQuote(out));
    }
};

TEST_F(OutOfRangeValuesTest, EachIsAWarningAndThePageShowsItAsGiven) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::string longNumber = "1" + std::string(4999, '7');
    struct Case {
        const char* name;
        std::string row, warning, shown;
    } cases[] = {
        {"a date past year 9999", "Seoul,Kim Minjun,99999999-01-01,1200.50\n",
         "ZelViewer4: warning: Record 1 of values.csv gives the DATE column OPENED of LEDGER the value "
         "\"99999999-01-01\", which "
         "is no date (read by D_OPENED); a date mask cannot read it.",
         "99999999-01-01"},
        {"a number past a double", "Seoul,Kim Minjun,2025-01-15,1e309\n",
         "ZelViewer4: warning: Record 1 of values.csv gives the NUMBER column BALANCE of LEDGER the value "
         "\"1e309\", a number too "
         "large to calculate with (read by D_BALANCE, F_SUM); a number mask shows it as given.",
         "1e309"},
        {"a number of 5000 digits", "Seoul,Kim Minjun,2025-01-15," + longNumber + "\n",
         "the value \"" + longNumber.substr(0, 40) + "...\", a number too large to calculate with",
         "17777777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = Write("values.csv", c.row + "Busan,Park Jiho,2024-11-30,2500.25\n");
        const std::string out = root + "/values.pdf";
        const zeltest::ProcessResult r = Run(data, out);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find(c.warning), std::string::npos) << r.errors;
        const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", "-layout", out, "-"});
        ASSERT_EQ(text.status, 0) << text.errors;
        EXPECT_NE(text.output.find(c.shown), std::string::npos) << text.output;
        EXPECT_EQ(text.output.find("9999-99-99"), std::string::npos) << text.output;
        EXPECT_NE(text.output.find("2,500.25"), std::string::npos) << text.output;
        // The row's figure is not shown as a 0 that would pass for it.
        EXPECT_EQ(text.output.find("Kim Minjun 2025-01-15 0.00"), std::string::npos) << text.output;

        const zeltest::ProcessResult strict = Run(data, root + "/strict.pdf", "--strict");
        EXPECT_EQ(strict.status, 1) << strict.errors;
        EXPECT_NE(strict.errors.find("with --strict no file is written"), std::string::npos) << strict.errors;
    }
}

} // namespace out_of_range_values_test
