// The geometry of table cells: rows and columns are only shared edges of
// the cells' rectangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelBuilders.h"
#include "repository/CDCBand.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CCellItem.h"

namespace {

// The value repeats the id, and the corners are given as left, top, right, bottom in the table's
// own coordinates.
std::unique_ptr<CCellItem> TableGeoCell(const char* id, int x1, int y1, int x2, int y2, int autoSize = 0) {
    ReportItemProps p;
    p.type = CString("CELL");
    p.id = CString(id);
    p.topLeft = {x1, y1};
    p.bottomRight = {x2, y2};
    p.autoSize = autoSize;
    p.value = CString(id);
    return std::make_unique<CCellItem>(std::move(p));
}

// A grid of 10 x 10 cells named r<row>c<col>.
std::unique_ptr<CTableComponent> TableGeoGrid(int rows, int columns) {
    // Cells are added row by row, and the queries below return them in this order, so the expected
    // id lists depend on it.
    auto table =
        std::make_unique<CTableComponent>(CString("TABLE"), CString("T"), 0, 0, columns * 10, rows * 10, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string id = "r" + std::to_string(r) + "c" + std::to_string(c);
            table->AddItem(TableGeoCell(id.c_str(), c * 10, r * 10, c * 10 + 10, r * 10 + 10));
        }
    }
    return table;
}

// A missing cell gives "gone" and not a failure, so a deletion is checked with the same comparison
// as a move.
std::string TableGeoRect(const CTableComponent& table, const char* id) {
    const CReportItem* c = table.FindCellById(CString(id));
    if (!c)
        return "gone";
    return std::to_string(c->GetLeft()) + "," + std::to_string(c->GetTop()) + "-" +
           std::to_string(c->GetRight()) + "," + std::to_string(c->GetBottom());
}

// The ids are joined in list order without sorting, so a comparison checks the order as well as
// the content.
std::string TableGeoIds(const TableCellList& cells) {
    std::string out;
    for (const CReportItem* c : cells)
        out += (out.empty() ? "" : " ") + c->GetId().ToUtf8();
    return out;
}

// The list holds pointers to cells that the table owns, so it has to be built again after cells
// are deleted or replaced.
TableCellList TableGeoCells(const CTableComponent& table, std::initializer_list<const char*> ids) {
    CStringArray list;
    for (const char* id : ids)
        list.Add(CString(id));
    return table.CellsFromIds(list);
}

} // namespace

TEST(TableGeometryQueries, NeighboursEdgesAndRectangles) {
    auto t = TableGeoGrid(3, 2);
    const CReportItem& middle = *t->FindCellById(CString("r1c0"));
    EXPECT_EQ(TableGeoIds(t->FindNeighbours(middle, CString("N"))), "r0c0");
    EXPECT_EQ(TableGeoIds(t->FindNeighbours(middle, CString("S"))), "r2c0");
    EXPECT_EQ(TableGeoIds(t->FindNeighbours(middle, CString("E"))), "r1c1");
    // The cell touches the table's left edge, so it has no western neighbour. An unknown direction
    // also gives an empty list, so the two cases look the same to a caller.
    EXPECT_EQ(TableGeoIds(t->FindNeighbours(middle, CString("W"))), "");
    EXPECT_EQ(TableGeoIds(t->FindNeighbours(middle, CString("X"))), "");
    // A shared edge means an equal coordinate: the bottom at 20 is common to the row, and the left
    // at 0 to the column. The cell itself is part of the result.
    EXPECT_EQ(TableGeoIds(t->FindCellsOnEdge(middle, CString("S"))), "r1c0 r1c1");
    EXPECT_EQ(TableGeoIds(t->FindCellsOnEdge(middle, CString("W"))), "r0c0 r1c0 r2c0");
    // Touching is not intersecting.
    EXPECT_EQ(TableGeoIds(t->FindCellsInRect({0, 10, 20, 20})), "r1c0 r1c1");
    EXPECT_EQ(TableGeoIds(t->FindCellsFromLine(20)), "r2c0 r2c1");
    EXPECT_EQ(TableGeoIds(t->FindCellsRightOf(10)), "r0c1 r1c1 r2c1");
    EXPECT_EQ(TableGeoIds(t->FindCellsBelow(middle)), "r2c0 r2c1");
    // The argument is an offset from the table's bottom edge: 30 - 10 = 20, which is where the
    // middle row ends.
    EXPECT_EQ(TableGeoIds(t->FindCellsEndingAt(-10)), "r1c0 r1c1");
    // Unknown ids are skipped, the order is the ids' order.
    EXPECT_EQ(TableGeoIds(TableGeoCells(*t, {"r2c1", "nope", "r0c0"})), "r2c1 r0c0");
    // No cells give an inverted rectangle, with left and top at the table's width and height and
    // right and bottom at 0. A caller has to expect left > right for an empty list.
    const TableRect empty = t->GetCellsBoundingRect({});
    EXPECT_EQ(empty.left, 20);
    EXPECT_EQ(empty.top, 30);
    EXPECT_EQ(empty.right, 0);
    EXPECT_EQ(empty.bottom, 0);
}

