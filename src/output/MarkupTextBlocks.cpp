#include "output/MarkupTextBlocks.h"

#include <algorithm>

namespace {

std::vector<MarkupTextBlock> BlocksOf(const std::vector<MarkupTextLine>& lines, size_t begin, size_t end,
                                      size_t depth) {
    std::vector<MarkupTextBlock> blocks;
    for (size_t i = begin; i < end;) {
        if (lines[i].cells.size() <= depth) {
            blocks.push_back(MarkupTextBlock{static_cast<int>(i), nullptr});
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
                    out.cells.push_back(MarkupTextCell{static_cast<int>(out.cells.size()), 0, {}});
                if (static_cast<int>(out.cells.size()) == place.column)
                    out.cells.push_back(MarkupTextCell{place.column, place.box.width, {}});
                std::vector<MarkupTextBlock> inner = BlocksOf(lines, c, cellEnd, depth + 1);
                std::vector<MarkupTextBlock>& into = out.cells[static_cast<size_t>(place.column)].blocks;
                into.insert(into.end(), inner.begin(), inner.end());
                c = cellEnd;
            }
            if (out.cells.size() > table->columnWidths.size())
                table->columnWidths.resize(out.cells.size(), 0);
            for (const MarkupTextCell& cell : out.cells)
                table->columnWidths[static_cast<size_t>(cell.column)] =
                    std::max(table->columnWidths[static_cast<size_t>(cell.column)], cell.width);
            r = rowEnd;
        }
        // Every row as wide as the table, its cells as wide as their columns.
        for (MarkupTextRow& row : table->rows) {
            while (row.cells.size() < table->columnWidths.size())
                row.cells.push_back(MarkupTextCell{static_cast<int>(row.cells.size()), 0, {}});
            for (MarkupTextCell& cell : row.cells)
                cell.width = table->columnWidths[static_cast<size_t>(cell.column)];
        }
        blocks.push_back(MarkupTextBlock{-1, std::move(table)});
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
