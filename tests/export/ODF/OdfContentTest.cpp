// The pieces the text and presentation writers share: cell text with its
// white space kept and forbidden characters dropped, the split into lines,
// line words, boxes turned to a size that is not negative, and the full
// grid of a table's slots.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "export/ODF/OdfContent.h"

namespace odf_content_test {

TEST(OdfTextLine, SpacesTabsAndCharactersAreKept) {
    struct Case {
        const char16_t* line;
        const char* written;
    } cases[] = {
        {u"a b", "a b"},
        {u"a  b", "a <text:s/>b"},
        {u"a    b", "a <text:s text:c=\"3\"/>b"},
        {u" a", "<text:s/>a"},
        {u"  a", "<text:s text:c=\"2\"/>a"},
        {u"a ", "a<text:s/>"},
        {u"a\tb", "a<text:tab/>b"},
        {u"a \tb", "a<text:s/><text:tab/>b"},
        {u"\t\t", "<text:tab/><text:tab/>"},
        {u"a\rb", "ab"},
        {u"x<y&\"z'>", "x&lt;y&amp;&quot;z'&gt;"},
        // Characters XML 1.0 forbids are dropped, the others kept.
        {u"a\x01"
         u"b\x1F"
         u"c\xFFFE"
         u"d\xFFFF"
         u"e",
         "abcde"},
        {u"품목 \xD55C", "품목 한"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        XmlText xml;
        AppendOdfTextLine(xml, c.line);
        EXPECT_EQ(xml.Str(), c.written) << CString(c.line).ToUtf8();
    }
    // A spreadsheet cell keeps its tabs as characters; its spaces as above.
    struct CellCase {
        const char16_t* line;
        const char* written;
    } cellCases[] = {
        {u"a\tb", "a&#9;b"},
        {u"\tQ2\t140", "&#9;Q2&#9;140"},
        {u"a \tb", "a<text:s/>&#9;b"},
    };
    for (const CellCase& c : cellCases) {
        XmlText xml;
        AppendOdfTextLine(xml, c.line, true);
        EXPECT_EQ(xml.Str(), c.written) << CString(c.line).ToUtf8();
    }
}

TEST(OdfTextLine, TextsSplitIntoLines) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", {}},
        {u"\n", {}},
        {u"one", {u"one"}},
        {u"one\n", {u"one"}},
        {u"one\r\ntwo", {u"one\r", u"two"}},
        {u"one\n\ntwo\n", {u"one", u"", u"two"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> lines;
        ForEachOdfLine(c.text, [&](std::u16string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, c.lines) << CString(c.text).ToUtf8();
    }
}

TEST(OdfLineWords, EachKindHasTheWordOfItsPattern) {
    // Border codes are the line kind + 1 (kind 1 dotted, 2 dashed, 3 dash-dot).
    const std::pair<int, const char*> borders[] = {{1, "solid"}, {2, "dotted"}, {3, "dashed"}, {4, "dashed"},
                                                   {5, "solid"}, {6, "solid"},  {99, "solid"}, {-3, "solid"}};
    for (const auto& [code, word] : borders)
        EXPECT_STREQ(OdfBorderWord(code), word) << code;
    // A pen's stroke names the dash of its kind, defined once in the styles.
    const std::pair<int, const char*> strokes[] = {{0, "draw:stroke=\"solid\""},
                                                   {1, "draw:stroke=\"dash\" draw:stroke-dash=\"Dot\""},
                                                   {2, "draw:stroke=\"dash\" draw:stroke-dash=\"Dash\""},
                                                   {3, "draw:stroke=\"dash\" draw:stroke-dash=\"Chain\""},
                                                   {4, "draw:stroke=\"solid\""},
                                                   {-1, "draw:stroke=\"solid\""}};
    XmlText dashes;
    AppendOdfStrokeDashes(dashes);
    for (const auto& [kind, word] : strokes) {
        XmlText xml;
        AppendOdfStroke(xml, kind);
        EXPECT_EQ(xml.Str(), word) << kind;
        const size_t name = xml.Str().find("stroke-dash=\"");
        if (name != std::string::npos) {
            EXPECT_NE(dashes.Str().find("draw:name=\"" + xml.Str().substr(name + 13)), std::string::npos)
                << kind;
        }
    }
}

// A turned text's writing mode, and its alignments moved with it: the
// item's vertical alignment along the column, its horizontal one across
// (text running down has its first column at the right, so a left-aligned
// item's column stands at the bottom of the cell's vertical alignment).
TEST(OdfLineWords, TurnedTextTakesAWritingModeAndMovesItsAlignments) {
    struct Case {
        int direction, hAlign, vAlign;
        const char* mode;
        int paragraph, cell;
    };
    const Case cases[] = {
        {0, 2, 1, nullptr, 2, 1}, {3, 2, 1, nullptr, 2, 1}, {1, 0, 1, "tb-rl", 1, 2},
        {2, 2, 0, "tb-rl", 0, 0}, {2, 1, 2, "tb-rl", 2, 1}, {4, 0, 2, "bt-lr", 0, 0},
        {4, 2, 0, "bt-lr", 2, 2}, {4, 0, 3, "bt-lr", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction * 100 + c.hAlign * 10 + c.vAlign);
        const char* mode = OdfWritingMode(c.direction);
        EXPECT_EQ(mode ? std::string(mode) : std::string("none"), c.mode ? c.mode : "none");
        const OdfCellAlignments align = OdfTurnedAlignments(c.direction, c.hAlign, c.vAlign);
        EXPECT_EQ(align.paragraph, c.paragraph);
        EXPECT_EQ(align.cell, c.cell);
    }
}

TEST(OdfBoxes, NegativeSizesTurnToTheOtherCorner) {
    struct Case {
        OdfBox in;
        OdfBox out;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}}, {{10, 20, -30, 40}, {-20, 20, 30, 40}},
        {{10, 20, 30, -5}, {10, 15, 30, 5}},  {{0, 0, -1, -1}, {-1, -1, 1, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},         {{5, 5, std::numeric_limits<int>::min(), 1}, {5, 5, 0, 1}},
    };
    for (const Case& c : cases) {
        const OdfBox box = NormalizedOdfBox(c.in.x, c.in.y, c.in.width, c.in.height);
        EXPECT_EQ(box.x, c.out.x);
        EXPECT_EQ(box.y, c.out.y);
        EXPECT_EQ(box.width, c.out.width);
        EXPECT_EQ(box.height, c.out.height);
    }
    OdfShape line;
    line.width = -10;
    line.thickness = -2;
    const OdfShape kept = NormalizedOdfShape(line);
    EXPECT_EQ(kept.width, -10) << "a line keeps its direction";
    EXPECT_EQ(kept.thickness, 0);
    EXPECT_EQ(OdfPoints(12.9), 12);
    EXPECT_EQ(OdfPoints(-12.9), -12);
    EXPECT_EQ(OdfPoints(1e300), std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(OdfPoints(-1e300), -(std::numeric_limits<int>::max() / 2));
    EXPECT_EQ(OdfPoints(std::nan("")), 0);
}

// The slots of every row, as OdfCellGrid gives them: "c<across>x<down>" a
// cell's first slot (and "c" without spans), "v" covered, "e" empty, with
// the cell's index after a colon.
std::vector<std::string> Slots(const OdfCellGrid& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.GetRowCount(); ++r) {
        std::string row;
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            const OdfCellGrid::Slot slot = grid.GetSlot(r, c);
            row += row.empty() ? "" : " ";
            if (slot.kind == OdfCellGrid::SlotKind::Empty)
                row += "e";
            else if (slot.kind == OdfCellGrid::SlotKind::Covered)
                row += "v:" + std::to_string(slot.cell);
            else
                row += "c" +
                       (slot.rowSpan > 1 || slot.columnSpan > 1
                            ? std::to_string(slot.columnSpan) + "x" + std::to_string(slot.rowSpan)
                            : std::string()) +
                       ":" + std::to_string(slot.cell);
        }
        rows.push_back(row);
    }
    return rows;
}

GridCell Cell(int x, int y, int width, int height) {
    GridCell cell;
    cell.x = x;
    cell.y = y;
    cell.width = width;
    cell.height = height;
    return cell;
}

TEST(OdfCellGrid, EveryRowHasASlotForEveryColumn) {
    struct Case {
        const char* what;
        std::vector<GridCell> cells;
        std::vector<std::string> rows;
    } cases[] = {
        {"one cell", {Cell(0, 0, 10, 10)}, {"c:0"}},
        {"a span across, then two cells",
         {Cell(0, 0, 20, 10), Cell(0, 10, 10, 10), Cell(10, 10, 10, 10)},
         {"c2x1:0 v:0", "c:1 c:2"}},
        {"a span down beside two cells",
         {Cell(0, 0, 10, 20), Cell(10, 0, 10, 10), Cell(10, 10, 10, 10)},
         {"c1x2:0 c:1", "v:0 c:2"}},
        {"a span across and down, cells right and below",
         {Cell(0, 0, 20, 20), Cell(20, 0, 10, 10), Cell(20, 10, 10, 10), Cell(0, 20, 10, 10),
          Cell(10, 20, 20, 10)},
         {"c2x2:0 v:0 c:1", "v:0 v:0 c:2", "c:3 c2x1:4 v:4"}},
        {"empty slots", {Cell(0, 0, 10, 10), Cell(10, 10, 10, 10)}, {"c:0 e", "e c:1"}},
        // The later cell is drawn over the earlier one's second column: the
        // earlier keeps its first slot without a span.
        {"a cell drawn over another", {Cell(0, 0, 20, 10), Cell(10, 0, 20, 10)}, {"c:0 c2x1:1 v:1"}},
        {"a cell drawn over the first slot of another", {Cell(0, 0, 20, 10), Cell(0, 0, 10, 10)}, {"c:1 e"}},
        {"a cell of no size takes no slot", {Cell(0, 0, 10, 10), Cell(5, 0, 0, 10)}, {"c2x1:0 v:0"}},
    };
    for (const Case& c : cases) {
        std::vector<const GridCell*> list;
        for (const GridCell& cell : c.cells)
            list.push_back(&cell);
        EXPECT_EQ(Slots(OdfCellGrid(list)), c.rows) << c.what;
    }
}

// The spreadsheet places its cells on the sheet's own grid: the same slot
// rules, with columns and rows that no cell starts at.
TEST(OdfCellGrid, CellsPlacedOnAGivenGridKeepTheSameRules) {
    struct Case {
        const char* what;
        int columns;
        int rows;
        std::vector<OdfGridSpan> spans;
        std::vector<std::string> slots;
    } cases[] = {
        {"a 3x2 span and the cell after it",
         5,
         2,
         {{1, 0, 3, 2}, {4, 1, 1, 1}},
         {"e c3x2:0 v:0 v:0 e", "e v:0 v:0 v:0 c:1"}},
        {"a cell drawn over another", 3, 1, {{0, 0, 2, 1}, {1, 0, 2, 1}}, {"c:0 c2x1:1 v:1"}},
        {"a cell left out takes no slot", 2, 1, {{0, 0, 1, 1}, {}}, {"c:0 e"}},
        {"no rows", 3, 0, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slots(OdfCellGrid(c.columns, c.rows, c.spans)), c.slots) << c.what;
}

} // namespace odf_content_test
