// The workbook reader against independent writers (xlwt, LibreOffice,
// gnumeric) and independent readers (xlrd, openpyxl), against our own
// writer (round trip), and the reading rules the format leaves to a reader.

#include "ReadTestSupport.h"
#include "WorkbookDump.h"

#include "export/XLS/WritableWorkbookImpl.h"
#include "export/XLS/read/ReadText.h"
#include "export/XLS/read/ReadWorkbookCopy.h"
#include "export/XLS/read/WorkbookParser.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace xlsreadtest;

namespace {

std::string Data(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/XLSRead/" + name;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string XlrdValues(const std::string& path) {
    return Trimmed(
        zeltest::RunShell(zeltest::PythonProgram() + " " + Data("xlrd_values.py") + " '" + path + "'")
            .output);
}

std::string OurValues(const std::string& path) {
    auto wb = OpenWorkbookFile(path);
    return Trimmed(xlsdump::Dump(*wb, true));
}

std::unique_ptr<WorkbookParser> OpenStream(const Bytes& stream) {
    return OpenWorkbook(Compound(stream));
}

// Cell for cell, as xlrd reads the same files: values, kinds, dates,
// merged ranges, sheet names and hidden sheets, column widths, row heights.
TEST(XlsRead, FixturesOfIndependentWritersReadAsXlrdReadsThem) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    for (const char* name : {"xlwt.xls", "lo.xls", "gnumeric.xls"}) {
        SCOPED_TRACE(name);
        const std::string theirs = XlrdValues(Data(name));
        ASSERT_NE(theirs.find("sheet 0"), std::string::npos) << theirs;
        EXPECT_EQ(OurValues(Data(name)), theirs);
    }
}

// The xlwt fixture's shared strings run over CONTINUE records, some with
// 16-bit characters; its dates are in the 1900 system.
TEST(XlsRead, XlwtFixtureTextsFormulasAndDates) {
    auto wb = OpenWorkbookFile(Data("xlwt.xls"));
    ASSERT_EQ(wb->GetNumberOfSheets(), 3);
    EXPECT_TRUE(wb->GetSheetByName(CString("Hidden"))->IsHidden());
    SheetImpl* texts = wb->GetSheet(1);
    const ReadCell* c = texts->GetCell(0, 399);
    ASSERT_NE(c, nullptr);
    // "text 399 " 44 times, and the 9 characters of every seventh text
    EXPECT_EQ(c->GetString().GetLength(), 9 * 44 + 9);
    const ReadCell* wide = texts->GetCell(0, 392); // 392 % 7 == 0
    ASSERT_NE(wide, nullptr);
    EXPECT_NE(wide->GetString().Find(CString(u"\uc548\ub155 \u4e2d\u6587")), -1);
    SheetImpl* numbers = wb->GetSheet(0);
    EXPECT_EQ(numbers->GetCell(1, 21)->GetFormula(), CString("SUM(B2:B21)"));
    EXPECT_EQ(numbers->GetCell(2, 21)->GetFormula(), CString("IF(B22>100,\"big\",\"small\")"));
    const ReadCell* date = numbers->GetCell(0, 23);
    EXPECT_TRUE(date->IsDate());
    EXPECT_EQ(date->GetContents(), CString("2020-01-01 00:00:00"));
    EXPECT_TRUE(numbers->GetCell(2, 23)->IsTime());
}

// Formula texts agree with openpyxl's view of LibreOffice's XLSX conversion
// of the same workbook, "=", "$" and sheet-name quotes aside; LibreOffice
// writes the Total and Share columns as shared formulas. openpyxl writes a
// function without arguments with "()".
TEST(XlsRead, FormulaTextsAgreeWithOpenpyxl) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string script =
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "for i,ws in enumerate(wb.worksheets):\n"
        "  for row in ws.iter_rows():\n"
        "    for c in row:\n"
        "      if isinstance(c.value,str) and c.value.startswith('='):\n"
        "        "
        "print(i,c.row-1,c.column-1,c.value[1:].replace('$','').replace(\"'\",'').replace('()',''))\n";
    zeltest::ScratchFolder folder;
    const std::string py = folder.File("formulas.py");
    FILE* f = fopen(py.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(script.c_str(), f);
    fclose(f);
    const std::string theirs =
        Trimmed(zeltest::RunShell(zeltest::PythonProgram() + " " + py + " " + Data("lo.xlsx")).output);
    auto wb = OpenWorkbookFile(Data("lo.xls"));
    std::string ours;
    int formulas = 0;
    for (int i = 0; i < wb->GetNumberOfSheets(); ++i)
        for (const ReadCell* c : wb->GetSheet(i)->GetCells())
            if (!c->GetFormulaData().empty()) {
                std::string text = c->GetFormula().ToUtf8();
                std::string cleaned;
                for (char ch : text)
                    if (ch != '$' && ch != '\'')
                        cleaned += ch;
                ours += std::to_string(i) + " " + std::to_string(c->GetRow()) + " " +
                        std::to_string(c->GetColumn()) + " " + cleaned + "\n";
                ++formulas;
            }
    EXPECT_EQ(Trimmed(ours), theirs);
    EXPECT_GE(formulas, 14);
}

