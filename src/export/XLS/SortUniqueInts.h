#pragma once
// The sort-and-deduplicate step that turns item edges into grid lines: the
// spreadsheet, word-processor and page writers all build their column and
// row boundaries with it.

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts the first `count` values in place (the caller's array changes) and
// returns their distinct values, ascending; empty for no values.
std::vector<int> SortUniqueInts(int* values, int count);
// The same over a whole vector, which is left sorted.
std::vector<int> SortUniqueInts(std::vector<int>& values);

// The grid steps every page-to-grid writer takes with its items (anything
// with int x, y, width and height):
//
// Inserts each item's left and right edge (x, x + width) where the grid
// lacks it, keeping the grid sorted; the test comes before each item, so
// the grid stops growing once it holds `limit` boundaries (the item that
// finds one place left may still add both its edges). True when anything
// was inserted.
template <class Items> bool AddMissingEdges(std::vector<int>& grid, const Items& items, size_t limit) {
    bool added = false;
    for (const auto& item : items) {
        if (grid.size() >= limit)
            break;
        for (int value : {item.x, item.x + item.width}) {
            const auto it = std::lower_bound(grid.begin(), grid.end(), value);
            if (it == grid.end() || *it != value) {
                grid.insert(it, value);
                added = true;
            }
        }
    }
    return added;
}

// The row boundaries of a page: 0, the page height and every item's top and
// bottom, ascending, each once.
template <class Items> std::vector<int> RowBoundariesOf(const Items& items, int pageHeight) {
    std::vector<int> values;
    values.reserve(items.size() * 2 + 2);
    values.push_back(0);
    values.push_back(pageHeight);
    for (const auto& item : items) {
        values.push_back(item.y);
        values.push_back(item.y + item.height);
    }
    return SortUniqueInts(values);
}
