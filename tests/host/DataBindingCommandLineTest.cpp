// A small ledger report run by the host program on data files as people
// hand them over on the command line: for a query that names no data
// source, files written as Windows programs write them (CR LF, a byte-order
// mark, the legacy code page, semicolons, quoted line breaks, no line end
// after the last record) must give the same rows; values that do not fit
// their column and names the report does not have must each be one warning
// naming the file, the record, the column and the item, and fail the run
// under --strict without writing a file. The PDF is read back by pdftotext.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace data_binding_test {

// The lines of `pdftotext -layout`, each with its runs of two or more blanks
// as one "|" and without blanks at its ends; empty lines left out.
std::string LayoutLines(const std::string& pdf) {
    const zeltest::ProcessResult r = zeltest::RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(r.status, 0) << r.errors;
    std::string out, line;
    const auto flush = [&] {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            line.clear();
            return;
        }
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        std::string joined;
        for (size_t at = 0; at < line.size(); ++at) {
            if (line[at] == ' ' && at + 1 < line.size() && line[at + 1] == ' ') {
                while (at + 1 < line.size() && line[at + 1] == ' ')
                    ++at;
                joined += '|';
            } else {
                joined += line[at];
            }
        }
        out += joined + "\n";
        line.clear();
    };
    for (char c : r.output) {
        if (c == '\n' || c == '\f')
            flush();
        else
            line += c;
    }
    flush();
    return out;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The pages of the three accounts, however the file was written: the
// cities in order, each with its accounts and its sum.
const char* const kLedgerPages = "Busan\n"
                                 "Park Jiho|2024-11-30|2,500.25\n"
                                 "2,500.25\n"
                                 "Seoul\n"
                                 "Kim Minjun|2025-01-15|1,200.50\n"
                                 "Lee Seoyeon|2025-03-02|800.00\n"
                                 "2,000.50\n";

class DataBindingCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        definition = zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/ledger/ledger.xml");
    }
    // The ledger definition with `from` replaced by `to` (nothing when
    // `from` is empty), written into the scratch folder.
    std::string Definition(const std::string& name, const std::string& from = "",
                           const std::string& to = "") {
        std::string text = definition;
        if (!from.empty()) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        const std::string path = root + "/" + name + ".xml";
        zeltest::WriteTextFile(path, text);
        return path;
    }
    // The definition reading its rows through a file data source that
    // declares a comma-delimited CSV file without a heading.
    // `from` and `to` change its data source.
    std::string WithFileSource(const std::string& name, const std::string& from = "",
                               const std::string& to = "") {
        std::string source = "<UDSInfo id=\"FILES\" udstype=\"File\" filetype=\"CSV\" columndelimiter=\",\" "
                             "rowdelimiter=\"ENTER\" dbcharset=\"UTF-8\"/>";
        if (!from.empty())
            source.replace(source.find(from), from.size(), to);
        return Definition(name, "<SQLInfo id=\"LEDGER\" type=\"db\">",
                          source + "\n  <SQLInfo id=\"LEDGER\" type=\"db\" dbid=\"FILES\">");
    }
    std::string Data(const std::string& name, const std::string& bytes) {
        const std::string path = root + "/" + name;
        zeltest::WriteTextFile(path, bytes);
        return path;
    }
    zeltest::ProcessResult Run(const std::string& report, const std::string& data, const std::string& out,
                               const std::string& options = "") {
        return RunHost("--quiet " + options + " --report " + zeltest::ShellQuote(report) + " --data " +
                       zeltest::ShellQuote(data) + " --out " + zeltest::ShellQuote(out));
    }

    std::string definition;
};