// Cells b and c both end at 20, but c is 10 high and b 20, so c comes first; a ends at 10 and
// comes last.
TEST(TableGeometryQueries, CellsByBottomLowestFirstShorterFirst) {
    CTableComponent t(CString("TABLE"), CString("T"), 0, 0, 30, 20, 0);
    t.AddItem(TableGeoCell("a", 0, 0, 10, 10));
    t.AddItem(TableGeoCell("b", 10, 0, 20, 20));
    t.AddItem(TableGeoCell("c", 20, 10, 30, 20));
    EXPECT_EQ(TableGeoIds(t.GetCellsByBottom()), "c b a");
}

TEST(TableGeometryQueries, FindItemIgnoresCaseAndEdgeItems) {
    auto t = TableGeoGrid(1, 1);
    t->AddItem(TableGeoCell("C1", 0, 0, 1, 1));
    // Edge items are kept in a separate list that FindItem does not search, while an ordinary cell
    // is found even when the case of its id differs. FindCellById needs the exact id.
    t->AddBItem(TableGeoCell("back", 0, 0, 1, 1));
    EXPECT_NE(t->FindItem(CString("c1")), nullptr);
    EXPECT_EQ(t->FindCellById(CString("c1")), nullptr);
    EXPECT_EQ(t->FindItem(CString("back")), nullptr);
}

TEST(TableGeometryQueries, CopyOwnsItsCells) {
    auto t = TableGeoGrid(1, 2);
    CTableComponent copy(*t);
    // Moving the copy's corner must leave the source at 10, so copying a table clones its cells
    // and does not share the pointers.
    copy.FindCellById(CString("r0c0"))->GetBottomRight().y = 99;
    EXPECT_EQ(TableGeoRect(*t, "r0c0"), "0,0-10,10");
}

TEST(TableGeometryGrowth, GrowRowPushesRowsBelowAndStretchesSpans) {
    CTableComponent t(CString("TABLE"), CString("T"), 0, 0, 30, 20, 0);
    t.AddItem(TableGeoCell("a", 0, 0, 10, 10));
    t.AddItem(TableGeoCell("b", 10, 0, 20, 10));
    t.AddItem(TableGeoCell("span", 20, 0, 30, 20));
    t.AddItem(TableGeoCell("c", 0, 10, 10, 20));
    t.AddItem(TableGeoCell("d", 10, 10, 20, 20));
    // Growing a by 5 moves the shared edge from 10 to 15. So b stretches with it, c and d shift
    // down as a whole, and the spanning cell, which crosses the edge, grows from 20 to 25.
    t.GrowRow(*t.FindCellById(CString("a")), 5);
    EXPECT_EQ(TableGeoRect(t, "a"), "0,0-10,15");
    EXPECT_EQ(TableGeoRect(t, "b"), "10,0-20,15");
    EXPECT_EQ(TableGeoRect(t, "span"), "20,0-30,25");
    EXPECT_EQ(TableGeoRect(t, "c"), "0,15-10,25");
    EXPECT_EQ(TableGeoRect(t, "d"), "10,15-20,25");
}

