// The XLS page device and the page-to-grid layout: grids from item edges,
// merged ranges, row heights and column widths, number and text cells,
// shared cell formats, summary formulas with their cached values, and the
// sheet's last row starting a new sheet. Workbooks are read back by xlrd.

#include "XlsTestSupport.h"

#include "export/XLS/SortUniqueInts.h"
#include "export/XLS/WritableSheetImpl.h"
#include "export/XLS/XlsPageDevice.h"
#include "export/XLS/XlsWriter.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "platform/CDC.h"
#include "support/FramedPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace xls_page_layout_test {

using xlstest::RunCommand;

std::string LayoutDumpScript() {
    return std::string(ZEL_TEST_DATA_DIR) + "/XLS/xls_layout_dump.py";
}

// The workbook's bytes written to the folder and read back by xlrd.
std::string SaveAndDump(XlsWriter& writer, xlstest::ScratchFolder& folder, const char* name) {
    std::vector<uint8_t> bytes;
    CString error;
    EXPECT_TRUE(writer.Save(bytes, error)) << error.ToUtf8();
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return RunCommand("/usr/bin/python3 " + LayoutDumpScript() + " '" + path + "'").output;
}

void ExpectLines(const std::string& dump, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(dump.find(line + "\n"), std::string::npos) << "missing: " << line << "\n" << dump;
}

// One text item with the device's current state.
void Text(XlsPageDevice& dc, const char* kind, double x, double y, double w, double h, const CString& text) {
    dc.SetFont(CString("Arial"), 0, 10);
    dc.SetCellType(CString(kind));
    dc.AddText(x, y, w, h, text);
}

XlsPageSetup PortraitA4() {
    XlsPageSetup setup;
    setup.orientation = CString("Portrait");
    setup.paper = CString("A4");
    return setup;
}

