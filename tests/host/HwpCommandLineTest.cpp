// The HWP 3.0 files of the command line ("Hwp" and "Hwp_Merge") read back
// by LibreOffice's HWP import, page by page: a small report of two pages of
// two-cell rows and the SQLite sales ledger. pdftotext reads the pages of
// LibreOffice's PDF beside those of our own PDF export of the same run.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

// argv: our PDF, then JSON checks [path, pattern, every]. For each text
// the pattern finds on our pages, the converted file must show it on the
// same pages: `every` texts must all be there on all of them, the others,
// where they are shown at all, on no other page. Prints a line for each difference, nothing when all
// agree.
const char* const kSamePages = R"(
import json, re, subprocess, sys
def pages(path):
    out = subprocess.run(['pdftotext', '-layout', path, '-'], capture_output=True, text=True).stdout
    return out.split('\f')[:-1]
def where(path, pattern):
    found = {}
    for number, text in enumerate(pages(path), 1):
        for m in re.findall(pattern, text):
            found.setdefault(m, set()).add(number)
    return found
ours = sys.argv[1]
for path, pattern, every in json.loads(sys.argv[2]):
    if len(pages(path)) != len(pages(ours)):
        print(path, len(pages(path)), 'pages, ours', len(pages(ours)))
    mine, theirs = where(ours, pattern), where(path, pattern)
    for text, numbers in sorted(mine.items()):
        if text not in theirs:
            if every:
                print(path, 'lacks', text)
        elif theirs[text] != numbers if every else not theirs[text] <= numbers:
            print(path, text, 'on pages', sorted(theirs[text]), 'not', sorted(numbers))
    for text in sorted(set(theirs) - set(mine)):
        print(path, 'shows', text, 'that we do not')
)";

using HwpCommandLineTest = host_test::CommandLineTest;

// Every page's boxes land on their own page. "Hwp" shows every text of
// every row where our PDF has it. LibreOffice's reader takes a table of
// several cells (its cells, their paragraph lists and end marks) as the
// file gives it, but its import shows the table's frame empty; so for
// "Hwp_Merge" the texts of the boxes of one cell (titles, page numbers)
// must be on their pages, and a row's text (a branch's name heads its rows
// in a box of its own and ends them in a subtotal row), where it is shown
// at all, on no other page.
TEST_F(HwpCommandLineTest, TextsLandOnTheirPages) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("sqlite3");
    const std::string data = std::string(ZEL_TEST_DATA_DIR) + "/hwp-tables";
    const std::string examples = ZEL_EXAMPLES_DIR;
    const std::string csv = root + "/two_pages.csv";
    std::filesystem::copy_file(data + "/two_pages.csv", csv);
    const std::string database = root + "/sales_ledger.db";
    const zeltest::ProcessResult built =
        zeltest::RunProgram({"sqlite3", database, ".read " + examples + "/sales_ledger.sql"});
    ASSERT_EQ(built.status, 0) << built.errors;
    struct Sample {
        std::string name, options, rows, boxes;
    };
    const std::vector<Sample> samples = {
        {"two_pages",
         "--report " + zeltest::ShellQuote(data + "/two_pages.xml") + " --set isLocalData=true --set " +
             zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + csv + "\""),
         R"(R\d\d|Name\d\d)", "TWOPAGESTITLE"},
        {"ledger",
         "--report " + zeltest::ShellQuote(examples + "/sales_ledger.xml") + " --database " +
             zeltest::ShellQuote("SQLite3:" + database),
         R"(S0\d\d|\d{4}-\d\d-\d\d|[가-힣]+점 [A-Z][a-z]+)", R"(page \d / \d|Sales ledger)"},
    };
    // The HWP files, and LibreOffice's PDF of each under lo/.
    std::vector<std::string> soffice = {"soffice",
                                        "--headless",
                                        "--norestore",
                                        "-env:UserInstallation=file://" + root + "/lo-profile",
                                        "--infilter=writer_MIZI_Hwp_97",
                                        "--convert-to",
                                        "pdf",
                                        "--outdir",
                                        root + "/lo"};
    for (const Sample& s : samples) {
        const std::string base = root + "/" + s.name;
        const zeltest::ProcessResult r =
            RunHost("--quiet " + s.options + " --format Hwp --out " + zeltest::ShellQuote(base + ".hwp") +
                    " --format Hwp_Merge --out " + zeltest::ShellQuote(base + "-merged.hwp") +
                    " --format PDF --out " + zeltest::ShellQuote(base + "-ours.pdf"));
        ASSERT_EQ(r.status, 0) << s.name << ": " << r.errors;
        soffice.push_back(base + ".hwp");
        soffice.push_back(base + "-merged.hwp");
    }
    const zeltest::ProcessResult converted = zeltest::RunProgram(soffice);
    ASSERT_EQ(converted.status, 0) << converted.output << converted.errors;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        const std::string base = root + "/" + s.name;
        const auto check = [](const std::string& path, const std::string& pattern, bool every) {
            std::string quoted;
            for (char c : pattern)
                quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
            return "[\"" + path + "\", \"" + quoted + "\", " + (every ? "true" : "false") + "]";
        };
        const std::string plain = root + "/lo/" + s.name + ".pdf",
                          merged = root + "/lo/" + s.name + "-merged.pdf";
        const std::string checks = "[" + check(plain, s.rows, true) + ", " + check(plain, s.boxes, true) +
                                   ", " + check(merged, s.rows, false) + ", " + check(merged, s.boxes, true) +
                                   "]";
        EXPECT_EQ(Python(kSamePages, {base + "-ours.pdf", checks}), "");
    }
}

