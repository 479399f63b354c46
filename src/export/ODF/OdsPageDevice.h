#pragma once
// The device context the pages of an ODS export are drawn into. Text items
// hand over their cells with the cell's state (kind, raw value, number
// format, font, alignment, fill, border), pictures are saved at once; at
// the end of a page the cells take their columns from the export's column
// grid (extended in place by the page's edges while it has room) and their
// rows from the page's own row grid, and the page's rows are written onto
// the current sheet from the start row on.

#include <string_view>
#include <utility>
#include <vector>

#include "export/ODF/OdfPageState.h"
#include "export/ODF/OdsCDC.h"
#include "export/ODF/OdsDocument.h"
#include "output/WriterDeviceContexts.h"

class OdsPageDevice final : public OdfPageState<OdsCDC> {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // Lines, rectangles and ellipses go into the sheet's drawing layer at
    // their place on the page.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    // `columns` is the export's column grid (not owned; cut to the sheet's
    // columns here). `rowGridEnd` is the lowest row edge every page gets:
    // the printable height, or 0 for pages that end at their lowest item.
    OdsPageDevice(CDC* reference, OdsDocument& document, int rowGridEnd, std::vector<int>* columns);

    // The lines without the line feed that may end them.
    CString GetTextLines() const override;
    void SetCellType(const CString& kind) override { m_cellType = kind; }
    void SetCellValue(const CString& value) override { m_cellValue = value; }
    void SetCellFormat(const CString& format) override { m_cellFormat = format; }
    void SetTextDirection(int direction) override { m_direction = direction; }
    // A cell with the entry's whole state, its kind and raw value: the text
    // shown (a number through its mask) laid out; marked-up text as the
    // item's markup code laid it out, without a kind.
    // A cross table's cell shows its value as the table gives it.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override {
        return entry.tableCell ? TextEntryLayout::None : TextEntryLayout::ShownText;
    }
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddText(double x, double y, double width, double height, const CString& text) override;
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;

    // The page's rows onto the sheet: on a new sheet when they would pass
    // the sheet's last row. False when they could not be written.
    bool EndOfPage();
    void SetStartRow(int row) { m_startRow = row; }
    int GetStartRow() const { return m_startRow; }
    // The row after the page's last one; the start row after an empty page.
    int GetNextFreeRow() const;
    // Pages moved to a new sheet at the row limit.
    int GetPagesMoved() const { return m_pagesMoved; }

private:
    // The state a cell style is made of.
    struct CellState {
        OdfTextStyle text;
        CString format;
        OdsCellLook look;
    };

    void SendColumnWidths();
    // The number of the cell style of the current state, made when new.
    int CellStyleOfState();
    // A cell of the current state with the text shown; the state is reset
    // for the next one.
    void AddCell(double x, double y, double width, double height, std::u16string_view text);

    OdsDocument& m_document;
    int m_rowGridEnd;
    std::vector<int>* m_columns;
    // The last page's rows.
    int m_rows = 0;
    OdsPageItems m_page;
    std::vector<OdsShapeInfo> m_shapes;
    int m_startRow = 0;
    int m_pagesMoved = 0;
    CString m_cellType;
    CString m_cellValue;
    CString m_cellFormat;
    // The next cell's text direction, inner margins, letter spacing and
    // line distance in points; reset by each cell.
    int m_direction = 0;
    EntryMargins m_padding;
    int m_letterSpacing = 0;
    int m_lineHeight = 0;
    // Whether the next cell wraps its text (CellTextWraps).
    bool m_wrap = true;
    // The next cell's marked-up runs: text and span style (-1 for the
    // cell's look), a line feed a run of its own; empty for a plain text.
    std::vector<std::pair<CString, int>> m_markupRuns;
    CellState m_lastState;
    // 0 before the first cell.
    int m_lastStyle = 0;
    // The last state's mask shows the report's text (MaskShowsText).
    bool m_lastShowsText = false;
};
