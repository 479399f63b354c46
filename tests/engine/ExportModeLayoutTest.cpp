// What each export option's layout mode does to the pages, through the
// export manager and read back from the written file: whether a group's
// "pagebreak" still starts a page (the page header is repeated on it),
// whether a numeric column reaches the writer unformatted, and whether the
// root's own items are left out. The text files are read as UTF-16 lines,
// the workbooks by xlrd and openpyxl.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DatasetTestSupport.h"
#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportManager.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace export_mode_layout_test {

std::string Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++n;
    return std::to_string(n);
}

TEST(ExportModeLayout, EachOptionsModeBreaksPagesAndFormatsNumbersAsItsWriterWants) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    struct Case {
        const char* option;
        const char* file;
        // How often the page header is written: once per page, none when
        // only the data rows are taken.
        const char* heads;
        // The first amount as the file holds it.
        const char* amount;
    };
    const Case cases[] = {
        {"Text", "pages.txt", "2", "text 1,234.50"},
        {"TEXT_NO", "one.txt", "1", "text 1,234.50"},
        {"TEXT_NO_OMIT", "rows.txt", "0", "text 1,234.50"},
        {"Excel", "pages.xls", "2", "number 1234.5"},
        {"EXCEL_NO", "one.xls", "1", "number 1234.5"},
        // Shares its code with EXCEL_NO, and still skips the master page's items.
        {"EXCEL_NO_OMIT", "rows.xls", "0", "number 1234.5"},
        {"Xlsx", "pages.xlsx", "2", "number 1234.5"},
        {"Xlsx_no", "one.xlsx", "1", "number 1234.5"},
        {"Xlsx_no_omit", "rows.xlsx", "0", "number 1234.5"},
    };
    zeltest::ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        zeltest::LayoutRun loaded = zeltest::LayoutRun::FromFile("export_modes.xml");
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        zeltest::AddDatasetRows(loaded.maps, "T",
                                {{"North", "1234.5"}, {"North", "7"}, {"South", "2000.25"}});
        std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
        ASSERT_EQ(run->GetPageCount(), 2) << "each region starts a page";

        zeltest::EngineTestContext context;
        context.exportFileName = CString::FromUtf8(scratch.File(c.file));
        ExportManager manager(context);
        manager.AdoptRun(std::move(run));
        CString error;
        ASSERT_TRUE(manager.ExportRun(CString(c.option), 1, 2, false, error)) << error.ToUtf8();
        const std::string path = context.exportFilePath.ToUtf8();
        const zeltest::ProcessResult read = zeltest::RunProgram(
            {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/export/sheet_cells.py", path});
        ASSERT_EQ(read.status, 0) << path << "\n" << read.output << read.errors;
        const std::string& cells = read.output;
        EXPECT_EQ(Count(cells, "text Head line\n"), c.heads) << cells;
        EXPECT_NE(cells.find(std::string(c.amount) + "\n"), std::string::npos) << cells;
        // Every group reaches the file, whatever the mode.
        EXPECT_EQ(Count(cells, "text South\n"), "1") << cells;
    }
}

} // namespace export_mode_layout_test