TEST(XlsSortUniqueInts, SortsInPlaceAndKeepsEachValueOnce) {
    int values[] = {5, 3, 5, 1};
    EXPECT_EQ(SortUniqueInts(values, 4), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_TRUE(SortUniqueInts(values, 0).empty());
    EXPECT_TRUE(SortUniqueInts(nullptr, 3).empty());
    // Long runs through the partitioning: against the standard library.
    std::mt19937 random(7);
    for (int n : {6, 7, 50, 1000}) {
        std::vector<int> v(static_cast<size_t>(n));
        for (int& x : v)
            x = static_cast<int>(random() % 97) - 40;
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        std::vector<int> sorted = expected;
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(SortUniqueInts(v), expected) << n;
        EXPECT_EQ(v, sorted) << n;
    }
}

TEST(XlsSummaryFormulaText, NamesModesAndReferences) {
    EXPECT_EQ(XlsCellReference(0, 0).ToUtf8(), "A1");
    EXPECT_EQ(XlsCellReference(25, 0).ToUtf8(), "Z1");
    EXPECT_EQ(XlsCellReference(27, 0).ToUtf8(), "AB1");
    EXPECT_EQ(XlsCellReference(255, 65535).ToUtf8(), "IV65536");
    struct Case {
        int column, row;
        const char* text;
        const char* formula; // null: no formula
    };
    const Case cases[] = {
        {2, 9, "fsum(CRROW,2,12,10,11,10)", "SUM(C8,C9)"},
        {2, 9, "fmax(CRROW,2,12,11,10)", "MAX(C8,C9)"},
        {2, 9, "fmin(CRROW,2,12,11)", "MIN(C9)"},
        // The average is AVERAGE, the function the compiler knows.
        {2, 9, "favg(CRROW,2,12,10,11)", "AVERAGE(C8,C9)"},
        {2, 9, "fcount(CRROW,2,12,10)", "COUNT(C8)"},
        {5, 3, "fsum(CRCOLUMN,7,0,5,6)", "SUM(D4,E4)"},
        {5, 3, "fsum(OTHER,7,0,5)", "SUM(A1)"},
        {2, 9, "fmedian(CRROW,2,12,10)", nullptr},
        {2, 9, "fsum(CRROW,2,12)", nullptr},
        {2, 9, "fsum(CRROW,2)", nullptr},
        {2, 9, "fsum", nullptr},
        // References that fall off the sheet make no formula.
        {2, 1, "fsum(CRROW,2,12,5)", nullptr},
        {250, 1, "fsum(CRCOLUMN,0,12,10)", nullptr},
        {2, 9, "fsum(CRROW,2,12,2147483647)", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<XlsSummaryFormula> f = XlsWriteFormula(c.column, c.row, CString(c.text));
        if (!c.formula) {
            EXPECT_FALSE(f) << c.text;
            continue;
        }
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(f->text.ToUtf8(), c.formula) << c.text;
    }
}

TEST(XlsPageLayout, GridsMergesHeightsAndCells) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    CDC measuring;
    XlsWriter writer(&measuring, CString::FromUtf8(folder.File("unused.xls")), false, PortraitA4(), 500, 700,
                     CString("Excel"), CString("Data"));
    std::vector<int> grid;
    std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    writer.SetStartRow(*dc);
    // Page 1: two items side by side give the grid 0, 100, 250; a third
    // over both is merged; rows 10-20 and 20-40.
    Text(*dc, "String", 0, 10, 100, 10, CString("Name"));
    Text(*dc, "Number", 100, 10, 150, 10, CString("1234.5"));
    Text(*dc, "Number", 0, 20, 250, 20, CString("1,234.5"));
    // Nothing for a zero height; the background stays for the next item.
    dc->SetBackColor(RGB(255, 255, 0));
    Text(*dc, "String", 0, 20, 100, 0, CString("lost"));
    EXPECT_EQ(dc->GetItemCount(), 3);
    writer.EndPage(*dc);
    EXPECT_EQ(grid, (std::vector<int>{0, 100, 250}));
    EXPECT_EQ(dc->GetRowGrid(), (std::vector<int>{0, 10, 20, 40}));
    EXPECT_EQ(writer.GetNextRow(), 3);

    // Page 2 on the same sheet from row 3, after a page break; a new edge
    // at 300 widens the grid.
    dc = writer.CreateDCSameSheet(&grid);
    dc->SetStartRow(3);
    Text(*dc, "Number", 0, 0, 100, 15, CString("007"));
    Text(*dc, "Number", 100, 0, 150, 15, CString("-2.25"));
    Text(*dc, "Number", 250, 0, 50, 15, CString(""));
    Text(*dc, "String", 0, 15, 300, 15, CString("two\r\nlines"));
    writer.EndPage(*dc);
    EXPECT_EQ(grid, (std::vector<int>{0, 100, 250, 300}));
    EXPECT_EQ(writer.GetNextRow(), 5);

    const std::string dump = SaveAndDump(writer, folder, "layout.xls");
    ExpectLines(dump, {
                          "sheet Data1",
                          // widths: span / 5 characters, in 1/256 of a character
                          "col 0 5120",
                          "col 1 7680",
                          "col 2 2560",
                          // heights in twips: 10, 10, 20, then 15, 15 points
                          "row 0 200",
                          "row 1 200",
                          "row 2 400",
                          "row 3 300",
                          "row 4 300",
                          "break 3",
                          "merged 2 2 0 1",
                          "merged 4 4 0 2",
                          "cell 1 0 text Name | font Arial 9 400 | bg 64",
                          "cell 1 1 number 1234.5 | font Arial 9 400 | bg 64",
                          // the strict number test: a separator or a leading zero
                          "cell 2 0 text 1,234.5 | font Arial 9 400 | bg 64",
                          "cell 3 0 text 007 | font Arial 9 400 | bg 64",
                          "cell 3 1 number -2.25 | font Arial 9 400 | bg 64",
                          "cell 4 0 text two\nlines | font Arial 9 400 | bg 64",
                      });
    // An empty "Number" item is no number 0.
    EXPECT_EQ(dump.find("cell 3 2 number"), std::string::npos) << dump;
}

TEST(XlsPageLayout, FormatsAreSharedUntilAnAttributeDiffers) {
    CDC measuring;
    xlstest::ScratchFolder folder;
    XlsWriter writer(&measuring, CString::FromUtf8(folder.File("f.xls")), true, PortraitA4(), 500, 700,
                     CString("Excel"), CString("Sheet"));
    std::vector<int> grid;
    std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    BorderLineMap top;
    top.Set(CString("T"), BorderLine{0, 1, 0});
    dc->SetBorder(&top);
    Text(*dc, "String", 0, 0, 10, 10, CString("a"));
    Text(*dc, "String", 10, 0, 10, 10, CString("b"));
    ASSERT_EQ(dc->GetCellFormats().size(), 1u);
    WritableCellFormat* first = dc->GetCellFormats()[0];
    EXPECT_EQ(first->GetBorderLine(Border::TOP)->GetValue(), BorderLineStyle::THIN.GetValue());
    EXPECT_EQ(first->GetBorderLine(Border::BOTTOM)->GetValue(), BorderLineStyle::NONE.GetValue());
    dc->SetBackColor(0);
    Text(*dc, "String", 20, 0, 10, 10, CString("c"));
    ASSERT_EQ(dc->GetCellFormats().size(), 2u);
    EXPECT_EQ(dc->GetCellFormats()[1]->GetBackgroundColour()->GetValue(), Colour::PALETTE_BLACK.GetValue());
    // Back to the first attributes: the first format again.
    Text(*dc, "String", 30, 0, 10, 10, CString("d"));
    EXPECT_EQ(dc->GetCellFormats().size(), 2u);
    // A long text is a long-string cell and keeps that kind for its format.
    Text(*dc, "String", 40, 0, 10, 10, CString(std::u16string(256, u'x')));
    EXPECT_EQ(dc->GetCellFormats().back()->GetKind().ToUtf8(), "String2");
    // A percent mask keeps its sign as a quoted literal; a date mask makes
    // no number format.
    dc->SetCellFormat(CString("0.0%"));
    Text(*dc, "Number", 50, 0, 10, 10, CString("0.5"));
    EXPECT_EQ(dc->GetCellFormats().back()->GetMask().ToUtf8(), "0.0\"%\"");
    dc->SetCellFormat(CString("yyyy-MM-dd"));
    Text(*dc, "String", 60, 0, 10, 10, CString("2024-01-02"));
    EXPECT_EQ(dc->GetCellFormats().back()->GetMask().ToUtf8(), "yyyy-MM-dd");
}

// A text entry with the face, alignment and margins given.
PageTextEntry TextEntry(const char* text, double x, int hAlign, double left, double right, int strike) {
    PageTextEntry entry;
    entry.item.fontName = CString("Arial");
    entry.item.fontSize = 10;
    entry.item.valueKind = CString("String");
    entry.item.hAlign = hAlign;
    entry.item.strike = strike;
    entry.box = EntryBox{x, 0, 50, 20};
    entry.margins = EntryMargins{left, right, 0, 0};
    entry.text = CString(text);
    return entry;
}

// A workbook of the "Excel" export and the device of its first page.
struct SheetPage {
    explicit SheetPage(const char* sheet)
        : writer(&measuring, CString::FromUtf8(folder.File("unused.xls")), false, PortraitA4(), 500, 700,
                 CString("Excel"), CString(sheet)),
          dc(writer.CreateDCSameSheet(&grid)) {
        writer.SetStartRow(*dc);
    }
    xlstest::ScratchFolder folder;
    CDC measuring;
    XlsWriter writer;
    std::vector<int> grid;
    std::unique_ptr<XlsPageDevice> dc;
};

TEST(XlsPageLayout, StrikeIndentsAndPictureFramesReachTheCells) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    SheetPage page("Look");
    XlsPageDevice* dc = page.dc.get();
    // The margin of the aligned side in levels of 10 points; centred text
    // has no indent; a font that differs only in strike-out is a font of
    // its own, and the next text without it takes the plain one again.
    dc->AddTextEntry(TextEntry("struck", 0, 0, 0, 0, 1));
    dc->AddTextEntry(TextEntry("plain", 50, 0, 0, 0, 0));
    dc->AddTextEntry(TextEntry("left24", 100, 0, 24, 0, 0));
    dc->AddTextEntry(TextEntry("right36", 150, 2, 0, 36, 0));
    dc->AddTextEntry(TextEntry("centre", 200, 1, 30, 30, 0));
    dc->AddTextEntry(TextEntry("wide", 250, 0, 400, 0, 0));
    // A whole picture item with borders: its frame is an empty bordered
    // cell range under the picture; one without borders adds no cell.
    const BorderLineMap frame = zeltest::SolidFrame();
    PagePictureEntry framed = zeltest::FramedPicture(&frame, EntryBox{0, 20, 100, 40});
    dc->AddPictureEntry(framed);
    PagePictureEntry bare = framed;
    bare.item.borders = nullptr;
    bare.box = EntryBox{100, 20, 100, 40};
    dc->AddPictureEntry(bare);
    page.writer.EndPage(*dc);

    const std::string dump = SaveAndDump(page.writer, page.folder, "look.xls");
    ExpectLines(dump, {
                          "cell 0 0 text struck | font Arial 9 400 | bg 64",
                          "look 0 0 strike 1 indent 0 border 0 0 0 0",
                          "cell 0 1 text plain | font Arial 9 400 | bg 64",
                          "look 0 2 strike 0 indent 2 border 0 0 0 0",
                          "look 0 3 strike 0 indent 4 border 0 0 0 0",
                          "look 0 5 strike 0 indent 15 border 0 0 0 0",
                          "merged 1 1 0 1",
                          "look 1 0 strike 0 indent 0 border 1 1 1 0",
                          "look 1 1 strike 0 indent 0 border 1 1 0 1",
                      });
    for (const char* absent : {"look 0 1 ", "look 0 4 ", "look 1 2 ", "merged 1 1 2"})
        EXPECT_EQ(dump.find(absent), std::string::npos) << absent << "\n" << dump;
}

