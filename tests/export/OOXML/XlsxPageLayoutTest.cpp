// The page device's layout of a page onto the sheet: row boundaries with and
// without the page height, pages stacked down one sheet, merged ranges and
// their filler cells, the kinds of cells, zero-size items, the column limit
// and the sheet's last row. Checked on the sheet model the parts are
// written from.

#include "XlsxTestSupport.h"

#include <gtest/gtest.h>

#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/XlsxWriter.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "support/FramedPicture.h"

#include <iterator>

namespace xlsx_page_layout_test {

XlsxPageSetupArgs PortraitSetup() {
    XlsxPageSetupArgs setup;
    setup.orientation = CString("Portrait");
    return setup;
}

void AddString(XlsxPageDevice& dc, double x, double y, double w, double h, const char* text = "t") {
    dc.SetCellType(CString("STRING"));
    dc.AddText(x, y, w, h, CString(text));
}

std::vector<int> Heights(const XlsxWorksheet& sheet) {
    return sheet.GetRowHeights();
}

TEST(XlsxPageLayout, RowsStackWithAndWithoutThePageHeight) {
    struct Case {
        const char* mode;
        // Row heights of two pages, each with items at y 10..30 and 40..50.
        std::vector<int> heights;
        int nextRow;
    };
    const Case cases[] = {
        {"Xlsx", {10, 20, 10, 10, 50, 10, 20, 10, 10, 50}, 10},
        {"Xlsx_no", {10, 20, 10, 10, 10, 20, 10, 10}, 8},
        {"xlsx_NO_omit", {10, 20, 10, 10, 10, 20, 10, 10}, 8},
        {"excel_no", {10, 20, 10, 10, 10, 20, 10, 10}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CDC measuring;
        std::vector<int> columns;
        XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 100, CString(c.mode), false);
        auto dc = writer.CreateDCSameSheet(&columns);
        for (int page = 0; page < 2; ++page) {
            writer.SetStartRow(*dc);
            AddString(*dc, 0, 10, 60, 20);
            AddString(*dc, 60, 40, 60, 10);
            writer.EndPage(*dc);
        }
        // A page without items adds no rows.
        writer.SetStartRow(*dc);
        writer.EndPage(*dc);
        EXPECT_EQ(writer.GetNextRow(), c.nextRow);
        const XlsxWorksheet& sheet = writer.GetDocument().GetSheet(0);
        EXPECT_EQ(Heights(sheet), c.heights);
        const int pageRows = c.nextRow / 2;
        EXPECT_EQ(sheet.GetPageBreaks(), (std::vector<int>{pageRows, c.nextRow}));
        // The second page's first item is on its second row.
        ASSERT_NE(sheet.FindCell(0, pageRows + 1), nullptr);
        EXPECT_EQ(sheet.FindCell(0, pageRows + 1)->kind, XlsxCell::Kind::SharedString);
    }
}

// A merged range repeats its format over its cells; texts that the page
// draws over it or over one another keep cells of their own beside it, a
// text at its own place before one moved aside.
TEST(XlsxPageLayout, MergedRangesRepeatTheirFormatAndHideNoText) {
    CDC measuring;
    std::vector<int> columns{0, 20, 40, 60};
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    dc->SetBackColor(0x00336699);
    AddString(*dc, 0, 0, 60, 20, "wide");
    AddString(*dc, 0, 10, 20, 10, "cut");
    // No back colour of its own: no fill.
    AddString(*dc, 0, 20, 20, 10, "plain");
    AddString(*dc, 0, 20, 20, 10, "later");
    writer.EndPage(*dc);

    XlsxDocument& document = writer.GetDocument();
    const XlsxWorksheet& sheet = document.GetSheet(0);
    ASSERT_EQ(sheet.GetMerges().size(), 1u);
    const XlsxWorksheet::Merge merge = sheet.GetMerges()[0];
    EXPECT_EQ((std::vector<int>{merge.firstColumn, merge.firstRow, merge.lastColumn, merge.lastRow}),
              (std::vector<int>{0, 0, 2, 1}));
    const XlsxCell* anchor = sheet.FindCell(0, 0);
    ASSERT_NE(anchor, nullptr);
    int fillers = 0;
    for (int column = 0; column <= 2; ++column)
        for (int row = 0; row <= 1; ++row) {
            const XlsxCell* cell = sheet.FindCell(column, row);
            ASSERT_NE(cell, nullptr) << column << "," << row;
            EXPECT_EQ(cell->format, anchor->format);
            if (column != 0 || row != 0) {
                EXPECT_EQ(cell->kind, XlsxCell::Kind::Empty);
                ++fillers;
            }
        }
    EXPECT_EQ(fillers, 5);
    // "plain" has its own place; "cut" (under the merge) and "later" (over
    // "plain") take the next free cells of the row below.
    const auto textAt = [&](int column, int row) {
        const XlsxCell* cell = sheet.FindCell(column, row);
        return cell && cell->kind == XlsxCell::Kind::SharedString
                   ? document.GetSharedStrings().GetText(cell->sharedString)
                   : std::u16string(u"(none)");
    };
    EXPECT_EQ(textAt(0, 2), u"plain");
    EXPECT_EQ(textAt(1, 2), u"cut");
    EXPECT_EQ(textAt(2, 2), u"later");
    const XlsxCell* plain = sheet.FindCell(0, 2);
    ASSERT_NE(plain, nullptr);
    const XlsxCellFormat& wide = document.GetCellFormats()[static_cast<size_t>(anchor->format - 1)];
    const XlsxCellFormat& unfilled = document.GetCellFormats()[static_cast<size_t>(plain->format - 1)];
    EXPECT_EQ(wide.fill, 2);
    EXPECT_EQ(unfilled.fill, 0);
}

// Merges never overlap: a text over two others, and one at the very place of
// another, take the nearest free cells.
TEST(XlsxPageLayout, OverlappingTextsKeepCellsOfTheirOwn) {
    CDC measuring;
    std::vector<int> columns{0, 20, 40, 60};
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    AddString(*dc, 0, 0, 40, 20, "first");
    AddString(*dc, 40, 0, 20, 20, "apart");
    AddString(*dc, 20, 10, 40, 10, "over both");
    AddString(*dc, 0, 30, 40, 10, "again");
    AddString(*dc, 0, 30, 40, 10, "same place");
    writer.EndPage(*dc);
    const std::vector<XlsxWorksheet::Merge> merges = writer.GetDocument().GetSheet(0).GetMerges();
    std::vector<std::vector<int>> ranges;
    for (const XlsxWorksheet::Merge& m : merges)
        ranges.push_back({m.firstColumn, m.firstRow, m.lastColumn, m.lastRow});
    EXPECT_EQ(ranges, (std::vector<std::vector<int>>{{0, 0, 1, 1}, {2, 0, 2, 1}, {0, 3, 1, 3}}));
    const XlsxWorksheet& sheet = writer.GetDocument().GetSheet(0);
    const auto textAt = [&](int column, int row) {
        const XlsxCell* cell = sheet.FindCell(column, row);
        return cell && cell->kind == XlsxCell::Kind::SharedString
                   ? writer.GetDocument().GetSharedStrings().GetText(cell->sharedString)
                   : std::u16string(u"(none)");
    };
    EXPECT_EQ(textAt(0, 0), u"first");
    EXPECT_EQ(textAt(2, 0), u"apart");
    EXPECT_EQ(textAt(1, 2), u"over both");
    EXPECT_EQ(textAt(0, 3), u"again");
    EXPECT_EQ(textAt(2, 3), u"same place");
}

TEST(XlsxPageLayout, MergesReplacedInChainsAcrossRowsAndCellsWrittenLater) {
    XlsxWorksheet sheet;
    auto ranges = [&sheet] {
        std::vector<std::vector<int>> out;
        for (const XlsxWorksheet::Merge& m : sheet.GetMerges())
            out.push_back({m.firstColumn, m.firstRow, m.lastColumn, m.lastRow});
        return out;
    };
    // A tall range, then one that touches only its last row: the first goes.
    sheet.AddMerge(0, 0, 1, 3);
    sheet.AddMerge(1, 3, 2, 3);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int>>{{1, 3, 2, 3}}));
    // The cells the first range freed belong to nothing: no overlap there.
    sheet.AddMerge(0, 0, 1, 2);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int>>{{1, 3, 2, 3}, {0, 0, 1, 2}}));
    // A cell written over a merged cell keeps the range on record.
    XlsxCell text;
    text.kind = XlsxCell::Kind::SharedString;
    text.sharedString = 0;
    sheet.SetCell(2, 3, text);
    sheet.AddMerge(2, 3, 4, 5);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int>>{{0, 0, 1, 2}, {2, 3, 4, 5}}));
    // One range over both.
    sheet.AddMerge(1, 2, 2, 3);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int>>{{1, 2, 2, 3}}));
    // Ranges off the sheet or inverted are ignored.
    sheet.AddMerge(0, kXlsxMaxRows - 1, 1, kXlsxMaxRows);
    sheet.AddMerge(3, 0, 2, 0);
    EXPECT_EQ(ranges(), (std::vector<std::vector<int>>{{1, 2, 2, 3}}));
    // Only the written cell is a cell; the merges add none.
    EXPECT_EQ(sheet.FindCell(1, 2), nullptr);
    ASSERT_NE(sheet.FindCell(2, 3), nullptr);
    EXPECT_EQ(sheet.FindCell(2, 3)->kind, XlsxCell::Kind::SharedString);
}

