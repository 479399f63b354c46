// ODT, ODP and PPTX pages that look like the PDF of the same run: the
// conformance fixture and the grouped orders sample are exported from the
// command line to PDF and to the three formats at once; LibreOffice turns
// each file into PDF, and pdftotext -bbox finds every word there within a
// few points of where our PDF has it, on as many pages. The package XML of
// each file is read back for the shapes the page draws: an ellipse, a
// rounded corner, pens of half a point to 2 points (the page draws half a
// point per unit of thickness) and the frames of two pictures; a
// text that does not wrap ends at its box's end.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace {

const std::string kLook = std::string(ZEL_TEST_DATA_DIR) + "/export/pagelook/page_look.py";
const std::vector<std::string> kFormats = {"odt", "odp", "pptx"};

class PageLookCommandLineTest : public host_test::CommandLineTest {
protected:
    void Copy(const std::string& from) const {
        std::filesystem::copy_file(from, root + "/" + std::filesystem::path(from).filename().string());
    }
    // The report as PDF and as the three formats, and each format as
    // LibreOffice prints it ("<name>_<format>.pdf").
    void ExportAll(const std::string& name, const std::string& options) const {
        std::string outs = " --out " + zeltest::ShellQuote(root + "/" + name + ".pdf");
        for (const std::string& format : kFormats)
            outs += " --out " + zeltest::ShellQuote(root + "/" + name + "_" + format + "." + format);
        const zeltest::ProcessResult r = RunHost("--quiet " + options + outs);
        ASSERT_EQ(r.status, 0) << r.errors;
        std::string files;
        for (const std::string& format : kFormats)
            files += " " + name + "_" + format + "." + format;
        int status = -1;
        const std::string converted =
            zeltest::RunCommand("cd " + zeltest::ShellQuote(root) +
                                    " && soffice --headless --norestore -env:UserInstallation=file://" +
                                    root + "/profile --convert-to pdf" + files + " 2>&1",
                                &status);
        ASSERT_EQ(status, 0) << converted;
    }
    // What page_look.py prints for the words (or "*") of the report.
    std::string Look(const std::string& name, double tolerance, const std::string& words) const {
        std::vector<std::string> argv = {zeltest::PythonProgram(), kLook, root + "/" + name + ".pdf",
                                         std::to_string(tolerance), words};
        for (const std::string& format : kFormats)
            argv.push_back(root + "/" + name + "_" + format + ".pdf");
        const zeltest::ProcessResult r = zeltest::RunProgram(argv);
        return r.output + r.errors;
    }
    int Pages(const std::string& pdf) const {
        const std::string info = zeltest::RunCommand("pdfinfo " + zeltest::ShellQuote(root + "/" + pdf));
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // Every converted file on the reference's page count, no word far off.
    void ExpectLooksLikeThePdf(const std::string& name, const std::string& look) const {
        const int pages = Pages(name + ".pdf");
        ASSERT_GT(pages, 0);
        for (const std::string& format : kFormats)
            EXPECT_NE(look.find("file " + name + "_" + format + ".pdf\npages " + std::to_string(pages) +
                                "\nchecked"),
                      std::string::npos)
                << format << "\n"
                << look;
    }
};

TEST_F(PageLookCommandLineTest, TheFixtureAndTheOrdersSampleLookLikeThePdf) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("python3");
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/conformance/";
    for (const char* file : {"conformance.xml", "conformance.csv", "picture.png", "picture.jpg"})
        Copy(fixture + file);
    Copy(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml");
    Copy(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv");
    ExportAll("conformance",
              "--report " + zeltest::ShellQuote(root + "/conformance.xml") +
                  " --set isLocalData=true --set " +
                  zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + root + "/conformance.csv\""));
    ExportAll("orders", "--report " + zeltest::ShellQuote(root + "/orders_by_region.xml") + " --data " +
                            zeltest::ShellQuote("ORDERS=" + root + "/orders_by_region.csv"));

    // The fixture's texts whose lines every reader keeps as the page has
    // them: spaced lines, inner margins, alignments, borders, a table.
    ExpectLooksLikeThePdf("conformance", Look("conformance", 6,
                                              "CONFORMANCETITLE,BOLDTEXT,BACKTEXT,CENTERTEXT,RIGHTTEXT,"
                                              "BOTTOMTEXT,LINEONE,LINETWO,MARGINTEXT,BORDERSOLID,NAMEHEAD,"
                                              "DAYHEAD,Apple,1,234.50"));
    // A text that its item neither wraps nor breaks ends where its box
    // ends, as on the page, rather than running on in lines of the reader's.
    for (const std::string& format : kFormats) {
        const std::string text = zeltest::RunCommand(
            "pdftotext " + zeltest::ShellQuote(root + "/conformance_" + format + ".pdf") + " -");
        EXPECT_NE(text.find("CLIPSTART"), std::string::npos) << format;
        EXPECT_EQ(text.find("CLIPEND"), std::string::npos) << format << "\n" << text;
    }
    // Every word of the two pages of orders, their subtotals and rules.
    ExpectLooksLikeThePdf("orders", Look("orders", 4, "*"));

    for (const std::string& format : kFormats) {
        const zeltest::ProcessResult r = zeltest::RunProgram(
            {zeltest::PythonProgram(), kLook, "--shapes", root + "/conformance_" + format + "." + format});
        // One ellipse; the rounded rectangle's 16-point corner; lines of
        // 1, 2, 3 and 4 units and rectangles of 2, each as wide as the
        // PDF draws it; four lines and the four sides of each of the two
        // framed pictures.
        EXPECT_NE(r.output.find("ellipses 1\ncorners 16\n"), std::string::npos) << format << "\n" << r.output;
        EXPECT_NE(r.output.find(" 0.5 1.0 1.5 2.0\nlines 12\n"), std::string::npos) << format << "\n"
                                                                                    << r.output;
    }
}

} // namespace