// Each of the item font styles reaches the cell's font: regular, bold,
// italic, and bold italic both at once.
TEST(XlsPageLayout, TheFontStylesReachTheCellsFont) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    SheetPage page("Styles");
    const char* names[] = {"regular", "bold", "italic", "bolditalic"};
    for (int style = 0; style < 4; ++style) {
        PageTextEntry entry = TextEntry(names[style], 50.0 * style, 0, 0, 0, 0);
        entry.item.fontStyle = style;
        page.dc->AddTextEntry(entry);
    }
    page.writer.EndPage(*page.dc);

    const std::string dump = SaveAndDump(page.writer, page.folder, "styles.xls");
    ExpectLines(dump, {
                          "cell 0 0 text regular | font Arial 9 400 | bg 64",
                          "cell 0 1 text bold | font Arial 9 700 | bg 64",
                          "cell 0 2 text italic | font Arial 9 400 | bg 64",
                          "italic 0 2",
                          "cell 0 3 text bolditalic | font Arial 9 700 | bg 64",
                          "italic 0 3",
                      });
    for (const char* absent : {"italic 0 0", "italic 0 1"})
        EXPECT_EQ(dump.find(absent), std::string::npos) << absent << "\n" << dump;
}

// One run of marked-up text as the HTML item hands it over.
MarkupTextRun MarkupRun(const char* text, int style, int size, COLORREF color, bool underline,
                        bool strike = false) {
    return MarkupTextRun{
        CString::FromUtf8(text), CString(u"NanumGothic"), size, style, color, underline, strike};
}

