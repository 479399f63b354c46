#pragma once
// The device context one page of an HML export is drawn into. Lines,
// ellipses, rectangles and pictures go to the document at once; text boxes
// are collected as cells of the page body, header or footer and, when the
// page is flushed, cut into tables by the page cell grid (merged mode) or
// written one table per cell. Every cell takes its character shape,
// paragraph shape and border fill from the document's tables as it is
// drawn, so the ids it carries exist before the file is written.

#include <array>
#include <memory>
#include <vector>

#include "export/HWP/HmlCDC.h"
#include "export/HWP/HmlDocument.h"
#include "export/HWP/HmlObjects.h"
#include "output/WriterDeviceContexts.h"

// One side's line: type 0 for none, else the report's line type + 1.
struct HmlBorderSide {
    int type = 0;
    double width = 0;
    COLORREF color = 0;
};

class HmlPageDevice final : public HmlCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    HmlPageDevice(CDC* reference, HmlDocument& document, int tableMerge);
    ~HmlPageDevice() override;

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetHAlign(int align) override;
    void SetVAlign(int align) override;
    void SetBackColor(COLORREF color) override { m_backColor = color; }
    void SetBorder(const IBorderLines* border) override;
    void SetLineSpace(int space) override { m_lineSpace = space; }
    void SetTextWidth(int percent) override { m_textWidth = percent; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetWordWrap(int wrap) override { m_wordWrap = wrap; }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetUnderlineColor(COLORREF color) override { m_underlineColor = color; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }
    void SetStrikeColor(COLORREF color) override { m_strikeColor = color; }
    void SetHighlightColor(int color) override { m_shadeColor = static_cast<COLORREF>(color); }
    void SetSuperscript(int on) override { m_superscript = on; }
    void SetSubscript(int on) override { m_subscript = on; }
    void ClearTextLines() override;
    // A text cell with the entry's whole state: the laid-out lines, or the
    // author's own text whole (the document breaks its lines).
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddCell(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const IRichTextStyle* style, int lineSpace, const EntryMargins& margins, int textDirection,
                 int wordWrap, int hAlign, int vAlign, int area) override;
    int AddImageData(int x, int y, int width, int height, bool cell, const CString& base64, int flags,
                     int area) override;
    void AddImageObject(int x, int y, int width, int height, int pictureInstance, const CString& text,
                        int area) override;

    // Hands the page's cells to the document as tables.
    void FlushPage();

    // The runs of a text: the style's entries, with default runs before,
    // between and after them; each registered as a character shape.
    std::vector<HmlRun> MakeRuns(const CString& text, const IRichTextStyle* style);
    // The line spacing (percent) of a cell with that extra line space.
    int LineSpacing(int extraLineSpace) const;
    int GetHAlignCode() const { return m_hAlign; }
    int GetVAlignCode() const { return m_vAlign; }
    int GetFontStyle() const { return m_fontStyle; }

private:
    // AddCell with a text the cell may keep.
    void PlaceCell(double x, double y, double width, double height, CString text, const CString& kind,
                   const IRichTextStyle* style, int lineSpace, const EntryMargins& margins, int textDirection,
                   int wordWrap, int hAlign, int vAlign, int area);
    void AddTextCell(int x, int y, int width, int height, CString text, const IRichTextStyle* style,
                     int extraLineSpace, const EntryMargins& margins, int textDirection, int wordWrap,
                     int pictureInstance, int area);
    // MakeRuns into `runs`, their room kept.
    void MakeRunsInto(const CString& text, const IRichTextStyle* style, std::vector<HmlRun>& runs);
    void FlushArea(std::vector<std::unique_ptr<HmlTextCell>>& cells, int area);

    HmlDocument& m_document;
    int m_tableMerge;
    CString m_face;
    int m_underline = 0;
    int m_fontStyle = 0;
    int m_fontSize = 10;
    int m_hAlign = 0;
    int m_vAlign = 0;
    int m_lineSpace = 120;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_fontColor = 0;
    int m_strikeOut = 0;
    // L, R, T, B, DD, DU.
    std::array<HmlBorderSide, 6> m_sides{};
    COLORREF m_underlineColor = static_cast<COLORREF>(-1);
    COLORREF m_strikeColor = static_cast<COLORREF>(-1);
    int m_superscript = 0;
    int m_subscript = 0;
    COLORREF m_shadeColor = static_cast<COLORREF>(-1);
    int m_textWidth = 100;
    // The letter spacing, in points.
    int m_textSpace = 0;
    int m_wordWrap = 0;
    // Body, header and footer cells.
    // The next text's marked-up lines set out with their table; null for
    // any other text.
    std::shared_ptr<const HmlMarkupLayout> m_markup;
    // The layout of the marked-up lines the item put out.
    std::shared_ptr<const HmlMarkupLayout> MarkupLayout();
    std::vector<std::unique_ptr<HmlTextCell>> m_bodyCells;
    std::vector<std::unique_ptr<HmlTextCell>> m_headerCells;
    std::vector<std::unique_ptr<HmlTextCell>> m_footerCells;
    // The key MakeRuns looks character shapes up by.
    HmlCharShapeKey m_runKey;
};
