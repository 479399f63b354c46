#include "html/HtmlTableLayout.h"

#include <algorithm>

namespace {

// Sums stay in range whatever the cells hold.
int ClampedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -1000000000LL, 1000000000LL));
}

} // namespace

HtmlTableSizes DistributeHtmlTableSizes(const std::vector<std::vector<HtmlGridCell>>& rows, int border,
                                        int cellSpacing, int cellPadding) {
    HtmlTableSizes sizes;
    for (const std::vector<HtmlGridCell>& row : rows) {
        int rowHeight = 0;
        for (size_t column = 0; column < row.size(); ++column) {
            const HtmlGridCell& cell = row[column];
            const int neededHeight = cell.done ? 0 : ClampedInt(2LL * cellPadding + cell.contentHeight);
            const int neededWidth = ClampedInt(2LL * cellPadding + cell.contentWidth);
            if (column < sizes.columnWidths.size())
                sizes.columnWidths[column] = std::max(sizes.columnWidths[column], neededWidth);
            else
                sizes.columnWidths.push_back(neededWidth);
            rowHeight = std::max(rowHeight, neededHeight);
        }
        sizes.rowHeights.push_back(rowHeight);
    }
    const long long base = cellSpacing + 2LL * border;
    long long height = base;
    for (int rowHeight : sizes.rowHeights)
        if (rowHeight != 0)
            height += rowHeight + cellSpacing;
    long long width = base;
    for (int columnWidth : sizes.columnWidths)
        width += columnWidth + cellSpacing;
    sizes.width = ClampedInt(width);
    sizes.height = ClampedInt(height);
    return sizes;
}

void ApplyHtmlTableSizes(HtmlTable& table, const HtmlTableSizes& sizes) {
    for (size_t i = 0; i < table.rows.size() && i < sizes.rowHeights.size(); ++i) {
        std::vector<HtmlTableCell>& cells = table.rows[i].cells;
        for (size_t j = 0; j < cells.size() && j < sizes.columnWidths.size(); ++j) {
            cells[j].width = sizes.columnWidths[j];
            cells[j].height = sizes.rowHeights[i];
        }
    }
    table.width = sizes.width;
    table.height = sizes.height;
}
