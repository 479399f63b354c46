// Texts that overlap on the page (a page-header text taller than its band
// running over the text below it, two texts crossing, a text inside
// another) reach every format that cuts a page into cells or tables: each
// workbook, slide and document is read back by a reader of its own and
// holds every text the PDF shows.

#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace {

class OverlapCommandLineTest : public host_test::CommandLineTest {};

TEST_F(OverlapCommandLineTest, EveryTextReachesEveryFormat) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    for (const char* module : {"openpyxl", "xlrd", "odf", "docx"})
        ZEL_REQUIRE_PYTHON_MODULE(module);
    const std::string data = std::string(ZEL_TEST_DATA_DIR) + "/overlap/";
    const std::vector<std::pair<const char*, const char*>> formats = {{"Xlsx", "xlsx"}, {"Excel", "xls"},
                                                                      {"Ods", "ods"},   {"Pptx", "pptx"},
                                                                      {"Docx", "docx"}, {"Odt", "odt"}};
    std::string options = "--report " + zeltest::ShellQuote(data + "overlap.xml") + " --format PDF --out " +
                          zeltest::ShellQuote(root + "/overlap.pdf");
    std::vector<std::string> argv = {zeltest::PythonProgram(), data + "overlap_texts.py"};
    for (const auto& [format, extension] : formats) {
        argv.push_back(root + "/overlap." + extension);
        options += std::string(" --format ") + format + " --out " + zeltest::ShellQuote(argv.back());
    }
    const zeltest::ProcessResult r = RunHost(options);
    ASSERT_EQ(r.status, 0) << r.errors;

    // The page itself shows every text.
    const std::string page =
        zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(root + "/overlap.pdf") + " -");
    for (const char* word :
         {"SPILLTEXT", "BELOWTEXT", "BESIDETEXT", "CROSSONE", "CROSSTWO", "OUTERTEXT", "INNERTEXT"})
        EXPECT_NE(page.find(word), std::string::npos) << word << "\n" << page;

    const zeltest::ProcessResult read = zeltest::RunProgram(argv);
    EXPECT_EQ(read.output,
              "overlap.xlsx ok\noverlap.xls ok\noverlap.ods ok\noverlap.pptx ok\noverlap.docx ok\n"
              "overlap.odt ok\n")
        << read.errors;
}

} // namespace
