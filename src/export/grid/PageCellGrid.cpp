/*
 * Groups the rectangular cells of a page into tables. The distinct cell edges become the lines of
 * an uneven grid, each cell is painted into the slots it covers, and a sweep down the rows joins
 * filled slots into rectangles that do not cut a cell. Each table then gets its position, size and
 * cells. The steps share the edge lists and slot arrays, so edges must be built before the grid,
 * and the grid before the tables, from the same cell list.
 */
#include "export/grid/PageCellGrid.h"

#include <algorithm>

#include "export/XLS/SortUniqueInts.h"

namespace {

GridTable GridRange(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    GridTable table;
    table.firstColumn = firstColumn;
    table.lastColumn = lastColumn;
    table.firstRow = firstRow;
    table.lastRow = lastRow;
    return table;
}

// The edges must be sorted for the binary search. A value that is not an edge gives -1, which the
// callers' loops treat as covering nothing.
int EdgeIndex(const std::vector<int>& edges, int value) {
    const auto it = std::lower_bound(edges.begin(), edges.end(), value);
    return it != edges.end() && *it == value ? static_cast<int>(it - edges.begin()) : -1;
}

// Both ends of a range belong to it, so tables that share one slot intersect, while columns 0-1
// and 2-3 only touch and do not.
bool RangesIntersect(const GridTable& a, const GridTable& b) {
    return a.firstColumn <= b.lastColumn && b.firstColumn <= a.lastColumn && a.firstRow <= b.lastRow &&
           b.firstRow <= a.lastRow;
}

void CoverBoth(GridTable& into, const GridTable& other) {
    into.firstColumn = std::min(into.firstColumn, other.firstColumn);
    into.lastColumn = std::max(into.lastColumn, other.lastColumn);
    into.firstRow = std::min(into.firstRow, other.firstRow);
    into.lastRow = std::max(into.lastRow, other.lastRow);
}

} // namespace

// The last column and row are simply overwritten, so slots must arrive in ascending order; -1
// marks a first column or row not yet set.
void GridTable::Extend(int column, int row) {
    if (firstColumn == -1)
        firstColumn = column;
    lastColumn = column;
    lastRow = row;
    if (firstRow == -1)
        firstRow = row;
}

void GridTable::AddCell(GridCell* cell, int columnOffset, int rowOffset) {
    // A cell is offered once for each slot it shows in. Only the first offer counts, which fixes
    // its offsets at the first slot visited.
    if (std::find(cells.begin(), cells.end(), cell) != cells.end())
        return;
    cell->columnOffset = columnOffset;
    cell->rowOffset = rowOffset;
    cells.push_back(cell);
}

void PageCellGrid::BuildEdgeLists(const std::vector<GridCell*>& cells) {
    m_x.clear();
    m_y.clear();
    if (cells.empty())
        return;
    std::vector<int>& values = m_edgeScratch;
    values.clear();
    for (const GridCell* cell : cells) {
        values.push_back(cell->x);
        values.push_back(cell->x + cell->width);
    }
    m_x = SortUniqueInts(values);
    values.clear();
    for (const GridCell* cell : cells) {
        values.push_back(cell->y);
        values.push_back(cell->y + cell->height);
    }
    m_y = SortUniqueInts(values);
}

void PageCellGrid::BuildGrid(const std::vector<GridCell*>& cells) {
    m_slots.clear();
    m_slotCells.clear();
    m_cellCount = 0;
    m_nx = m_ny = 0;
    if (m_x.empty() || m_y.empty())
        return;
    // n edges bound n - 1 columns: cells at x 0-10 and 10-30 give edges 0, 10, 30 and two columns.
    // A lone edge leaves no slots.
    m_nx = static_cast<int>(m_x.size()) - 1;
    m_ny = static_cast<int>(m_y.size()) - 1;
    m_slots.assign(static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny), nullptr);
    m_slotCells.assign(m_slots.size(), -1);
    m_cellCount = cells.size();
    for (size_t i = 0; i < cells.size(); ++i) {
        GridCell* cell = cells[i];
        const int c0 = EdgeIndex(m_x, cell->x);
        const int c1 = EdgeIndex(m_x, cell->x + cell->width);
        const int r0 = EdgeIndex(m_y, cell->y);
        const int r1 = EdgeIndex(m_y, cell->y + cell->height);
        const int number = static_cast<int>(i);
        // A negative size runs the edges backwards and covers nothing.
        for (int c = c0; c >= 0 && c < c1; ++c)
            for (int r = r0; r >= 0 && r < r1; ++r) {
                const size_t slot =
                    static_cast<size_t>(c) * static_cast<size_t>(m_ny) + static_cast<size_t>(r);
                // Slots are stored column by column. A later cell replaces an earlier one where
                // they overlap, and its list position goes into m_slotCells so that
                // CloseOverSplitCells can index by cell.
                m_slots[slot] = cell;
                m_slotCells[slot] = number;
            }
    }
}

