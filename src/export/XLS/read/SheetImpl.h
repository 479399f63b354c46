#pragma once
// One worksheet or chart sheet of a read workbook. Construction notes where
// the sheet's records start and steps over them; the cells are read when the
// sheet becomes the workbook's current sheet and let go when another one
// does. Cells are kept sparsely by place, and only inside the sheet's
// DIMENSIONS, which are capped at the format's 65,536 rows and 256 columns.

#include "export/XLS/WorkbookSettings.h"
#include "export/XLS/read/RFile.h"
#include "export/XLS/read/ReadCharts.h"
#include "export/XLS/read/ReadDrawings.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SheetImpl;
class WorkbookParser;

namespace RKHelper {
// The value of an RK number: a 30-bit integer or the high 30 bits of a
// double, either possibly divided by 100.
double GetDouble(uint32_t rk);
} // namespace RKHelper

// A cell as read from one record (or one column of a MULRK or MULBLANK).
class ReadCell : public Cell {
public:
    ReadCell(int row, int column, int xf, const CellType* type)
        : m_row(row), m_column(column), m_xf(xf), m_type(type) {}

    int GetRow() const override { return m_row; }
    int GetColumn() const override { return m_column; }
    const CellType* GetType() const override { return m_type; }
    CString GetContents() const override;
    CString GetString() const override { return m_text; }
    CString GetFormula() const override { return m_formula; }
    std::vector<uint8_t> GetFormulaData() const override { return m_tokens; }
    double GetValue() const override { return m_value; }
    bool GetBooleanValue() const override { return m_bool; }
    int GetErrorCode() const override { return m_error; }
    bool IsTime() const override { return m_time; }
    // In a hidden or zero-width column, or a hidden or zero-height row.
    bool IsHidden() const override;
    int GetXFIndex() const { return m_xf; }
    // True for a date cell and for a number formula shown in a date format.
    bool IsDate() const { return m_date; }
    // Milliseconds since 1970-01-01 00:00 GMT of a date cell.
    int64_t GetDateMillis() const { return m_millis; }

    void SetValue(double v) { m_value = v; }
    void SetBoolean(bool b) { m_bool = b; }
    void SetErrorCode(int e) { m_error = e; }
    void SetText(CString t) { m_text = std::move(t); }
    void SetFormula(CString text, std::vector<uint8_t> tokens) {
        m_formula = std::move(text);
        m_tokens = std::move(tokens);
    }
    void SetType(const CellType* t) { m_type = t; }
    void SetSheet(const SheetImpl* sheet) { m_sheet = sheet; }
    // Makes the cell a date of its value in the workbook's date system.
    void MakeDate(bool nineteenFour);

private:
    int m_row, m_column, m_xf;
    const CellType* m_type;
    const SheetImpl* m_sheet = nullptr;
    double m_value = 0;
    bool m_bool = false;
    int m_error = 0;
    bool m_date = false;
    bool m_time = false;
    int64_t m_millis = 0;
    CString m_text, m_formula;
    std::vector<uint8_t> m_tokens;
};

// A COLINFO record: a run of columns with one width, format and hidden flag.
struct RColumnInfoRecord {
    int firstColumn = 0, lastColumn = 0, width = 0, xf = 0;
    bool hidden = false;
};

// A ROW record kept because it says something: a height of its own, hidden
// or formatted.
// A merged range, first and last column and row, all inclusive.
struct RMergedRange {
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
};

struct RRowRecord {
    int row = 0, height = 0, xf = 0;
    bool customHeight = false, zeroHeight = false, hasFormat = false;
};

struct RHyperlinkRecord {
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    CString url;
    CString location;
    CString description;
};

struct RBOFRecord {
    int version = 0;
    int type = 0;
    bool IsBiff8() const { return version == 0x0600; }
    bool IsBiff7() const { return version == 0x0500; }
    bool IsWorkbookGlobals() const { return type == 0x0005; }
    bool IsWorksheet() const { return type == 0x0010; }
    bool IsChart() const { return type == 0x0020; }
};
RBOFRecord ReadBOF(const RawRecord& r);

