#pragma once
// The device context one page of a PPTX export is drawn into. Items set
// the attributes of their entry and add it: text cells are kept for the
// page's tables, ellipses, rounded rectangles, connectors and pictures
// become slide shapes at once. Every attribute holds until it is set
// again. FlushPage writes the page as the next slide.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export/OOXML/PptxCDC.h"
#include "export/OOXML/PptxDocument.h"
#include "export/OOXML/PptxTable.h"
#include "output/WriterDeviceContexts.h"

class PptxPageDevice final : public PptxCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    // A non-zero table mode gathers the text cells into tables.
    PptxPageDevice(CDC* reference, PptxDocument& document, int tableMode);

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_textColor = color; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    void SetBackColor(COLORREF color) override { m_backColor = color; }
    void SetTransparent(int transparent) override { m_transparent = transparent != 0; }
    void SetBorder(const IBorderLines* border) override;
    void SetLineSpace(int space) override { m_lineSpace = space; }
    void SetWordWrap(int wrap) override { m_wordWrap = wrap; }
    void SetTextDirection(int direction) override { m_textDirection = direction; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetUnderline(int underline) override { m_underline = underline != 0; }
    void SetUnderlineColor(COLORREF color) override { m_underlineColor = color; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike != 0; }
    // The text of the next cell, line by line: a line joins the buffer after
    // a line feed, an empty buffer takes the line as it is, and reading the
    // buffer drops one line feed at its end.
    void ClearTextLines() override { m_textBuffer = CString(); }
    void AppendTextLine(const CString& line) override;
    CString GetTextLines() const override;
    void SetItemText(const CString& text) override { m_itemText = text; }
    CString GetItemText() const override { return m_itemText; }
    void SetCornerRadius(int radius) override { m_cornerRadius = radius; }
    // A text box with the entry's whole state: the laid-out lines, or the
    // author's own text whole.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;
    // The line's direction flag flips it: it runs from bottom-left to top-right.
    void SetFlipH(int flip) { m_flip = flip; }

    void AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                 const CRect& margins, const CxImage* picture, const CString& itemText) override;
    void AddText(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow) override;

    // The page's tables, then the slide; false when a part could not be written.
    bool FlushPage();

    const std::vector<std::string>& GetShapes() const { return m_shapes; }
    const std::set<std::string>& GetRelationships() const { return m_relationships; }
    int GetShapeCount() const { return m_shapeCount; }
    int GetStyleCode() const { return m_style; }
    const std::vector<PptxCellRecord>& GetCells() const { return m_cells; }

private:
    struct Margins {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    // The entry's margins with each side's border width added, as the page
    // insets its text.
    EntryMargins WithBorderInset(const EntryMargins& margins) const;
    // AddText with a text of its own, taken into the cell as it is.
    void AddTextMoved(double x, double y, double width, double height, CString text, const CString& kind,
                      const EntryMargins& margins);
    // The marked-up lines the item put out, when they hold the entry's text
    // `source`: `source` becomes their texts, one line each, and their
    // heights the next cell's.
    bool TakeMarkupLines(CString& source);
    // Marked-up text holding a table, which a slide nests in no text box:
    // each piece as a cell where the page shows it (MarkupSlidePieces), so
    // that the table's cells become cells of the slide's own table. False,
    // with nothing added, for text without a table.
    bool AddMarkupSlidePieces(const PageTextEntry& entry);
    void AddEntry(double x, double y, double width, double height, CString text, const CString& kind,
                  const Margins& margins, const CxImage* picture, const CString& key);
    struct LineStyle {
        int type = 0;
        int width = 0;
        int head = 0;
        int tail = 0;
    };
    void WriteShape(const CString& kind, double x, double y, double width, double height, const CString& key,
                    const CString& number, bool pictureGiven, const LineStyle& line);

    PptxDocument& m_document;
    int m_tableMode;
    int m_shapeCount = 0;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0xFFFFFF;
    bool m_transparent = true;
    int m_hAlign = 0;
    int m_vAlign = 0;
    int m_textDirection = 0;
    // Points added after every character, as the page sets them apart.
    int m_textSpace = 0;
    PptxFace m_face;
    int m_style = 0;
    int m_fontSize = 0;
    bool m_underline = false;
    COLORREF m_underlineColor = 0;
    bool m_strikeOut = false;
    int m_wordWrap = 0;
    int m_lineSpace = 0;
    // The next cell's line distance, see PptxCellRecord::linePitch.
    int m_linePitch = 0;
    // The next cell's marked-up line heights, see PptxCellRecord::lineHeights.
    std::vector<int> m_lineHeights;
    // The next cell's marked-up runs, see PptxCellRecord::lineRuns.
    std::vector<std::vector<MarkupTextRun>> m_lineRuns;
    PptxBorderSet m_borders{};
    CString m_itemText;
    CString m_textBuffer;
    int m_flip = 0;
    int m_cornerRadius = 0;
    // The outline width of the next rectangle or ellipse, in the report's
    // units (half a point each).
    int m_shapePen = 1;
    std::vector<std::string> m_shapes;
    std::set<std::string> m_relationships;
    std::vector<PptxCellRecord> m_cells;
};
