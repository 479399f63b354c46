/*
 * Turns a flat run of laid-out lines, each carrying the path of table cells it lies in, into a
 * tree of line and table blocks, and flattens that tree into boxes for a slide. The tree is built
 * by recursion on nesting depth; the boxes come from two functions that call each other, one for a
 * list of blocks and one for the cells of a table. Blocks and pieces refer to lines by index, so
 * the same unchanged line vector is needed from building them to reading their texts.
 */
#include "output/MarkupTextBlocks.h"

#include <algorithm>

namespace {

MarkupTextCell EmptyCell(int row, int column) {
    MarkupTextCell cell;
    cell.row = row;
    cell.column = column;
    return cell;
}

// Builds the blocks of lines[begin, end), where `depth` counts the enclosing cells already
// entered. Only neighbouring lines are grouped, so a table number that comes back after a
// different line starts a second table block. The indices stored are those of the whole vector at
// every depth.
std::vector<MarkupTextBlock> BlocksOf(const std::vector<MarkupTextLine>& lines, size_t begin, size_t end,
                                      size_t depth) {
    std::vector<MarkupTextBlock> blocks;
    for (size_t i = begin; i < end;) {
        // A path no longer than `depth` means the line lies directly in the current cell, or
        // outside tables at depth 0.
        if (lines[i].cells.size() <= depth) {
            blocks.push_back(
                MarkupTextBlock{static_cast<int>(i), nullptr, lines[i].top, lines[i].top + lines[i].height});
            ++i;
            continue;
        }
        const int number = lines[i].cells[depth].table;
        size_t j = i;
        while (j < end && lines[j].cells.size() > depth && lines[j].cells[depth].table == number)
            ++j;
        auto table = std::make_shared<MarkupTextTable>();
        table->border = lines[i].cells[depth].border;
        for (size_t r = i; r < j;) {
            const int row = lines[r].cells[depth].row;
            size_t rowEnd = r;
            while (rowEnd < j && lines[rowEnd].cells[depth].row == row)
                ++rowEnd;
            MarkupTextRow& out = table->rows.emplace_back();
            for (size_t c = r; c < rowEnd;) {
                const MarkupTextLine::CellPlace& place = lines[c].cells[depth];
                size_t cellEnd = c;
                while (cellEnd < rowEnd && lines[cellEnd].cells[depth].column == place.column)
                    ++cellEnd;
                // Columns the page left without lines keep their place.
                while (static_cast<int>(out.cells.size()) < place.column)
                    out.cells.push_back(EmptyCell(row, static_cast<int>(out.cells.size())));
                // A column met again later in the same row gets no second cell: with columns 0 and
                // 1 present, another run for column 0 finds size 2 and adds its blocks to the
                // existing cell, which keeps its first box and width.
                if (static_cast<int>(out.cells.size()) == place.column) {
                    MarkupTextCell& cell = out.cells.emplace_back(EmptyCell(row, place.column));
                    cell.width = place.box.width;
                }
                MarkupTextCell& cell = out.cells[static_cast<size_t>(place.column)];
                if (!cell.placed) {
                    cell.placed = true;
                    cell.box = place.box;
                }
                std::vector<MarkupTextBlock> inner = BlocksOf(lines, c, cellEnd, depth + 1);
                cell.blocks.insert(cell.blocks.end(), inner.begin(), inner.end());
                c = cellEnd;
            }
            // Rows may differ in length, so the list grows to the longest one; a width of 0, not
            // known, gives way to a known width from another row.
            if (out.cells.size() > table->columnWidths.size())
                table->columnWidths.resize(out.cells.size(), 0);
            for (const MarkupTextCell& cell : out.cells)
                table->columnWidths[static_cast<size_t>(cell.column)] =
                    std::max(table->columnWidths[static_cast<size_t>(cell.column)], cell.width);
            r = rowEnd;
        }
        // Every row as wide as the table, its cells as wide as their columns.
        for (MarkupTextRow& row : table->rows) {
            // front() exists because a row is opened only for a line, and that line has put a cell
            // in it.
            while (row.cells.size() < table->columnWidths.size())
                row.cells.push_back(EmptyCell(row.cells.front().row, static_cast<int>(row.cells.size())));
            for (MarkupTextCell& cell : row.cells)
                cell.width = table->columnWidths[static_cast<size_t>(cell.column)];
        }
        // The block reaches from its first line's top over every line and
        // every cell box of the table.
        MarkupTextBlock block{-1, nullptr, lines[i].top, lines[i].top};
        for (size_t k = i; k < j; ++k) {
            const MarkupTextLine::CellBox& box = lines[k].cells[depth].box;
            block.top = std::min(block.top, box.top);
            block.bottom = std::max({block.bottom, lines[k].top + lines[k].height, box.top + box.height});
        }
        block.table = std::move(table);
        blocks.push_back(std::move(block));
        i = j;
    }
    return blocks;
}

} // namespace

