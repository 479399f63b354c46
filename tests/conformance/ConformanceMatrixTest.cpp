// The export conformance matrix: the fixture tests/data/conformance/
// conformance.xml (every kind of page entry with every attribute a writer is
// asked to carry) exported to every format of the host, each file read back
// by an independent reader (pdftoppm and pdffonts, xlrd, openpyxl, odfpy,
// python-docx, the package XML, html.parser), and each (attribute, format)
// pair judged carried, approximated or absent. The pairs must be at least as
// good as the committed table expected.tsv; a better pair is printed with
// the new table, to be taken over on purpose.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestProcess.h"

namespace {

TEST(ConformanceMatrix, EveryWriterCarriesWhatTheTableSays) {
    // LibreOffice draws the RTF file, to see its pictures where they show.
    for (const char* program : {"pdftoppm", "pdffonts", "pdftotext", "soffice"})
        ZEL_REQUIRE_PROGRAM(program);
    for (const char* module : {"numpy", "PIL", "xlrd", "openpyxl", "odf", "docx"})
        ZEL_REQUIRE_PYTHON_MODULE(module);
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "conformance-matrix";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::string script = std::string(ZEL_CONFORMANCE_DIR) + "/conformance_matrix.py";
    const zeltest::ProcessResult result =
        zeltest::RunProgram({zeltest::PythonProgram(), script, "--host", ZEL_HOST_PROGRAM, "--work",
                             work.string(), "--write", (work / "found.tsv").string()});
    // The summary line always; the rows that moved when there are any.
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find("conformance matrix: "), std::string::npos) << result.errors;
}

} // namespace
