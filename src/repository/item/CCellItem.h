#pragma once
// A cell of a table or grid. Grid cells carry the rows and columns they
// cover (-1 when not given), and may merge with or suppress repeated values.
//
// What a cell shows is decided afresh at every output: a picture decoded
// from a binary column (a BLOB cell), its value as text in its font (a text
// cell), or the picture its value names by path or URL (a picture cell).

#include "repository/item/CReportItem.h"

class CellItemOutput;

class CCellItem : public ReportItemOf<CCellItem> {
public:
    enum class Content : int { Blob = 0, Text = 1, Picture = 2 };

    explicit CCellItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    // A copy prepares its own pictures when it is output, and has not drawn
    // with a font of its own yet.
    CCellItem(const CCellItem& other);
    CCellItem& operator=(const CCellItem&) = delete;
    const char* GetKindName() const override { return "CCellItem"; }

    int GetMerge() const { return m_merge; }
    void SetMerge(int v) { m_merge = v; }
    const CString& GetInitMergeExpr() const { return m_initMergeExpr; }
    void SetInitMergeExpr(const CString& v) { m_initMergeExpr = v; }
    int GetStartRowIndex() const { return m_startRow; }
    int GetEndRowIndex() const { return m_endRow; }
    int GetStartColIndex() const { return m_startCol; }
    int GetEndColIndex() const { return m_endCol; }
    void SetStartRowIndex(int v) { m_startRow = v; }
    void SetEndRowIndex(int v) { m_endRow = v; }
    void SetStartColIndex(int v) { m_startCol = v; }
    void SetEndColIndex(int v) { m_endCol = v; }
    int GetSuppressing() const { return m_suppressing; }
    void SetSuppressing(int v) { m_suppressing = v; }
    // "TEXT" for a cell that shows a fixed text rather than a column; set by
    // run-time report building.
    const CString& GetCellKind() const { return m_cellKind; }
    void SetCellKind(const CString& v) { m_cellKind = v; }

    // --- content -------------------------------------------------------------
    // A binary column: the type contains "BLOB" (as written), or is "image",
    // "bytea" or "LONG RAW" in any case.
    static bool IsBlobColumnType(const CString& columnType);
    // BLOB first, then text when the cell has a complete font, else picture.
    Content GetContent() const;
    // "TEXT" for a cell without a column, else the column kind it stands for
    // ("COLUMN", "USERCOLUMN" or "IMAGECOLUMN"); callers only tell "TEXT"
    // from the rest.
    CString GetContentKind() const;

    // The text a spreadsheet shows for a number cell's value: through the
    // date masks only when the format is a date mask and the value reads as
    // a date, else through the number (or "@" group) masks.
    static CString FormatNumberText(const CString& value, const CString& format, const CString& columnType);

    // --- pictures ------------------------------------------------------------
    // Replace the cell's pictures by the one the value decodes to (a binary
    // column value) or names (a path or URL), fitted to the cell.
    void LoadBlobPicture(double scale);
    void LoadValuePicture(double scale);
    // Puts the prepared picture into the device box (device units), placed
    // by the cell's alignment when it is smaller than the box. Nothing
    // without a valid prepared picture or with an empty box.
    void DrawPicture(CDC* dc, double scale, double x, double y, double width, double height);

    // --- output --------------------------------------------------------------
    void Draw(CDC* dc, double x, double y, double scale) override;
    // The row form: text only, laid out by the fitting text operations,
    // which keep what did not fit as the value for the next page.
    void DrawRow(CDC* dc, double x, double y, int draw, double scale) override;

private:
    friend class CellItemOutput;

    int m_merge = 0;
    CString m_initMergeExpr;
    int m_startRow = -1;
    int m_endRow = -1;
    int m_startCol = -1;
    int m_endCol = -1;
    int m_suppressing = 0;
    CString m_cellKind;
    // Set once the screen or PDF output made the cell's own font; column
    // cells without one stand for picture columns.
    bool m_drewWithFont = false;
};