class SheetImpl {
public:
    SheetImpl(RFile& file, WorkbookParser& workbook, const RBOFRecord& bof);

    CString GetName() const { return m_name; }
    void SetName(const CString& n) { m_name = n; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool h) { m_hidden = h; }
    bool IsChartSheet() const { return m_bof.IsChart(); }
    bool IsProtected() const { return m_settings.IsProtected(); }

    // Reads the cells and settings (again, after Clear).
    void ReadSheet();
    void Clear();
    bool IsRead() const { return m_read; }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    // The cell at a place; null when the place is empty.
    const ReadCell* GetCell(int column, int row) const;
    // Every cell, rows in order and each row's cells in order.
    std::vector<const ReadCell*> GetCells() const;
    // The first cell, rows in order, whose contents are the text exactly;
    // FindLabelCell looks at text and string-formula cells only.
    const ReadCell* FindCell(const CString& contents) const;
    const ReadCell* FindLabelCell(const CString& text) const;
    const std::vector<RMergedRange>& GetMergedCells() const { return m_merged; }
    const std::vector<RColumnInfoRecord>& GetColumnInfos() const { return m_columnInfos; }
    const std::vector<RRowRecord>& GetRowRecords() const { return m_rowRecords; }
    const std::vector<RHyperlinkRecord>& GetHyperlinks() const { return m_hyperlinks; }
    const std::vector<int>& GetRowPageBreaks() const { return m_rowBreaks; }
    // The picture shapes; their bytes are in the workbook's picture store.
    const std::vector<RPicture>& GetPictures() const { return m_pictures; }
    // Embedded charts in the order of the sheet's records; a chart sheet's
    // one chart.
    const std::vector<XChart>& GetCharts() const { return m_charts; }
    std::vector<XChart>& GetCharts() { return m_charts; }
    // Where the sheet's BOF record lies in the workbook stream.
    void SetBofPosition(size_t position) { m_bofPosition = position; }
    const SheetSettings& GetSettings() const { return m_settings; }
    const CString& GetHeader() const { return m_header; }
    const CString& GetFooter() const { return m_footer; }
    // Width of a column in 1/256 characters; hidden flag; from COLINFO or the default.
    ColumnRowView GetColumnView(int column) const;
    ColumnRowView GetRowView(int row) const;
    // Texts of formulas whose tokens could not be read (the cells keep their values).
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }

private:
    void ReadRecords();
    void ReadChartSheet();
    void AddCell(std::unique_ptr<ReadCell> cell);
    std::unique_ptr<ReadCell> ReadFormula(const RawRecord& r, const BodyReader& b);
    CString FormulaText(const std::vector<uint8_t>& tokens, int column, int row, size_t offset);
    void ReadHyperlink(const BodyReader& b);
    CString ReadText(const BodyReader& b, size_t position, int countBytes) const;

    RFile& m_file;
    WorkbookParser& m_workbook;
    RBOFRecord m_bof;
    size_t m_start = 0;
    CString m_name;
    bool m_hidden = false;
    bool m_read = false;
    int m_rows = 0, m_columns = 0;
    bool m_haveDimensions = false;
    std::map<std::pair<int, int>, std::unique_ptr<ReadCell>> m_cells; // (row, column)
    std::vector<RMergedRange> m_merged;
    std::vector<RColumnInfoRecord> m_columnInfos;
    std::vector<RRowRecord> m_rowRecords;
    std::vector<RHyperlinkRecord> m_hyperlinks;
    std::vector<int> m_rowBreaks;
    std::vector<RPicture> m_pictures;
    std::vector<XChart> m_charts;
    size_t m_bofPosition = 0;
    SheetSettings m_settings;
    std::unique_ptr<PaperSize> m_madePaper;
    CString m_header, m_footer;
    std::vector<std::string> m_warnings;
};