// What LibreOffice's conversion carries besides cells: the hyperlink, the
// page set-up, the header, the defined name and the hidden sheet.
TEST(XlsRead, LibreOfficeFixtureSettingsLinksAndNames) {
    auto wb = OpenWorkbookFile(Data("lo.xls"));
    SheetImpl* s = wb->GetSheet(0);
    ASSERT_EQ(s->GetHyperlinks().size(), 1u);
    EXPECT_EQ(s->GetHyperlinks()[0].url, CString("https://example.org/report"));
    EXPECT_EQ(s->GetHyperlinks()[0].firstRow, 10);
    EXPECT_EQ(s->GetSettings().GetOrientation(), &PageOrientation::LANDSCAPE);
    EXPECT_EQ(s->GetSettings().GetPaperSize()->GetValue(), 9);
    EXPECT_DOUBLE_EQ(s->GetSettings().GetLeftMargin(), 1.0);
    EXPECT_EQ(s->GetHeader(), CString("&CQuarterly"));
    const RNameRecord* totals = wb->FindByName(CString("Totals"));
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->formula, CString("'Report'!D2:D7"));
    EXPECT_EQ(totals->firstRow, 1);
    EXPECT_EQ(totals->lastRow, 6);
    EXPECT_EQ(totals->firstColumn, 3);
    EXPECT_EQ(wb->FindByName(CString("Nothing")), nullptr);
    EXPECT_EQ(wb->FindCellByName(CString("Nothing")), nullptr);
    const ReadCell* total = wb->FindCellByName(CString("Totals"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetValue(), 250);
    EXPECT_TRUE(wb->GetSheet(2)->IsHidden());
    // LibreOffice keeps the default palette and writes its fonts.
    EXPECT_EQ(wb->GetPalette(), nullptr);
    // (as xlrd reads them: four fonts, the first 11-point Calibri)
    ASSERT_EQ(wb->GetFonts().size(), 4u);
    EXPECT_EQ(wb->GetFonts()[0]->GetName(), CString("Calibri"));
    EXPECT_EQ(wb->GetFonts()[0]->GetPointSize(), 11);
    EXPECT_EQ(wb->GetFonts()[0]->GetBoldWeight(), 400);
    // The picture anchored at G2, its PNG bytes from the picture store.
    const std::vector<RPicture> pictures = wb->GetSheet(0)->GetPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].x, 6);
    EXPECT_EQ(pictures[0].y, 1);
    const std::vector<uint8_t>& png = wb->GetPicture(pictures[0].blip);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // gnumeric keeps the frozen pane (row 1, column 1) that LibreOffice drops.
    auto gn = OpenWorkbookFile(Data("gnumeric.xls"));
    EXPECT_EQ(gn->GetSheet(0)->GetSettings().GetVerticalFreeze(), 1);
    EXPECT_EQ(gn->GetSheet(0)->GetSettings().GetHorizontalFreeze(), 1);
}

// A workbook of our own writer, read back: every cell as written, and as
// xlrd reads the same file.
TEST(XlsRead, OwnWriterRoundTrip) {
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("round.xls");
    std::u16string longText;
    for (int i = 0; i < 9000; ++i)
        longText.push_back(i % 5 == 0 ? u'\uac00' : static_cast<char16_t>(u'a' + i % 26));
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* a = wb->CreateSheet(CString(u"\ubcf4\uace0\uc11c"), 0);
        a->AddCell(std::make_unique<WLabel>(0, 0, CString("Hello")));
        a->AddCell(std::make_unique<WNumber>(1, 0, 1234.5));
        a->AddCell(std::make_unique<WNumber>(2, 0, -0.25));
        for (int c = 0; c < 4; ++c)
            a->AddCell(std::make_unique<WNumber>(c, 1, c + 1));
        a->AddCell(std::make_unique<WFormula>(4, 0, CString("SUM(A2:D2)*2")));
        a->AddCell(std::make_unique<WBoolean>(0, 2, true));
        a->AddCell(std::make_unique<WLabel>(0, 3, CString("merged")));
        a->MergeCells(0, 3, 2, 4);
        a->AddCell(std::make_unique<WLabel>(0, 5, CString(longText)));
        a->AddCell(std::make_unique<WLabel>(1, 5, CString(longText.substr(0, 4000))));
        // A rich text whose characters and formatting runs go on in the
        // next records: the texts after it read as they were written.
        WritableFont* bold =
            wb->AddFont(std::make_unique<WFont>(CString("Arial"), 12, BoldStyle::BOLD.GetValue(), false,
                                                UnderlineStyle::NO_UNDERLINE, Colour::RED));
        std::vector<SharedStringRun> runs;
        for (int i = 0; i < 1500; ++i)
            runs.push_back(SharedStringRun{6 * i + 3, bold});
        a->AddCell(std::make_unique<WRichLabel>(2, 5, CString(longText), std::move(runs), nullptr));
        a->AddCell(std::make_unique<WDateTime>(0, 6, int64_t{1577836800000})); // 2020-01-01
        a->SetColumnView(1, 20.5);
        a->SetRowView(0, 30); // points
        a->AddRowPageBreak(4);
        a->GetSettings().SetVerticalFreeze(1);
        WritableSheet* b = wb->CreateSheet(CString("Data"), 1);
        for (int r = 0; r < 300; ++r) {
            b->AddCell(std::make_unique<WNumber>(0, r, r * 1.5));
            b->AddCell(std::make_unique<WLabel>(1, r, CString::FromUtf8("row " + std::to_string(r))));
        }
        b->SetHidden(true);
        ASSERT_TRUE(wb->Close()) << wb->GetLastError().ToUtf8();
    }
    auto wb = OpenWorkbookFile(path);
    ASSERT_EQ(wb->GetNumberOfSheets(), 2);
    SheetImpl* a = wb->GetSheet(0);
    EXPECT_EQ(a->GetName(), CString(u"\ubcf4\uace0\uc11c"));
    EXPECT_EQ(a->GetCell(0, 0)->GetString(), CString("Hello"));
    EXPECT_EQ(a->GetCell(1, 0)->GetValue(), 1234.5);
    EXPECT_EQ(a->GetCell(3, 1)->GetValue(), 4);
    EXPECT_EQ(a->GetCell(4, 0)->GetFormula(), CString("SUM(A2:D2)*2"));
    EXPECT_EQ(a->GetCell(0, 2)->GetType(), &CellType::BOOLEAN);
    EXPECT_EQ(a->GetCell(0, 5)->GetString().Str(), longText);
    EXPECT_EQ(a->GetCell(1, 5)->GetString().Str(), longText.substr(0, 4000));
    EXPECT_EQ(a->GetCell(2, 5)->GetString().Str(), longText);
    EXPECT_TRUE(a->GetCell(0, 6)->IsDate());
    EXPECT_EQ(a->GetCell(0, 6)->GetDateMillis(), 1577836800000);
    ASSERT_EQ(a->GetMergedCells().size(), 1u);
    EXPECT_EQ(a->GetMergedCells()[0].lastRow, 4);
    EXPECT_EQ(a->GetMergedCells()[0].lastColumn, 2);
    EXPECT_EQ(a->GetRowView(0).GetSize(), 600);
    EXPECT_EQ(a->GetRowPageBreaks(), std::vector<int>{4});
    EXPECT_EQ(a->GetSettings().GetVerticalFreeze(), 1);
    SheetImpl* b = wb->GetSheet(1);
    EXPECT_TRUE(b->IsHidden());
    EXPECT_EQ(b->GetCell(1, 299)->GetString(), CString("row 299"));
    EXPECT_EQ(b->GetCell(0, 299)->GetValue(), 299 * 1.5);
    if (zeltest::HavePythonChecker("xlrd")) {
        EXPECT_EQ(OurValues(path), XlrdValues(path));
    }
}

