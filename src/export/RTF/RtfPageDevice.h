#pragma once
// The device context one page of an RTF export is drawn into. Text items
// become text cells, which the page flush cuts into positioned tables (the
// page cell grid); pictures, lines, rectangles and ellipses go to the page
// as floating shapes at once. Positions arrive relative to the printable
// area and are placed relative to the paper.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "export/RTF/RtfCDC.h"
#include "export/RTF/RtfElements.h"
#include "output/WriterDeviceContexts.h"

class RtfDocument;

class RtfPageDevice final : public RtfCDC {
public:
    // The picture entry through this writer's own picture operation.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // The shape entry through this writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;
    RtfPageDevice(CDC* reference, RtfDocument& document);
    ~RtfPageDevice() override;

    void SetFont(const CString& face, int style, int size) override;
    void SetFontColor(COLORREF color) override { m_textColor = color; }
    void SetHAlign(int align) override;
    void SetVAlign(int align) override;
    void SetBackColor(COLORREF color) override;
    void SetTransparent(int transparent) override { m_transparent = transparent != 0; }
    void SetBorder(const IBorderLines* border) override;
    void SetLineSpace(int space) override { m_lineSpace = space; }
    void SetTextWidth(int percent) override { m_textWidth = percent; }
    void SetTextSpace(int space) override { m_textSpace = space; }
    void SetWordWrap(int wrap) override { m_wordWrap = wrap; }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }
    void SetTextDirection(int direction) override { m_textDirection = direction; }
    // A text frame with the entry's whole state: the laid-out lines, or the
    // author's own text whole.
    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override;
    void AddTextEntry(const PageTextEntry& entry) override;

    void AddText(int x, int y, int width, int height, const CString& text) override;
    void AddText(double x, double y, double width, double height, const CString& text,
                 const IRichTextStyle* style, const EntryMargins& margins) override;
    // PNG and JPEG bytes go in as they are; any other picture is converted
    // to PNG first, and one that cannot be read is left out.
    void AddImage(int x, int y, int width, int height, const CString& extension,
                  std::vector<uint8_t> bytes) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;
    // The corner radius (points) of the next rectangle; each rectangle
    // takes it back to 0.
    void SetCornerRadius(int radius) { m_cornerRadius = radius; }
    void AddEllipse(double x, double y, double width, double height, int lineType, int thickness) override;

    // The current fill (when not transparent) and borders as shapes.
    void AddBoxFill(double x, double y, double width, double height) override;
    void AddBoxBorders(double x, double y, double width, double height) override;

    // Cuts the page's text cells into tables and hands them to the document.
    void FlushPage();

    // The runs of a text under the style (null: one run of the current font).
    std::vector<RtfBlock> SplitTextRuns(const CString& text, const IRichTextStyle* style);
    // The picture format of the bytes by their magic number; none for others.
    static std::optional<RtfPictureFormat> PictureFormatOf(const std::vector<uint8_t>& bytes);

private:
    void AddCell(int x, int y, int width, int height, const CString& text, const IRichTextStyle* style,
                 const EntryMargins& margins);
    int PlaceX(double x) const;
    int PlaceY(double y) const;

    RtfDocument& m_document;
    CString m_face;
    int m_fontStyle = 0;
    int m_fontSize = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    COLORREF m_textColor = 0;
    COLORREF m_fillColor = RGB(255, 255, 255);
    bool m_transparent = true;
    int m_cornerRadius = 0;
    std::array<RtfBorder, 6> m_borders{};
    int m_lineSpace = 0;
    int m_textSpace = 0;
    int m_wordWrap = 1;
    int m_textWidth = 100;
    int m_underline = 0;
    int m_strikeOut = 0;
    int m_textDirection = 0;
    // The distance of the engine's lines of the next text, in twips; 0 for
    // the font's line height.
    int m_linePitch = 0;
    // The height of each line of the next text in twips, where each has its
    // own; empty for m_linePitch.
    std::vector<int> m_lineHeights;
    // The next text's marked-up lines set out with their table.
    std::vector<MarkupTextBlock> m_markupBlocks;
    std::vector<std::unique_ptr<RtfTextCell>> m_cells;
    struct PendingTextBox {
        int x, y, width, height;
        bool vertical;
        RtfCellFormat format;
    };
    std::vector<PendingTextBox> m_textBoxes;
};
