#pragma once
// The marked-up lines of an entry as the page sets them out: paragraph
// lines, and tables whose rows hold cells, each cell its own lines and
// tables in turn. For writers whose format has tables of its own inside a
// text.

#include <memory>
#include <vector>

#include "output/WriterDeviceContexts.h"

struct MarkupTextTable;

// A line of the entry (its index among the lines), or a table.
struct MarkupTextBlock {
    int line = -1;
    std::shared_ptr<const MarkupTextTable> table;
};

struct MarkupTextCell {
    int column = 0;
    // The cell's width on the page (device units); 0 when not known.
    int width = 0;
    std::vector<MarkupTextBlock> blocks;
};

struct MarkupTextRow {
    // Every column from the first, a cell the page left without lines
    // empty, so that the cells keep their columns.
    std::vector<MarkupTextCell> cells;
};

struct MarkupTextTable {
    std::vector<MarkupTextRow> rows;
    // The width of each column (device units; 0 when not known) and of the
    // table's lines.
    std::vector<int> columnWidths;
    int border = 0;
    size_t ColumnCount() const { return columnWidths.size(); }
};

// The blocks of the lines, top to bottom. Lines outside tables are line
// blocks; each run of lines in one table a table block.
std::vector<MarkupTextBlock> MarkupTextBlocks(const std::vector<MarkupTextLine>& lines);

// Whether any of the lines lies in a table.
bool MarkupLinesHoldTable(const std::vector<MarkupTextLine>& lines);