std::vector<MarkupTextBlock> MarkupTextBlocks(const std::vector<MarkupTextLine>& lines) {
    return BlocksOf(lines, 0, lines.size(), 0);
}

bool MarkupLinesHoldTable(const std::vector<MarkupTextLine>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const MarkupTextLine& line) { return !line.cells.empty(); });
}

// The pointers lead into `table` and hold only while it lives and its rows and cells stay
// unchanged.
std::vector<const MarkupTextCell*> MarkupPlacedCells(const MarkupTextTable& table) {
    std::vector<const MarkupTextCell*> cells;
    for (const MarkupTextRow& row : table.rows)
        for (const MarkupTextCell& cell : row.cells)
            if (cell.placed)
                cells.push_back(&cell);
    return cells;
}

// Cells at 0 with width 50 and at 60 with width 40 give the edges 0, 60 and 100; the gap from 50
// to 60 falls to the first column. Equal lefts in different rows count once.
std::vector<int> MarkupTableEdges(const MarkupTextTable& table) {
    std::vector<int> edges;
    int right = 0;
    for (const MarkupTextCell* cell : MarkupPlacedCells(table)) {
        edges.push_back(cell->box.left);
        right = std::max(right, cell->box.left + cell->box.width);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.empty() || right > edges.back())
        edges.push_back(right);
    return edges;
}

// Expects edges made from the same table, so that the cell's left is among them. With edges 0, 60
// and 100, a box from 0 to 100 gives {0, 2} and one from 0 to 50 gives {0, 1}. The span is at
// least 1, even where no edge follows the first.
std::pair<size_t, size_t> MarkupCellColumns(const std::vector<int>& edges,
                                            const MarkupTextLine::CellBox& box) {
    const size_t first =
        static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), box.left) - edges.begin());
    size_t last = first + 1;
    while (last + 1 < edges.size() && edges[last] < box.left + box.width)
        ++last;
    return {first, last - first};
}

namespace {

struct PieceArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

void AddMarkupPieces(const std::vector<MarkupTextBlock>& blocks, const std::vector<MarkupTextLine>& lines,
                     double left, double width, int inset, const PieceArea* cell,
                     std::vector<MarkupPiece>& out);

// A table's cells set edge to edge, the spacing between them taken into
// the cells, so that a slide's grid sees one table; the table fills
// `frame` when it is all its cell holds.
void AddMarkupTablePieces(const MarkupTextTable& table, const std::vector<MarkupTextLine>& lines,
                          const PieceArea* frame, std::vector<MarkupPiece>& out) {
    const std::vector<const MarkupTextCell*> cells = MarkupPlacedCells(table);
    std::vector<int> edges = MarkupTableEdges(table);
    // A copy, because the outer edges may move to the frame below while columns are still looked
    // up by the cells' own positions in `edges`.
    std::vector<double> columnEdges(edges.begin(), edges.end());
    std::vector<double> rowTops;
    double bottom = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const MarkupTextLine::CellBox& box = cells[i]->box;
        if (i == 0 || cells[i]->row != cells[i - 1]->row)
            rowTops.push_back(box.top);
        rowTops.back() = std::min<double>(rowTops.back(), box.top);
        bottom = std::max<double>(bottom, box.top + box.height);
    }
    // The frame may widen the table to the right or downwards but never cuts it short. Only the
    // outermost edges move; inner columns and rows stay where the page put them.
    if (frame) {
        columnEdges.front() = frame->left;
        columnEdges.back() = std::max(columnEdges.back(), frame->left + frame->width);
        rowTops.front() = frame->top;
        bottom = std::max(bottom, frame->top + frame->height);
    }
    // Counts the rows that have placed cells, in step with `rowTops`; the cell's own row number
    // serves only to notice a change.
    size_t row = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const MarkupTextCell& cell = *cells[i];
        if (i > 0 && cell.row != cells[i - 1]->row)
            ++row;
        const auto [first, span] = MarkupCellColumns(edges, cell.box);
        // Without an edge to the right of the cell its width cannot be told, so it yields no
        // pieces.
        if (first + span >= columnEdges.size())
            continue;
        PieceArea area;
        area.left = columnEdges[first];
        area.width = columnEdges[first + span] - area.left;
        area.top = rowTops[row];
        // A row reaches to the top of the next: tops 10 and 40 with a bottom of 70 make two rows
        // 30 high.
        area.height = (row + 1 < rowTops.size() ? rowTops[row + 1] : bottom) - area.top;
        const size_t from = out.size();
        AddMarkupPieces(cell.blocks, lines, area.left, area.width, cell.box.padding, &area, out);
        for (size_t k = from; k < out.size(); ++k)
            if (out[k].wholeCell) {
                out[k].ruled = cell.box.ruled;
                out[k].fill = cell.box.fill;
            }
    }
}

