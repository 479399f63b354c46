// What every writer loads from a text entry before it adds the text: the
// whole state, so that nothing of the entry before carries over, and the
// kind, mask and text of a cell that keeps value kinds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "export/XLS/XLSCDC.h"
#include "output/MarkupTextBlocks.h"
#include "output/OutputDevice.h"

namespace {

class StateLog : public XLSCDC {
public:
    StateLog() : XLSCDC(nullptr) {}
    void AddPicture(int, int, int, int, std::vector<uint8_t>) override {}
    void SetTransparent(int t) override { calls.push_back("transparent " + std::to_string(t)); }
    void SetBackColor(COLORREF c) override { calls.push_back("back " + std::to_string(c)); }
    void SetCellType(const CString& k) override { calls.push_back("type " + k.ToUtf8()); }
    void SetCellFormat(const CString& f) override { calls.push_back("format " + f.ToUtf8()); }
    void SetStrikeOut(int s) override { calls.push_back("strike " + std::to_string(s)); }
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& e) const override {
        return e.fitting ? TextEntryLayout::Text : TextEntryLayout::None;
    }
    std::string Load(const PageTextEntry& e) {
        calls.clear();
        const std::string text = LoadCellEntryState(e).ToUtf8();
        std::string out;
        for (const std::string& call : calls)
            out += call + "; ";
        return out + "-> " + text;
    }
    std::vector<std::string> calls;
};

PageTextEntry Entry(const char16_t* kind, const char16_t* text) {
    PageTextEntry e;
    e.item.valueKind = CString(kind);
    e.item.format = CString(u"#,##0");
    e.text = CString(text);
    e.lines = CString(u"laid out");
    return e;
}

} // namespace

TEST(TextEntryState, ACellTakesItsKindMaskAndTextFromTheEntry) {
    PageTextEntry date = Entry(u"Number", u"20240305");
    date.dateText = CString(u"03/05/2024");
    PageTextEntry normalised = Entry(u"Number", u"1,234.5");
    normalised.cellValue = CString(u"1234.5");
    normalised.cellFormat = CString(u"#,###.0");
    PageTextEntry row = Entry(u"String", u"whole value");
    row.fitting = true;
    PageTextEntry opaque = Entry(u"String", u"abc");
    opaque.item.transparent = 0;
    opaque.item.bgColor = 255;
    opaque.item.strike = 1;
    const struct {
        const char* name;
        PageTextEntry entry;
        const char* expected;
    } cases[] = {
        {"plain", Entry(u"String", u"abc"), "strike 0; transparent 1; type String; format #,##0; -> abc"},
        {"date", date, "strike 0; transparent 1; type String; format ; -> 03/05/2024"},
        {"normalised", normalised, "strike 0; transparent 1; type Number; format #,###.0; -> 1234.5"},
        {"row lines", row, "strike 0; transparent 1; type String; format #,##0; -> laid out"},
        {"opaque", opaque, "strike 1; transparent 0; back 255; type String; format #,##0; -> abc"},
        // A date text belongs to numbers only.
        {"text with a date",
         [&] {
             PageTextEntry e = Entry(u"String", u"x");
             e.dateText = CString(u"03/05/2024");
             return e;
         }(),
         "strike 0; transparent 1; type String; format #,##0; -> x"},
    };
    StateLog writer;
    for (const auto& c : cases)
        EXPECT_EQ(writer.Load(c.entry), c.expected) << c.name;
}

TEST(TextEntryState, OnlyWritersTakeEntriesAndOnlyTheRecorderOpensMarkup) {
    CDC screen;
    PageTextEntry entry = Entry(u"String", u"abc");
    EXPECT_TRUE(IsDrawnDevice(&screen));
    EXPECT_EQ(DeviceTextEntryLayout(&screen, entry), TextEntryLayout::None);
    DeviceAddTextEntry(&screen, entry); // nothing to hand it to
    DeviceOpenMarkupEntry(&screen, entry);
    EXPECT_FALSE(DeviceRecordMarkupLine(&screen, 0, 0, 1, 1, 0));
    EXPECT_EQ(DeviceMeasuringDC(&screen), &screen);
    StateLog writer;
    EXPECT_FALSE(IsDrawnDevice(&writer));
    EXPECT_FALSE(DeviceRecordMarkupFill(&writer, 0, 0, 1, 1, 0));
    entry.fitting = true;
    EXPECT_EQ(DeviceTextEntryLayout(&writer, entry), TextEntryLayout::Text);
}