// The README's own example: a query without a data source given its file
// by name on the command line shows its rows.
TEST_F(DataBindingCommandLineTest, TheExampleQueryWithoutADataSourceReadsItsFile) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::string out = root + "/items.pdf";
    // The pictures the rows name are found from the argument.
    const zeltest::ProcessResult r = RunHost(
        "--quiet --strict --arg " + zeltest::ShellQuote("PICTURE_DIR#" + std::string(ZEL_EXAMPLES_DIR)) +
        " --data ITEMS=" + zeltest::ShellQuote(std::string(ZEL_EXAMPLES_DIR) + "/items_showcase.csv") +
        " --report " + zeltest::ShellQuote(std::string(ZEL_EXAMPLES_DIR) + "/items_showcase.xml") +
        " --out " + zeltest::ShellQuote(out));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors.find("warning"), std::string::npos) << r.errors;
    const std::string text = LayoutLines(out);
    for (const char* name : {"사과 Apple", "배 Pear", "포도 Grape"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in\n" << text;
    // The heading line names the columns: it is no item of the list.
    EXPECT_EQ(text.find("PICTURE_FILE"), std::string::npos) << text;
}

// The same three accounts as programs write them: every file gives the
// same pages, without a word, also under --strict.
TEST_F(DataBindingCommandLineTest, EveryWayOfWritingTheFileGivesTheSameRows) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::string report = Definition("ledger");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain.csv", "Seoul,Kim Minjun,2025-01-15,1200.50\nSeoul,Lee Seoyeon,2025-03-02,800\n"
                      "Busan,Park Jiho,2024-11-30,2500.25\n"},
        {"windows.csv", "\xEF\xBB\xBF"
                        "CITY,NAME,OPENED,BALANCE\r\nSeoul,Kim Minjun,2025-01-15,1200.50\r\n"
                        "Seoul,Lee Seoyeon,2025-03-02,800\r\nBusan,Park Jiho,2024-11-30,2500.25"},
        {"semicolons.csv", "city;name;opened;balance\r\nSeoul;Kim Minjun;2025-01-15;1200.50\r\n"
                           "Seoul;Lee Seoyeon;2025-03-02;800\r\nBusan;Park Jiho;2024-11-30;2500.25\r\n"},
        {"quoted.csv", "\"CITY\",\"NAME\",\"OPENED\",\"BALANCE\"\r\n\"Seoul\",\"Kim Minjun\",\"2025-01-15\","
                       "\"1200.50\"\r\n\"Seoul\",\"Lee Seoyeon\",\"2025-03-02\",800\r\n"
                       "Busan,Park Jiho,2024-11-30,2500.25\r\n"},
        {"tabs.tsv", "Seoul\tKim Minjun\t2025-01-15\t1200.50\nSeoul\tLee Seoyeon\t2025-03-02\t800\n"
                     "Busan\tPark Jiho\t2024-11-30\t2500.25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = Data(c.name, c.bytes);
        const std::string out = root + "/" + c.name + ".pdf";
        for (const std::string& given : {"LEDGER=" + data, data}) {
            const zeltest::ProcessResult r = Run(report, given, out, "--strict");
            ASSERT_EQ(r.status, 0) << r.errors;
            EXPECT_EQ(r.errors, "");
            EXPECT_EQ(LayoutLines(out), kLedgerPages);
        }
    }

    // A quoted name holding a comma and a line break, Korean cities in the
    // legacy code page (CP949: two bytes a syllable).
    const std::string legacy = Data("legacy.csv", "\xBC\xAD\xBF\xEF,\"Kim, Minjun\",2025-01-15,1200.50\r\n"
                                                  "\xBC\xAD\xBF\xEF,\"Lee\r\nSeoyeon\",2025-03-02,800\r\n"
                                                  "\xBA\xCE\xBB\xEA,Park Jiho,2024-11-30,2500.25\r\n");
    const zeltest::ProcessResult r = Run(report, legacy, root + "/legacy.pdf", "--strict");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string text = LayoutLines(root + "/legacy.pdf");
    // The name with a line break shows its first line in its one-line item.
    EXPECT_EQ(text, "부산\nPark Jiho|2024-11-30|2,500.25\n2,500.25\n서울\nKim, Minjun|2025-01-15|1,200.50\n"
                    "Lee|2025-03-02|800.00\n2,000.50\n");
}

