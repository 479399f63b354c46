// Values written as numbers and dates but beyond what the report can
// calculate with or read: a date of an eight-digit year, "1e309" and a
// number of 5000 digits. Each is a warning naming the value (and fails the
// run under --strict); the page shows the value as it was given, never a
// rearranged date or a 0.00 that would pass for the figure.

#include <regex>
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

// A date that passes the mask's field ranges but is not in the calendar
// (30 February) reads as the mask shows it in every format: the PDF's text
// (pdftotext), the XLS cell (xlrd) and the XLSX cell (openpyxl) hold the
// same "2024-02-30", beside a real date that each shows the same way too.
TEST_F(OutOfRangeValuesTest, ADateNotInTheCalendarReadsTheSameInEveryFormat) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string data =
        Write("dates.csv", "Seoul,Kim Minjun,20240230,1200.50\nBusan,Park Jiho,20241130,2500.25\n");
    const char* const kCells = R"py(
import sys, xlrd, openpyxl
kind, path = sys.argv[1:3]
if kind == 'xls':
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    cells = [sheet.cell_value(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)]
else:
    cells = [c.value for row in openpyxl.load_workbook(path).active.iter_rows() for c in row]
print(' '.join(sorted(str(c) for c in cells if str(c).startswith('2024'))))
)py";
    for (const char* format : {"PDF", "Excel_NO", "Xlsx"}) {
        SCOPED_TRACE(format);
        const std::string kind = std::string(format) == "PDF"    ? "pdf"
                                 : format == std::string("Xlsx") ? "xlsx"
                                                                 : "xls";
        const std::string out = root + "/dates." + kind;
        const zeltest::ProcessResult r = Run(data, out, std::string("--format ") + format);
        ASSERT_EQ(r.status, 0) << r.errors;
        if (kind == "pdf") {
            const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", "-layout", out, "-"});
            EXPECT_TRUE(std::regex_search(text.output, std::regex("Kim Minjun +2024-02-30 "))) << text.output;
            EXPECT_NE(text.output.find("2024-11-30"), std::string::npos) << text.output;
        } else {
            EXPECT_EQ(Python(kCells, {kind, out}), "2024-02-30 2024-11-30\n");
        }
    }
}

} // namespace out_of_range_values_test
