// Lines, shapes, border colours and check boxes of the spreadsheet writers:
// the small report tests/data/sheet-shapes/sheet-shapes.xml exported to XLS,
// XLSX and ODS and read back by independent readers (xlrd for the cells'
// border styles and palette colours, openpyxl and the drawing part's XML,
// odfpy for the sheet's shapes and their graphic styles), by the script
// sheet_shapes_check.py beside this file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestProcess.h"

namespace {

TEST(SpreadsheetShapes, LinesShapesBorderColoursAndCheckBoxesReadBack) {
    for (const char* module : {"xlrd", "openpyxl", "odf"})
        ZEL_REQUIRE_PYTHON_MODULE(module);
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "sheet-shapes";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string script = std::string(ZEL_CONFORMANCE_DIR) + "/sheet_shapes_check.py";
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), script, "--host", ZEL_HOST_PROGRAM, "--work", work.string()});
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find(" passed, 0 failed"), std::string::npos) << result.output << result.errors;
}

} // namespace
