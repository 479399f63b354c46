// Finished sheets written ahead to the work file: the file is the one the
// workbook would have written with every sheet kept to the end, xlrd reads
// it back, and a workbook dropped before Close leaves nothing behind.

#include "XlsTestSupport.h"

#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableWorkbookImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace xls_spool_test {

WritableCellFormat* BorderFormat(WritableWorkbookImpl& wb, const BorderLineStyle& line) {
    WritableCellFormat* f =
        wb.AddCellFormat(std::make_unique<WritableCellFormat>(&WritableDefaults::DefaultFont()));
    f->SetBorder(Border::ALL, line);
    return f;
}

// Fills a sheet with texts (some repeated, so the shared strings are shared
// across sheets), runs of integers (MULRK), fractions, a merged range whose
// borders make new formats, a column format and a row height.
void FillSheet(WritableWorkbookImpl& wb, WritableSheet& sheet, int id, const BorderLineStyle& line) {
    WritableCellFormat* border = BorderFormat(wb, line);
    // An equal format of its own: renumbering folds it into the first one.
    WritableCellFormat* twin = BorderFormat(wb, line);
    WritableCellFormat* shaded =
        wb.AddCellFormat(std::make_unique<WritableCellFormat>(&WritableDefaults::DefaultFont()));
    shaded->SetBackground(Colour::GREY_25_PERCENT);
    sheet.SetColumnView(4, 14.5);
    sheet.AddCell(std::make_unique<WLabel>(0, 0, CString::FromUtf8("merged " + std::to_string(id)), border));
    sheet.MergeCells(0, 0, 2, 1);
    for (int r = 2; r < 80; ++r) {
        sheet.AddCell(std::make_unique<WLabel>(0, r, CString::FromUtf8("row " + std::to_string(r % 7))));
        for (int c = 1; c <= 3; ++c)
            sheet.AddCell(std::make_unique<WNumber>(c, r, r * 10 + c + id));
        sheet.AddCell(std::make_unique<WNumber>(4, r, r + id * 0.25, r % 2 ? twin : shaded));
    }
    sheet.SetRowView(3, 30);
}

// Three sheets; with `spool`, the first two are written ahead, and the last
// one is put in front of them afterwards (so which sheet is the selected
// first one changes after the others were written).
void BuildBook(const std::string& path, bool spool, CString* workFolder = nullptr) {
    auto wb = CreateWorkbook(CString::FromUtf8(path));
    WritableSheet* a = wb->CreateSheet(CString("Alpha"), 0);
    FillSheet(*wb, *a, 1, BorderLineStyle::THIN);
    CString error;
    if (spool) {
        ASSERT_TRUE(wb->SpoolSheet(a, error)) << error.ToUtf8();
    }
    WritableSheet* b = wb->CreateSheet(CString("Beta"), 1);
    FillSheet(*wb, *b, 2, BorderLineStyle::MEDIUM);
    if (spool) {
        ASSERT_TRUE(wb->SpoolSheet(b, error)) << error.ToUtf8();
        EXPECT_TRUE(wb->IsSpooled(a) && wb->IsSpooled(b));
    }
    WritableSheet* c = wb->CreateSheet(CString("Gamma"), 0);
    FillSheet(*wb, *c, 3, BorderLineStyle::DOUBLE);
    ASSERT_TRUE(wb->Close()) << wb->GetLastError().ToUtf8();
    if (workFolder)
        *workFolder = wb->GetWorkFolderPath();
}

TEST(XlsSpool, SpooledSheetsWriteTheSameFileAndXlrdReadsIt) {
    xlstest::ScratchFolder folder;
    const std::string kept = folder.File("kept.xls");
    const std::string spooled = folder.File("spooled.xls");
    BuildBook(kept, false);
    CString workFolder;
    BuildBook(spooled, true, &workFolder);
    ASSERT_FALSE(workFolder.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(workFolder.ToUtf8())) << "the work folder goes with the workbook";
    const std::vector<uint8_t> keptBytes = xlstest::ReadFile(kept);
    ASSERT_GT(keptBytes.size(), 4096u);
    EXPECT_TRUE(keptBytes == xlstest::ReadFile(spooled));

    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    const std::string script = folder.File("read.py");
    {
        std::ofstream out(script);
        out << "import sys, xlrd\n"
               "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
               "for s in b.sheets():\n"
               "    print(s.name, s.nrows, s.cell_value(0, 0), s.cell_value(79, 0), s.cell_value(79, 3),\n"
               "          s.cell_value(79, 4), s.merged_cells,\n"
               "          b.xf_list[s.cell_xf_index(0, 0)].border.left_line_style)\n";
    }
    const auto r = xlstest::RunCommand("/usr/bin/python3 '" + script + "' '" + spooled + "'");
    EXPECT_EQ(r.output, "Gamma 80 merged 3 row 2 796.0 79.75 [(0, 2, 0, 3)] 6\n"
                        "Alpha 80 merged 1 row 2 794.0 79.25 [(0, 2, 0, 3)] 1\n"
                        "Beta 80 merged 2 row 2 795.0 79.5 [(0, 2, 0, 3)] 2\n");
}

TEST(XlsSpool, AWorkbookDroppedBeforeCloseLeavesNoFileAndNoWorkFile) {
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("dropped.xls");
    std::string workFolder;
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* a = wb->CreateSheet(CString("Alpha"), 0);
        FillSheet(*wb, *a, 1, BorderLineStyle::THIN);
        CString error;
        ASSERT_TRUE(wb->SpoolSheet(a, error)) << error.ToUtf8();
        wb->CreateSheet(CString("Beta"), 1);
        workFolder = wb->GetWorkFolderPath().ToUtf8();
        ASSERT_FALSE(workFolder.empty());
        ASSERT_GT(std::filesystem::file_size(workFolder + "/sheets.bin"), 1000u);
    }
    EXPECT_FALSE(std::filesystem::exists(workFolder));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace xls_spool_test