// The pictures of each page as `pdfimages -list` gives them: the count on
// every page, "page:count" a word.
std::string PicturesPerPage(const std::string& pdf) {
    const zeltest::ProcessResult r = zeltest::RunShell(
        "pdfimages -list " + zeltest::ShellQuote(pdf) +
        " | awk 'NR > 2 { n[$1]++ } END { for (p in n) print p \":\" n[p] }' | sort -n | tr '\\n' ' '");
    return r.output;
}

// What LibreOffice's reader makes of the file's pictures and texts. The
// charts of each page are anchored to their own page, where our PDF has
// them (six on the first, two on the second). Of the texts, what the
// HWP 3.0 character set lacks (accented Latin, Thai, Devanagari) is
// written as "?", and the run's warning names each of those characters
// once; Korean comes back as it was. (The reader's own tables turn the
// file's Greek small letters, Cyrillic and kana into other characters, and
// give every text box its default fill, whatever the cell's colour, shade
// and borders: nothing of the file decides those.)
TEST_F(HwpCommandLineTest, PicturesOnTheirPagesAndCharactersTheFileCannotHold) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfimages");
    const std::string examples = ZEL_EXAMPLES_DIR;
    const zeltest::ProcessResult charts =
        RunHost("--quiet --report " + zeltest::ShellQuote(examples + "/charts_by_region.xml") + " --data " +
                zeltest::ShellQuote("REGIONS=" + examples + "/charts_by_region_regions.csv") + " --data " +
                zeltest::ShellQuote("SALES=" + examples + "/charts_by_region_sales.csv") +
                " --format Hwp --out " + zeltest::ShellQuote(root + "/charts.hwp") + " --format PDF --out " +
                zeltest::ShellQuote(root + "/charts-ours.pdf"));
    ASSERT_EQ(charts.status, 0) << charts.errors;
    const std::string scriptsReport = std::string(ZEL_TEST_DATA_DIR) + "/hwp-scripts/scripts.xml";
    const zeltest::ProcessResult scripts =
        RunHost("--quiet --report " + zeltest::ShellQuote(scriptsReport) + " --format Hwp --out " +
                zeltest::ShellQuote(root + "/scripts.hwp"));
    ASSERT_EQ(scripts.status, 0) << scripts.errors;
    const zeltest::ProcessResult converted = zeltest::RunProgram(
        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + root + "/lo-profile",
         "--infilter=writer_MIZI_Hwp_97", "--convert-to", "pdf", "--outdir", root + "/lo",
         root + "/charts.hwp", root + "/scripts.hwp"});
    ASSERT_EQ(converted.status, 0) << converted.output << converted.errors;

    EXPECT_EQ(PicturesPerPage(root + "/charts-ours.pdf"), "1:6 2:2 ");
    EXPECT_EQ(PicturesPerPage(root + "/lo/charts.pdf"), "1:6 2:2 ");

    const zeltest::ProcessResult text =
        zeltest::RunProgram({"pdftotext", "-layout", root + "/lo/scripts.pdf", "-"});
    ASSERT_EQ(text.status, 0) << text.errors;
    for (const char* line : {"KO 한글 보고서", "LA caf? se?or", "TH ???????", "HI ??????"})
        EXPECT_NE(text.output.find(line), std::string::npos) << line << " in\n" << text.output;
    // One warning, each character named once, in the order met.
    const std::string warning = "HWP: The HWP 3.0 character set has no place for \"é\" (U+00E9), \"ñ\" "
                                "(U+00F1), \"ภ\" (U+0E20), \"า\" (U+0E32), \"ษ\" (U+0E29), \"ไ\" (U+0E44), "
                                "\"ท\" (U+0E17), \"ย\" (U+0E22), \"ह\" (U+0939), \"ि\" (U+093F), \"न\" "
                                "(U+0928), \"्\" (U+094D), \"द\" (U+0926), \"ी\" (U+0940): they are written "
                                "as \"?\".";
    EXPECT_NE(scripts.errors.find(warning), std::string::npos) << scripts.errors;
    EXPECT_EQ(scripts.errors.find("HWP:", scripts.errors.find(warning) + 1), std::string::npos)
        << scripts.errors;
    // The characters the set has give no warning.
    EXPECT_EQ(charts.errors.find("character set"), std::string::npos) << charts.errors;
    const zeltest::ProcessResult strict =
        RunHost("--quiet --strict --report " + zeltest::ShellQuote(scriptsReport) + " --format Hwp --out " +
                zeltest::ShellQuote(root + "/strict.hwp"));
    EXPECT_NE(strict.status, 0) << strict.errors;
}

} // namespace