TEST(XlsxPageLayout, PageSetupFollowsOrientationPaperAndMargins) {
    struct Case {
        const char* orientation;
        const char* paper;
        const char* expectedOrientation;
        int paperSize;
    };
    const Case cases[] = {{"Portrait", "A4", "portrait", 9},    {"portrait", "A5", "portrait", 11},
                          {"Landscape", "A3", "landscape", 8},  {"Portrait", "Letter", "portrait", 1},
                          {"Portrait", "Legal", "portrait", 5}, {"Portrait", "a3", "portrait", 9},
                          {"Portrait", "B4", "portrait", 12},   {"", "B5", "landscape", 13},
                          {"Portrait", "USER", "portrait", 9}};
    for (const Case& c : cases) {
        CDC measuring;
        XlsxPageSetupArgs args;
        args.orientation = CString(c.orientation);
        args.paper = CString(c.paper);
        args.leftMargin = 36;
        args.topMargin = 72;
        args.rightMargin = 18.36;
        args.bottomMargin = 0;
        XlsxWriter writer(&measuring, CString(), args, 500, 0, CString("Xlsx"), false);
        const XlsxPageSetup& setup = writer.GetDocument().GetPageSetup();
        EXPECT_EQ(setup.orientation.ToUtf8(), c.expectedOrientation) << c.orientation;
        EXPECT_EQ(setup.paperSize, c.paperSize) << c.paper;
        // Inches to two places (written with two decimals).
        EXPECT_NEAR(setup.leftMargin, 0.5, 0.005);
        EXPECT_NEAR(setup.topMargin, 1.0, 0.005);
        EXPECT_NEAR(setup.rightMargin, 0.26, 0.005);
        EXPECT_NEAR(setup.bottomMargin, 0, 0.005);
    }
    // A definition without margins gives -1 for each: no margins.
    CDC measuring;
    XlsxPageSetupArgs none;
    none.leftMargin = none.topMargin = none.rightMargin = none.bottomMargin = -1;
    XlsxWriter writer(&measuring, CString(), none, 500, 0, CString("Xlsx"), false);
    const XlsxPageSetup& setup = writer.GetDocument().GetPageSetup();
    for (double margin : {setup.leftMargin, setup.topMargin, setup.rightMargin, setup.bottomMargin})
        EXPECT_NEAR(margin, 0, 0.005);
}

