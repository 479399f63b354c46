// A workbook whose stream passes 7 MB: its block depot no longer fits the
// header, so the file carries header-extension blocks. xlrd, olefile and
// LibreOffice all read it back whole.

#include "XlsTestSupport.h"

#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableWorkbookImpl.h"

#include <gtest/gtest.h>

namespace xls_large_workbook_test {

// A text of its own for every cell, so that the shared strings grow.
std::string CellText(int row, int column) {
    char text[96];
    std::snprintf(text, sizeof text, "row %06d column %d text that makes the shared string table grow", row,
                  column);
    return text;
}

TEST(XlsLargeWorkbook, AStreamPastSevenMegabytesOpensInEveryReader) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("olefile");
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("large.xls");
    constexpr int kRows = 50000;
    size_t streamSize = 0;
    {
        auto workbook = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* sheet = workbook->CreateSheet(CString("Big"), 0);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < 2; ++column)
                ASSERT_TRUE(sheet->AddCell(
                    std::make_unique<WLabel>(column, row, CString::FromUtf8(CellText(row, column)))));
            ASSERT_TRUE(sheet->AddCell(std::make_unique<WNumber>(2, row, row * 0.5)));
        }
        ASSERT_TRUE(workbook->Close()) << workbook->GetLastError().ToUtf8();
        streamSize = workbook->GetOutput().GetData().size();
    }
    ASSERT_GT(streamSize, 7u * 1024 * 1024);

    // olefile: the header names extension blocks, and the stream is whole.
    const auto ole = xlstest::RunCommand("/usr/bin/python3 -c \"import sys, olefile\n"
                                         "f = olefile.OleFileIO(sys.argv[1])\n"
                                         "print(f.num_difat_sectors > 0, f.get_size('Workbook') >= " +
                                         std::to_string(streamSize) + ")\" '" + path + "'");
    EXPECT_EQ(ole.output, "True True\n");

    // xlrd: every row, the first and the last cells.
    const auto read = xlstest::RunCommand(
        "/usr/bin/python3 -c \"import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.name, s.nrows, s.cell_value(0, 0), '|', s.cell_value(s.nrows - 1, 1), '|', "
        "s.cell_value(s.nrows - 1, 2))\" '" +
        path + "'");
    EXPECT_EQ(read.output, "Big 50000 " + CellText(0, 0) + " | " + CellText(kRows - 1, 1) + " | 24999.5\n");

    // LibreOffice: the CSV of the sheet holds every row.
    if (!zeltest::HaveChecker("soffice"))
        return;
    const auto converted = xlstest::RunCommand(
        "cd '" + folder.Path() + "' && timeout 300 soffice -env:UserInstallation=file://" +
        folder.File("lo-profile") + " --headless --convert-to csv --outdir '" + folder.File("csv") + "' '" +
        path + "'");
    const auto lines = xlstest::RunCommand("wc -l < '" + folder.File("csv/large.csv") + "' && tail -n 1 '" +
                                           folder.File("csv/large.csv") + "'");
    EXPECT_EQ(lines.output, std::to_string(kRows) + "\n" + CellText(kRows - 1, 0) + "," +
                                CellText(kRows - 1, 1) + ",24999.5\n")
        << converted.output;
}

} // namespace xls_large_workbook_test
