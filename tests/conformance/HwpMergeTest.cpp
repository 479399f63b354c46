// The merged HWP 3.0 export of a small table (tests/data/hwp-merge) read
// back through hwp_merge_check.py: hwp3reader.py checks every table record
// against the format and the seven cells' texts and places; LibreOffice's
// HWP import must show the text box's word where our PDF has it and the
// table's frame where the table is. Within 3 points, as for "Hwp": the
// reader sets a line from its cell's top in a Hangul face of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestProcess.h"

namespace {

// Runs one of the check scripts on the host program in a fresh work folder
// and expects its closing line.
void RunCheck(const char* script, const char* folder, const char* done) {
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / folder;
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const zeltest::ProcessResult result =
        zeltest::RunProgram({zeltest::PythonProgram(), std::string(ZEL_CONFORMANCE_DIR) + "/" + script,
                             "--host", ZEL_HOST_PROGRAM, "--work", work.string(), "--tolerance", "3"});
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find(done), std::string::npos) << result.output << result.errors;
}

TEST(HwpMerge, TablesReadBackCellByCell) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    RunCheck("hwp_merge_check.py", "hwp-merge", "hwp merge ok");
}

// A page 1,700 pt tall as "Hwp", read back through hwp_tall_check.py: the
// words above 1,310 pt stand where our PDF has them in hwp3reader.py and in
// LibreOffice, those below stand at 1,310 pt, the farthest a position word
// holds, with a warning; an empty box without a border is not written.
TEST(HwpTall, PlacesPastTheSignedWordStayOnThePage) {
    for (const char* program : {"soffice", "pdftotext", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(program);
    RunCheck("hwp_tall_check.py", "hwp-tall", "hwp tall ok");
}

} // namespace