TEST(XlsxPageLayout, CellKindsFollowTheTypeAndTheText) {
    struct Case {
        const char* kind;
        const char* text;
        const char* mask;
        XlsxCell::Kind expected;
        bool numberFormat;
    };
    const Case cases[] = {
        {"STRING", "123", "#,##0", XlsxCell::Kind::SharedString, false},
        {"string", "x", "", XlsxCell::Kind::SharedString, false},
        {"", "7", "", XlsxCell::Kind::SharedString, false},
        {"Number", "1234.5", "#,##0.00", XlsxCell::Kind::Number, true},
        {"number", "1234.5", "#,##0.00", XlsxCell::Kind::Number, false},
        {"NUMBER", "1,234", "#,##0", XlsxCell::Kind::SharedString, false},
        {"Number", "", "#,##0", XlsxCell::Kind::Empty, true},
        {"Number", "12", "YYYY-MM-DD", XlsxCell::Kind::Number, false},
        {"Formula", "fsum(CRROW,1,2,3)", "", XlsxCell::Kind::SharedString, false},
        {"Number", "1e400", "0", XlsxCell::Kind::SharedString, true},
        // Separators swapped by the mask's markers: a number in the locale
        // that writes them.
        {"Number", "2540000", "#.##0,00^.^,", XlsxCell::Kind::Number, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.text);
        CDC measuring;
        std::vector<int> columns;
        XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
        auto dc = writer.CreateDCSameSheet(&columns);
        writer.SetStartRow(*dc);
        dc->SetCellType(CString(c.kind));
        dc->SetCellFormat(CString(c.mask));
        dc->AddText(0, 0, 50, 10, CString(c.text));
        writer.EndPage(*dc);
        const XlsxCell* cell = writer.GetDocument().GetSheet(0).FindCell(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, c.expected);
        const XlsxCellFormat& format =
            writer.GetDocument().GetCellFormats()[static_cast<size_t>(cell->format - 1)];
        EXPECT_EQ(format.numberFormat != 0, c.numberFormat);
    }
}

