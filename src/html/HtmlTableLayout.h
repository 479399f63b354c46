#pragma once
// The size distribution of a table read from HTML text: every column as
// wide as its widest cell, every row as high as its highest cell (a cell
// already put out counts as 0 high), each plus twice the cell padding; the
// table as wide and high as its columns and rows with the spacing between
// and around them and the border on both sides. Cell positions in a row are
// its columns; spans are not considered.

#include <vector>

#include "output/HtmlRuns.h"

struct HtmlGridCell {
    int contentWidth = 0;
    int contentHeight = 0;
    bool done = false;
};

struct HtmlTableSizes {
    std::vector<int> columnWidths;
    // One per row; 0 for a row without cells or whose cells are all done.
    std::vector<int> rowHeights;
    int width = 0;
    int height = 0;
};

HtmlTableSizes DistributeHtmlTableSizes(const std::vector<std::vector<HtmlGridCell>>& rows, int border,
                                        int cellSpacing, int cellPadding);

// Gives the table, its cells (the widths of their columns, the heights of
// their rows) the sizes; `rows` must match the table's rows and cells.
void ApplyHtmlTableSizes(HtmlTable& table, const HtmlTableSizes& sizes);
