#pragma once
// One worksheet held in memory while the workbook is built: cells by row,
// column information, merged ranges, page breaks, pictures and settings.
// Nothing is written until the workbook writes; then the sheet hands its data
// to its SheetWriter.

#include "export/XLS/MergedCells.h"
#include "export/XLS/RowRecords.h"
#include "export/XLS/SheetRecords.h"
#include "export/XLS/WritableCells.h"

#include <memory>
#include <vector>

class FormattingRecords;
class IndexMapping;
class SharedStrings;
class SheetWriter;
class WFile;
class WritableWorkbookImpl;

// The operations through which the export uses a sheet.
class WritableSheet {
public:
    virtual ~WritableSheet() = default;
    virtual CString GetName() const = 0;
    virtual SheetSettings& GetSettings() = 0;
    virtual int GetRows() const = 0;
    virtual int GetColumns() const = 0;
    // The sheet takes the cell; false when it was refused (a position outside
    // the sheet, a formula that could not be compiled) and has been deleted.
    virtual bool AddCell(std::unique_ptr<WritableCell> cell) = 0;
    virtual void SetName(const CString& name) = 0;
    virtual void SetHidden(bool hidden) = 0;
    virtual void SetProtected(bool prot) = 0;
    virtual void SetColumnView(int column, const ColumnRowView& view) = 0;
    virtual void SetColumnView(int column, int width, CellFormat* format) = 0;
    virtual void SetColumnView(int column, double width) = 0;
    virtual void SetRowView(int row, int height, bool collapsed) = 0;
    virtual void SetRowView(int row, bool collapsed) = 0;
    virtual void SetRowView(int row, int height) = 0;
    virtual void InsertRow(int row) = 0;
    virtual void InsertColumn(int column) = 0;
    virtual void RemoveColumn(int column) = 0;
    virtual void RemoveRow(int row) = 0;
    // The range, owned by the sheet; none for reversed corners or a range
    // outside the sheet.
    virtual const SheetRangeImpl* MergeCells(int c1, int r1, int c2, int r2) = 0;
    virtual void SetHeader(const CString& l, const CString& c, const CString& r) = 0;
    virtual void SetFooter(const CString& l, const CString& c, const CString& r) = 0;
    virtual void SetPageSetup(const PageOrientation& o, const PaperSize& p, double headerMargin,
                              double footerMargin) = 0;
    virtual void SetPageSetup(const PageOrientation& o, double headerMargin, double footerMargin) = 0;
    virtual void SetPageSetup(const PageOrientation& o) = 0;
    virtual void AddRowPageBreak(int row) = 0;
    // The sheet takes the picture; false when it was refused (and deleted):
    // a file that is not a PNG, or bytes that are no PNG or JPEG picture.
    virtual bool AddImage(std::unique_ptr<WritableImage> image) = 0;
    virtual int GetNumberOfImages() const = 0;
    virtual WritableImage* GetImage(int index) const = 0;
};

class WritableSheetImpl : public WritableSheet {
public:
    static constexpr int MAX_ROWS = 65536;
    static constexpr int MAX_COLUMNS = 256;

    WritableSheetImpl(const CString& name, WFile& out, FormattingRecords* fr, SharedStrings* ss,
                      const WorkbookSettings& ws, WritableWorkbookImpl* workbook);
    ~WritableSheetImpl() override;

    // Read side.
    Cell* GetCell(int column, int row) const; // a transient EmptyCell where no cell is
    WCellValue* FindCell(int column, int row) const;
    int GetRows() const override { return m_numRows; }
    int GetColumns() const override { return m_numColumns; }
    CString GetName() const override { return m_name; }
    bool IsHidden() const { return m_settings.IsHidden(); }
    bool IsProtected() const { return m_settings.IsProtected(); }
    const Cell* FindCell(const CString& contents) const;
    const Cell* FindLabelCell(const CString& contents) const;
    std::vector<SheetRangeImpl> GetMergedCells() const { return m_mergedCells.GetMergedCells(); }
    SheetSettings& GetSettings() override { return m_settings; }
    const SheetSettings& GetSettings() const { return m_settings; }
    ColumnRowView GetColumnView(int column) const;
    ColumnRowView GetRowView(int row);
    int GetColumnWidth(int column) const { return GetColumnView(column).GetDimension(); }

