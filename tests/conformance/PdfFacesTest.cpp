// Faces, weights and slants on both PDF paths: the small table
// tests/data/pdf-faces/faces.xml (a serif family regular, italic and bold, a
// Korean gothic face regular, bold and italic, a family without a bold face)
// exported to PDF on the default and the libHaru path and to the page
// picture, read back by pdffonts (the faces embedded), pdftotext -bbox (whole
// words, placed alike on both paths) and pdftoppm (bold heavier than regular,
// a slanted italic); by pdf_faces_check.py beside this file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestProcess.h"

namespace {

TEST(PdfFaces, BothPathsEmbedTheFacesAndDrawTheirWeightsAndSlants) {
    for (const char* module : {"PIL", "numpy"})
        ZEL_REQUIRE_PYTHON_MODULE(module);
    for (const char* program : {"pdffonts", "pdftotext", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(program);
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "pdf-faces";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string script = std::string(ZEL_CONFORMANCE_DIR) + "/pdf_faces_check.py";
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), script, "--host", ZEL_HOST_PROGRAM, "--work", work.string()});
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find(" passed, 0 failed"), std::string::npos) << result.output << result.errors;
}

} // namespace