// A marked-up entry in Arial 10 whose lines the runs appended before make.
PageTextEntry MarkupEntry(const char* lines, double y) {
    PageTextEntry entry = TextEntry("", 0, 0, 0, 0, 0);
    entry.box = EntryBox{0, y, 200, 40};
    entry.markup = true;
    entry.lines = CString::FromUtf8(lines);
    return entry;
}

// Marked-up text is a rich text: each run in its own face, size, weight,
// slant, underline, strike and colour from its first character on, the line
// breaks and what the entry's look shows in the cell's font; a plain cell
// of the same characters stays plain.
TEST(XlsPageLayout, MarkedUpTextIsARichTextOfItsRuns) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    SheetPage page("Note");
    XlsPageDevice* dc = page.dc.get();
    dc->AppendMarkupRun(0, 20, MarkupRun("Heading", 1, 16, 0, false));
    dc->AppendMarkupRun(20, 13, MarkupRun("Sales ", 0, 10, 0, false));
    dc->AppendMarkupRun(20, 13, MarkupRun("rose", 3, 10, RGB(0, 0x60, 0xC0), true));
    dc->AppendMarkupRun(20, 13, MarkupRun(" gone", 2, 12, RGB(0xC0, 0x30, 0), false, true));
    dc->AppendMarkupRun(33, 13, CString(u"plain line"));
    dc->AddTextEntry(MarkupEntry("Heading\nSales rose gone\nplain line", 0));
    EXPECT_TRUE(dc->GetMarkupLines().empty());
    dc->AddTextEntry(TextEntry("Heading Sales rose gone", 0, 0, 0, 0, 0));
    page.writer.EndPage(*dc);

    const std::string dump = SaveAndDump(page.writer, page.folder, "note.xls");
    // Sizes one point below the item's, as every cell of this export has;
    // the colours are the run's own, written into the workbook's palette,
    // black the font's own.
    ExpectLines(dump, {
                          "cell 0 0 text Heading\nSales rose gone\nplain line | font Arial 9 400 | bg 64",
                          "run 0 0 0 'Heading' | NanumGothic 15 700 0 0 0 -",
                          "run 0 0 7 '\\n' | Arial 9 400 0 0 0 -",
                          "run 0 0 8 'Sales ' | NanumGothic 9 400 0 0 0 -",
                          "run 0 0 14 'rose' | NanumGothic 9 700 1 1 0 0060c0",
                          "run 0 0 18 ' gone' | NanumGothic 11 400 1 0 1 c03000",
                          "run 0 0 23 '\\nplain line' | Arial 9 400 0 0 0 -",
                      });
    EXPECT_EQ(dump.find("run 1 0"), std::string::npos) << dump;
}

