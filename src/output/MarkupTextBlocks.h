#pragma once
// The marked-up lines of an entry as the page sets them out: paragraph
// lines, and tables whose rows hold cells, each cell its own lines and
// tables in turn. A word processor takes a table's grid of rows and
// columns with their widths and its lines' width; a writer that places
// cells where the page shows them takes the cells' boxes and the blocks'
// tops and bottoms.

#include <memory>
#include <utility>
#include <vector>

#include "output/WriterDeviceContexts.h"

struct MarkupTextTable;

// A line of the entry (its index among the lines), or a table.
struct MarkupTextBlock {
    int line = -1;
    std::shared_ptr<const MarkupTextTable> table;
    // Where the block starts and ends on the device.
    int top = 0;
    int bottom = 0;
};

struct MarkupTextCell {
    int row = 0;
    int column = 0;
    // The cell's width on the page (device units); 0 when not known.
    int width = 0;
    // Whether the page set lines in the cell, and where it set the cell
    // (the box of its first line's place); a cell added only to keep its
    // neighbours' columns holds neither.
    bool placed = false;
    MarkupTextLine::CellBox box;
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

// The cells the page set lines in, row by row, each row's in column order.
std::vector<const MarkupTextCell*> MarkupPlacedCells(const MarkupTextTable& table);
// The columns of a marked-up table as the page sets it out: an edge at each
// placed cell's left and one at the right of the widest, in device units.
std::vector<int> MarkupTableEdges(const MarkupTextTable& table);
// The column a cell starts in among the edges and the columns it spans.
std::pair<size_t, size_t> MarkupCellColumns(const std::vector<int>& edges,
                                            const MarkupTextLine::CellBox& box);

// A part of marked-up text that a slide, which holds no table inside a text
// box, sets as a text box of its own where the page shows it: lines outside
// tables in the item's width, and each table cell's lines in the cell's box
// (only the lines' height in a cell that also holds a table). `inset` is the
// cell's padding, -1 for the item's own margins.
struct MarkupPiece {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    int inset = -1;
    // Whether the box is the whole cell's: its top and bottom padded too.
    bool wholeCell = false;
    // The cell's rules and fill where the piece is a table cell's.
    bool ruled = false;
    COLORREF fill = static_cast<COLORREF>(-1);
    std::vector<size_t> lines;
};
// The colour a writer rules a marked-up table's cells in, the page's dark
// bevel.
inline constexpr COLORREF kMarkupRuleColor = 0x808080;
// The piece's lines' texts, a line feed between them.
CString MarkupPieceText(const std::vector<MarkupTextLine>& lines, const MarkupPiece& piece);
// The piece's text insets: the cell's padding, or the item's own margins at
// the sides (`item`) outside tables.
EntryMargins MarkupPieceMargins(const MarkupPiece& piece, const EntryMargins& item);
// Nothing when no line lies in a table.
std::vector<MarkupPiece> MarkupSlidePieces(const std::vector<MarkupTextLine>& lines, double left,
                                           double width);