// The marked-up lines a writer collects: runs on one top make one line, a
// table cell at the same top starts a line of its own, each run keeps its
// look, and the looks reach a styled-run view of the joined lines.
TEST(TextEntryState, MarkupLinesKeepCellsApartAndRunsTheirLooks) {
    StateLog writer;
    const auto run = [](const char16_t* text, int style, int size, COLORREF color, bool underline) {
        return MarkupTextRun{CString(text), CString(u"Face"), size, style, color, underline, false};
    };
    writer.AppendMarkupRun(0, 20, run(u"Big", 1, 18, 0, false));
    writer.AppendMarkupRun(30, 12, run(u"Sales ", 0, 10, 0, false));
    writer.AppendMarkupRun(30, 12, run(u"rose", 1, 10, 0, false));
    writer.AppendMarkupRun(30, 12, run(u" blue", 2, 10, 0xC06000, true));
    // Two cells of one row stand at one top: each is a line of its own.
    writer.AppendMarkupRun(50, 12, run(u"Region", 0, 10, 0, false));
    writer.BreakMarkupLine();
    writer.AppendMarkupRun(50, 12, run(u"Figures", 0, 10, 0, false));
    // A run without a look of its own leaves its whole line in the entry's.
    writer.AppendMarkupRun(70, 12, run(u"mixed ", 1, 10, 0, false));
    writer.AppendMarkupRun(70, 12, CString(u"plain"));

    const std::vector<MarkupTextLine>& lines = writer.GetMarkupLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].text.ToUtf8(), "Sales rose blue");
    ASSERT_EQ(lines[1].runs.size(), 3u);
    EXPECT_TRUE(lines[1].runs[2].underline);
    EXPECT_EQ(lines[2].text.ToUtf8(), "Region");
    EXPECT_EQ(lines[3].text.ToUtf8(), "Figures");
    EXPECT_TRUE(lines[4].runs.empty());

    // The item's text holds the words with breaks of its own: still its lines.
    const std::optional<CString> text =
        writer.GetMarkupLinesText(CString(u"Big\nSales rose blue\nRegion\nFigures\nmixed plain"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->ToUtf8(), "Big\nSales rose blue\nRegion\nFigures\nmixed plain");
    EXPECT_FALSE(writer.GetMarkupLinesText(CString(u"BigSales")).has_value());

    // Each styled run covers its characters of the joined text.
    const RichTextStyleData style = writer.GetMarkupLinesStyle();
    ASSERT_EQ(style.GetStyleCount(), 6);
    const std::u16string joined(text->View());
    const auto covered = [&](int i) {
        const TextStyleRun r = style.GetStyle(i);
        return std::string(CString(joined.substr(static_cast<size_t>(r.startindex),
                                                 static_cast<size_t>(r.endindex - r.startindex + 1)))
                               .ToUtf8());
    };
    EXPECT_EQ(covered(0), "Big");
    EXPECT_EQ(style.GetStyle(0).fontsize, 18);
    EXPECT_EQ(covered(2), "rose");
    EXPECT_EQ(style.GetStyle(2).fontstyle, 1);
    EXPECT_EQ(covered(3), " blue");
    EXPECT_EQ(style.GetStyle(3).fontcolor, 0xC06000u);
    EXPECT_EQ(covered(4), "Region");
    EXPECT_EQ(covered(5), "Figures");

    writer.ClearMarkupLines();
    EXPECT_TRUE(writer.GetMarkupLines().empty());
}