// Each mistake is one warning, however many rows or pages show it, naming
// the user's file and what to look at; the pages still show what they
// showed. Under --strict the run fails and writes no file.
TEST_F(DataBindingCommandLineTest, ValuesAndNamesThatDoNotFitAreOneWarningEach) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::string good = "Seoul,Kim Minjun,2025-01-15,1200.50\nSeoul,Lee Seoyeon,2025-03-02,800\n"
                             "Busan,Park Jiho,2024-11-30,2500.25\n";
    struct Case {
        const char* name;
        std::string report, data, warning, shown;
    } cases[] = {
        {"date", Definition("date"),
         Data("dates.csv", "Seoul,Kim Minjun,2025-01-15,1200.50\nSeoul,Lee Seoyeon,notadate,800\n"
                           "Busan,Park Jiho,2024-11-30,2500.25\n"),
         "Record 2 of dates.csv gives the DATE column OPENED of LEDGER the value \"notadate\", which is no "
         "date (read by D_OPENED); a date mask cannot read it.",
         "Park Jiho|2024-11-30|2,500.25\n"},
        {"number", Definition("number"),
         Data("numbers.csv", "Seoul,Kim Minjun,2025-01-15,abc\nSeoul,Lee Seoyeon,2025-03-02,n/a\n"
                             "Busan,Park Jiho,2024-11-30,2500.25\nBusan,Choi Yuna,2024-12-01,1.2.3\n"),
         "Record 1 of numbers.csv gives the NUMBER column BALANCE of LEDGER the value \"abc\", which is no "
         "number (read by D_BALANCE, F_SUM); 3 records hold such a value in it; a number mask shows it as 0.",
         "Park Jiho|2024-11-30|2,500.25\n"},
        {"sum", Definition("sum", "sum(:BALANCE)", "sum(:BALANCEX)"), Data("sum.csv", good),
         "The item F_SUM of ACCOUNTS reads the column BALANCEX in its expression sum(:BALANCEX), which the "
         "data set LEDGER does not have (its columns: CITY, NAME, OPENED, BALANCE); it reads as empty there.",
         "Kim Minjun|2025-01-15|1,200.50\n"},
        {"group", Definition("group", "<GroupColumn>CITY</GroupColumn>", "<GroupColumn>TOWN</GroupColumn>"),
         Data("group.csv", good),
         "The band GH1 of ACCOUNTS groups by the column TOWN, which the data set LEDGER does not have (its "
         "columns: CITY, NAME, OPENED, BALANCE); every row falls into one group.",
         "Park Jiho|2024-11-30|2,500.25\n"},
        {"heading", WithFileSource("heading"), Data("orders.csv", "CITY,NAME,OPENED,BALANCE\n" + good),
         "the first line of orders.csv looks like a heading; the definition reads it as data",
         "Kim Minjun|2025-01-15|1,200.50\n"},
        {"no heading",
         WithFileSource("noheading", "dbcharset=\"UTF-8\"", "dbcharset=\"UTF-8\" fileheaderyn=\"Y\""),
         Data("rows.csv", good),
         "the definition reads the first line of rows.csv as a heading, but it looks like data; that record "
         "is "
         "left out",
         "Park Jiho|2024-11-30|2,500.25\n"},
        {"semicolons", WithFileSource("semicolons"),
         Data("semicolons.csv", "Seoul;Kim Minjun;2025-01-15;1200.50\nBusan;Park Jiho;2024-11-30;2500.25\n"),
         "semicolons.csv holds no column delimiter \",\" that the data source of LEDGER declares (its first "
         "line is cut by \";\"): each record was read as one cell, and every column after the first is "
         "empty.",
         "Busan;Park Jiho;2024-11-30;2500.25\n"},
        {"spaces", Definition("spaces"),
         Data("spaces.txt", "Seoul Kim 2025-01-15 1200.50\nBusan Park 2024-11-30 2\n"),
         "spaces.txt holds none of the column delimiters comma, semicolon, TAB and \"|\": each record was "
         "read "
         "as one cell, and every column after the first is empty.",
         "Busan Park 2024-11-30 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = root + "/" + c.name + ".pdf";
        const zeltest::ProcessResult r = Run(c.report, c.data, out);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(Occurrences(r.errors, "ZelViewer4: warning: "), 1u) << r.errors;
        EXPECT_EQ(Occurrences(r.errors, "ZelViewer4: warning: " + c.warning + "\n"), 1u) << r.errors;
        ASSERT_TRUE(std::filesystem::exists(out)) << r.errors;
        EXPECT_NE(LayoutLines(out).find(c.shown), std::string::npos) << LayoutLines(out);

        const std::string strictOut = root + "/" + c.name + "-strict.pdf";
        const zeltest::ProcessResult strict = Run(c.report, c.data, strictOut, "--strict");
        EXPECT_EQ(strict.status, 1) << strict.errors;
        EXPECT_EQ(Occurrences(strict.errors, "ZelViewer4: warning: " + c.warning + "\n"), 1u)
            << strict.errors;
        EXPECT_NE(strict.errors.find("with --strict no file is written"), std::string::npos) << strict.errors;
        EXPECT_FALSE(std::filesystem::exists(strictOut));
    }
}

// A bad value on thousands of rows is still one warning, with the first
// record and the count.
TEST_F(DataBindingCommandLineTest, AColumnBadOnManyRowsIsOneWarning) {
    std::string rows;
    for (int i = 1; i <= 5000; ++i)
        rows += "Seoul,Name " + std::to_string(i) + ",2025-01-15," + (i % 2 ? "x" : "10") + "\n";
    const std::string data = Data("many.csv", rows);
    const zeltest::ProcessResult r = Run(Definition("many"), data, root + "/many.txt", "--format Text");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Occurrences(r.errors, "ZelViewer4: warning: "), 1u) << r.errors;
    EXPECT_NE(r.errors.find("Record 1 of many.csv gives the NUMBER column BALANCE of LEDGER the value \"x\""),
              std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("; 2500 records hold such a value in it;"), std::string::npos) << r.errors;
}

} // namespace data_binding_test