// The workbook holds at most 512 fonts: runs past that keep their cell's
// font, and the report says how many did.
TEST(XlsPageLayout, RunsPastTheFontLimitKeepTheCellsFont) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    SheetPage page("Fonts");
    XlsPageDevice* dc = page.dc.get();
    // 600 cells of one run each in a font of its own.
    for (int i = 0; i < 600; ++i) {
        dc->AppendMarkupRun(0, 13, MarkupRun("x", i / 300, 4 + i % 300, 0, false));
        dc->AddTextEntry(MarkupEntry("x", i * 40.0));
    }
    page.writer.EndPage(*dc);
    const int left = page.writer.GetReport().runsInCellFont;
    EXPECT_GT(left, 80);
    const std::vector<CString> warnings = page.writer.GetReport().Warnings();
    ASSERT_EQ(warnings.size(), 1u) << warnings[0].ToUtf8();
    EXPECT_EQ(warnings[0].ToUtf8(),
              std::to_string(left) +
                  " marked-up run(s) were written in their cell's font: the workbook holds "
                  "at most 512 fonts.");
    const std::string dump = SaveAndDump(page.writer, page.folder, "fonts.xls");
    // xlrd counts the index 4 no FONT record has.
    const size_t at = dump.find("fonts ");
    ASSERT_NE(at, std::string::npos) << dump;
    EXPECT_LE(std::stoi(dump.substr(at + 6)), 513) << dump;
    EXPECT_NE(dump.find("run 0 0 0 'x' | NanumGothic 3 400"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("run 599 0"), std::string::npos);
}