// A table's lines set out as the page shows the table: a row a line (a
// row whose cell holds a nested table as many lines as that table has
// rows), its cells apart by tabs, an empty cell keeping its column, the
// runs still covering every character.
TEST(TextEntryState, MarkupTablesArrangeAsRowsOfCells) {
    StateLog writer;
    const auto run = [](const char16_t* text, int style) {
        return MarkupTextRun{CString(text), CString(u"Face"), 10, style, 0, false, false};
    };
    writer.AppendMarkupRun(0, 12, run(u"Note", 1));
    // A cell with one run of text, entered and left.
    const auto cell = [&](int table, int row, int column, const char16_t* text, int top) {
        writer.EnterMarkupCell(table, row, column);
        writer.AppendMarkupRun(top, 12, run(text, 0));
        writer.LeaveMarkupCell();
    };
    cell(0, 0, 0, u"Region", 20);
    cell(0, 0, 1, u"Figures", 20);
    cell(0, 1, 0, u"North", 40);
    // The second cell of the row holds a table of its own.
    writer.EnterMarkupCell(0, 1, 1);
    for (const auto& [row, column, text, top] :
         {std::tuple{0, 0, u"Q1", 40}, {0, 1, u"120", 40}, {1, 0, u"Q2", 60}, {1, 1, u"140", 60}})
        cell(1, row, column, text, top);
    writer.LeaveMarkupCell();
    cell(0, 2, 1, u"only", 80);
    writer.AppendMarkupRun(100, 12, run(u"End", 2));
    ASSERT_TRUE(
        writer.GetMarkupLinesText(CString(u"Note\nRegion\nFigures\nNorth\nQ1\n120\nQ2\n140\nonly\nEnd")));

    writer.ArrangeMarkupLinesAsGrid();
    EXPECT_EQ(writer.JoinMarkupLines().ToUtf8(),
              "Note\nRegion\tFigures\nNorth\tQ1\t120\n\tQ2\t140\n\tonly\nEnd");
    const std::u16string joined(writer.JoinMarkupLines().View());
    const RichTextStyleData style = writer.GetMarkupLinesStyle();
    std::u16string covered;
    for (int i = 0; i < style.GetStyleCount(); ++i) {
        const TextStyleRun r = style.GetStyle(i);
        covered += joined.substr(static_cast<size_t>(r.startindex),
                                 static_cast<size_t>(r.endindex - r.startindex + 1));
    }
    std::u16string withoutBreaks;
    for (const char16_t c : joined)
        if (c != u'\n')
            withoutBreaks += c;
    EXPECT_EQ(CString(covered).ToUtf8(), CString(withoutBreaks).ToUtf8());
    EXPECT_EQ(style.GetStyle(0).fontstyle, 1);
    EXPECT_EQ(style.GetStyle(style.GetStyleCount() - 1).fontstyle, 2);
}

// A slide sets each cell's lines as a box of its own: the cells edge to
// edge (the spacing between them taken in), a nested table filling the
// cell that holds it, the lines around the table in the item's width, and
// the cells' rules and fills kept.
TEST(TextEntryState, MarkupTablesBecomeSlidePiecesEdgeToEdge) {
    StateLog writer;
    const auto run = [](const char16_t* text) {
        return MarkupTextRun{CString(text), CString(u"Face"), 10, 0, 0, false, false};
    };
    using Box = MarkupTextLine::CellBox;
    writer.AppendMarkupRun(0, 12, run(u"Note"));
    const auto cell = [&](int table, int row, int column, const char16_t* text, const Box& box) {
        writer.EnterMarkupCell(table, row, column, box);
        writer.AppendMarkupRun(box.top + box.padding, 12, run(text));
        writer.LeaveMarkupCell();
    };
    // Two columns at 12 and 54 with 2 units of spacing; the second row's
    // second cell holds a table of two rows.
    cell(0, 0, 0, u"Region", Box{12, 20, 40, 16, 2, true, 0xFFF0E0});
    cell(0, 0, 1, u"Figures", Box{54, 20, 50, 16, 2, true});
    cell(0, 1, 0, u"North", Box{12, 38, 40, 40, 2, true});
    writer.EnterMarkupCell(0, 1, 1, Box{54, 38, 50, 40, 2, true});
    cell(1, 0, 0, u"Q1", Box{58, 42, 20, 16, 2, true});
    cell(1, 0, 1, u"120", Box{80, 42, 20, 16, 2, true});
    cell(1, 1, 0, u"Q2", Box{58, 60, 20, 16, 2, true});
    cell(1, 1, 1, u"140", Box{80, 60, 20, 16, 2, true});
    writer.LeaveMarkupCell();
    writer.AppendMarkupRun(90, 12, run(u"End"));
    const std::vector<MarkupTextLine>& lines = writer.GetMarkupLines();
    const std::vector<MarkupPiece> pieces = MarkupSlidePieces(lines, 10, 300);

    struct Expected {
        const char* text;
        double left, top, width, height;
        int inset;
    };
    const Expected expected[] = {
        {"Note", 10, 0, 300, 12, -1}, {"Region", 12, 20, 42, 18, 2}, {"Figures", 54, 20, 50, 18, 2},
        {"North", 12, 38, 42, 40, 2}, {"Q1", 54, 38, 26, 22, 2},     {"120", 80, 38, 24, 22, 2},
        {"Q2", 54, 60, 26, 18, 2},    {"140", 80, 60, 24, 18, 2},    {"End", 10, 90, 300, 12, -1},
    };
    ASSERT_EQ(pieces.size(), std::size(expected));
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        const MarkupPiece& piece = pieces[i];
        EXPECT_EQ(MarkupPieceText(lines, piece).ToUtf8(), expected[i].text);
        EXPECT_EQ(piece.left, expected[i].left);
        EXPECT_EQ(piece.top, expected[i].top);
        EXPECT_EQ(piece.width, expected[i].width);
        EXPECT_EQ(piece.height, expected[i].height);
        EXPECT_EQ(piece.inset, expected[i].inset);
        EXPECT_EQ(piece.ruled, expected[i].inset >= 0);
    }
    EXPECT_EQ(pieces[1].fill, 0xFFF0E0u);
    EXPECT_EQ(pieces[2].fill, static_cast<COLORREF>(-1));

    // The same lines as blocks: the nested table inside its cell.
    const std::vector<MarkupTextBlock> blocks = MarkupTextBlocks(lines);
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_TRUE(blocks[1].table);
    const std::vector<const MarkupTextCell*> cells = MarkupPlacedCells(*blocks[1].table);
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(cells[3]->blocks.size(), 1u);
    ASSERT_TRUE(cells[3]->blocks[0].table);
    EXPECT_EQ(MarkupPlacedCells(*cells[3]->blocks[0].table).size(), 4u);
    EXPECT_EQ(blocks[1].top, 20);
    EXPECT_EQ(blocks[1].bottom, 78);

    // Text without a table is no piece at all: the writer keeps its path.
    StateLog plain;
    plain.AppendMarkupRun(0, 12, run(u"Only"));
    EXPECT_TRUE(MarkupSlidePieces(plain.GetMarkupLines(), 0, 100).empty());
}