// Moves out each cell with text that a later cell hides in at least one slot; cells without text
// stay, however much is hidden. The grid is not rebuilt after a removal, so it still holds the
// cells taken out. When the result is empty, the grid matches the list and BuildTablesOfGrid can
// use it as it is.
std::vector<GridCell*>
PageCellGrid::TakeOverlappedCells(std::vector<GridCell*>& cells,
                                  const std::function<bool(const GridCell*)>& hasText) {
    std::vector<GridCell*> overlapped;
    BuildEdgeLists(cells);
    BuildGrid(cells);
    if (cells.size() < 2)
        return overlapped;
    std::vector<GridCell*> kept;
    kept.reserve(cells.size());
    for (GridCell* cell : cells) {
        const int c0 = EdgeIndex(m_x, cell->x);
        const int c1 = EdgeIndex(m_x, cell->x + cell->width);
        const int r0 = EdgeIndex(m_y, cell->y);
        const int r1 = EdgeIndex(m_y, cell->y + cell->height);
        bool covered = false;
        if (!hasText(cell)) {
            kept.push_back(cell);
            continue;
        }
        for (int c = c0; c >= 0 && c < c1 && !covered; ++c)
            for (int r = r0; r >= 0 && r < r1 && !covered; ++r)
                covered = GetSlot(c, r) != cell;
        (covered ? overlapped : kept).push_back(cell);
    }
    if (!overlapped.empty())
        cells = std::move(kept);
    return overlapped;
}

GridCell* PageCellGrid::GetSlot(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_nx || row >= m_ny)
        return nullptr;
    return m_slots[static_cast<size_t>(column) * static_cast<size_t>(m_ny) + static_cast<size_t>(row)];
}

std::vector<GridTable> PageCellGrid::BuildTables() const {
    std::vector<GridTable> closed;
    std::vector<GridTable> open;
    std::vector<GridTable> current;
    for (int r = 0; r < m_ny; ++r) {
        current.clear();
        for (int c = 0; c < m_nx; ++c) {
            if (!GetSlot(c, r))
                continue;
            GridTable run;
            // The inner loop stops on an empty slot or past the last column, so the outer
            // increment skips nothing that is filled.
            for (; c < m_nx && GetSlot(c, r); ++c)
                run.Extend(c, r);
            current.push_back(run);
        }
        // Each open table meets the runs beneath it. A crossing cell joins
        // the pair at its columns; what is left of the two beside it is met
        // again as a pair of its own, so that no crossing cell is cut.
        const size_t openAtStart = open.size();
        // Pieces appended to open lie beyond openAtStart and are not swept again in this row,
        // whereas pieces appended to current are reached, because its size is read anew each time.
        for (size_t t = 0; t < openAtStart; ++t) {
            for (size_t s = 0; s < current.size() && !open[t].absorbed; ++s) {
                // These must be copies: the pushes below can reallocate both vectors, and the two
                // entries are overwritten while their old bounds are still needed.
                const GridTable above = open[t];
                const GridTable run = current[s];
                // Equal column ranges join even when no cell crosses the row line: a table of rows
                // 0-3 above a run in row 4 becomes rows 0-4.
                if (above.firstColumn == run.firstColumn && above.lastColumn == run.lastColumn) {
                    current[s].firstRow = above.firstRow;
                    open[t].absorbed = true;
                    break;
                }
                const int lo = std::max(above.firstColumn, run.firstColumn);
                const int hi = std::min(above.lastColumn, run.lastColumn);
                int l = lo;
                // A cell crosses when the same pointer fills the slot in this row and the one
                // above. Ranges with no common column have lo > hi and leave at the check after
                // the loop.
                for (; l <= hi; ++l) {
                    const GridCell* cell = GetSlot(l, r);
                    if (cell && cell == GetSlot(l, r - 1))
                        break;
                }
                if (l > hi)
                    continue;
                const GridCell* crossing = GetSlot(l, r);
                int m = l;
                for (int k = l + 1; k <= hi; ++k)
                    if (GetSlot(k, r) == crossing)
                        m = k;
                // Example: a table of columns 0-4, rows 0-1, meets a run of columns 2-6 in row 2,
                // and one cell crosses at columns 2-3. The table's columns 0-1 split off, columns
                // 2-3 become a table of rows 0-2, columns 4-6 start a new run, and column 4 of the
                // old table stays open.
                if (l > above.firstColumn)
                    open.push_back(GridRange(above.firstColumn, l - 1, above.firstRow, above.lastRow));
                if (l > run.firstColumn)
                    current.push_back(GridRange(run.firstColumn, l - 1, run.firstRow, run.lastRow));
                current[s] = GridRange(l, m, above.firstRow, run.lastRow);
                if (m < run.lastColumn)
                    current.push_back(GridRange(m + 1, run.lastColumn, run.firstRow, run.lastRow));
                if (m < above.lastColumn)
                    open[t] = GridRange(m + 1, above.lastColumn, above.firstRow, above.lastRow);
                else
                    open[t].absorbed = true;
            }
        }
        // What this row did not absorb can grow no further and is closed. The swap then makes the
        // row's runs the open tables, all ending at row r.
        for (GridTable& table : open)
            if (!table.absorbed)
                closed.push_back(std::move(table));
        open.swap(current);
    }
    for (GridTable& table : open)
        if (!table.absorbed)
            closed.push_back(std::move(table));
    CloseOverSplitCells(closed);
    return closed;
}

