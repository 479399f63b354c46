#pragma once
// The workbook-wide switches of the writer, the page set-up and display
// settings of one sheet, and the read-side interfaces the writable classes
// derive from.

#include "export/XLS/FormatEnums.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class WorkbookSettings {
public:
    int GetInitialFileSize() const { return m_initialFileSize; }
    void SetInitialFileSize(int size) { m_initialFileSize = size; }
    int GetArrayGrowSize() const { return m_arrayGrowSize; }
    void SetArrayGrowSize(int size) { m_arrayGrowSize = size; }
    bool GetDrawingsDisabled() const { return m_drawingsDisabled; }
    void SetDrawingsDisabled(bool b) { m_drawingsDisabled = b; }
    bool GetNamesDisabled() const { return m_namesDisabled; }
    void SetNamesDisabled(bool b) { m_namesDisabled = b; }
    bool GetFormulaAdjust() const { return !m_formulaAdjustOff; }
    void SetFormulaAdjust(bool b) { m_formulaAdjustOff = !b; }
    bool GetRationalization() const { return !m_rationalizationDisabled; }
    void SetRationalization(bool b) { m_rationalizationDisabled = !b; }
    CString GetEncoding() const { return m_encoding; }
    void SetEncoding(const CString& e) { m_encoding = e; }

private:
    int m_initialFileSize = 5 * 1024 * 1024;
    int m_arrayGrowSize = 1024 * 1024;
    bool m_drawingsDisabled = false;
    bool m_namesDisabled = false;
    bool m_formulaAdjustOff = false;
    bool m_rationalizationDisabled = false;
    CString m_encoding = CString("KSC5601");
};

class SheetSettings {
public:
    SheetSettings() = default;
    // A copy for a copied sheet: not selected, no grid-line or heading printing.
    SheetSettings(const SheetSettings& other);
    SheetSettings& operator=(const SheetSettings&) = delete;
    // Takes a copy made with the constructor above (an owned paper size
    // moves with it).
    SheetSettings& operator=(SheetSettings&&) = default;

    const PageOrientation* GetOrientation() const { return m_orientation; }
    void SetOrientation(const PageOrientation* o) { m_orientation = o; }
    const PaperSize* GetPaperSize() const { return m_paperSize; }
    void SetPaperSize(const PaperSize* p);
    bool IsProtected() const { return m_protected; }
    void SetProtected(bool b) { m_protected = b; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool b) { m_hidden = b; }
    bool IsSelected() const { return m_selected; }
    void SetSelected() { m_selected = true; }
    double GetHeaderMargin() const { return m_headerMargin; }
    void SetHeaderMargin(double d) { m_headerMargin = d; }
    double GetFooterMargin() const { return m_footerMargin; }
    void SetFooterMargin(double d) { m_footerMargin = d; }
    int GetScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(int s) {
        m_scaleFactor = s;
        m_fitToPages = false;
    }
    int GetZoomFactor() const { return m_zoomFactor; }
    void SetZoomFactor(int z) { m_zoomFactor = z; }
    int GetPageStart() const { return m_pageStart; }
    void SetPageStart(int p) { m_pageStart = p; }
    int GetFitWidth() const { return m_fitWidth; }
    void SetFitWidth(int w) {
        m_fitWidth = w;
        m_fitToPages = true;
    }
    int GetFitHeight() const { return m_fitHeight; }
    void SetFitHeight(int h) {
        m_fitHeight = h;
        m_fitToPages = true;
    }
    int GetHorizontalPrintResolution() const { return m_horizontalPrintResolution; }
    void SetHorizontalPrintResolution(int r) { m_horizontalPrintResolution = r; }
    int GetVerticalPrintResolution() const { return m_verticalPrintResolution; }
    void SetVerticalPrintResolution(int r) { m_verticalPrintResolution = r; }
    double GetLeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(double d) { m_leftMargin = d; }
    double GetRightMargin() const { return m_rightMargin; }
    void SetRightMargin(double d) { m_rightMargin = d; }
    double GetTopMargin() const { return m_topMargin; }
    void SetTopMargin(double d) { m_topMargin = d; }
    double GetBottomMargin() const { return m_bottomMargin; }
    void SetBottomMargin(double d) { m_bottomMargin = d; }
    bool GetFitToPages() const { return m_fitToPages; }
    void SetFitToPages(bool b) { m_fitToPages = b; }
    bool GetDisplayZeroValues() const { return m_displayZeroValues; }
    void SetDisplayZeroValues(bool b) { m_displayZeroValues = b; }
    bool GetPrintGridLines() const { return m_printGridLines; }
    void SetPrintGridLines(bool b) { m_printGridLines = b; }
    bool GetPrintHeaders() const { return m_printHeaders; }
    void SetPrintHeaders(bool b) { m_printHeaders = b; }
    bool GetShowGridLines() const { return m_showGridLines; }
    void SetShowGridLines(bool b) { m_showGridLines = b; }
    CString GetPassword() const { return m_password; }
    void SetPassword(const CString& p) { m_password = p; }
    int GetPasswordHash() const { return m_passwordHash; }
    void SetPasswordHash(int h) { m_passwordHash = h; }
    int GetDefaultColumnWidth() const { return m_defaultColumnWidth; }
    void SetDefaultColumnWidth(int w) { m_defaultColumnWidth = w; }
    int GetDefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int h) { m_defaultRowHeight = h; }
    int GetHorizontalFreeze() const { return m_horizontalFreeze; }
    void SetHorizontalFreeze(int c) { m_horizontalFreeze = c < 0 ? 0 : c; }
    int GetVerticalFreeze() const { return m_verticalFreeze; }
    void SetVerticalFreeze(int r) { m_verticalFreeze = r < 0 ? 0 : r; }
    int GetCopies() const { return m_copies; }
    void SetCopies(int c) { m_copies = c; }

