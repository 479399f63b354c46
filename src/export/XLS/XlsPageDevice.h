#pragma once
// The device a report page is drawn on for an XLS export. It draws nothing:
// items recognise it by its device kind, set the attributes of their cell
// (font, alignment, kind, mask, background, borders) and add a text item or
// a picture with its box in points. The attributes of each text become a
// cell format, reused whenever an equal one was made before. When the page
// ends, FlushPage lays the collected items out on the sheet: every distinct
// left and right edge is a column boundary (the grid is shared by all the
// pages of the export, so stacked pages line up), every distinct top and
// bottom edge a row boundary of the page; an item over several grid cells
// becomes a merged range; texts, numbers and summary formulas become cells.
//
// One bad item never costs the rest of its page: a formula that does not
// compile becomes a text cell, an item past the sheet's last row or outside
// a full column grid is left out, and each such case is counted in the
// export's warnings.

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "export/XLS/FormatEnums.h"
#include "export/XLS/SharedStrings.h"
#include "export/XLS/SheetCellRanges.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/XLSCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CString.h"

class WritableSheet;
class WritableWorkbookImpl;

// The bytes of a picture as PNG, the only kind the workbook's picture store
// declares: PNG bytes that decode are kept as they are, other pictures the
// picture class can decode (JPEG, BMP, ...) are encoded as PNG; none for
// bytes that are empty or decode to no picture.
std::optional<std::vector<uint8_t>> XlsPictureAsPng(std::vector<uint8_t> bytes);

// The kind of an empty bordered cell that frames a picture.
inline const CString kFrameKind(u"Frame");

// The sheet's limits the layout keeps to.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
// The fonts a workbook holds, its own defaults counted; readers refuse more.
constexpr int kXlsMaxFonts = 512;

// "A1" style: column letters (0 A, 25 Z, 26 AA, 255 IV) and row + 1.
CString XlsCellReference(int column, int row);

// A summary item's formula: the function and the cells it sums up.
struct XlsSummaryFormula {
    // "SUM", "MAX", "MIN", "AVERAGE" or "COUNT".
    CString function;
    // The referenced cells (column, row), ascending by the item's numbers.
    std::vector<std::pair<int, int>> cells;
    // "SUM(C8,C9)".
    CString text;
};
// The formula of a summary item's text, "fsum(CRROW,2,12,10,11,10)" at
// column 2, row 9 giving SUM(C8,C9): the name picks the function ("fsum",
// "fmax", "fmin", "favg", "fcount"), the operands are the mode, the base
// column, the base row and the numbers; "CRROW" counts the numbers as rows
// from the base row, "CRCOLUMN" as columns from the base column, any other
// mode refers to A1. None when the name is not one of the five, when the
// text holds no number after the base row, or when a reference falls off
// the sheet.
std::optional<XlsSummaryFormula> XlsWriteFormula(int column, int row, const CString& text);

// What an export learns while it lays its pages out, for its result.
struct XlsLayoutReport {
    // Summary items written as their text because their formula could not
    // be made or compiled.
    int formulasAsText = 0;
    // Texts cut to the longest text a cell holds.
    int textsCut = 0;
    // Items left out because an edge was not in a full column grid.
    int itemsWithoutColumn = 0;
    // Items left out because they lay past the sheet's last row.
    int itemsPastLastRow = 0;
    // Items left out because the sheet refused them for another reason.
    int itemsRefused = 0;
    // Pictures, charts, barcodes, lines and shapes left out because their
    // bytes could not be read or decoded as a picture.
    int picturesUnreadable = 0;
    // Pictures placed on the sheets.
    int picturesPlaced = 0;
    // Pages that started a new sheet because theirs was full.
    int sheetsStartedAtRowLimit = 0;
    // Marked-up runs written in their cell's font because the workbook had
    // as many fonts as it holds.
    int runsInCellFont = 0;
    // The summary cells written, for their cached values (sheet, column, row).
    struct Summary {
        WritableSheet* sheet;
        int column;
        int row;
        XlsSummaryFormula formula;
    };
    std::vector<Summary> summaries;

