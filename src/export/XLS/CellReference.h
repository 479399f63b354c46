#pragma once
// A1-style references, the rectangle a sheet keeps merged cells in, the
// placeholder cell handed out where no cell is, and the WSBOOL record.

#include "export/XLS/CellRecords.h"

class WritableSheetImpl;
class ExternalSheet;

// Columns and rows are zero-based throughout. The overloads with a buffer append to it and keep
// what it already holds.
struct BCellReferenceHelper {
    static void GetColumnReference(int column, CString& buffer);
    static CString GetColumnReference(int column);
    static void GetCellReference(int column, int row, CString& buffer);
    static CString GetCellReference(int column, int row);
    static void GetCellReference(int sheet, int column, int row, ExternalSheet& workbook, CString& buffer);
    static CString GetCellReference(int sheet, int column, int row, ExternalSheet& workbook);
    // Index of the first digit, or the length if there is none.
    static int GetNumberIndex(const CString& reference);
    // Raise CInvalidArgException for a reference without column letters.
    static int GetColumn(const CString& reference);
    static int GetRow(const CString& reference);
    // An empty reference counts as relative.
    static bool IsColumnRelative(const CString& reference);
    static bool IsRowRelative(const CString& reference);
};

// What a sheet hands out for a position that holds no cell; the caller
// deletes it (IsTransient).
class EmptyCell : public WritableCell {
public:
    EmptyCell(int column, int row) : m_row(row), m_column(column) {}
    int GetRow() const override { return m_row; }
    int GetColumn() const override { return m_column; }
    const CellType* GetType() const override { return &CellType::EMPTY; }
    // Tells a caller that holds only a Cell pointer that this one is its own to delete.
    bool IsTransient() const override { return true; }
    // Ignored, since a placeholder is not stored in a sheet and is never written.
    void SetCellFormat(CellFormat*) override {}
    std::unique_ptr<WritableCell> CopyTo(int column, int row) const override {
        return std::make_unique<EmptyCell>(column, row);
    }

private:
    int m_row;
    int m_column;
};

class SheetRangeImpl : public Range {
public:
    SheetRangeImpl(WritableSheetImpl* sheet, int c1, int r1, int c2, int r2)
        : m_sheet(sheet), m_column1(c1), m_row1(r1), m_column2(c2), m_row2(r2) {}
    // Takes over the bounds but points at another sheet, so that the corners are looked up there.
    SheetRangeImpl(const SheetRangeImpl& other, WritableSheetImpl* sheet)
        : SheetRangeImpl(sheet, other.m_column1, other.m_row1, other.m_column2, other.m_row2) {}
    SheetRangeImpl() = default;
    SheetRangeImpl(const SheetRangeImpl&) = default;

    Cell* GetTopLeft() const override;
    Cell* GetBottomRight() const override;
    // A range knows its sheet by pointer, not by index, so both index getters return -1.
    int GetFirstSheetIndex() const override { return -1; }
    int GetLastSheetIndex() const override { return -1; }

    int GetFirstColumn() const { return m_column1; }
    int GetFirstRow() const { return m_row1; }
    int GetLastColumn() const { return m_column2; }
    int GetLastRow() const { return m_row2; }

    bool Intersects(const SheetRangeImpl& other) const;
    void InsertColumn(int c);
    void InsertRow(int r);
    void RemoveColumn(int c);
    void RemoveRow(int r);
    bool Equals(const SheetRangeImpl& other) const;
    // Uses the same four bounds as Equals and leaves out the sheet as it does, so equal ranges
    // have equal hashes.
    int HashCode() const { return 0xFFFF ^ m_column1 ^ m_row1 ^ m_column2 ^ m_row2; }
    CString ToString() const;

private:
    // Not owned. While it is null, the corner getters return placeholders.
    WritableSheetImpl* m_sheet = nullptr;
    int m_column1 = 0;
    int m_row1 = 0;
    int m_column2 = 0;
    int m_row2 = 0;
};

class WorkspaceInformationRecord : public WritableRecordData {
public:
    static constexpr int DEFAULT_OPTIONS = 0x04C1;
    // Not set in DEFAULT_OPTIONS, so a new record reports false.
    static constexpr int FIT_TO_PAGES = 0x0100;
    WorkspaceInformationRecord() : WritableRecordData(Type::WSBOOL) {}
    // Touches this one bit and keeps the other options: true turns 0x04C1 into 0x05C1, and false
    // turns it back.
    void SetFitToPages(bool b) {
        m_wsoptions = b ? (m_wsoptions | FIT_TO_PAGES) : (m_wsoptions & ~FIT_TO_PAGES);
    }
    bool GetFitToPages() const { return (m_wsoptions & FIT_TO_PAGES) != 0; }
    std::vector<uint8_t> GetData() const override { return IntegerHelper::MakeTwoBytes(m_wsoptions); }

private:
    int m_wsoptions = DEFAULT_OPTIONS;
};
