// Right-to-left text through PDF: the small table
// tests/data/rtl-text/rtl-table.xml (Arabic, Hebrew, Arabic with digits,
// Hebrew with a Latin word, left and right aligned) exported to PDF and to
// the page picture, read back by pdftotext (words in reading order) and
// pdftoppm (the same joined glyphs as the picture), and on the libHaru path
// the letters it cannot show named in the log; by rtl_text_check.py beside
// this file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestProcess.h"

namespace {

TEST(RightToLeftText, PdfReadsInOrderAndShowsWhatThePictureShows) {
    for (const char* module : {"PIL", "numpy"})
        ZEL_REQUIRE_PYTHON_MODULE(module);
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "rtl-text";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string script = std::string(ZEL_CONFORMANCE_DIR) + "/rtl_text_check.py";
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), script, "--host", ZEL_HOST_PROGRAM, "--work", work.string()});
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find(" passed, 0 failed"), std::string::npos) << result.output << result.errors;
}

} // namespace