// The lines of a values dump other than those of the given cells ("r c").
std::string Without(const std::string& dump, const std::vector<std::string>& places, bool cellsOnly) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        bool skip = cellsOnly && line.rfind("sheet", 0) != 0 && line.rfind("cell", 0) != 0 &&
                    line.rfind("merge", 0) != 0;
        // The writer marks a merged range's far corner with a blank cell.
        skip = skip || (cellsOnly && line.size() > 6 && line.compare(line.size() - 6, 6, " blank") == 0);
        for (const std::string& p : places)
            skip = skip || line.rfind(p, 0) == 0;
        if (!skip)
            out += line + "\n";
    }
    return out;
}

// A read workbook copied into a writable one and written again: xlrd reads
// the same sheets, cells and merged ranges, and our reader the same formula
// texts.
// Copies a read workbook into a new file; false, with the failure
// reported, when it could not be written.
bool CopyInto(WorkbookParser& source, const std::string& path) {
    auto target = CreateWorkbook(CString::FromUtf8(path));
    EXPECT_EQ(CopyReadWorkbook(source, *target), std::vector<std::string>{});
    const bool closed = target->Close();
    EXPECT_TRUE(closed) << target->GetLastError().ToUtf8();
    return closed;
}

// Each cell's format as xlrd reads it (formatting_info), one line a cell,
// keyed by sheet and position.
std::map<std::string, std::string> XlrdFormats(const std::string& path) {
    std::istringstream in(
        zeltest::RunShell(zeltest::PythonProgram() + " " + Data("xlrd_formats.py") + " '" + path + "'")
            .output);
    std::map<std::string, std::string> cells;
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find(" | ");
        if (bar != std::string::npos)
            cells[line.substr(0, bar)] = line.substr(bar + 3);
    }
    return cells;
}

// A copied workbook keeps its cells' formats: fonts, number formats,
// alignment, borders, fills and protection, with colours as the palette
// shows them, for files of independent writers.
TEST(XlsRead, CopiedWorkbookKeepsCellFormats) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    zeltest::ScratchFolder folder;
    for (const char* name : {"lo-formats.xls", "xlwt-formats.xls", "lo.xls", "xlwt.xls", "gnumeric.xls"}) {
        SCOPED_TRACE(name);
        const std::string copy = folder.File(std::string("copy-") + name);
        auto source = OpenWorkbookFile(Data(name));
        ASSERT_TRUE(CopyInto(*source, copy));
        const std::map<std::string, std::string> before = XlrdFormats(Data(name));
        const std::map<std::string, std::string> after = XlrdFormats(copy);
        ASSERT_FALSE(before.empty());
        for (const auto& [cell, format] : before) {
            const auto it = after.find(cell);
            ASSERT_NE(it, after.end()) << cell;
            EXPECT_EQ(it->second, format) << cell;
        }
    }
}

// The dump of one sheet, without its "sheet" line (index and name differ).
std::string SheetDump(const std::string& dump, const std::string& name) {
    std::istringstream in(dump);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("sheet ", 0) == 0) {
            inside = line.find("\"" + name + "\"") != std::string::npos;
            continue;
        }
        if (inside)
            out += line + "\n";
    }
    return out;
}

