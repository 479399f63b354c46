#pragma once
// The device context an ODP export draws every page into. Text items
// become text cells, which the page flush cuts into tables (the page cell
// grid) on the current slide; pictures, lines and rectangles go to the
// slide at once. The formatting state carries over from item to item; only
// the transparent flag returns to 1 after each text cell.

#include <vector>

#include "export/ODF/OdpDocument.h"
#include "output/WriterDeviceContexts.h"

class OdpPageDevice final : public OdpCDC {
public:
    OdpPageDevice(CDC* reference, OdpDocument& document);

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    void SetBackColor(COLORREF color) override;
    void SetTransparent(int transparent) override { m_transparent = transparent; }
    void SetBorder(const IBorderLines* border) override;
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }

    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    // The flags have no meaning in a presentation.
    void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;

    void FlushPage();

    int GetTransparent() const { return m_transparent; }

private:
    OdpDocument& m_document;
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
    OdpBorderLines m_lines{};
    std::vector<OdpTextCell> m_cells;
};
