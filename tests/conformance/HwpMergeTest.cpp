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

TEST(HwpMerge, TablesReadBackCellByCell) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "hwp-merge";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_CONFORMANCE_DIR) + "/hwp_merge_check.py", "--host",
         ZEL_HOST_PROGRAM, "--work", work.string(), "--tolerance", "3"});
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find("hwp merge ok"), std::string::npos) << result.output << result.errors;
}

} // namespace
