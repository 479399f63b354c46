// The HTML export of every sample report and of the conformance fixture, as
// a browser shows it: the pages name no file outside their picture folder
// (and no home, temp or work folder), every picture they name is there and
// has ink on it, and headless Chromium's picture of the first page has ink
// wherever the PDF export's first page (pdftoppm) has it.

#include <gtest/gtest.h>

#include <string>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

TEST(HtmlPagesCommandLineTest, PagesShowWhatThePdfShowsWithTheirPicturesBesideThem) {
    for (const char* program : {"chromium", "pdftoppm", "sqlite3"})
        ZEL_REQUIRE_PROGRAM(program);
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    zeltest::ScratchFolder work;
    const zeltest::ProcessResult r = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/html-export/check_html_pages.py",
         ZEL_HOST_PROGRAM, ZEL_EXAMPLES_DIR, std::string(ZEL_TEST_DATA_DIR) + "/conformance", work.Path()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "ok\n") << r.errors;
}

} // namespace
