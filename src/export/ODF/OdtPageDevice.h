#pragma once
// The device context an ODT export draws every page into. Text items
// become text cells, which the page flush cuts into tables (the page cell
// grid); pictures, lines and rectangles go to the document at once. The
// back colour, text width and text spacing hold for one cell only.

#include <array>
#include <vector>

#include "export/ODF/OdtDocument.h"
#include "output/WriterDeviceContexts.h"

class OdtPageDevice final : public OdtCDC {
public:
    OdtPageDevice(CDC* reference, OdtDocument& document);

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    void SetBackColor(COLORREF color) override;
    void SetTransparent(int transparent) override { m_transparent = transparent; }
    void SetBorder(const IBorderLines* border) override;
    // Paragraphs carry no line height of their own.
    void SetLineSpace(int) override {}
    void SetTextWidth(int percent) override { m_textWidth = percent; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }

    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;

    void FlushPage();

private:
    OdtDocument& m_document;
    CString m_face;
    int m_fontStyle = 0;
    int m_fontSize = 0;
    int m_underline = 0;
    int m_strikeOut = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_fontColor = 0;
    int m_transparent = 1;
    int m_textWidth = 100;
    int m_textSpace = 0;
    // T, B, L, R.
    std::array<OdtCellBorder, 4> m_borders{};
    std::vector<OdtTextCell> m_cells;
};