TEST(XlsPageLayout, SummariesCacheTheirTotalsAndBadOnesStayText) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    CDC measuring;
    const char* amounts[] = {"10", "2.5", "-4", "note"};
    // One summary per workbook, the cached value checked for each.
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"fsum(CRROW,1,4,0,1,2,3)", "cell 4 0 number 8.5"},
        {"favg(CRROW,1,4,0,1,2,3)", "cell 4 0 number 2.8333"},
        {"fmax(CRROW,1,4,0,1,2)", "cell 4 0 number 10.0"},
        {"fmin(CRROW,1,4,0,1,2)", "cell 4 0 number -4.0"},
        {"fcount(CRROW,1,4,0,1,2,3)", "cell 4 0 number 3.0"},
        {"fsum(CRROW,1,4)", "cell 4 0 text fsum(CRROW,1,4)"},
        {"fnone(CRROW,1,4,0)", "cell 4 0 text fnone(CRROW,1,4,0)"},
        // An average over no number: #DIV/0! until the reader recalculates.
        {"favg(CRROW,1,4,3)", "cell 4 0 error 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XlsWriter w(&measuring, CString::FromUtf8(folder.File("c.xls")), false, PortraitA4(), 500, 700,
                    CString("Excel_NO"), CString("Sheet"));
        std::vector<int> g;
        std::unique_ptr<XlsPageDevice> d = w.CreateDCSameSheet(&g);
        for (int i = 0; i < 4; ++i)
            Text(*d, i == 3 ? "String" : "Number", 50, i * 10, 50, 10, CString(amounts[i]));
        Text(*d, "Formula", 50, 40, 50, 10, CString(c.text));
        w.EndPage(*d);
        const bool made = CString(c.line).Find(CString("text")) < 0;
        EXPECT_EQ(w.GetReport().formulasAsText, made ? 0 : 1);
        EXPECT_EQ(w.GetReport().Warnings().size(), made ? 0u : 1u);
        const std::string dump = SaveAndDump(w, folder, "case.xls");
        EXPECT_NE(dump.find(c.line), std::string::npos) << dump;
    }
}