    // Writable side.
    bool AddCell(std::unique_ptr<WritableCell> cell) override;
    void SetName(const CString& name) override { m_name = name; }
    void SetHidden(bool hidden) override { m_settings.SetHidden(hidden); }
    void SetProtected(bool prot) override { m_settings.SetProtected(prot); }
    void SetColumnView(int column, const ColumnRowView& view) override;
    void SetColumnView(int column, int width, CellFormat* format) override;
    void SetColumnView(int column, double width) override;
    void SetRowView(int row, int height, bool collapsed) override;
    void SetRowView(int row, bool collapsed) override;
    void SetRowView(int row, int height) override;
    Cell* GetWritableCell(int column, int row) const { return GetCell(column, row); }
    void InsertRow(int row) override;
    void InsertColumn(int column) override;
    void RemoveColumn(int column) override;
    void RemoveRow(int row) override;
    const SheetRangeImpl* MergeCells(int c1, int r1, int c2, int r2) override;
    void SetHeader(const CString& l, const CString& c, const CString& r) override;
    void SetFooter(const CString& l, const CString& c, const CString& r) override;
    void SetPageSetup(const PageOrientation& o, const PaperSize& p, double headerMargin,
                      double footerMargin) override;
    void SetPageSetup(const PageOrientation& o, double headerMargin, double footerMargin) override;
    void SetPageSetup(const PageOrientation& o) override;
    void AddRowPageBreak(int row) override;
    bool AddImage(std::unique_ptr<WritableImage> image) override;
    int GetNumberOfImages() const override { return static_cast<int>(m_images.size()); }
    WritableImage* GetImage(int index) const override;
    std::unique_ptr<WritableImage> RemoveImage(WritableImage* image);

    // For the workbook writer.
    WRowRecord* GetRowRecord(int row);
    WRowRecord* GetRow(int row) const;
    WritableWorkbookImpl* GetWorkbook() const { return m_workbook; }
    const WorkbookSettings& GetWorkbookSettings() const { return m_workbookSettings; }
    bool IsChartOnly() const { return false; }
    const WColumnInfoRecord* GetColumnInfo(int column) const;
    void Prepare();
    void Write();
    // Writes the substream to `out`, a stream of its own that starts at 0
    // (positions inside the sheet are then relative to its BOF).
    void WriteTo(WFile& out);
    int GetWindow2Position() const;
    // Frees the rows, their cells and the merged ranges of a sheet whose
    // substream is written; its settings, name and pictures stay.
    void ReleaseCells();
    void Renumber(const IndexMapping& xfMapping, const IndexMapping& fontMapping,
                  const IndexMapping& formatMapping);
    const std::vector<std::unique_ptr<WritableImage>>& GetImages() const { return m_images; }
    // Fills this (new) sheet with copies of another sheet of the same
    // workbook: settings (by the copy rule), cells, merged ranges, column
    // information, row heights, header, footer and pictures; no page breaks.
    // A sheet of another workbook raises CInvalidArgException: its cells'
    // formats are numbered in that workbook's registry.
    void CopyFrom(const WritableSheetImpl& other);

private:
    friend class SheetWriter;

    CString m_name;
    WFile& m_outputFile;
    std::vector<std::unique_ptr<WRowRecord>> m_rows; // an empty slot is no row
    FormattingRecords* m_formattingRecords;
    SharedStrings* m_sharedStrings;
    std::vector<std::unique_ptr<WColumnInfoRecord>> m_columnFormats;
    MergedCells m_mergedCells;
    int m_numRows = 0;
    int m_numColumns = 0;
    std::vector<int> m_rowBreaks;
    std::vector<std::unique_ptr<WritableImage>> m_images;
    SheetSettings m_settings;
    const WorkbookSettings& m_workbookSettings;
    WritableWorkbookImpl* m_workbook;
    std::unique_ptr<SheetWriter> m_writer;
};