TEST(TableGeometryGrowth, ShrinkBeyondTheHeightCollapsesTheRow) {
    auto t = TableGeoGrid(4, 1);
    // The row runs from 20 to 30. Taking 15 off puts its bottom at 15, and its top follows to the
    // same line so that the height ends at 0 and not below. The row under it moves up by the full
    // 15, while r1c0 keeps its 10 to 20.
    t->GrowRow(*t->FindCellById(CString("r2c0")), -15);
    EXPECT_EQ(TableGeoRect(*t, "r2c0"), "0,15-10,15");
    EXPECT_EQ(TableGeoRect(*t, "r3c0"), "0,15-10,25");
    EXPECT_EQ(TableGeoRect(*t, "r1c0"), "0,10-10,20");
    // A collapsed row moves along with a later growth above it.
    t->GrowRow(*t->FindCellById(CString("r0c0")), 3);
    EXPECT_EQ(TableGeoRect(*t, "r2c0"), "0,18-10,18");
}

// The argument is the offset reached so far, counted from the full height of 30, and the result is
// the height taken off. Offsets 0, -10 and -20 each remove a row of 10; at -30 nothing is left to
// remove, and the 0 tells a caller to stop.
TEST(TableGeometryGrowth, DropLastRowStopsWhenNothingEndsThere) {
    auto t = TableGeoGrid(3, 2);
    EXPECT_EQ(t->DropLastRow(0), -10);
    EXPECT_EQ(TableGeoRect(*t, "r2c0"), "0,20-10,20");
    EXPECT_EQ(t->DropLastRow(-10), -10);
    EXPECT_EQ(t->DropLastRow(-20), -10);
    EXPECT_EQ(t->DropLastRow(-30), 0);
}

// The line at 15 goes through the second row, which runs from 10 to 20. Without skip row the row
// is cut and keeps the part down to 15; with skip row it collapses to nothing here, so that it can
// be printed whole later.
TEST(TableGeometrySplit, CutOrMoveTheRowCrossingTheLine) {
    struct Case {
        int skipRow;
        const char* second;
    };
    for (const Case& c : {Case{0, "0,10-10,15"}, Case{1, "0,10-10,10"}}) {
        auto t = TableGeoGrid(2, 2);
        t->SetSkipRow(c.skipRow);
        t->SplitAtLine(15);
        EXPECT_EQ(TableGeoRect(*t, "r1c0"), c.second) << c.skipRow;
        EXPECT_TRUE(t->IsPrinted(CString("r0c0")));
        EXPECT_TRUE(t->IsPrinted(CString("r0c1")));
        // Only cells that end above the line count as printed. The crossing row still has content
        // to come, whether it was cut or moved.
        EXPECT_FALSE(t->IsPrinted(CString("r1c0")));
    }
}

// The line at 4 crosses the very first row. Moving that row on would leave nothing above the line,
// so it is cut to 0 to 4 in spite of skip row, and the next row collapses onto the cut.
TEST(TableGeometrySplit, AFirstRowTallerThanTheSpaceIsCutEvenWithSkipRow) {
    auto t = TableGeoGrid(2, 1);
    t->SetSkipRow(1);
    t->SplitAtLine(4);
    EXPECT_EQ(TableGeoRect(*t, "r0c0"), "0,0-10,4");
    EXPECT_EQ(TableGeoRect(*t, "r1c0"), "0,4-10,4");
    EXPECT_FALSE(t->IsPrinted(CString("r0c0")));
}

TEST(TableGeometrySplit, PrintedCellsFollowTheRestoredCellsById) {
    auto t = TableGeoGrid(2, 1);
    // The copy is taken before the split, because it supplies the full cell sizes that the restore
    // brings back.
    const CTableComponent design(*t);
    t->SplitAtLine(15);
    ASSERT_TRUE(t->IsPrinted(CString("r0c0")));
    t->RestoreCells(design);
    ASSERT_EQ(t->GetPrintedCells().size(), 1u);
    // Restoring replaces the cell objects, so the printed list must be pointed at the new cells by
    // id; the old pointers would no longer belong to the table.
    EXPECT_EQ(t->GetPrintedCells()[0], t->FindCellById(CString("r0c0")));
    EXPECT_EQ(TableGeoRect(*t, "r1c0"), "0,10-10,20");
}