// One tree serves both kinds of writer: a row the page left a column empty
// in is padded for the word processors' grid, but the padding is no cell
// of the page's, so it moves no edge of the table the slides and ODT set.
TEST(TextEntryState, MarkupTableGridPadsColumnsThePlacedCellsLeaveOut) {
    StateLog writer;
    const auto run = [](const char16_t* text) {
        return MarkupTextRun{CString(text), CString(u"Face"), 10, 0, 0, false, false};
    };
    using Box = MarkupTextLine::CellBox;
    const auto cell = [&](int row, int column, const char16_t* text, const Box& box) {
        writer.EnterMarkupCell(0, row, column, box);
        writer.AppendMarkupRun(box.top, 12, run(text));
        writer.LeaveMarkupCell();
    };
    cell(0, 0, u"A", Box{10, 0, 30, 14});
    cell(0, 2, u"C", Box{80, 0, 40, 14});
    cell(1, 0, u"D", Box{10, 14, 30, 14});
    cell(1, 1, u"E", Box{40, 14, 36, 20});
    const std::vector<MarkupTextBlock> blocks = MarkupTextBlocks(writer.GetMarkupLines());
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_TRUE(blocks[0].table);
    const MarkupTextTable& table = *blocks[0].table;
    EXPECT_EQ(blocks[0].top, 0);
    EXPECT_EQ(blocks[0].bottom, 34);

    EXPECT_EQ(table.columnWidths, (std::vector<int>{30, 36, 40}));
    ASSERT_EQ(table.rows.size(), 2u);
    const std::vector<bool> placed[] = {{true, false, true}, {true, true, false}};
    for (size_t r = 0; r < 2; ++r) {
        ASSERT_EQ(table.rows[r].cells.size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const MarkupTextCell& at = table.rows[r].cells[c];
            EXPECT_EQ(at.row, static_cast<int>(r));
            EXPECT_EQ(at.column, static_cast<int>(c));
            EXPECT_EQ(at.width, table.columnWidths[c]);
            EXPECT_EQ(at.placed, placed[r][c]);
            EXPECT_EQ(at.blocks.empty(), !placed[r][c]);
        }
    }

    const std::vector<const MarkupTextCell*> cells = MarkupPlacedCells(table);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1]->box.left, 80);
    EXPECT_EQ(cells[3]->box.left, 40);
    EXPECT_EQ(MarkupTableEdges(table), (std::vector<int>{10, 40, 80, 120}));
    EXPECT_EQ(MarkupCellColumns(MarkupTableEdges(table), cells[1]->box), (std::pair<size_t, size_t>{2, 1}));
}
