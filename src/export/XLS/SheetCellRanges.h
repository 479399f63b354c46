#pragma once
// The cells of a sheet's page may not overlap: a reader shows one value per
// slot and hides whatever a merged range covers. Items that overlap on the
// report's page (a text taller than its band running over the band below,
// two texts crossing) are given disjoint ranges here, so that every text of
// the page keeps a cell of its own.

#include <cstddef>
#include <vector>

// A cell's slots on the page's grid: the first column and row (counted
// from the page's first row) and how many of each; no slots when either
// count is 0.
struct SheetCellRange {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;

    bool IsEmpty() const { return columns <= 0 || rows <= 0; }
};

// Makes the ranges disjoint within a grid of `gridColumns` by `gridRows`
// slots. The cells with text go first, in their order: each keeps the whole
// of its range where no earlier one holds a slot of it. The others then, in
// their order, take the largest free block from the first free slot of their
// range (across, then down), else the nearest free slot beside it (in its
// rows, then the rows below and above). The cells without text (borders and
// fills) come last and keep only a free block of their own range. A range
// that finds no room is emptied; the caller counts its cell as left out.
// Ranges outside the grid are emptied.
void SeparateSheetCellRanges(std::vector<SheetCellRange>& ranges, const std::vector<bool>& hasText,
                             int gridColumns, int gridRows);
