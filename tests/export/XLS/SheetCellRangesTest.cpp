#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/XLS/SheetCellRanges.h"

namespace sheet_cell_ranges_test {

struct PlacedCell {
    SheetCellRange range;
    bool text = true;
};

// "column,row columnsxrows" per range, "-" for an emptied one.
std::string Separated(std::vector<PlacedCell> cells, int columns, int rows) {
    std::vector<SheetCellRange> ranges;
    std::vector<bool> texts;
    for (const PlacedCell& cell : cells) {
        ranges.push_back(cell.range);
        texts.push_back(cell.text);
    }
    SeparateSheetCellRanges(ranges, texts, columns, rows);
    std::string out;
    for (const SheetCellRange& r : ranges) {
        if (!out.empty())
            out += " ";
        out += r.IsEmpty() ? std::string("-")
                           : std::to_string(r.column) + "," + std::to_string(r.row) + " " +
                                 std::to_string(r.columns) + "x" + std::to_string(r.rows);
    }
    return out;
}

// Every text keeps a cell of its own, however the page overlaps them; the
// fills and borders of empty cells give way to texts.
TEST(SheetCellRanges, EveryTextKeepsACellOfItsOwn) {
    struct Case {
        const char* what;
        std::vector<PlacedCell> cells;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"side by side", {{{0, 0, 2, 1}}, {{2, 0, 1, 2}}}, "0,0 2x1 2,0 1x2"},
        // A text two rows tall over the text of the row below: the later
        // one keeps the free row under it.
        {"spilling down", {{{0, 0, 2, 2}}, {{0, 1, 1, 2}}}, "0,0 2x2 0,2 1x1"},
        // Crossing: the free block from the first free slot, across and then
        // down as far as all of it is free.
        {"crossing", {{{0, 0, 3, 2}}, {{1, 1, 3, 2}}}, "0,0 3x2 3,1 1x2"},
        {"wholly inside: the next free cell in its rows",
         {{{0, 0, 3, 3}}, {{1, 1, 1, 1}}},
         "0,0 3x3 3,1 1x1"},
        {"wholly inside a full row: the row below, from its column",
         {{{0, 0, 4, 1}}, {{1, 0, 1, 1}}},
         "0,0 4x1 1,1 1x1"},
        {"a text moved aside leaves another its own place",
         {{{0, 0, 4, 1}}, {{1, 0, 1, 1}}, {{1, 1, 1, 1}}},
         "0,0 4x1 2,1 1x1 1,1 1x1"},
        {"wholly inside, the right full: left of it", {{{1, 0, 3, 1}}, {{2, 0, 1, 1}}}, "1,0 3x1 0,0 1x1"},
        {"an empty frame drawn first gives way", {{{0, 0, 3, 3}, false}, {{1, 1, 1, 1}}}, "0,0 3x1 1,1 1x1"},
        {"an empty cell wholly under a text", {{{1, 1, 1, 1}, false}, {{0, 0, 3, 3}}}, "- 0,0 3x3"},
        {"outside the grid", {{{3, 0, 2, 1}}, {{0, 0, 1, 1}}}, "- 0,0 1x1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Separated(c.cells, 4, 3), c.expected) << c.what;
    // A grid with no room for the last text: it is emptied, for the caller
    // to count.
    EXPECT_EQ(Separated({{{0, 0, 1, 1}}, {{0, 0, 1, 1}}}, 1, 1), "0,0 1x1 -");
}
} // namespace sheet_cell_ranges_test