// A cell holds at most 32,767 units: a longer text is cut there, never in
// the middle of a surrogate pair, and the writer says so; one that fits is
// whole.
TEST(XlsxPageLayout, CellTextsAreCutOnlyAtTheCellLimit) {
    struct Case {
        std::u16string text;
        size_t kept;
    };
    const std::u16string fits(32767, u'가');
    std::u16string pairAtTheEnd(32766, u'a');
    pairAtTheEnd += u"\U0001F600b";
    const Case cases[] = {{fits, 32767}, {fits + u"x", 32767}, {pairAtTheEnd, 32766}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        CDC measuring;
        std::vector<int> columns;
        XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
        auto dc = writer.CreateDCSameSheet(&columns);
        writer.SetStartRow(*dc);
        dc->SetCellType(CString("STRING"));
        dc->AddText(0, 0, 50, 10, CString(c.text));
        writer.EndPage(*dc);
        const XlsxCell* cell = writer.GetDocument().GetSheet(0).FindCell(0, 0);
        ASSERT_NE(cell, nullptr);
        const std::u16string held = writer.GetDocument().GetSharedStrings().GetText(cell->sharedString);
        EXPECT_EQ(held, c.text.substr(0, c.kept));
        const std::vector<CString> warnings = writer.GetWarnings();
        EXPECT_EQ(warnings.size(), c.kept < c.text.size() ? 1u : 0u);
        if (!warnings.empty()) {
            EXPECT_EQ(warnings[0].ToUtf8(), "1 text(s) were cut to the 32,767 characters a cell holds.");
        }
    }
}

TEST(XlsxPageLayout, ZeroSizeItemsAreIgnored) {
    CDC measuring;
    std::vector<int> columns;
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    CxImage picture;
    picture.Create(4, 4, 24);
    writer.SetStartRow(*dc);
    AddString(*dc, 0, 0, 0, 10);
    AddString(*dc, 0, 0, 10, 0);
    AddString(*dc, 0, 0, 0.5, 10);
    dc->AddImage(0, 0, 0, 10, picture);
    dc->AddRect(0, 0, 10, 0, 0, 0, 1, 0, 0, 0);
    dc->AddEllipse(0, 0, 0, 10, 0, 0);
    EXPECT_EQ(dc->CountPageRows(), 0);
    writer.EndPage(*dc);
    EXPECT_EQ(writer.GetNextRow(), 0);
    EXPECT_TRUE(columns.empty());
    const XlsxWorksheet& sheet = writer.GetDocument().GetSheet(0);
    EXPECT_EQ(sheet.GetRowCount(), 0);
    EXPECT_EQ(sheet.ObjectCount(), 0);
    EXPECT_TRUE(writer.GetWarnings().empty());
}