// Sheets copied within a writable workbook, by name and by index, come out
// like their sources: cells (formulas included), formats, merges, widths,
// heights, settings, header, footer and pictures; an unknown source makes
// no sheet.
TEST(XlsRead, CopySheetWithinAWorkbook) {
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("copies.xls");
    auto source = OpenWorkbookFile(Data("lo.xls"));
    {
        auto target = CreateWorkbook(CString::FromUtf8(path));
        ASSERT_EQ(CopyReadWorkbook(*source, *target), std::vector<std::string>{});
        EXPECT_EQ(target->CopySheet(CString("Nothing"), CString("None"), 0), nullptr);
        EXPECT_EQ(target->CopySheet(7, CString("None"), 0), nullptr);
        EXPECT_EQ(target->GetNumberOfSheets(), 3);
        WritableSheet* byName = target->CopySheet(CString("Report"), CString("Report copy"), 99);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(target->GetSheet(3), byName);
        // Inserted in front: the source index is taken before the insertion.
        WritableSheet* byIndex = target->CopySheet(1, CString("Second copy"), 0);
        ASSERT_NE(byIndex, nullptr);
        EXPECT_EQ(target->GetSheet(0), byIndex);
        ASSERT_TRUE(target->Close()) << target->GetLastError().ToUtf8();
    }
    auto copies = OpenWorkbookFile(path);
    ASSERT_EQ(copies->GetNumberOfSheets(), 5);
    const std::string dump = xlsdump::Dump(*copies, false);
    EXPECT_EQ(SheetDump(dump, "Report copy"), SheetDump(dump, "Report"));
    EXPECT_EQ(SheetDump(dump, "Second copy"), SheetDump(dump, "Second"));
    EXPECT_NE(SheetDump(dump, "Report").find("merge"), std::string::npos);
    const CString header = copies->GetSheetByName(CString("Report"))->GetHeader();
    EXPECT_FALSE(header.IsEmpty());
    EXPECT_EQ(copies->GetSheetByName(CString("Report copy"))->GetHeader(), header);
    const std::vector<RPicture> pictures = copies->GetSheetByName(CString("Report copy"))->GetPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(copies->GetPicture(pictures[0].blip),
              copies->GetPicture(copies->GetSheetByName(CString("Report"))->GetPictures()[0].blip));
    if (zeltest::HavePythonChecker("xlrd")) {
        const std::map<std::string, std::string> formats = XlrdFormats(path);
        int compared = 0;
        for (const auto& [cell, format] : formats)
            if (cell.rfind("Report!", 0) == 0) {
                const auto it = formats.find("Report copy!" + cell.substr(7));
                ASSERT_NE(it, formats.end()) << cell;
                EXPECT_EQ(it->second, format) << cell;
                ++compared;
            }
        EXPECT_GT(compared, 20);
    }
}

// LibreOffice's embedded chart and chart sheet: each chart's records run
// from its BOF to its EOF, the embedded one with its OBJ and shape; the
// chart's font references follow the workbook's renumbering.
TEST(XlsRead, ChartsOfASheetAndChartSheets) {
    auto wb = OpenWorkbookFile(Data("lo-chart.xls"));
    ASSERT_EQ(wb->GetNumberOfSheets(), 2);
    auto isChartSubstream = [](const std::vector<uint8_t>& b) {
        return b.size() > 12 && b[0] == 0x09 && b[1] == 0x08 && b[6] == 0x20 && b[7] == 0 &&
               b[b.size() - 4] == 0x0A && b[b.size() - 3] == 0 && b[b.size() - 2] == 0 &&
               b[b.size() - 1] == 0;
    };
    SheetImpl* data = wb->GetSheet(0);
    EXPECT_FALSE(data->IsChartSheet());
    EXPECT_EQ(data->GetCell(1, 4)->GetValue(), 17);
    ASSERT_EQ(data->GetCharts().size(), 1u);
    const XChart embedded = data->GetCharts()[0]; // a copy: the sheet lets go when another is read
    EXPECT_TRUE(isChartSubstream(embedded.GetBytes()));
    EXPECT_GE(embedded.GetObjectId(), 1);
    EXPECT_GE(embedded.GetObjRecord().size(), 8u);
    EXPECT_EQ(embedded.GetObjRecord()[4], 5); // a chart object
    EXPECT_FALSE(embedded.GetStreamData().empty());
    // A copy says what it leaves out.
    {
        zeltest::ScratchFolder folder;
        auto target = CreateWorkbook(CString::FromUtf8(folder.File("chart-copy.xls")));
        EXPECT_EQ(CopyReadWorkbook(*wb, *target),
                  (std::vector<std::string>{"sheet Data: a chart (object 1) could not be copied",
                                            "sheet Chart: a chart (object 1) could not be copied"}));
    }
    // LibreOffice writes a chart sheet as a worksheet holding the chart.
    ASSERT_EQ(wb->GetSheet(1)->GetCharts().size(), 1u);
    EXPECT_TRUE(isChartSubstream(wb->GetSheet(1)->GetCharts()[0].GetBytes()));
    EXPECT_GE(wb->GetSheet(1)->GetCharts()[0].GetObjectId(), 1);

    // A chart sheet proper: its one chart is its own substream.
    Bytes fontx;
    Put16(fontx, 5);
    const Bytes chartStream = Cat({Bof(0x0020), Record(0x1026, fontx), Record(0x1060, Bytes(10, 1)), Eof()});
    Bytes stream = Cat({Bof(0x0005), Xf(), BoundSheet("Data"), BoundSheet("Chart", 0, 2), Eof(), Bof(0x0010),
                        Dimensions(1, 1), Number(0, 0, 1), Eof(), chartStream});
    auto crafted = OpenStream(stream);
    SheetImpl* chartSheet = crafted->GetSheet(1);
    EXPECT_TRUE(chartSheet->IsChartSheet());
    EXPECT_TRUE(chartSheet->GetCells().empty());
    ASSERT_EQ(chartSheet->GetCharts().size(), 1u);
    XChart chart = chartSheet->GetCharts()[0];
    EXPECT_EQ(chart.GetBytes(), chartStream);
    EXPECT_EQ(chart.GetObjectId(), -1);
    // FONTX and FBI font indexes move by the mapping; nothing else changes.
    std::vector<size_t> fonts;
    const std::vector<uint8_t> before = chart.GetBytes();
    for (size_t p = 0; p + 4 <= before.size(); p += 4 + (before[p + 2] | before[p + 3] << 8))
        if (before[p] == 0x26 && before[p + 1] == 0x10)
            fonts.push_back(p + 4);
        else if (before[p] == 0x60 && before[p + 1] == 0x10)
            fonts.push_back(p + 4 + 8);
    ASSERT_EQ(fonts.size(), 2u);
    IndexMapping fontMapping(300), formatMapping(200);
    for (int i = 0; i < 300; ++i)
        fontMapping.SetMapping(i, 7);
    chart.RenumberFormats(fontMapping, formatMapping);
    std::vector<uint8_t> expected = before;
    for (size_t at : fonts) {
        expected[at] = 7;
        expected[at + 1] = 0;
    }
    EXPECT_EQ(chart.GetBytes(), expected);
}

