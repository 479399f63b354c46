// Every sample report that lays out pages, and the conformance fixture,
// written as a ZRF page document by the command line and read back: the PDF
// and PNG pages made from the document hold the text, the barcodes and the
// pictures of the report's direct export, and look as its pages do.

#include <gtest/gtest.h>

#include <string>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

TEST(ZrfRoundTripCommandLineTest, PagesReadBackFromTheDocumentAreTheDirectExportsPages) {
    for (const char* program : {"pdftoppm", "pdftotext", "pdfimages", "zbarimg", "sqlite3"})
        ZEL_REQUIRE_PROGRAM(program);
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    zeltest::ScratchFolder work;
    const zeltest::ProcessResult r = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/zrf-roundtrip/check_zrf_roundtrip.py",
         ZEL_HOST_PROGRAM, ZEL_EXAMPLES_DIR, std::string(ZEL_TEST_DATA_DIR) + "/conformance", work.Path()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "ok\n") << r.errors;
}

} // namespace