    // One line per kind of trouble, empty when there was none.
    std::vector<CString> Warnings() const;
};

// The number formats of one export by mask, shared by its pages.
using XlsNumberFormatCache = std::map<CString, std::unique_ptr<WNumberFormat>>;

class XlsPageDevice final : public XLSCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    // `columnGrid`, `fonts`, `numberFormats` and `report` belong to the
    // export and outlive the device; fonts[0] is the default font. More
    // than 256 grid positions are cut to 256.
    XlsPageDevice(WritableWorkbookImpl& workbook, WritableSheet* sheet, bool adjust, int printableWidth,
                  int pageHeight, std::vector<int>* columnGrid,
                  std::vector<std::unique_ptr<WritableFont>>* fonts, CDC* reference,
                  XlsNumberFormatCache* numberFormats, XlsLayoutReport* report);
    ~XlsPageDevice() override;

    // Fonts as large as the item asks (true) or one point smaller (false).
    void SetExactFontSize(bool exact) { m_exactFontSize = exact; }

    // --- state of the next item ------------------------------------------
    void SetFontColor(COLORREF color) override;
    void SetUnderline(int underline) override { m_underline = underline; }
    // Before SetFont, which picks the font record with the flag.
    void SetStrikeOut(int strike) override { m_strikeOut = strike != 0; }
    void SetFont(const CString& face, int style, int size) override;
    void SetHAlign(int align) override;
    void SetVAlign(int align) override;
    void SetTextDirection(int direction) override;
    void SetCellType(const CString& kind) override { m_kind = kind; }
    void SetCellFormat(const CString& mask) override { m_mask = mask; }
    void SetBackColor(COLORREF color) override;
    void SetBorder(const IBorderLines* border) override { m_border = border; }
    // A cell with the entry's whole state: the value as held, or the lines
    // laid out for marked-up text and for a row that runs over pages.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;
    // A number whose mask names separators no number format writes
    // ("# ##0,00^ ^,"): its cell keeps the text the report shows.
    bool KeepsShownText(const PageTextEntry& entry) const;

    // --- items -------------------------------------------------------------
    void AddText(double x, double y, double width, double height, const CString& text) override;
    void AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) override;

    // --- the page ------------------------------------------------------------
    void SetStartRow(int row) { m_startRow = row; }
    int GetStartRow() const { return m_startRow; }
    // The rows the collected items take (the row boundaries less one); 0
    // for an empty page.
    int CountPageRows() const;
    // Goes on on another sheet from its first row (the page's own sheet is
    // full); the sheet gets the grid's column widths.
    void MoveToSheet(WritableSheet* sheet);
    WritableSheet* GetSheet() const { return m_sheet; }
    // Lays the items out on the sheet and lets them go.
    void FlushPage();
    // The start row plus the rows of the page laid out last.
    int GetNextRow() const;
    // The sheet's column widths from the grid.
    void SetColumnWidths();

    // The number of collected items (tests).
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<int>& GetRowGrid() const { return m_rowGrid; }
    // The cell formats this page made, in order (tests).
    const std::vector<WritableCellFormat*>& GetCellFormats() const { return m_cellFormats; }