TEST(XlsRead, ReadWorkbookCopiedAndWrittenAgain) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    zeltest::ScratchFolder folder;
    for (const char* name : {"lo.xls", "xlwt.xls", "gnumeric.xls"}) {
        SCOPED_TRACE(name);
        const std::string copy = folder.File(std::string("copy-") + name);
        auto source = OpenWorkbookFile(Data(name));
        ASSERT_TRUE(CopyInto(*source, copy));
        // Formula cells: our writer leaves their results to the reader's
        // recalculation, so their texts are compared instead.
        std::vector<std::string> formulaCells;
        auto again = OpenWorkbookFile(copy);
        ASSERT_EQ(again->GetNumberOfSheets(), source->GetNumberOfSheets());
        for (int i = 0; i < source->GetNumberOfSheets(); ++i) {
            std::map<std::pair<int, int>, std::string> before;
            for (const ReadCell* c : source->GetSheet(i)->GetCells())
                if (!c->GetFormulaData().empty())
                    before[{c->GetRow(), c->GetColumn()}] = c->GetFormula().ToUtf8();
            for (const ReadCell* c : again->GetSheet(i)->GetCells()) {
                const auto it = before.find({c->GetRow(), c->GetColumn()});
                if (it == before.end())
                    continue;
                EXPECT_EQ(c->GetFormula().ToUtf8(), it->second);
                formulaCells.push_back("cell " + std::to_string(c->GetRow()) + " " +
                                       std::to_string(c->GetColumn()) + " ");
                before.erase(it);
            }
            EXPECT_TRUE(before.empty());
        }
        EXPECT_EQ(Without(XlrdValues(copy), formulaCells, true),
                  Without(XlrdValues(Data(name)), formulaCells, true));
        for (int i = 0; i < source->GetNumberOfSheets(); ++i) {
            const auto& from = source->GetSheet(i)->GetPictures();
            std::vector<std::vector<uint8_t>> fromBytes;
            for (const RPicture& p : from)
                fromBytes.push_back(source->GetPicture(p.blip));
            const std::vector<RPicture> fromPlaces = from;
            const auto& to = again->GetSheet(i)->GetPictures();
            ASSERT_EQ(to.size(), fromPlaces.size());
            for (size_t k = 0; k < to.size(); ++k) {
                EXPECT_EQ(again->GetPicture(to[k].blip), fromBytes[k]);
                EXPECT_NEAR(to[k].x, fromPlaces[k].x, 0.01);
                EXPECT_NEAR(to[k].y, fromPlaces[k].y, 0.01);
            }
        }
    }
}

// The copy's picture still shows in LibreOffice: its XLSX conversion of the
// copied workbook holds the picture.
TEST(XlsRead, CopiedPictureShowsInLibreOffice) {
    ZEL_REQUIRE_PROGRAM("soffice");
    zeltest::ScratchFolder folder;
    const std::string copy = folder.File("copy.xls");
    ASSERT_TRUE(CopyInto(*OpenWorkbookFile(Data("lo.xls")), copy));
    const zeltest::ProcessResult r = zeltest::RunShell(
        "cd '" + folder.Path() + "' && soffice --headless -env:UserInstallation=file://" + folder.Path() +
        "/lo-profile --convert-to xlsx --outdir out copy.xls 2>&1 && " + zeltest::PythonProgram() +
        " -c \"import zipfile; print([n for n in zipfile.ZipFile('out/copy.xlsx').namelist() if "
        "n.startswith('xl/media/')])\"");
    EXPECT_NE(r.output.find("xl/media/image"), std::string::npos) << r.output;
}

// Only the current sheet keeps its cells; asking again reads it again.
TEST(XlsRead, SheetsAreReadWhenTheyBecomeCurrent) {
    auto wb = OpenWorkbookFile(Data("lo.xls"));
    SheetImpl* second = wb->GetSheet(1);
    EXPECT_TRUE(second->IsRead());
    SheetImpl* first = wb->GetSheet(0);
    EXPECT_FALSE(second->IsRead());
    EXPECT_TRUE(first->IsRead());
    EXPECT_EQ(wb->GetSheet(1)->GetCell(0, 1)->GetString(), CString("second sheet"));
    EXPECT_FALSE(first->IsRead());
    EXPECT_THROW(wb->GetSheet(3), CInvalidArgException);
    EXPECT_THROW(wb->GetSheet(-1), CInvalidArgException);
}

// A macro sheet between two worksheets is stepped over, and the names stay
// with their sheets.
TEST(XlsRead, MacroSheetIsSkipped) {
    Bytes globals = Cat({BoundSheet("One"), BoundSheet("Macro", 0, 1), BoundSheet("Two", 1)});
    Bytes s = Bof(0x0005);
    for (int i = 0; i < 16; ++i)
        s = Cat({s, Xf()});
    s = Cat({s, globals, Eof(), Bof(0x0010), Dimensions(1, 1), Number(0, 0, 1), Eof(), Bof(0x0040),
             Dimensions(1, 1), Number(0, 0, 99), Eof(), Bof(0x0010), Dimensions(1, 1), Number(0, 0, 2),
             Eof()});
    auto wb = OpenStream(s);
    ASSERT_EQ(wb->GetNumberOfSheets(), 2);
    EXPECT_EQ(wb->GetSheet(1)->GetName(), CString("Two"));
    EXPECT_TRUE(wb->GetSheet(1)->IsHidden());
    EXPECT_EQ(wb->GetSheet(1)->GetCell(0, 0)->GetValue(), 2);
}