// A summary over other summaries (a grand total over group totals) caches
// what the page shows, whichever of them comes first on the sheet: readers
// that do not recalculate show the cached value.
TEST(XlsPageLayout, SummariesOverSummariesCacheThePageTotal) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    CDC measuring;
    XlsWriter w(&measuring, CString::FromUtf8(folder.File("c.xls")), false, PortraitA4(), 500, 700,
                CString("Excel_NO"), CString("Sheet"));
    std::vector<int> g;
    std::unique_ptr<XlsPageDevice> d = w.CreateDCSameSheet(&g);
    const char* amounts[] = {"10", "2.5", "-4", "note"};
    for (int i = 0; i < 4; ++i)
        Text(*d, i == 3 ? "String" : "Number", 50, i * 10, 50, 10, CString(amounts[i]));
    // Row 4 sums rows 0 and 1, row 5 row 2, row 6 averages both totals;
    // row 7 takes row 8, which comes after it and takes the largest of
    // row 6 and row 0; row 9 refers to itself.
    const char* summaries[] = {"fsum(CRROW,1,4,0,1)", "fsum(CRROW,1,5,2)",   "favg(CRROW,1,6,4,5)",
                               "fsum(CRROW,1,7,8)",   "fmax(CRROW,1,8,6,0)", "fsum(CRROW,1,9,9,0)"};
    for (int i = 0; i < 6; ++i)
        Text(*d, "Formula", 50, 40 + i * 10, 50, 10, CString(summaries[i]));
    w.EndPage(*d);
    const std::string dump = SaveAndDump(w, folder, "totals.xls");
    for (const char* line : {"cell 4 0 number 12.5", "cell 5 0 number -4.0", "cell 6 0 number 4.25",
                             "cell 7 0 number 10.0", "cell 8 0 number 10.0", "cell 9 0 number 10.0"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

// A cell holds at most 32,767 units: a longer text is cut there, and the
// report says so.
TEST(XlsPageLayout, TextsLongerThanACellHoldsAreCutAndCounted) {
    CDC measuring;
    xlstest::ScratchFolder folder;
    for (const int length : {32767, 40000}) {
        SCOPED_TRACE(length);
        XlsWriter w(&measuring, CString::FromUtf8(folder.File("c.xls")), false, PortraitA4(), 500, 700,
                    CString("Excel_NO"), CString("Sheet"));
        std::vector<int> g;
        std::unique_ptr<XlsPageDevice> d = w.CreateDCSameSheet(&g);
        Text(*d, "String", 0, 0, 50, 10, CString(std::u16string(static_cast<size_t>(length), u'가')));
        w.EndPage(*d);
        const bool cut = length > 32767;
        EXPECT_EQ(w.GetReport().textsCut, cut ? 1 : 0);
        const std::vector<CString> warnings = w.GetReport().Warnings();
        ASSERT_EQ(warnings.size(), cut ? 1u : 0u);
        if (cut) {
            EXPECT_EQ(warnings[0].ToUtf8(), "1 text(s) were cut to the 32,767 characters a cell holds.");
        }
    }
}

TEST(XlsPageLayout, APageThatPassesTheLastRowStartsANewSheet) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    CDC measuring;
    XlsWriter writer(&measuring, CString::FromUtf8(folder.File("big.xls")), false, PortraitA4(), 500, 700,
                     CString("Excel"), CString("Rows"));
    std::vector<int> grid;
    // Pages of 1000 one-point rows, numbered down column A: the 66th page
    // no longer fits the first sheet.
    int written = 0;
    std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    for (int page = 0; page < 70; ++page) {
        writer.SetStartRow(*dc);
        for (int r = 0; r < 1000; ++r)
            Text(*dc, "Number", 0, r, 10, 1, FormatString(CString("%d"), written++));
        writer.EndPage(*dc);
    }
    EXPECT_EQ(writer.GetSheetCount(), 2);
    EXPECT_EQ(writer.GetReport().sheetsStartedAtRowLimit, 1);
    EXPECT_EQ(writer.GetNextRow(), 5000);
    std::vector<uint8_t> bytes;
    CString error;
    ASSERT_TRUE(writer.Save(bytes, error)) << error.ToUtf8();
    const std::string path = folder.File("big.xls");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string check =
        RunCommand("/usr/bin/python3 -c \"import xlrd; b = xlrd.open_workbook('" + path +
                   "'); vals = [int(s.cell_value(r, 0)) for s in b.sheets() for r in "
                   "range(s.nrows)]; print([s.name for s in b.sheets()], len(vals), "
                   "vals == list(range(70000)))\"")
            .output;
    EXPECT_EQ(check, "['Rows1', 'Rows2'] 70000 True\n");
}

TEST(XlsPageLayout, SheetNamesAreMadeValid) {
    CDC measuring;
    xlstest::ScratchFolder folder;
    XlsWriter writer(&measuring, CString::FromUtf8(folder.File("n.xls")), false, PortraitA4(), 500, 700,
                     CString("Excel"), CString("Sheet"));
    struct Case {
        const char* name;
        const char* valid;
    };
    const Case cases[] = {
        {"", "Sheet"},
        {"a/b\\c?d*e[f]g:h", "a_b_c_d_e_f_g_h"},
        {"'quoted'", "quoted"},
        {"SHEET1", "SHEET1(2)"}, // Sheet1 exists, whatever the case
        {"A very long sheet name of more than 31", "A very long sheet name of more "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writer.MakeValidSheetName(CString(c.name), nullptr).ToUtf8(), c.valid) << c.name;
    std::vector<int> grid;
    writer.CreateDCNamedSheet(1, CString("Sales"), &grid);
    writer.CreateDCNamedSheet(2, CString("sales"), &grid);
    writer.CreateDC(3, &grid);
    EXPECT_EQ(writer.GetSheetCount(), 4);
    std::vector<uint8_t> bytes;
    CString error;
    ASSERT_TRUE(writer.Save(bytes, error));
}

} // namespace xls_page_layout_test
