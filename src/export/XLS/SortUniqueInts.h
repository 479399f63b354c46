#pragma once
// The sort-and-deduplicate step that turns item edges into grid lines: the
// spreadsheet, word-processor and page writers all build their column and
// row boundaries with it.

#include <vector>

// Sorts the first `count` values in place (the caller's array changes) and
// returns their distinct values, ascending; empty for no values.
std::vector<int> SortUniqueInts(int* values, int count);
// The same over a whole vector, which is left sorted.
std::vector<int> SortUniqueInts(std::vector<int>& values);