TEST(XlsxPageLayout, AnEmptyColumnArrayTakesTheCellsEdges) {
    CDC measuring;
    std::vector<int> columns;
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    dc->SetFont(CString("맑은 고딕"), 0, 11);
    writer.SetStartRow(*dc);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            AddString(*dc, column * 60, row * 15, 60, 15);
    writer.EndPage(*dc);
    EXPECT_EQ(columns, (std::vector<int>{0, 60, 120}));
    const std::vector<double>& widths = writer.GetDocument().GetSheet(0).GetColumnWidths();
    ASSERT_EQ(widths.size(), 2u);
    // In digits of Arial 11 (1139/2048 of 11 points).
    EXPECT_NEAR(widths[0], 9.8077, 1e-4);
    EXPECT_EQ(writer.GetDocument().GetSheet(0).GetRowHeights(), (std::vector<int>{15, 15, 15}));
}

TEST(XlsxPageLayout, TheColumnArrayIsCutToTheSheetsColumns) {
    CDC measuring;
    std::vector<int> columns;
    for (int i = 0; i < 20000; ++i)
        columns.push_back(i * 10);
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    EXPECT_EQ(columns.size(), 16384u);
    EXPECT_EQ(columns.back(), 163830);
    writer.SetStartRow(*dc);
    AddString(*dc, 163820, 0, 10, 10, "last");
    // Beyond the last boundary, and an edge the full grid cannot take.
    AddString(*dc, 163830, 0, 10, 10, "beyond");
    AddString(*dc, 5, 0, 10, 10, "between");
    // A shape without an anchor is left out of the drawing.
    dc->SetCellType(CString("Rect"));
    dc->AddRect(5, 0, 10, 10, 0, 0, 1, 0, 0, 0);
    writer.EndPage(*dc);
    EXPECT_EQ(columns.size(), 16384u);
    const XlsxWorksheet& sheet = writer.GetDocument().GetSheet(0);
    ASSERT_NE(sheet.FindCell(16382, 0), nullptr);
    EXPECT_EQ(sheet.GetColumnWidths().size(), 16383u);
    EXPECT_EQ(sheet.ObjectCount(), 0);
    EXPECT_EQ(dc->GetItemsLeftOut(), 3);
    ASSERT_EQ(writer.GetWarnings().size(), 1u);
    EXPECT_NE(writer.GetWarnings()[0].ToUtf8().find("3 item(s)"), std::string::npos);
}

TEST(XlsxPageLayout, APageThatWouldPassTheLastRowStartsANewSheet) {
    CDC measuring;
    std::vector<int> columns;
    XlsxWriter writer(&measuring, CString("Big"), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    writer.SetOverflowNamer([] { return CString("More"); });
    auto dc = writer.CreateDCSameSheet(&columns);
    // A page that still fits ends on the last row.
    dc->SetStartRow(kXlsxMaxRows - 2);
    AddString(*dc, 0, 0, 10, 10, "fits");
    AddString(*dc, 0, 10, 10, 10, "last row");
    writer.EndPage(*dc);
    EXPECT_EQ(writer.GetNextRow(), kXlsxMaxRows);
    EXPECT_EQ(writer.GetSheetCount(), 1);
    // The next one goes to a new sheet, from its first row.
    writer.SetStartRow(*dc);
    AddString(*dc, 0, 0, 10, 10, "moved");
    writer.EndPage(*dc);
    EXPECT_EQ(writer.GetSheetCount(), 2);
    EXPECT_EQ(writer.GetNextRow(), 1);
    const XlsxDocument& document = writer.GetDocument();
    EXPECT_EQ(document.GetSheet(1).GetName().ToUtf8(), "More");
    // The finished sheet's rows went to its spool, the last one with them.
    EXPECT_EQ(document.GetSheet(0).GetSpooledRowCount(), kXlsxMaxRows);
    ASSERT_NE(document.GetSheet(1).FindCell(0, 0), nullptr);
    EXPECT_EQ(document.GetSheet(1).GetColumnWidths().size(), 1u);
    ASSERT_EQ(writer.GetWarnings().size(), 1u);
    EXPECT_NE(writer.GetWarnings()[0].ToUtf8().find("1 page(s) started a new sheet"), std::string::npos);
    ZEL_REQUIRE_PROGRAM("unzip");
    xlsxtest::ScratchFolder folder;
    ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("big.xlsx")));
    const std::string last =
        zeltest::RunShell("unzip -p " + zeltest::ShellQuote(folder.File("big.xlsx")) +
                          " xl/worksheets/sheet1.xml | grep -o '<row r=\"1048576\"[^>]*><c r=\"A1048576\"'")
            .output;
    EXPECT_FALSE(last.empty());
}

