#include "export/XLS/SheetCellRanges.h"

#include <algorithm>

namespace {

class SlotMap {
public:
    SlotMap(int columns, int rows)
        : m_columns(columns), m_rows(rows), m_held(static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    }

    bool Inside(const SheetCellRange& r) const {
        return !r.IsEmpty() && r.column >= 0 && r.row >= 0 && r.column + r.columns <= m_columns &&
               r.row + r.rows <= m_rows;
    }
    bool Held(int column, int row) const { return m_held[Index(column, row)]; }
    bool AnyHeld(const SheetCellRange& r) const {
        for (int row = r.row; row < r.row + r.rows; ++row)
            for (int column = r.column; column < r.column + r.columns; ++column)
                if (Held(column, row))
                    return true;
        return false;
    }
    void Hold(const SheetCellRange& r) {
        for (int row = r.row; row < r.row + r.rows; ++row)
            for (int column = r.column; column < r.column + r.columns; ++column)
                m_held[Index(column, row)] = true;
    }
    int Columns() const { return m_columns; }

private:
    size_t Index(int column, int row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }
    int m_columns;
    int m_rows;
    std::vector<bool> m_held;
};

// From the first free slot of the range (row by row), as many free slots
// across as follow it inside the range, then as many rows down as are free
// over all of them.
SheetCellRange FreeBlockOf(const SlotMap& slots, const SheetCellRange& r) {
    for (int row = r.row; row < r.row + r.rows; ++row) {
        for (int column = r.column; column < r.column + r.columns; ++column) {
            if (slots.Held(column, row))
                continue;
            int end = column + 1;
            while (end < r.column + r.columns && !slots.Held(end, row))
                ++end;
            int bottom = row + 1;
            for (; bottom < r.row + r.rows; ++bottom) {
                bool free = true;
                for (int c = column; c < end && free; ++c)
                    free = !slots.Held(c, bottom);
                if (!free)
                    break;
            }
            return SheetCellRange{column, row, end - column, bottom - row};
        }
    }
    return SheetCellRange{};
}

// The first free slot beside the range: in its rows from the top, right of
// it and then left of it; then in the rows below it and above it, nearest
// first, from the range's column on.
SheetCellRange FreeSlotBeside(const SlotMap& slots, const SheetCellRange& r, int gridRows) {
    for (int row = r.row; row < r.row + r.rows; ++row) {
        for (int column = r.column + r.columns; column < slots.Columns(); ++column)
            if (!slots.Held(column, row))
                return SheetCellRange{column, row, 1, 1};
        for (int column = r.column - 1; column >= 0; --column)
            if (!slots.Held(column, row))
                return SheetCellRange{column, row, 1, 1};
    }
    for (int step = 1; step <= gridRows; ++step) {
        for (const int row : {r.row + r.rows - 1 + step, r.row - step}) {
            if (row < 0 || row >= gridRows)
                continue;
            for (int k = 0; k < slots.Columns(); ++k) {
                const int column = (r.column + k) % slots.Columns();
                if (!slots.Held(column, row))
                    return SheetCellRange{column, row, 1, 1};
            }
        }
    }
    return SheetCellRange{};
}

} // namespace

void SeparateSheetCellRanges(std::vector<SheetCellRange>& ranges, const std::vector<bool>& hasText,
                             int gridColumns, int gridRows) {
    if (gridColumns <= 0 || gridRows <= 0) {
        for (SheetCellRange& r : ranges)
            r = SheetCellRange{};
        return;
    }
    SlotMap slots(gridColumns, gridRows);
    // Texts at their own place first, so that a text moved aside never takes
    // the place of one that has it; then the moved ones; then the empty
    // cells, in what is left of their own ranges.
    std::vector<size_t> moved;
    for (size_t k = 0; k < ranges.size(); ++k) {
        SheetCellRange& r = ranges[k];
        if (!slots.Inside(r)) {
            r = SheetCellRange{};
            continue;
        }
        if (k >= hasText.size() || !hasText[k])
            continue;
        if (slots.AnyHeld(r))
            moved.push_back(k);
        else
            slots.Hold(r);
    }
    for (size_t k : moved) {
        SheetCellRange& r = ranges[k];
        SheetCellRange block = FreeBlockOf(slots, r);
        if (block.IsEmpty())
            block = FreeSlotBeside(slots, r, gridRows);
        r = block;
        if (!r.IsEmpty())
            slots.Hold(r);
    }
    for (size_t k = 0; k < ranges.size(); ++k) {
        SheetCellRange& r = ranges[k];
        if ((k < hasText.size() && hasText[k]) || r.IsEmpty())
            continue;
        if (slots.AnyHeld(r))
            r = FreeBlockOf(slots, r);
        if (!r.IsEmpty())
            slots.Hold(r);
    }
}
