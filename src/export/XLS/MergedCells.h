#pragma once
// A sheet's merged ranges (cleaned up and written as MERGEDCELLS records) and
// the INDEX and DBCELL records that let a reader find its row blocks.

#include "export/XLS/CellReference.h"

#include <memory>
#include <vector>

class WFile;

class MergedCells {
public:
    static constexpr int MAX_RANGES_PER_RECORD = 1020;
    explicit MergedCells(WritableSheetImpl* sheet) : m_sheet(sheet) {}

    void Add(std::unique_ptr<SheetRangeImpl> range);
    void Unmerge(const SheetRangeImpl* range);
    std::vector<SheetRangeImpl> GetMergedCells() const;
    void InsertRow(int row);
    void InsertColumn(int column);
    void RemoveRow(int row);
    void RemoveColumn(int column);
    void Write(WFile& out);
    // Drops every range (a sheet whose substream is written).
    void Clear() { std::vector<std::unique_ptr<SheetRangeImpl>>().swap(m_ranges); }
    // The ranges in their order without those overlapping an earlier one.
    static std::vector<std::unique_ptr<SheetRangeImpl>>
    FirstOfOverlapping(std::vector<std::unique_ptr<SheetRangeImpl>> ranges);

private:
    std::vector<std::unique_ptr<SheetRangeImpl>> m_ranges;
    WritableSheetImpl* m_sheet;
};

class IndexRecord : public WritableRecordData {
public:
    IndexRecord(int baseOffset, int rows, int blocks);
    void AddBlockPosition(int pos);
    void SetDefaultColumnWidthPosition(int pos);
    std::vector<uint8_t> GetData() const override;

private:
    int m_baseOffset;
    int m_rows;
    int m_blocks;
    std::vector<uint8_t> m_data;
    int m_dataPos = 16;
};

class DBCellRecord : public WritableRecordData {
public:
    explicit DBCellRecord(int rowPos) : WritableRecordData(Type::DBCELL), m_rowPos(rowPos) {}
    void SetCellBase(int pos) { m_cellOffset = pos; }
    void SetPosition(int pos) { m_position = pos; }
    void AddCellRowPosition(int pos) { m_cellRowPositions.push_back(pos); }
    std::vector<uint8_t> GetData() const override;

private:
    int m_rowPos;
    int m_cellOffset = 0;
    int m_position = 0;
    std::vector<int> m_cellRowPositions;
};