private:
    // A straight line that is not drawn as a picture: it becomes the
    // border of the cells it runs along where it lies on the page's grid.
    struct GridLine {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        BorderLine line;
    };
    void AddGridLine(const PageShapeEntry& entry);
    void PlaceGridLines();
    // Gives the cell the side's line on a format of its own (shared by the
    // cells that had the same format); a place without a cell gets a blank.
    void AddCellBorder(int column, int row, const Border& side, const BorderLine& line);

    struct Item {
        CString kind;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        CString text;
        // The fonts of a marked-up text's runs; empty for a plain text.
        std::vector<SharedStringRun> runs;
        WritableCellFormat* format = nullptr;
        std::vector<uint8_t> picture;
    };
    // The runs of a style (the marked-up lines' or a styled text's) as the
    // next text's runs: each in the font of its own look, what no run
    // covers in the cell's font.
    void TakeStyleRuns(const IRichTextStyle& style, int length);
    // The font of the export that matches, the default at index 0 left out;
    // null when there is none.
    WritableFont* FindFont(const CString& face, int points, int weight, bool italic,
                           const UnderlineStyle& underline, const Colour& colour, bool strike) const;
    // The cell's font, or the default one before any was set.
    WritableFont* CellFont() const;
    // The workbook's palette colour of a cell's text, fill or line.
    const Colour& CellColour(COLORREF color) const;

    // The line style and colour of each side of the next cell.
    struct CellBorderSides {
        BorderMap lines;
        BorderColourMap colours;
    };
    CellBorderSides BuildBorderMap(const BorderSideLines& found) const;
    // The sides of the next cell: those of the cell before when its lines
    // are the same, as they are for most cells of a report.
    const CellBorderSides& CurrentBorderSides();
    WritableCellFormat* FindCellFormat(const CellBorderSides& borders) const;
    bool FormatMatches(const WritableCellFormat& format, const CellBorderSides& borders) const;
    WritableCellFormat* MakeCellFormat(const CellBorderSides& borders);
    bool AddItemColumns();
    std::vector<int> BuildRowGrid() const;
    void SetRowHeights();
    void WriteCells();
    // `range`: a text's slots on the page's grid, made disjoint from the
    // other texts' (none for pictures and lines).
    void WriteItem(Item& item, const SheetCellRange& range);
    void WritePicture(Item& item, int first, int end, int firstRow, int lastRow);
    // The grid index of a value, or -1.
    static int IndexOf(const std::vector<int>& grid, int value);

    WritableWorkbookImpl& m_workbook;
    WritableSheet* m_sheet;
    const IBorderLines* m_border = nullptr;
    const Colour* m_fontColour = &Colour::BLACK;
    const Colour* m_background = nullptr;
    const Alignment* m_hAlign = &Alignment::LEFT;
    const VerticalAlignment* m_vAlign = &VerticalAlignment::TOP;
    const Orientation* m_direction = &Orientation::HORIZONTAL;
    bool m_adjust;
    int m_printableWidth;
    int m_pageHeight;
    std::vector<int>* m_columnGrid;
    std::vector<std::unique_ptr<WritableFont>>* m_fonts;
    XlsNumberFormatCache* m_numberFormats;
    XlsLayoutReport* m_report;
    CString m_kind;
    CString m_mask;
    std::vector<Item> m_items;
    std::vector<GridLine> m_gridLines;
    // The formats made for line borders: by the format they came from, the
    // side, its style and colour.
    std::map<std::tuple<const void*, const Border*, const BorderLineStyle*, const Colour*>,
             WritableCellFormat*>
        m_lineBorderFormats;
    std::vector<int> m_rowGrid;
    std::vector<WritableCellFormat*> m_cellFormats;
    BorderSideLines m_lastBorderLines;
    std::optional<CellBorderSides> m_lastBorderSides;
    // The mask KeepsShownText last looked at, and its answer.
    mutable std::optional<std::pair<CString, bool>> m_shownTextMask;
    WritableCellFormat* m_currentFormat = nullptr;
    WritableFont* m_currentFont = nullptr;
    int m_startRow = 0;
    int m_underline = 0;
    bool m_strikeOut = false;
    // The next text's runs; empty for a plain text.
    std::vector<SharedStringRun> m_runs;
    // The next cell's indent in levels; reset by each text.
    int m_indent = 0;
    // Whether the next cell wraps its text (CellTextWraps).
    bool m_wrap = true;
    bool m_exactFontSize = false;
};
