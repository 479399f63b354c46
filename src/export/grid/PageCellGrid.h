#pragma once
// The page cell grid: the word-processor, presentation and Hangul writers
// cannot place loose rectangles of text, so at the end of a page they cut
// the page's text cells into rectangular tables with row and column spans.
//
// The cells' edges make the grid's lines; every slot between neighbouring
// lines holds the cell drawn last over it, or nothing. A sweep down the rows
// joins each row's runs of occupied slots with the tables open above them:
// a run with the same columns continues the table, and a cell that crosses
// from the row above into the run joins the two at the cell's columns,
// cutting off what lies beside it. After the sweep every occupied slot lies
// in exactly one table, every table is a rectangle of slots, and every cell
// with a slot lies in exactly one table with all of its slots (a table may
// then take in an empty slot or two where drawn-over cells force it).

#include <cstddef>
#include <functional>
#include <vector>

// What the grid reads of a writer's text cell, in the writer's page units,
// and the offsets it writes back: the distance of the cell's first slot from
// its table's top-left corner.
struct GridCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int columnOffset = 0;
    int rowOffset = 0;
};

struct GridTable {
    // The table's cells in reading order of their first slots; not owned.
    std::vector<GridCell*> cells;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Inclusive grid ranges, -1 until set.
    int firstColumn = -1;
    int lastColumn = -1;
    int firstRow = -1;
    int lastRow = -1;
    // An open table whose rows a table of the next grid row took over.
    bool absorbed = false;

    void Extend(int column, int row);
    // Appends the cell with its offsets unless the table has it already.
    void AddCell(GridCell* cell, int columnOffset, int rowOffset);
};

class PageCellGrid {
public:
    // The tables of one page's cells, each cell listed once, in the order
    // they closed. The cells stay the caller's; their offsets are set. A
    // grid built again keeps its storage.
    std::vector<GridTable> Build(const std::vector<GridCell*>& cells);

    // Takes out of `cells` (keeping the order of both lists) every cell with
    // a text (`hasText`) that a later one is drawn over, in part or whole: a
    // table's slot holds one cell, so such a cell would lose its text to the
    // sweep. The caller gives each one a table of its own where the page has
    // it, ahead of the others, so that what was drawn over it stays over it.
    // A cell without text drawn over (an item's frame under its own text)
    // stays, and gives its slots up as before. The grid is then the one of
    // all the cells it was given.
    std::vector<GridCell*> TakeOverlappedCells(std::vector<GridCell*>& cells,
                                               const std::function<bool(const GridCell*)>& hasText);
    // The tables Build makes, of the cells the grid was built from last,
    // without building it again: after TakeOverlappedCells took nothing
    // out, the tables of the cells it was given.
    std::vector<GridTable> BuildTablesOfGrid() const;

    // The steps of Build, open for tests.
    void BuildEdgeLists(const std::vector<GridCell*>& cells);
    void BuildGrid(const std::vector<GridCell*>& cells);
    std::vector<GridTable> BuildTables() const;
    void AssignCells(GridTable& table) const;

    const std::vector<int>& GetColumnEdges() const { return m_x; }
    const std::vector<int>& GetRowEdges() const { return m_y; }
    int GetColumnCount() const { return m_nx; }
    int GetRowCount() const { return m_ny; }
    // The cell of a slot; null when empty or outside the grid.
    GridCell* GetSlot(int column, int row) const;

private:
    // Merges tables until every cell's slots lie in one of them.
    void CloseOverSplitCells(std::vector<GridTable>& tables) const;

    std::vector<int> m_x;
    std::vector<int> m_y;
    int m_nx = 0;
    int m_ny = 0;
    // Column after column: slot (c, r) at c * ny + r.
    std::vector<GridCell*> m_slots;
    // Beside each slot, the place of its cell in the list BuildGrid took
    // (-1 when empty): the cell's own number, without a map from pointers.
    std::vector<int> m_slotCells;
    size_t m_cellCount = 0;
    // Working storage kept from page to page when the grid is reused.
    std::vector<int> m_edgeScratch;
    mutable std::vector<int> m_owners;
    mutable std::vector<int> m_homes;
};