// A row needs every cell across the full width and a column every cell down the full height. A
// single cell is neither, and the two diagonal cells fail because the rectangle around them is not
// filled.
TEST(TableGeometryRules, ClassificationOfCellSets) {
    auto t = TableGeoGrid(3, 2);
    EXPECT_EQ(t->ClassifyCellSet(TableGeoCells(*t, {"r1c0", "r1c1"})), CString("ROW"));
    EXPECT_EQ(t->ClassifyCellSet(TableGeoCells(*t, {"r1c0"})), CString("NONE"));
    EXPECT_EQ(t->ClassifyCellSet(TableGeoCells(*t, {"r0c0", "r1c0", "r2c0"})), CString("COLUMN"));
    // Two rows' rectangle, but only one row's cells named.
    EXPECT_EQ(t->ClassifyCellSet(TableGeoCells(*t, {"r0c0", "r1c1"})), CString("NONE"));
    EXPECT_EQ(t->ClassifyCellSet(TableGeoCells(*t, {"r0c0", "r0c1", "r1c0", "r1c1", "r2c0", "r2c1"})),
              CString("ROWCOLUMN"));
}

TEST(TableGeometryRules, DeleteRowsAndColumns) {
    auto t = TableGeoGrid(3, 2);
    // Deleting the middle row closes the gap: the table shrinks from 30 to 20 and r2c1 moves up by
    // 10. The cells keep their ids, so r2c1 is now in the second row.
    t->DeleteRows(TableGeoCells(*t, {"r1c0", "r1c1"}));
    EXPECT_EQ(t->GetRHeight(), 20);
    EXPECT_EQ(t->GetCellCount(), 4);
    EXPECT_EQ(TableGeoRect(*t, "r1c0"), "gone");
    EXPECT_EQ(TableGeoRect(*t, "r2c1"), "10,10-20,20");
    // The first column has only two cells left after the row was deleted, and naming both is
    // enough to make it a whole column. The other column then moves left to 0.
    t->DeleteColumns(TableGeoCells(*t, {"r0c0", "r2c0"}));
    EXPECT_EQ(t->GetRWidth(), 10);
    EXPECT_EQ(TableGeoRect(*t, "r0c1"), "0,0-10,10");
    EXPECT_EQ(TableGeoRect(*t, "r2c1"), "0,10-10,20");
}

// The row is 10 high. With the flag off, a space of 3 is accepted anyway; with it on, 3 is too
// little and exactly 10 is enough. A negative space is accepted too.
TEST(TableGeometryRules, FirstRowFitsOnlyMattersForTheFirstCallOfAPage) {
    auto t = TableGeoGrid(2, 1);
    t->SetFirstCallOnPage(0);
    EXPECT_TRUE(t->FirstRowFits(3));
    t->SetFirstCallOnPage(1);
    EXPECT_FALSE(t->FirstRowFits(3));
    EXPECT_TRUE(t->FirstRowFits(10));
    EXPECT_TRUE(t->FirstRowFits(-1));
}

TEST(TableGeometryQueries, ScaleAndColumnEdges) {
    CTableComponent t(CString("TABLE"), CString("T"), 7, 0, 20, 20, 0);
    t.AddItem(TableGeoCell("a", 3, 3, 5, 5));
    t.AddBItem(TableGeoCell("b1", 0, 0, 10, 10));
    t.AddBItem(TableGeoCell("b2", 10, 0, 20, 10));
    t.AddItem(TableGeoCell("c", 5, 0, 8, 4));
    t.AddItem(TableGeoCell("d", 8, 0, 9, 4));
    std::vector<int> edges;
    ColumnEdgeParams params;
    params.xOffset = 100;
    t.CollectColumnEdges(params, edges);
    // Each item gives its left and right edge, moved by the offset 100 and the table's own 7. Edge
    // items come first and cells after them, and repeated values such as 117 stay in, so the list
    // is neither sorted nor unique.
    EXPECT_EQ(edges, (std::vector<int>{107, 117, 117, 127, 110, 112, 112, 115, 115, 116}));
    EXPECT_EQ(t.ApplyScale(1.5), 1);
    // Scaled coordinates are cut to whole numbers: 3 x 1.5 = 4.5 becomes 4 and 5 x 1.5 = 7.5
    // becomes 7. The stored height has to be updated as well, to 3.
    EXPECT_EQ(TableGeoRect(t, "a"), "4,4-7,7");
    EXPECT_EQ(t.FindCellById(CString("a"))->GetStoredHeight(), 3);
    EXPECT_EQ(t.GetRWidth(), 20) << "the table's own area is scaled by its band";
}