private:
    const PageOrientation* m_orientation = &PageOrientation::PORTRAIT;
    const PaperSize* m_paperSize = &PaperSize::A4;
    std::unique_ptr<PaperSize> m_ownPaperSize;
    bool m_protected = false;
    bool m_hidden = false;
    bool m_selected = false;
    double m_headerMargin = 0.0;
    double m_footerMargin = 0.0;
    int m_scaleFactor = 0;
    int m_zoomFactor = 100;
    int m_pageStart = 0;
    int m_fitWidth = 0;
    int m_fitHeight = 0;
    int m_horizontalPrintResolution = 300;
    int m_verticalPrintResolution = 300;
    double m_leftMargin = 0.75;
    double m_rightMargin = 0.75;
    double m_topMargin = 1.0;
    double m_bottomMargin = 1.0;
    bool m_fitToPages = false;
    bool m_displayZeroValues = true;
    bool m_printGridLines = false;
    bool m_printHeaders = false;
    bool m_showGridLines = true;
    CString m_password;
    int m_passwordHash = 0;
    int m_defaultColumnWidth = 8;
    int m_defaultRowHeight = 255;
    int m_horizontalFreeze = 0;
    int m_verticalFreeze = 0;
    int m_copies = 1;
};

class CellFormat;

// The width or height, hidden flag and format of one column or row.
class ColumnRowView {
public:
    int GetDimension() const { return m_dimension; }
    void SetDimension(int d) {
        m_dimension = d;
        m_depUsed = true;
    }
    int GetSize() const { return m_size; }
    void SetSize(int s) {
        m_size = s;
        m_depUsed = false;
    }
    bool IsDimensionUsed() const { return m_depUsed; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool b) { m_hidden = b; }
    CellFormat* GetFormat() const { return m_format; }
    void SetFormat(CellFormat* f) { m_format = f; }

private:
    int m_dimension = 1;
    int m_size = 1;
    bool m_depUsed = false;
    bool m_hidden = false;
    CellFormat* m_format = nullptr;
};

// The kind of a cell; kinds are compared by identity.
class CellType {
public:
    explicit CellType(const char16_t* description) : m_description(description) {}
    CString ToString() const { return CString(m_description); }
    static const CellType BOOLEAN, BOOLEAN_FORMULA, DATE, DATE_FORMULA, ERROR_, EMPTY, FORMULA_ERROR, LABEL,
        NUMBER, NUMBER_FORMULA, STRING_FORMULA;

private:
    const char16_t* m_description;
};

// A cell as a reader sees it; every operation has a neutral default.
class Cell {
public:
    virtual ~Cell() = default;
    virtual int GetRow() const { return 0; }
    virtual int GetColumn() const { return 0; }
    virtual const CellType* GetType() const { return nullptr; }
    virtual bool IsTransient() const { return false; }
    virtual bool IsHidden() const { return false; }
    virtual CString GetContents() const { return CString(); }
    virtual CellFormat* GetCellFormat() const { return nullptr; }
    virtual CString GetString() const { return CString(); }
    virtual CString GetFormula() const { return CString(); }
    virtual std::vector<uint8_t> GetFormulaData() const { return {}; }
    virtual double GetValue() const { return 0.0; }
    virtual bool GetBooleanValue() const { return false; }
    virtual int GetErrorCode() const { return 0; }
    virtual bool IsTime() const { return false; }
};

// A rectangle of cells as a reader sees it.
class Range {
public:
    virtual ~Range() = default;
    // New cells the caller owns when they are transient.
    virtual Cell* GetTopLeft() const { return nullptr; }
    virtual Cell* GetBottomRight() const { return nullptr; }
    virtual int GetFirstSheetIndex() const { return 0; }
    virtual int GetLastSheetIndex() const { return 0; }
};

// The shared version text written into WRITEACCESS.
struct Workbook {
    static CString GetVersion() { return CString("2.4.2"); }
};
