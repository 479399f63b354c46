#pragma once
// A sheet's row: its cells by column, its height, the ROW record, and the
// writing of its cells with runs of integers packed into MULRK records.
// Also the DIMENSIONS record.

#include "export/XLS/CellRecords.h"

#include <memory>
#include <vector>

class WFile;

class WRowRecord : public WritableRecordData {
public:
    static constexpr int DEFAULT_HEIGHT = 255;
    // The ROW record's height field must stay below 8192 twips.
    static constexpr int MAX_HEIGHT = 8191;

    explicit WRowRecord(int rowNumber) : WritableRecordData(Type::ROW), m_rowNumber(rowNumber) {}

    void AddCell(std::unique_ptr<WCellValue> cell);
    void RemoveCell(int column);
    // Takes the cell out without destroying it (none when the slot is empty).
    std::unique_ptr<WCellValue> TakeCell(int column);
    WCellValue* GetCell(int column) const;
    int GetMaxColumn() const { return m_numColumns; }
    int GetRowNumber() const { return m_rowNumber; }
    int GetRowHeight() const { return m_rowHeight; }
    bool IsCollapsed() const { return m_collapsed; }
    bool MatchesDefaultHeight() const { return m_rowHeight == DEFAULT_HEIGHT; }
    void SetRowDetails(int height, bool collapsed);
    void SetCollapsed(bool c) { m_collapsed = c; }
    void SetHeightInPoints(int points);
    void IncrementRow();
    void DecrementRow();
    void InsertColumn(int column);
    void RemoveColumn(int column);
    int GetSlotCount() const { return static_cast<int>(m_cells.size()); }

    std::vector<uint8_t> GetData() const override;
    void Write(WFile& out) const;
    void WriteCells(WFile& out) const;

private:
    int m_rowNumber;
    int m_numColumns = 0;
    int m_rowHeight = DEFAULT_HEIGHT;
    bool m_collapsed = false;
    std::vector<std::unique_ptr<WCellValue>> m_cells;
};

class WMulRKRecord : public WritableRecordData {
public:
    explicit WMulRKRecord(const std::vector<const WCellValue*>& numbers);
    std::vector<uint8_t> GetData() const override;

private:
    int m_row;
    int m_colFirst;
    int m_colLast;
    std::vector<int> m_rknumbers;
    std::vector<int> m_xfIndices;
};

class WDimensionRecord : public WritableRecordData {
public:
    WDimensionRecord(int rows, int columns);
    std::vector<uint8_t> GetData() const override { return m_data; }

private:
    std::vector<uint8_t> m_data;
};