TEST(XlsxPageLayout, ShapesAndPicturesCoverTheirCells) {
    CDC measuring;
    std::vector<int> columns{0, 30, 60, 90};
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    CxImage picture;
    picture.Create(4, 4, 24);
    writer.SetStartRow(*dc);
    dc->SetCellType(CString("Rect"));
    dc->AddRect(0, 0, 60, 20, 0, 0, 1, 0, 0, 0);
    dc->SetCellType(CString("Image"));
    dc->AddImage(30, 10, 60, 20, picture);
    dc->SetCellType(CString("Circle"));
    dc->AddEllipse(60, 0, 30, 10, 0x0000FF, 0);
    writer.EndPage(*dc);
    const auto& objects = writer.GetDocument().GetSheet(0).GetObjects();
    ASSERT_EQ(objects.size(), 3u);
    const std::vector<std::vector<int>> anchors = {{0, 0, 2, 2}, {1, 1, 3, 3}, {2, 0, 3, 1}};
    for (size_t i = 0; i < objects.size(); ++i) {
        const XlsxObject& o = *objects[i];
        EXPECT_EQ((std::vector<int>{o.fromColumn, o.fromRow, o.toColumn, o.toRow}), anchors[i]) << i;
        EXPECT_EQ(o.id, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(writer.GetDocument().GetSheet(0).PictureCount(), 1);
}

// Vertical text, indents and a picture item's frame reach the cells through
// the page entries; the formats are those the styles part is written from.
TEST(XlsxPageLayout, EntriesKeepDirectionIndentAndPictureFrame) {
    CDC measuring;
    std::vector<int> columns;
    XlsxWriter writer(&measuring, CString(), PortraitSetup(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    struct Case {
        int direction;
        int hAlign;
        double left, right;
        int rotation, indent;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 255, 0}, {4, 0, 0, 0, 90, 0}, {2, 0, 0, 0, 180, 0},
        {0, 0, 24, 0, 0, 2},  {0, 2, 0, 36, 0, 4}, {0, 1, 30, 30, 0, 0},
    };
    double x = 0;
    for (const Case& c : cases) {
        PageTextEntry entry;
        entry.item.valueKind = CString("String");
        entry.item.textDirection = c.direction;
        entry.item.hAlign = c.hAlign;
        entry.margins = EntryMargins{c.left, c.right, 0, 0};
        entry.box = EntryBox{x, 0, 40, 20};
        entry.text = CString("t");
        dc->AddTextEntry(entry);
        x += 40;
    }
    const BorderLineMap frame = zeltest::SolidFrame();
    const PagePictureEntry framed = zeltest::FramedPicture(&frame, EntryBox{0, 20, 80, 40});
    dc->AddPictureEntry(framed);
    writer.EndPage(*dc);

    const XlsxDocument& document = writer.GetDocument();
    const XlsxWorksheet& sheet = document.GetSheet(0);
    const auto formatOf = [&](int column, int row) -> const XlsxCellFormat* {
        const XlsxCell* cell = sheet.FindCell(column, row);
        if (!cell || cell->format < 1)
            return nullptr;
        return &document.GetCellFormats()[static_cast<size_t>(cell->format - 1)];
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const XlsxCellFormat* format = formatOf(static_cast<int>(i), 0);
        ASSERT_NE(format, nullptr) << i;
        EXPECT_EQ(format->rotation, cases[i].rotation) << i;
        EXPECT_EQ(format->indent, cases[i].indent) << i;
    }
    // The frame: an empty cell over the picture's cells, with the borders.
    const XlsxCell* frameCell = sheet.FindCell(0, 1);
    ASSERT_NE(frameCell, nullptr);
    EXPECT_EQ(frameCell->kind, XlsxCell::Kind::Empty);
    EXPECT_NE(formatOf(0, 1)->border, 0);
    EXPECT_EQ(sheet.PictureCount(), 1);
}

} // namespace xlsx_page_layout_test
