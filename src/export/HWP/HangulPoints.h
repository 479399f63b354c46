#pragma once
// What the two Hangul writers share: report coordinates reach them as
// points in doubles, truncated toward zero as the other writers do and
// bounded so that sums of them stay inside an int; and the page cell
// grid's tables placed on the page.

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/grid/PageCellGrid.h"

namespace hangul {

inline int TruncatePoints(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

// The grid's tables with their place and size from the grid lines; a table
// whose range falls outside the grid is left out. The cells are the
// caller's to order.
inline std::vector<GridTable> GridTablesWithGeometry(const PageCellGrid& grid) {
    const std::vector<int>& xs = grid.GetColumnEdges();
    const std::vector<int>& ys = grid.GetRowEdges();
    std::vector<GridTable> placed;
    for (GridTable& table : grid.BuildTables()) {
        const int c0 = table.firstColumn, c1 = table.lastColumn, r0 = table.firstRow, r1 = table.lastRow;
        if (c0 < 0 || r0 < 0 || c1 + 1 >= static_cast<int>(xs.size()) ||
            r1 + 1 >= static_cast<int>(ys.size()))
            continue;
        table.x = xs[static_cast<size_t>(c0)];
        table.y = ys[static_cast<size_t>(r0)];
        table.width = xs[static_cast<size_t>(c1) + 1] - table.x;
        table.height = ys[static_cast<size_t>(r1) + 1] - table.y;
        placed.push_back(std::move(table));
    }
    return placed;
}

} // namespace hangul