void AddMarkupPieces(const std::vector<MarkupTextBlock>& blocks, const std::vector<MarkupTextLine>& lines,
                     double left, double width, int inset, const PieceArea* cell,
                     std::vector<MarkupPiece>& out) {
    const bool onlyLines = std::none_of(blocks.begin(), blocks.end(),
                                        [](const MarkupTextBlock& block) { return block.table != nullptr; });
    // Only a table that is alone in its cell may stretch to the cell's area; beside other blocks
    // it keeps its place on the page.
    const bool onlyTable = blocks.size() == 1 && blocks.front().table;
    for (size_t i = 0; i < blocks.size();) {
        if (blocks[i].table) {
            AddMarkupTablePieces(*blocks[i].table, lines, onlyTable ? cell : nullptr, out);
            ++i;
            continue;
        }
        MarkupPiece& piece = out.emplace_back();
        size_t j = i;
        for (; j < blocks.size() && !blocks[j].table; ++j)
            if (blocks[j].line >= 0)
                piece.lines.push_back(static_cast<size_t>(blocks[j].line));
        piece.left = left;
        piece.width = std::max(1.0, width);
        piece.inset = inset;
        piece.top = blocks[i].top;
        // At least one block was taken, as blocks[i] is no table, so j - 1 is valid.
        piece.height = std::max(1, blocks[j - 1].bottom - blocks[i].top);
        // A cell that holds nothing but these lines is the piece's box.
        if (cell && onlyLines && cell->width > 0 && cell->height > 0) {
            piece.top = cell->top;
            piece.height = cell->height;
            piece.wholeCell = true;
        }
        if (piece.lines.empty())
            out.pop_back();
        i = j;
    }
}

} // namespace

// `lines` must be the vector the piece was made from. Three lines give two line feeds, with none
// at the end.
CString MarkupPieceText(const std::vector<MarkupTextLine>& lines, const MarkupPiece& piece) {
    CString text;
    for (size_t k = 0; k < piece.lines.size(); ++k) {
        if (k > 0)
            text += u"\n";
        text += lines[piece.lines[k]].text;
    }
    return text;
}

// With a padding of 4, a whole cell gets 4 on all sides, while lines sharing their cell with a
// table get 4 at the sides and 0 above and below.
EntryMargins MarkupPieceMargins(const MarkupPiece& piece, const EntryMargins& item) {
    if (piece.inset < 0)
        return EntryMargins{item.left, item.right, 0, 0};
    const double inset = piece.inset;
    const double edge = piece.wholeCell ? inset : 0;
    return EntryMargins{inset, inset, edge, edge};
}

std::vector<MarkupPiece> MarkupSlidePieces(const std::vector<MarkupTextLine>& lines, double left,
                                           double width) {
    std::vector<MarkupPiece> pieces;
    if (!MarkupLinesHoldTable(lines))
        return pieces;
    // The block tree can go after this call, since pieces keep line indices and numbers but no
    // pointers into it.
    AddMarkupPieces(MarkupTextBlocks(lines), lines, left, width, -1, nullptr, pieces);
    return pieces;
}
