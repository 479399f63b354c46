#pragma once
// The device a report page is drawn on for an XLSX export. It draws nothing:
// items recognise it by its device kind, set the attributes of their cell
// (font, colours, alignment, borders, kind, number mask) and add a text
// cell, a picture, a rectangle or an ellipse with its box in points. Fonts,
// fills, borders, number formats and cell formats are registered with the
// workbook at once and shared by every equal cell.
//
// When the page ends, FlushPage lays the collected items out on the sheet:
// the column boundaries are the x edges shared by the whole sheet (extended
// by the page's own edges, at most 16,384), the row boundaries the page's
// y edges from its top (and its height, unless the mode leaves it out),
// stacked below the earlier pages of the sheet. An item over several cells
// becomes a merged range whose other cells repeat its format; pictures and
// shapes are anchored from their first cell to the cell after their last.

#include <memory>
#include <vector>

#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/XlsxWorksheet.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CString.h"

class XlsxDocument;
class XlsxWorksheet;
class XlsxLine;

class XlsxPageDevice final : public XLSXCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    // `columns` belongs to the export and outlives the device; entries past
    // 16,384 are dropped. `pageHeight` 0 ends each page at its lowest item.
    XlsxPageDevice(CDC* reference, XlsxDocument& document, XlsxWorksheet& sheet, int pageHeight,
                   std::vector<int>* columns);
    ~XlsxPageDevice() override;

    // --- state of the next item ------------------------------------------
    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    void SetTextDirection(int direction) override { m_textDirection = direction; }
    void SetBackColor(COLORREF color) override { m_backColor = color; }
    void SetBorder(const IBorderLines* border) override { m_border = border; }
    void SetCellType(const CString& kind) override { m_cellType = kind; }
    void SetCellFormat(const CString& mask) override { m_mask = mask; }
    // A cell with the entry's whole state: a number's value and the
    // author's own text as held, anything else laid out.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    // --- items -------------------------------------------------------------
    void AddText(double x, double y, double width, double height, const CString& text) override;
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddRect(double x, double y, double width, double height, COLORREF fill, int lineType, int thickness,
                 COLORREF lineColor, int rounded, int radius) override;
    void AddEllipse(double x, double y, double width, double height, COLORREF fill,
                    COLORREF lineColor) override;

    // --- the page ------------------------------------------------------------
    void SetStartRow(int row) { m_startRow = row; }
    int GetStartRow() const { return m_startRow; }
    // The rows the collected items would take; 0 for an empty page.
    int CountPageRows() const;
    // Goes on on another sheet (the page's own is full); the sheet gets the
    // column widths.
    void MoveToSheet(XlsxWorksheet& sheet);
    XlsxWorksheet& GetSheet() const { return *m_sheet; }
    // Lays the items out on the sheet and lets them go.
    void FlushPage();
    // The start row plus the rows of the page laid out last.
    int NextFreeRow() const;
    // Items left out so far because they fell past the sheet's last row or
    // off a full column grid.
    int GetItemsLeftOut() const { return m_itemsLeftOut; }
    // The row boundaries of the page laid out last (tests).
    const std::vector<int>& GetRowBoundaries() const { return m_rows; }

private:
    struct Item;
    // The text as a cell holds it: at most the format's longest cell text,
    // a cut one counted by the document.
    CString CellSizedText(const CString& text);
    // The marked-up lines set out as the page shows them, tables as rows of
    // tab-separated cells, as `text`, their runs as the next cell's rich
    // text; nothing when they are not the text's lines.
    void TakeMarkupRuns(CString& text);
    void SetColumnWidths();
    bool AddMissingColumnEdges();
    std::vector<int> BuildRowBoundaries() const;
    void SetRowHeights();
    void PlaceCells();
    // A line is anchored where it lies in the page's cells; it adds no
    // column or row edges of its own.
    void AddLineShape(const PageShapeEntry& entry);
    void PlaceLines();

    XlsxDocument& m_document;
    XlsxWorksheet* m_sheet;
    int m_pageHeight;
    std::vector<int>* m_columns;
    // Stands in for a column array the caller did not give.
    std::vector<int> m_ownColumns;
    std::vector<int> m_rows;
    int m_itemsLeftOut = 0;
    std::vector<Item> m_items;
    // The page's lines, in report units, placed after its cells.
    std::vector<std::unique_ptr<XlsxLine>> m_lines;
    int m_startRow = 0;

    CString m_fontFace;
    int m_fontStyle = 0;
    int m_fontSize = 10;
    int m_underline = 0;
    int m_strikeOut = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    int m_textDirection = 0;
    // The next cell's indent in levels; reset by each text.
    int m_indent = 0;
    // Whether the next cell wraps its text (CellTextWraps).
    bool m_wrap = true;
    const IBorderLines* m_border = nullptr;
    COLORREF m_fontColor = 0;
    COLORREF m_backColor = 0;
    CString m_cellType;
    CString m_mask;
    // The next text's runs in fonts of their own; empty for a plain text.
    std::vector<XlsxTextRun> m_runs;

    // The font of the last text and its id.
    struct FontKey {
        CString face;
        int style = 0;
        int size = 0;
        int underline = 0;
        int strikeOut = 0;
        COLORREF color = 0;
    };
    FontKey m_lastFont;
    int m_lastFontId = -1;
};
