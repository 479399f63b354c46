#pragma once
// The device context a DOCX export draws every page into. Text entries
// become text cells, each made from its entry, collected per area (body,
// page header, page footer); the frame of a document's picture is a cell
// of the registers the items set just before. Pictures, lines, rectangles
// and ellipses go to the document at once. After the page,
// FlushPage lays each area's cells on a grid of all their edges and cuts
// the occupied grid into table regions, one table each.
//
// Word wrap and transparency hold for one cell only; every other register
// keeps its value for the next item.

#include <array>
#include <memory>
#include <vector>

#include "export/OOXML/docx/DocxCDC.h"
#include "export/OOXML/docx/DocxDocument.h"
#include "output/WriterDeviceContexts.h"

class DocxPageDevice final : public DocxCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    DocxPageDevice(CDC* reference, DocxDocument& document, int tableFixed);

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    void SetBackColor(COLORREF color) override;
    void SetTransparent(int transparent) override { m_transparent = transparent; }
    void SetBorder(const IBorderLines* border) override;
    // The line spacing reaches the cell through AddCell.
    void SetLineSpace(int) override {}
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetWordWrap(int wrap) override { m_wordWrap = wrap; }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetUnderlineColor(COLORREF color) override { m_underlineColor = color; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }
    // A text cell with the entry's whole state: the laid-out lines, or the
    // author's own text whole.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddCell(double x, double y, double width, double height, const CString& text,
                 const CString& linkText, int lineSpace, const EntryMargins& margins, int textDirection,
                 int bandPlacement) override;
    void AddImage(int x, int y, int width, int height, const CxImage& picture, int cellAnchor,
                  int area) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow, int cellAnchor, int area) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness, int cellAnchor,
                 int area) override;
    void AddEllipse(double x, double y, double width, double height, int lineType, int thickness,
                    int cellAnchor, int area) override;

    // The page's cells become tables; false when a grid is too large to build.
    bool FlushPage(CString& error);
    // Drops what the page collected.
    void ResetPage();

    // An item line style (-1 none, 0 solid, 1 dotted, 2 dashed, 3 dash-dot)
    // as a border and shape line style.
    static int MapLineStyle(int itemStyle);

    int GetTransparent() const { return m_transparent; }
    int GetWordWrap() const { return m_wordWrap; }
    size_t GetCellCount(int area) const;

private:
    // T, B, L, R, DU, DD.
    using BorderRegisters = std::array<DocxBorderInfo, 6>;
    static BorderRegisters BordersOf(const IBorderLines* border);
    std::vector<std::unique_ptr<DocxCellInfo>>* CellsOf(int area);
    // The cell placed at the box (device points) with its margins and
    // borders, kept in the area of the band placement; a placement that
    // names no area drops it.
    void StoreCell(std::unique_ptr<DocxCellInfo> cell, const EntryBox& box, const EntryMargins& margins,
                   const BorderRegisters& borders, int bandPlacement);
    // The entry's margins widened by the text's inset from each border.
    static EntryMargins WithBorderInset(const EntryMargins& margins, const BorderRegisters& borders);
    // The marked-up lines the item put out, when they hold the entry's
    // text `source`: `source` becomes their texts, a line each, and the
    // cell takes their heights and runs.
    bool TakeMarkupLines(CString& source, DocxCellInfo& cell);
    bool FlushArea(int area, CString& error);
    // The cells' tables into the area; `covered` (when given) receives the
    // cells that a later one of the list is drawn over, which then make no
    // table here.
    bool FlushCells(int area, const std::vector<const DocxCellInfo*>& cells,
                    std::vector<const DocxCellInfo*>* covered, CString& error, bool overlaps = false);

    DocxDocument& m_document;
    int m_tableFixed;
    CString m_face;
    int m_fontStyle = 0;
    int m_fontSize = 0;
    // The letter spacing, in points.
    int m_textSpace = 0;
    int m_underline = 0;
    COLORREF m_underlineColor = 0;
    int m_strikeOut = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_fontColor = 0;
    int m_transparent = 1;
    int m_wordWrap = 0;
    // The corner radius of the rounded rectangle being added (points).
    int m_cornerRadius = 0;
    BorderRegisters m_borders;
    std::vector<std::unique_ptr<DocxCellInfo>> m_bodyCells;
    std::vector<std::unique_ptr<DocxCellInfo>> m_headerCells;
    std::vector<std::unique_ptr<DocxCellInfo>> m_footerCells;
};