TEST(XlsRead, PaletteColours) {
    Bytes palette;
    Put16(palette, 2);
    palette.insert(palette.end(), {0x12, 0x34, 0x56, 0, 0xFF, 0, 0x80, 0});
    auto wb = OpenStream(WorkbookStream(Record(0x0092, palette), {"S"}, {Dimensions(1, 1)}));
    ASSERT_NE(wb->GetPalette(), nullptr);
    EXPECT_EQ(wb->GetPalette()->GetColourRGB(8).red, 0x12);
    EXPECT_EQ(wb->GetPalette()->GetColourRGB(8).blue, 0x56);
    EXPECT_EQ(wb->GetPalette()->GetColourRGB(9).red, 0xFF);
    EXPECT_EQ(wb->GetPalette()->GetColourRGB(9).blue, 0x80);
    // Colours the record does not give keep their defaults; an unchanged
    // palette is written back byte for byte.
    EXPECT_EQ(wb->GetPalette()->GetColourRGB(10).red, 255);
    EXPECT_EQ(wb->GetPalette()->GetData(), Bytes(palette.begin(), palette.end()));
}

TEST(XlsRead, RkNumbers) {
    const std::pair<uint32_t, double> cases[] = {
        {0x00000002, 0.0},   {0x00000006, 1.0}, {0x00000007, 0.01}, {0xFFFFFFFE, -1.0},
        {0xFFFFFFFF, -0.01}, {0x3FF00000, 1.0}, {0x3FF00001, 0.01}, {0x405EDC00, 123.4375},
    };
    for (const auto& [rk, expected] : cases) {
        Bytes body = CellHead(0, 0);
        Put32(body, rk);
        auto wb = OpenStream(WorkbookStream({}, {"S"}, {Cat({Dimensions(1, 1), Record(0x027E, body)})}));
        EXPECT_DOUBLE_EQ(wb->GetSheet(0)->GetCell(0, 0)->GetValue(), expected) << std::hex << rk;
    }
}

// Serial numbers to dates in both systems (XF 15 has the built-in date
// format 14, XF 16 the time format 20).
TEST(XlsRead, DatesInBothSystems) {
    struct DateCase {
        bool nineteenFour;
        double value;
        const char* shown;
        bool time;
    } cases[] = {
        {false, 1.0, "1900-01-01 00:00:00", false},
        {false, 60.0, "1900-03-01 00:00:00", false},
        {false, 61.0, "1900-03-01 00:00:00", false},
        {false, 25569.0, "1970-01-01 00:00:00", false},
        {false, 43831.25, "2020-01-01 06:00:00", false},
        {false, 0.5, "12:00:00", true},
        {false, -0.5, "12:00:00", true},
        {false, -1.5, "1899-12-29 12:00:00", false},
        {true, 0.0, "00:00:00", true},
        {true, 24107.0, "1970-01-01 00:00:00", false},
        {true, 1.5, "1904-01-02 12:00:00", false},
    };
    for (const DateCase& c : cases) {
        Bytes globals;
        if (c.nineteenFour)
            globals = Record(0x0022, {1, 0});
        Bytes s = Bof(0x0005);
        s = Cat({s, globals});
        for (int i = 0; i < 15; ++i)
            s = Cat({s, Xf()});
        s = Cat({s, Xf(14), BoundSheet("S"), Eof(), Bof(0x0010), Dimensions(1, 1), Number(0, 0, c.value, 15),
                 Eof()});
        auto wb = OpenStream(s);
        const ReadCell* cell = wb->GetSheet(0)->GetCell(0, 0);
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(cell->IsDate());
        EXPECT_EQ(cell->GetType(), &CellType::DATE);
        EXPECT_EQ(cell->IsTime(), c.time);
        EXPECT_EQ(cell->GetContents(), CString(c.shown));
    }
}

Bytes SstRecords(const Bytes& sst, const std::vector<Bytes>& continuations) {
    Bytes b = Record(0x00FC, sst);
    for (const Bytes& c : continuations)
        b = Cat({b, Record(0x003C, c)});
    return b;
}

Bytes SstHead(uint32_t n) {
    Bytes b;
    Put32(b, n);
    Put32(b, n);
    return b;
}

