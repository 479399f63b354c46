#pragma once
// One rectangle of a page's cell grid that becomes one table: the grid
// columns and rows it covers and the cells found in it. The cells are the
// page device's; the region only points at them.

#include <vector>

#include "export/OOXML/docx/DocxTable.h"

class DocxTableRegion {
public:
    DocxTableRegion() = default;
    DocxTableRegion(int firstColumn, int lastColumn, int firstRow, int lastRow)
        : m_firstColumn(firstColumn), m_lastColumn(lastColumn), m_firstRow(firstRow), m_lastRow(lastRow) {}

    // Grows the region by the grid square (c, r) of its current row.
    void Extend(int column, int row);
    // Adds a candidate cell unless the region has it already.
    void AddCell(const DocxCellInfo* cell);
    // The rectangle from the edge lists; the candidates are the cells of the
    // occupied slots from the region's first row and column on.
    void Measure(const std::vector<const DocxCellInfo*>& grid, int columns, int rows,
                 const std::vector<int>& xs, const std::vector<int>& ys);

    const std::vector<const DocxCellInfo*>& GetCells() const { return m_cells; }
    // Whether the table takes the cell: it lies wholly inside the rectangle.
    bool Holds(const DocxCellInfo& cell) const {
        return cell.x >= m_x && cell.x + cell.width <= m_x + m_width && cell.y >= m_y &&
               cell.y + cell.height <= m_y + m_height;
    }
    // The cells the table takes are held by no other table, and their
    // owner is done with them: the table may move them out.
    bool MayMoveCells() const { return m_mayMove; }
    void SetMayMoveCells(bool mayMove) { m_mayMove = mayMove; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetRect(int x, int y, int width, int height) {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }
    int GetFirstColumn() const { return m_firstColumn; }
    int GetLastColumn() const { return m_lastColumn; }
    int GetFirstRow() const { return m_firstRow; }
    int GetLastRow() const { return m_lastRow; }
    void SetColumns(int first, int last) {
        m_firstColumn = first;
        m_lastColumn = last;
    }
    void SetFirstColumn(int column) { m_firstColumn = column; }
    void SetLastColumn(int column) { m_lastColumn = column; }
    void SetFirstRow(int row) { m_firstRow = row; }
    bool IsMerged() const { return m_merged; }
    void SetMerged(bool merged) { m_merged = merged; }

private:
    std::vector<const DocxCellInfo*> m_cells;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_firstColumn = -1;
    int m_lastColumn = -1;
    int m_firstRow = -1;
    int m_lastRow = -1;
    bool m_merged = false;
    bool m_mayMove = false;
};

// The split of a page area's grid into table regions. Slot (c, r) of
// `grid` is element c × rows + r: the cell covering grid column c and row r,
// or null.
//
// Consecutive rows whose occupied stretches cover the same columns grow one
// region; a stretch that differs closes the region above it; where a cell
// spans from one row into the next, the regions above and below are cut so
// that the spanning cell's columns form one region reaching up to the first
// row of the region above.
std::vector<DocxTableRegion> SplitIntoTables(const std::vector<const DocxCellInfo*>& grid, int columns,
                                             int rows);