void PageCellGrid::CloseOverSplitCells(std::vector<GridTable>& tables) const {
    // A cell that spans columns in the upper rows of a table the sweep cut,
    // or one that later cells drew over in part, can still lie in two
    // tables. Such tables become their bounding rectangle, which takes in
    // every table it meets, until no cell is cut.
    for (;;) {
        // This const method writes the member buffers m_owners and m_homes, reusing them between
        // passes, so calls on one grid must not overlap.
        std::vector<int>& owner = m_owners;
        owner.assign(m_slots.size(), -1);
        for (size_t i = 0; i < tables.size(); ++i)
            for (int c = tables[i].firstColumn; c <= tables[i].lastColumn; ++c)
                for (int r = tables[i].firstRow; r <= tables[i].lastRow; ++r)
                    owner[static_cast<size_t>(c) * static_cast<size_t>(m_ny) + static_cast<size_t>(r)] =
                        static_cast<int>(i);
        // Each cell's table at the first slot it shows in; -2 until met
        // (an owner is -1 at the least).
        std::vector<int>& home = m_homes;
        home.assign(m_cellCount, -2);
        int first = -1;
        int second = -1;
        for (size_t slot = 0; slot < m_slots.size() && second < 0; ++slot) {
            const int number = m_slotCells[slot];
            if (number < 0)
                continue;
            int& cellHome = home[static_cast<size_t>(number)];
            if (cellHome == -2) {
                cellHome = owner[slot];
            } else if (cellHome != owner[slot]) {
                // Ordering the pair keeps first valid when the higher index is erased. For a cell
                // with slots in tables 3 and 1, table 1 grows and table 3 goes.
                first = std::min(cellHome, owner[slot]);
                second = std::max(cellHome, owner[slot]);
            }
        }
        if (second < 0)
            return;
        CoverBoth(tables[static_cast<size_t>(first)], tables[static_cast<size_t>(second)]);
        tables.erase(tables.begin() + second);
        // A grown rectangle can reach tables already passed over, so the scan restarts after each
        // merge. Each pass removes at least one table, which ends the outer loop.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < tables.size(); ++i) {
                if (static_cast<int>(i) == first ||
                    !RangesIntersect(tables[static_cast<size_t>(first)], tables[i]))
                    continue;
                CoverBoth(tables[static_cast<size_t>(first)], tables[i]);
                tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(i));
                // Erasing an entry before the growing table moves that table down by one.
                if (static_cast<int>(i) < first)
                    --first;
                grew = true;
                break;
            }
        }
    }
}

void PageCellGrid::AssignCells(GridTable& table) const {
    // The right and bottom edges are read one past the last slot, so that index must exist too; a
    // table that fails this stays unchanged.
    if (m_x.empty() || m_y.empty() || table.firstColumn < 0 || table.firstRow < 0 ||
        table.lastColumn + 1 >= static_cast<int>(m_x.size()) ||
        table.lastRow + 1 >= static_cast<int>(m_y.size()))
        return;
    const int x0 = m_x[static_cast<size_t>(table.firstColumn)];
    const int y0 = m_y[static_cast<size_t>(table.firstRow)];
    table.x = x0;
    table.y = y0;
    // With edges 0, 10, 30, a table of columns 0-1 is 30 wide. Empty slots inside its rectangle
    // count towards the size.
    table.width = m_x[static_cast<size_t>(table.lastColumn) + 1] - x0;
    table.height = m_y[static_cast<size_t>(table.lastRow) + 1] - y0;
    // Going row by row, a cell's offsets come from its topmost visible slot, the leftmost one in
    // that row, relative to the table's corner.
    for (int r = table.firstRow; r <= table.lastRow; ++r)
        for (int c = table.firstColumn; c <= table.lastColumn; ++c)
            if (GridCell* cell = GetSlot(c, r))
                table.AddCell(cell, m_x[static_cast<size_t>(c)] - x0, m_y[static_cast<size_t>(r)] - y0);
}

std::vector<GridTable> PageCellGrid::Build(const std::vector<GridCell*>& cells) {
    BuildEdgeLists(cells);
    BuildGrid(cells);
    return BuildTablesOfGrid();
}

// Needs BuildEdgeLists and BuildGrid to have run, through Build or TakeOverlappedCells. It writes
// offsets into the cells themselves, so a later call replaces those of an earlier one.
std::vector<GridTable> PageCellGrid::BuildTablesOfGrid() const {
    std::vector<GridTable> tables = BuildTables();
    for (GridTable& table : tables)
        AssignCells(table);
    return tables;
}
