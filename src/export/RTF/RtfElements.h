#pragma once
// What one page of an RTF document holds: floating shapes (rectangles,
// ellipses, lines, pictures) and positioned tables made of the page's text
// cells. Lengths are report units (points) and are written as twips.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "export/grid/PageCellGrid.h"
#include "output/MarkupTextBlocks.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class RtfOutputStream;

// One side of a cell: style the report's line type (-1 none, 0 solid,
// 1 dotted, 2 dashed, 3 dash-dot; other values solid), written as the
// format's border style or a shape's dashing; width in report units.
struct RtfBorder {
    int style = -1;
    int width = 0;
    int colorIndex = 0;
};

// A side that shows: a line type and a width.
inline bool IsDrawnBorder(const RtfBorder& border) {
    return border.style != -1 && border.width > 0;
}

// A report line's width as a shape's line width: the page draws a line
// half a point wide per unit of the report's width (as a frame's border
// width has it), and a shape counts quarter points.
constexpr int ShapeLineWidthOf(int reportWidth) {
    return reportWidth * 2;
}

// One text run of a cell over the characters [start, end). An index of -1
// (font, colour) and a size of -1 take the cell's.
struct RtfBlock {
    CString face;
    int fontIndex = -1;
    int colorIndex = -1;
    int style = 0;
    int size = -1;
    int underline = 0;
    int strikeOut = 0;
    int start = 0;
    int end = 0;
};

enum RtfBorderSide : int { kRtfTop = 0, kRtfBottom, kRtfLeft, kRtfRight, kRtfDiagonalUp, kRtfDiagonalDown };

// The text and format of a cell as the device context records it.
struct RtfCellFormat {
    CString text;
    int hAlign = 0; // 0 centred, 1 left, 2 right, 3 justified
    int vAlign = 0; // 0 top, 1 centred, 2 bottom
    int textColorIndex = 0;
    bool transparent = true;
    int fillColorIndex = 0;
    int fontIndex = 0;
    int fontStyle = 0;
    int fontSize = 10;
    CString face;
    int lineSpace = 0;
    int textSpace = 0;
    int textWidth = 100;
    std::array<int, 4> margins{};
    int wordWrap = 0;
    int underline = 0;
    int strikeOut = 0;
    // The distance of the text engine's lines in twips; 0 when the lines
    // keep the font's own line height.
    int linePitch = 0;
    // The height of each line in twips where the lines differ (marked-up
    // text, each line as tall as the page sets it): each line is then a
    // paragraph of its own. Empty for linePitch.
    std::vector<int> lineHeights;
    // Marked-up lines that hold a table, set out as the page has them (each
    // line block the index of its line in `text`): the lines paragraphs,
    // the tables the format's own, nested in their cells. Empty otherwise.
    std::vector<MarkupTextBlock> markupBlocks;
    std::array<RtfBorder, 6> borders{};
    std::vector<RtfBlock> runs;
};

// A text cell of a page until the page is cut into tables.
struct RtfTextCell : GridCell {
    RtfCellFormat format;
};

struct RtfWriteContext {
    bool rightToLeft = false;
};

class RtfElement {
public:
    virtual ~RtfElement() = default;
    virtual void Write(RtfOutputStream& out, const RtfWriteContext& context) const = 0;
};

class RtfShape : public RtfElement {
public:
    int shapeType = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int zOrder = 0;
    uint32_t shapeId = 0;
    COLORREF lineColor = 0;
    int lineStyle = -1;
    int lineWidth = 0;
    bool transparent = true;
    COLORREF fillColor = static_cast<COLORREF>(-1);
    // Drawn behind the text (readers hide a text box there).
    bool behindText = true;

    void Write(RtfOutputStream& out, const RtfWriteContext& context) const override;

protected:
    void WriteHeader(RtfOutputStream& out) const;
    virtual void WriteBody(RtfOutputStream& out) const { (void)out; }
    static void WriteProperty(RtfOutputStream& out, const char* name, long long value);
};

class RtfRectangle final : public RtfShape {
public:
    RtfRectangle() { shapeType = 1; }
    // The corner radius in points; above 0 the shape is a rounded
    // rectangle, whose adjust value gives the radius against the shorter
    // side.
    int cornerRadius = 0;

protected:
    void WriteBody(RtfOutputStream& out) const override;
};

class RtfCircle final : public RtfShape {
public:
    RtfCircle() { shapeType = 3; }
};

class RtfLine final : public RtfShape {
public:
    RtfLine() { shapeType = 20; }
    bool flip = false;
    int startArrow = 0;
    int endArrow = 0;
    // The report's arrow codes 1 to 5 as the format's arrowheads.
    static int MapArrowhead(int code);

protected:
    void WriteBody(RtfOutputStream& out) const override;
};

enum class RtfPictureFormat : int { Jpeg = 0, Png = 1 };

class RtfImage final : public RtfShape {
public:
    RtfImage() { shapeType = 75; }
    RtfPictureFormat format = RtfPictureFormat::Png;
    // Kept as bytes: they are hex-encoded only while the file is written.
    std::vector<uint8_t> bytes;

protected:
    void WriteBody(RtfOutputStream& out) const override;
};

// A text box over the item's box, which is drawn with shapes. Vertical
// text runs from top to bottom, the lines from right to left (Hangul
// upright, Latin turned). Horizontal text is a box's text whose box has a
// diagonal side: readers paint a frame opaque over the shapes below it, the
// diagonals among them, but keep a text box clear.
class RtfTextBox final : public RtfShape {
public:
    RtfTextBox() {
        shapeType = 202;
        behindText = false;
    }
    RtfCellFormat format;
    bool vertical = true;

    // The box's place across the item's box (points), from the lines and
    // the item's horizontal alignment.
    void Place(int boxX, int boxWidth);
    // The distance of the lines, in twips.
    int PitchTwips() const;

    void Write(RtfOutputStream& out, const RtfWriteContext& context) const override;
};

struct RtfTableCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    RtfCellFormat format;
    int rowSpan = 0;
    int columnSpan = 0;
    // 0 none, 1 spans columns, 2 spans rows, 3 both, 5 continues a cell above.
    int mergeState = 0;

    // The cell as a frame on the page, the table's corner at (tableX, tableY).
    void Write(RtfOutputStream& out, const RtfWriteContext& context, int tableX, int tableY) const;
    // The most negative line height of the cell and its runs, in twips.
    int LineSpacingTwips() const;
};

class RtfTable final : public RtfElement {
public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Positions relative to the table's top-left corner.
    std::vector<RtfTableCell> cells;

    // The row and column spans and merge states of the cells.
    void ComputeSpans();
    void Write(RtfOutputStream& out, const RtfWriteContext& context) const override;
};
