/*
 * Exercises PageCellGrid by turning short lists of named rectangles into cells, building tables
 * from them, and comparing the result as compact strings or, for generated pages, as sets of
 * slots. Cells live in a vector owned by each test while the grid works on pointers into it, so
 * results must be read while that vector is alive and unresized. Position in the list counts as
 * drawing order, with later cells lying over earlier ones. The later tests cover the overlap
 * check, which takes cells out of the list and leaves a grid from which tables can be built
 * directly.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "export/grid/PageCellGrid.h"

namespace {

// Adds a label to the grid's own cell type. The helpers cast GridCell pointers back to this type
// without a check, which holds only because each pointer given to the grid here comes from a
// NamedCell vector.
struct NamedCell : GridCell {
    char name = '?';
};

// Each tuple is name, x, y, width, height. The order of the specs is kept, and it matters: where
// cells overlap, the expected results depend on which one comes later.
std::vector<NamedCell> MakeCells(const std::vector<std::tuple<char, int, int, int, int>>& specs) {
    std::vector<NamedCell> cells;
    for (const auto& [name, x, y, w, h] : specs) {
        NamedCell cell;
        cell.name = name;
        cell.x = x;
        cell.y = y;
        cell.width = w;
        cell.height = h;
        cells.push_back(cell);
    }
    return cells;
}

// Takes a non-const reference so that a temporary cannot be passed. The pointers dangle if the
// vector grows or is destroyed, so call this only once the cells are complete.
std::vector<GridCell*> Pointers(std::vector<NamedCell>& cells) {
    std::vector<GridCell*> out;
    for (NamedCell& cell : cells)
        out.push_back(&cell);
    return out;
}

// "AB@c0-1r0-0" per table: the names of its cells, then its grid ranges.
std::vector<std::string> Describe(const std::vector<GridTable>& tables) {
    // Both the order of the tables and the order of the cells inside each one end up in the
    // strings, so a comparison also fails when only the order changes.
    std::vector<std::string> out;
    for (const GridTable& table : tables) {
        std::string text;
        for (const GridCell* cell : table.cells)
            text += static_cast<const NamedCell*>(cell)->name;
        text += "@c" + std::to_string(table.firstColumn) + "-" + std::to_string(table.lastColumn) + "r" +
                std::to_string(table.firstRow) + "-" + std::to_string(table.lastRow);
        out.push_back(text);
    }
    return out;
}

// One page and its expected tables in Describe's notation; the text in what is printed on failure
// to tell the cases apart.
struct GridCase {
    const char* what;
    std::vector<std::tuple<char, int, int, int, int>> cells;
    std::vector<std::string> tables;
};

TEST(PageCellGrid, WorkedExamplesAndEdgeCases) {
    // Column and row numbers count the intervals between distinct cell edges, not the cells. In
    // the one-unit gap case the x edges are 0, 10, 11 and 21, so the gap itself is column 1 and B
    // lands in column 2. In the last case the x edges 0, 10, 30, 40 and y edges 0, 10, 20, 30 give
    // three columns and three rows; the table covers all nine slots although those below A and C
    // are empty.
    const std::vector<GridCase> cases = {
        {"a header over two cells is one table; H spans both columns",
         {{'H', 0, 0, 20, 10}, {'A', 0, 10, 10, 10}, {'B', 10, 10, 10, 10}},
         {"HAB@c0-1r0-1"}},
        {"a cell down the side splits the rows into three tables, in closing order",
         {{'G', 0, 0, 10, 20}, {'A', 10, 0, 10, 10}, {'C', 10, 10, 10, 10}, {'D', 20, 10, 10, 10}},
         {"A@c1-1r0-0", "G@c0-0r0-1", "CD@c1-2r1-1"}},
        {"no cells, no tables", {}, {}},
        {"a cell of zero width or height belongs to no table",
         {{'A', 0, 0, 10, 10}, {'Z', 30, 0, 0, 10}, {'Y', 0, 30, 10, 0}},
         {"A@c0-0r0-0"}},
        {"cells sharing an edge exactly form one table",
         {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}},
         {"AB@c0-1r0-0"}},
        {"a gap of one unit makes two tables",
         {{'A', 0, 0, 10, 10}, {'B', 11, 0, 10, 10}},
         {"A@c0-0r0-0", "B@c2-2r0-0"}},
        {"a cell covered by later cells owns no slot",
         {{'U', 0, 0, 20, 10}, {'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}},
         {"AB@c0-1r0-0"}},
        {"rows of the same span stack into one table",
         {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}, {'C', 0, 10, 10, 10}, {'D', 10, 10, 10, 10}},
         {"ABCD@c0-1r0-1"}},
        {"a wider row with no crossing cell starts a new table",
         {{'A', 0, 0, 10, 10}, {'C', 0, 10, 10, 10}, {'D', 10, 10, 10, 10}},
         {"A@c0-0r0-0", "CD@c0-1r1-1"}},
        {"a narrower row with no crossing cell starts a new table",
         {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}, {'C', 0, 10, 10, 10}},
         {"AB@c0-1r0-0", "C@c0-0r1-1"}},
        {"a crossing cell where the run begins left of the open table joins them there",
         {{'A', 10, 0, 10, 20}, {'C', 0, 10, 10, 10}},
         {"A@c1-1r0-1", "C@c0-0r1-1"}},
        {"a crossing cell at the open table's last column",
         {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 20}, {'C', 20, 10, 10, 10}},
         {"A@c0-0r0-0", "B@c1-1r0-1", "C@c2-2r1-1"}},
        {"two crossing cells under one open table each join their own columns",
         {{'A', 0, 0, 10, 20},
          {'B', 10, 0, 10, 10},
          {'C', 20, 0, 10, 20},
          {'D', 10, 10, 10, 10},
          {'E', 30, 10, 10, 10}},
         {"B@c1-1r0-0", "A@c0-0r0-1", "C@c2-2r0-1", "D@c1-1r1-1", "E@c3-3r1-1"}},
        {"a cell spanning columns above a cut keeps its table whole",
         {{'Z', 0, 0, 40, 10}, {'A', 0, 10, 10, 10}, {'B', 10, 10, 20, 20}, {'C', 30, 10, 10, 10}},
         {"ZABC@c0-2r0-2"}},
    };
    for (const GridCase& c : cases) {
        std::vector<NamedCell> cells = MakeCells(c.cells);
        // A new grid for each case keeps one layout from influencing the next; reuse has tests of
        // its own.
        PageCellGrid grid;
        EXPECT_EQ(Describe(grid.Build(Pointers(cells))), c.tables) << c.what;
    }
}

TEST(PageCellGrid, GeometryAndOffsetsOfATable) {
    // The page starts at 5,7 rather than the origin, so positions and offsets cannot be confused.
    // The x edges are 5, 15, 25 and the y edges 7, 17, 27, which makes the table 20 by 20.
    std::vector<NamedCell> cells =
        MakeCells({{'H', 5, 7, 20, 10}, {'A', 5, 17, 10, 10}, {'B', 15, 17, 10, 10}});
    PageCellGrid grid;
    const std::vector<GridTable> tables = grid.Build(Pointers(cells));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].x, 5);
    EXPECT_EQ(tables[0].y, 7);
    EXPECT_EQ(tables[0].width, 20);
    EXPECT_EQ(tables[0].height, 20);
    // Build writes the offsets through the pointers into these cells. They are relative to the
    // table's corner: for B, 15 - 5 = 10 across and 17 - 7 = 10 down.
    EXPECT_EQ(cells[2].columnOffset, 10);
    EXPECT_EQ(cells[2].rowOffset, 10);
    EXPECT_EQ(cells[0].columnOffset, 0);
}

TEST(PageCellGrid, AnEmptyPageAfterAFullOneLeavesNothingBehind) {
    std::vector<NamedCell> cells = MakeCells({{'A', 0, 0, 10, 10}});
    PageCellGrid grid;
    EXPECT_EQ(grid.Build(Pointers(cells)).size(), 1u);
    // The same grid is used again on purpose: columns and edges from the one-cell page must be
    // gone afterwards.
    EXPECT_TRUE(grid.Build({}).empty());
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_TRUE(grid.GetColumnEdges().empty());

    // The geometry step on a grid without edges leaves a table as it was.
    GridTable table;
    table.Extend(0, 0);
    // A recognisable value, so that any overwriting by AssignCells would show.
    table.x = 3;
    grid.AssignCells(table);
    EXPECT_EQ(table.x, 3);
    EXPECT_TRUE(table.cells.empty());
}

// Many generated pages: cells on a coarse lattice that touch, leave gaps,
// span rows and columns, and (in every other page) overlap.
TEST(PageCellGrid, RandomLayoutsAreCutIntoWholeRectangles) {
    // The fixed seed makes the generator give the same sequence on each run, so a page number in a
    // failure message leads back to the same layout.
    std::mt19937 random(20261219);
    for (int page = 0; page < 3000; ++page) {
        const bool overlapping = page % 2 == 1;
        // Gives a lattice of 4 to 9 steps per side; tries below ranges from 3 to 27, and rejected
        // attempts leave fewer cells than that.
        const int lattice = 4 + static_cast<int>(random() % 6);
        std::vector<std::vector<bool>> taken(static_cast<size_t>(lattice), std::vector<bool>(lattice, false));
        std::vector<NamedCell> cells;
        const int tries = 3 + static_cast<int>(random() % 25);
        for (int t = 0; t < tries; ++t) {
            const int c = static_cast<int>(random() % static_cast<unsigned>(lattice));
            const int r = static_cast<int>(random() % static_cast<unsigned>(lattice));
            const int w = 1 + static_cast<int>(random() % 3);
            const int h = 1 + static_cast<int>(random() % 3);
            // Dropping cells that would pass the border also keeps the indexes into taken within
            // range.
            if (c + w > lattice || r + h > lattice)
                continue;
            bool free = true;
            for (int i = c; i < c + w; ++i)
                for (int j = r; j < r + h; ++j)
                    free = free && !taken[static_cast<size_t>(i)][static_cast<size_t>(j)];
            // Even pages discard a cell that hits an occupied square; odd pages keep it, lying
            // over the earlier ones.
            if (!free && !overlapping)
                continue;
            for (int i = c; i < c + w; ++i)
                for (int j = r; j < r + h; ++j)
                    taken[static_cast<size_t>(i)][static_cast<size_t>(j)] = true;
            NamedCell cell;
            // Names repeat after 26 cells. They serve only the messages here; the checks below
            // identify cells by address.
            cell.name = static_cast<char>('A' + cells.size() % 26);
            // Some cells stop a unit short, so that gaps of one unit occur.
            const int shortBy = random() % 5 == 0 ? 1 : 0;
            cell.x = c * 10;
            cell.y = r * 10;
            cell.width = w * 10 - shortBy;
            cell.height = h * 10;
            cells.push_back(cell);
        }
        PageCellGrid grid;
        const std::vector<GridTable> tables = grid.Build(Pointers(cells));
        const std::string where = "page " + std::to_string(page);

        // Maps each slot to the index of the table covering it. The range checks come first so
        // that the loops visit only slots inside the grid; emplace then reports a second owner by
        // returning false.
        std::map<std::pair<int, int>, int> owner;
        for (size_t t = 0; t < tables.size(); ++t) {
            const GridTable& table = tables[t];
            ASSERT_LE(0, table.firstColumn) << where;
            ASSERT_LE(table.firstColumn, table.lastColumn) << where;
            ASSERT_LE(0, table.firstRow) << where;
            ASSERT_LE(table.firstRow, table.lastRow) << where;
            ASSERT_LT(table.lastColumn, grid.GetColumnCount()) << where;
            ASSERT_LT(table.lastRow, grid.GetRowCount()) << where;
            for (int c = table.firstColumn; c <= table.lastColumn; ++c)
                for (int r = table.firstRow; r <= table.lastRow; ++r)
                    ASSERT_TRUE(owner.emplace(std::make_pair(c, r), static_cast<int>(t)).second)
                        << where << ": slot " << c << "," << r << " in two tables";
        }
        // Membership is gathered twice, from the tables' cell lists and from the grid's slots, so
        // that the two can be checked against each other.
        std::map<const GridCell*, std::set<int>> listedIn;
        for (size_t t = 0; t < tables.size(); ++t)
            for (const GridCell* cell : tables[t].cells)
                listedIn[cell].insert(static_cast<int>(t));
        std::map<const GridCell*, std::set<int>> slotsIn;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            for (int r = 0; r < grid.GetRowCount(); ++r)
                if (const GridCell* cell = grid.GetSlot(c, r)) {
                    const auto it = owner.find({c, r});
                    ASSERT_NE(it, owner.end())
                        << where << ": occupied slot " << c << "," << r << " in no table";
                    slotsIn[cell].insert(it->second);
                }
        for (const NamedCell& cell : cells) {
            const auto slots = slotsIn.find(&cell);
            // A cell can end up without slots when later cells cover it completely; it must then
            // be missing from the lists too.
            if (slots == slotsIn.end()) {
                EXPECT_EQ(listedIn.count(&cell), 0u) << where << ": a cell without slots is listed";
                continue;
            }
            ASSERT_EQ(slots->second.size(), 1u) << where << ": cell " << cell.name << " cut across tables";
            // If the cell was never listed, the index operator yields an empty set, so the
            // comparison fails cleanly.
            ASSERT_EQ(listedIn[&cell], slots->second) << where << ": cell " << cell.name;
            // Skipped on overlapping pages, where a partly covered cell may own slots in only part
            // of its area and its table need not enclose the whole of it.
            if (!overlapping) {
                const GridTable& table = tables[static_cast<size_t>(*slots->second.begin())];
                EXPECT_TRUE(cell.x >= table.x && cell.y >= table.y &&
                            cell.x + cell.width <= table.x + table.width &&
                            cell.y + cell.height <= table.y + table.height)
                    << where << ": cell " << cell.name << " reaches outside its table";
            }
        }
    }
}

} // namespace

namespace {

// The names of the cells taken out as overlapped, then of those left; a
// lower-case name is a cell without text.
std::string Overlapped(std::vector<NamedCell> cells) {
    // The cells were passed by value, so these pointers refer to the local copy and stay valid
    // until the result string is finished.
    std::vector<GridCell*> list = Pointers(cells);
    PageCellGrid grid;
    std::string out;
    const auto hasText = [](const GridCell* cell) {
        return std::isupper(static_cast<const NamedCell*>(cell)->name);
    };
    // The call also removes the returned cells from list, so it has to come before the loop that
    // names those left.
    for (GridCell* cell : grid.TakeOverlappedCells(list, hasText))
        out += static_cast<NamedCell*>(cell)->name;
    out += "|";
    for (GridCell* cell : list)
        out += static_cast<NamedCell*>(cell)->name;
    return out;
}

} // namespace

// A cell with text that a later one is drawn over leaves the table grid, in
// part or whole; the one drawn last, cells that only touch and a frame
// without text under a text stay.
TEST(PageCellGrid, TakesOutTheCellsDrawnOver) {
    struct Case {
        const char* what;
        std::vector<std::tuple<char, int, int, int, int>> cells;
        const char* expected;
    };
    // In the spilling case A covers y 0 to 34 and B starts at y 20 within A's width, so they share
    // y 20 to 34 and the earlier A goes. The two inside cases use the same rectangles in opposite
    // order: whichever comes first is taken out, whether it is the larger or the smaller.
    const std::vector<Case> cases = {
        {"side by side", {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}, {'C', 0, 10, 20, 5}}, "|ABC"},
        {"a text spilling over the one below", {{'A', 0, 0, 30, 34}, {'B', 0, 20, 15, 20}}, "A|B"},
        {"crossing", {{'A', 20, 100, 180, 30}, {'B', 100, 115, 200, 30}, {'C', 400, 0, 10, 10}}, "A|BC"},
        {"drawn over by two", {{'A', 0, 0, 40, 10}, {'B', 0, 0, 10, 10}, {'C', 30, 0, 10, 10}}, "A|BC"},
        {"inside, drawn first", {{'A', 40, 20, 80, 20}, {'B', 0, 0, 180, 60}}, "A|B"},
        {"inside, drawn last", {{'B', 0, 0, 180, 60}, {'A', 40, 20, 80, 20}}, "B|A"},
        {"one cell", {{'A', 0, 0, 10, 10}}, "|A"},
        {"a frame under its own text", {{'f', 0, 0, 10, 10}, {'A', 0, 0, 10, 10}}, "|fA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Overlapped(MakeCells(c.cells)), c.expected) << c.what;
}

// The tables of the grid the overlap check built, when it took nothing out,
// are those a fresh Build makes of the same cells; a grid reused from a
// fuller page keeps nothing of it.
TEST(PageCellGrid, TablesOfTheOverlapChecksGridAreThoseOfBuild) {
    // Chosen so that nothing is taken out: the cells are disjoint or only touch, except for f,
    // which has no text and may lie under A. Page sizes shrink towards the empty one, which would
    // expose leftovers.
    const std::vector<std::vector<std::tuple<char, int, int, int, int>>> pages = {
        {{'A', 0, 0, 10, 10}, {'B', 10, 0, 10, 10}, {'C', 0, 10, 20, 5}},
        {{'A', 0, 0, 30, 10}, {'B', 0, 10, 10, 10}, {'C', 10, 10, 20, 20}, {'D', 40, 0, 10, 40}},
        {{'f', 0, 0, 10, 10}, {'A', 0, 0, 10, 10}, {'B', 20, 5, 10, 10}},
        {{'A', 0, 0, 10, 10}},
        {},
    };
    // Declared outside the loop so that it carries its state from page to page, unlike fresh
    // below.
    PageCellGrid reused;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<NamedCell> cells = MakeCells(pages[p]);
        std::vector<GridCell*> list = Pointers(cells);
        const auto hasText = [](const GridCell* cell) {
            return std::isupper(static_cast<const NamedCell*>(cell)->name) != 0;
        };
        // This call fills the grid that BuildTablesOfGrid reads, so it must come first. The result
        // must be empty, because the comparison with a fresh Build is only meant for a page that
        // lost no cells.
        ASSERT_TRUE(reused.TakeOverlappedCells(list, hasText).empty()) << "page " << p;
        const std::vector<std::string> ofGrid = Describe(reused.BuildTablesOfGrid());
        PageCellGrid fresh;
        EXPECT_EQ(ofGrid, Describe(fresh.Build(Pointers(cells)))) << "page " << p;
    }
}