// Strings that run across CONTINUE records, where the option byte may
// change the character width.
TEST(XlsRead, SharedStringsAcrossContinuations) {
    struct SstCase {
        const char* name;
        Bytes sst;
        std::vector<Bytes> continuations;
        std::vector<std::u16string> expected;
    };
    const SstCase cases[] = {
        {"empty table", SstHead(0), {}, {}},
        {"empty string then runs",
         Cat({SstHead(2), {0, 0, 0x08, 1, 0, 9, 9, 9, 9}, {1, 0, 0, 'z'}}),
         {},
         {u"", u"z"}},
        {"8-bit with two runs",
         Cat({SstHead(2), {3, 0, 0x08, 2, 0, 'a', 'b', 'c', 1, 2, 3, 4, 5, 6, 7, 8}, {1, 0, 0, 'd'}}),
         {},
         {u"abc", u"d"}},
        {"16-bit continues as 8-bit",
         Cat({SstHead(2), {5, 0, 0x01, 0x48, 0xAC, 'b', 0}}),
         {{0, 'c', 'd', 'e', 2, 0, 0, 'x', 'y'}},
         {u"\uac48bcde", u"xy"}},
        {"8-bit continues as 16-bit",
         Cat({SstHead(1), {4, 0, 0x00, 0xE9, 'a'}}),
         {{1, 0x48, 0xAC, 'z', 0}},
         {u"\u00e9a\uac48z"}},
        {"boundary where the characters begin",
         Cat({SstHead(1), {2, 0, 0x00}}),
         {{1, 0x48, 0xAC, 0x49, 0xAC}},
         {u"\uac48\uac49"}},
        {"string header starts a continuation",
         Cat({SstHead(2), {1, 0, 0, 'a'}}),
         {{1, 0, 0, 'b'}},
         {u"a", u"b"}},
        {"phonetic data skipped",
         Cat({SstHead(2), {1, 0, 0x04, 3, 0, 0, 0, 'p', 1, 2, 3}, {1, 0, 0, 'q'}}),
         {},
         {u"p", u"q"}},
    };
    for (const SstCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> sheet = {Dimensions(1, 1)};
        auto wb = OpenStream(WorkbookStream(SstRecords(c.sst, c.continuations), {"S"}, sheet));
        const RSSTRecord& sst = wb->GetSharedStrings();
        ASSERT_EQ(sst.GetUniqueCount(), static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(sst.GetString(static_cast<uint32_t>(i)).Str(), c.expected[i]);
    }
}

// Texts: BIFF8 8-bit characters are Latin-1 whatever the process's code
// page; BIFF7 bytes are in the file's CODEPAGE.
TEST(XlsRead, TextEncodings) {
    Bytes label = CellHead(0, 0);
    Put16(label, 3);
    label.push_back(0);
    label.insert(label.end(), {0xE9, 0xFC, 'x'});
    Bytes wide = CellHead(0, 1);
    Put16(wide, 3);
    wide.push_back(1);
    label.reserve(0);
    wide.insert(wide.end(), {0x48, 0xAC, 'a', 0, 0x3C, 0xD8 - 0xD8 + 0x26});
    auto wb = OpenStream(
        WorkbookStream({}, {"S"}, {Cat({Dimensions(1, 2), Record(0x0204, label), Record(0x0204, wide)})}));
    EXPECT_EQ(wb->GetSheet(0)->GetCell(0, 0)->GetString().Str(), u"\u00e9\u00fcx");
    EXPECT_EQ(wb->GetSheet(0)->GetCell(1, 0)->GetString().Str(), u"\uac48a\u263c");

    // BIFF7: CODEPAGE 1251 (Cyrillic), a LABEL of two bytes.
    Bytes s = Cat({Bof(0x0005, 0x0500), Record(0x0042, {0xE3, 0x04})});
    for (int i = 0; i < 16; ++i)
        s = Cat({s, Xf()});
    Bytes sheetEntry;
    Put32(sheetEntry, 0);
    sheetEntry.insert(sheetEntry.end(), {0, 0, 2, 0xC0, 0xC1});
    Bytes dims;
    Put16(dims, 0);
    Put16(dims, 1);
    Put16(dims, 0);
    Put16(dims, 1);
    Put16(dims, 0);
    Bytes old = CellHead(0, 0);
    Put16(old, 2);
    old.insert(old.end(), {0xC0, 0xC1});
    s = Cat({s, Record(0x0085, sheetEntry), Eof(), Bof(0x0010, 0x0500), Record(0x0200, dims),
             Record(0x0204, old), Eof()});
    auto biff7 = OpenStream(s);
    EXPECT_FALSE(biff7->IsBiff8());
    EXPECT_EQ(biff7->GetSheet(0)->GetName().Str(), u"\u0410\u0411");
    EXPECT_EQ(biff7->GetSheet(0)->GetCell(0, 0)->GetString().Str(), u"\u0410\u0411");
    EXPECT_EQ(xlsread::DecodeCodePage(reinterpret_cast<const uint8_t*>("\x80"), 1, 0).Str(), u"\u20ac");
}

Bytes NumberResult(double v) {
    Bytes b;
    PutDouble(b, v);
    return b;
}

Bytes SpecialResult(int kind, int value) {
    return Bytes{static_cast<uint8_t>(kind), 0, static_cast<uint8_t>(value), 0, 0, 0, 0xFF, 0xFF};
}

// Cached results of formulas, shared formulas and their tokens.
TEST(XlsRead, FormulaCells) {
    const Bytes onePlusOne = {0x1E, 1, 0, 0x1E, 1, 0, 0x03};
    // A shared formula over A3:A4 of "B(row)+1", B3 relative in its own row.
    Bytes shrfmla;
    Put16(shrfmla, 2);
    Put16(shrfmla, 3);
    shrfmla.insert(shrfmla.end(), {0, 0, 0, 2});
    const Bytes sharedTokens = {0x2C, 0, 0, 0x01, 0xC0, 0x1E, 1, 0, 0x03}; // tRefN (row +0, column +1), 1, +
    Put16(shrfmla, static_cast<unsigned>(sharedTokens.size()));
    shrfmla.insert(shrfmla.end(), sharedTokens.begin(), sharedTokens.end());
    const Bytes exp = {0x01, 2, 0, 0, 0}; // tExp A3
    Bytes stringRecord;
    Put16(stringRecord, 2);
    stringRecord.insert(stringRecord.end(), {0, 'o', 'k'});
    const Bytes sheet = Cat({
        Dimensions(10, 5), Formula(0, 0, NumberResult(2), onePlusOne),
        Formula(0, 1, SpecialResult(1, 1), {0x1D, 1}),              // TRUE
        Formula(0, 2, SpecialResult(2, 7), onePlusOne),             // #DIV/0!
        Formula(0, 3, SpecialResult(0, 0), {0x17, 2, 0, 'o', 'k'}), // "ok" in the STRING record
        Record(0x0207, stringRecord),
        Formula(1, 0, SpecialResult(0, 0), {0x17, 0, 0}), // no STRING record follows: ""
        Number(1, 1, 5), Formula(2, 0, NumberResult(6), exp, 0x08), Record(0x04BC, shrfmla),
        Formula(3, 0, SpecialResult(1, 0), exp, 0x08), // a shared member caching FALSE
        Formula(4, 0, NumberResult(42), {0x1E, 1}, 0), // tokens end inside an item
        Formula(4, 1, NumberResult(7), {0x03}, 0),     // an operator short of operands
    });
    auto wb = OpenStream(WorkbookStream({}, {"S"}, {sheet}));
    SheetImpl* s = wb->GetSheet(0);
    EXPECT_EQ(s->GetCell(0, 0)->GetType(), &CellType::NUMBER_FORMULA);
    EXPECT_EQ(s->GetCell(0, 0)->GetFormula(), CString("1+1"));
    EXPECT_EQ(s->GetCell(1, 0)->GetType(), &CellType::BOOLEAN_FORMULA);
    EXPECT_TRUE(s->GetCell(1, 0)->GetBooleanValue());
    EXPECT_EQ(s->GetCell(2, 0)->GetType(), &CellType::FORMULA_ERROR);
    EXPECT_EQ(s->GetCell(2, 0)->GetErrorCode(), 7);
    EXPECT_EQ(s->GetCell(3, 0)->GetString(), CString("ok"));
    EXPECT_EQ(s->GetCell(0, 1)->GetType(), &CellType::STRING_FORMULA);
    EXPECT_EQ(s->GetCell(0, 1)->GetString(), CString());
    EXPECT_EQ(s->GetCell(0, 2)->GetFormula(), CString("B3+1"));
    EXPECT_EQ(s->GetCell(0, 2)->GetValue(), 6);
    EXPECT_EQ(s->GetCell(0, 3)->GetFormula(), CString("B4+1"));
    EXPECT_EQ(s->GetCell(0, 3)->GetType(), &CellType::BOOLEAN_FORMULA);
    EXPECT_FALSE(s->GetCell(0, 3)->GetBooleanValue());
    for (int column : {0, 1}) {
        const ReadCell* bad = s->GetCell(column, 4);
        EXPECT_EQ(bad->GetFormula(), CString());
        EXPECT_EQ(bad->GetValue(), column == 0 ? 42 : 7);
    }
    ASSERT_EQ(s->GetWarnings().size(), 2u);
    EXPECT_NE(s->GetWarnings()[0].find("row 5, column 1"), std::string::npos) << s->GetWarnings()[0];
}

Bytes Label(int row, int column, const std::string& text) {
    Bytes b = CellHead(row, column);
    Put16(b, static_cast<unsigned>(text.size()));
    b.push_back(0);
    b.insert(b.end(), text.begin(), text.end());
    return Record(0x0204, b);
}

TEST(XlsRead, SheetSettingsRecords) {
    Bytes setup;
    for (unsigned v : {9u, 80u, 3u, 1u, 2u, 0x02u, 600u, 300u})
        Put16(setup, v);
    PutDouble(setup, 0.4);
    PutDouble(setup, 0.6);
    Put16(setup, 2);
    Bytes colinfo;
    for (unsigned v : {2u, 4u, 5000u, 0u, 1u, 0u})
        Put16(colinfo, v);
    Bytes row;
    for (unsigned v : {3u, 0u, 1u, 0x8000u | 255u, 0u, 0u})
        Put16(row, v);
    Put32(row, 0x20 | 0x100);
    Bytes merged;
    Put16(merged, 2);
    for (unsigned v : {0u, 1u, 0u, 2u, 5u, 5u, 1u, 3u})
        Put16(merged, v);
    auto settings = [&](const Bytes& scl) {
        return Cat({Dimensions(10, 10), Record(0x0081, {0x00, 0x01}), Record(0x00A1, setup),
                    Record(0x00A0, scl), Record(0x007D, colinfo), Record(0x0208, row), Record(0x00E5, merged),
                    Record(0x023E, {0x1A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}),
                    Record(0x0041, {2, 0, 3, 0, 0, 0, 0, 0, 0, 0}), Record(0x0012, {1, 0}),
                    Record(0x0055, {12, 0}), Label(0, 3, "in hidden column"), Label(3, 0, "in hidden row"),
                    Label(1, 1, "shown"), Number(5, 5, 7)});
    };
    auto wb = OpenStream(WorkbookStream({}, {"A", "B"}, {settings({3, 0, 4, 0}), settings({3, 0, 0, 0})}));
    SheetImpl* s = wb->GetSheet(0);
    const SheetSettings& st = s->GetSettings();
    EXPECT_EQ(st.GetZoomFactor(), 75);
    EXPECT_EQ(st.GetOrientation(), &PageOrientation::PORTRAIT);
    EXPECT_EQ(st.GetPaperSize()->GetValue(), 9);
    EXPECT_EQ(st.GetScaleFactor(), 80);
    EXPECT_EQ(st.GetCopies(), 2);
    EXPECT_DOUBLE_EQ(st.GetFooterMargin(), 0.6);
    EXPECT_TRUE(st.GetFitToPages());
    EXPECT_EQ(st.GetVerticalFreeze(), 3);
    EXPECT_EQ(st.GetHorizontalFreeze(), 2);
    EXPECT_TRUE(s->IsProtected());
    EXPECT_EQ(s->GetColumnView(3).GetSize(), 5000);
    EXPECT_TRUE(s->GetColumnView(3).IsHidden());
    EXPECT_EQ(s->GetColumnView(7).GetSize(), 12 * 256);
    EXPECT_TRUE(s->GetRowView(3).IsHidden());
    // Cells in the hidden column 3 and the hidden row 3 are hidden; others not.
    ASSERT_NE(s->FindCell(CString("in hidden column")), nullptr);
    EXPECT_TRUE(s->FindCell(CString("in hidden column"))->IsHidden());
    EXPECT_TRUE(s->FindLabelCell(CString("in hidden row"))->IsHidden());
    EXPECT_FALSE(s->FindLabelCell(CString("shown"))->IsHidden());
    EXPECT_EQ(s->FindLabelCell(CString("7")), nullptr);
    EXPECT_EQ(s->FindCell(CString("7"))->GetValue(), 7);
    ASSERT_EQ(s->GetMergedCells().size(), 2u);
    EXPECT_EQ(s->GetMergedCells()[1].firstRow, 5);
    EXPECT_EQ(s->GetMergedCells()[1].lastColumn, 3);
    // A zoom of 3/0 is the plain 100 percent.
    EXPECT_EQ(wb->GetSheet(1)->GetSettings().GetZoomFactor(), 100);
}

} // namespace
