#pragma once
// The slide tables of a PPTX page. Every text cell of the page is recorded
// with its attributes; when the page is flushed the cells are laid on a grid
// of all their edges, the occupied grid is cut into rectangular regions, and
// each region becomes a DrawingML table whose cells span the grid lines
// they cover, with merge placeholders on the positions a span hides.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// A cell's sides in the order the device keeps them: left, right, top,
// bottom, the diagonal from bottom-left to top-right ("DU") and the one
// from top-left to bottom-right ("DD"). A default line is no line.
enum PptxSide : int {
    kPptxSideLeft = 0,
    kPptxSideRight = 1,
    kPptxSideTop = 2,
    kPptxSideBottom = 3,
    kPptxSideUp = 4,
    kPptxSideDown = 5,
};
using PptxBorderSet = std::array<BorderLine, 6>;

// A typeface name kept once for the process: the cells of a page share a
// few faces, and a name copied into every cell (and every table cell made
// from it, on another thread) cost an allocation and a free apiece. Two
// faces of the same name are the same face.
class PptxFace {
public:
    PptxFace() = default;
    // The face of this name; the empty name is no face.
    PptxFace(const CString& name); // NOLINT(google-explicit-constructor): a name is a face
    const CString& Name() const { return m_name ? *m_name : kNoName; }
    bool IsEmpty() const { return m_name == nullptr; }
    bool operator==(const PptxFace& other) const { return m_name == other.m_name; }

private:
    static const CString kNoName;
    const CString* m_name = nullptr;
};

// One text cell of the page, in points, truncated from the item's box.
struct PptxCellRecord {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    CString text;
    int hAlign = 0;
    int vAlign = 0;
    bool transparent = true;
    COLORREF backColor = 0xFFFFFF;
    COLORREF textColor = 0;
    COLORREF underlineColor = 0;
    // Bit 2 bold, bit 1 italic.
    int style = 0;
    int fontSize = 0;
    PptxFace face;
    int lineSpace = 0;
    // The distance of the engine's lines in hundredths of a point (0 when
    // the text is not the engine's lines): the lines are set that far apart
    // and not wrapped again.
    int linePitch = 0;
    // Marked-up text's lines as the page sets them: each line's own height
    // in hundredths of a point, the first one's also linePitch; the lines
    // are set that tall with no spacing between them. Empty for the lines
    // of linePitch alone.
    std::vector<int> lineHeights;
    // The runs of each line where the text is marked up, each with its own
    // look; empty for one run in the cell's look.
    std::vector<std::vector<MarkupTextRun>> lineRuns;
    int wordWrap = 0;
    bool underline = false;
    bool strikeOut = false;
    PptxBorderSet borders;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    // The item's direction: 1 letters stacked downwards, 2 turned down
    // (clockwise), 4 turned up; anything else across.
    int textDirection = 0;
    // Points added after every character.
    int charSpacing = 0;
};

// The page's cells on the grid of all their edges. A position holds the
// cell added last that covers it.
struct PptxPageGrid {
    std::vector<int> xs;
    std::vector<int> ys;
    int columns = 0;
    int rows = 0;
    // columns x rows, indexed column * rows + row.
    std::vector<const PptxCellRecord*> positions;
    // Each cell's first and end column and first and end row, in the
    // cells' order.
    std::vector<std::array<int, 4>> spans;

    const PptxCellRecord* At(int column, int row) const {
        return positions[static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row)];
    }
};

// A rectangle of grid positions that becomes one table.
struct PptxRegion {
    int c0 = -1;
    int c1 = -1;
    int r0 = -1;
    int r1 = -1;
    bool replaced = false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // The cells met from the region's corner on, each once.
    std::vector<const PptxCellRecord*> candidates;
};

PptxPageGrid BuildPptxPageGrid(const std::vector<PptxCellRecord>& cells);
// The regions in the order found, with their rectangles and candidates.
std::vector<PptxRegion> FindPptxTableRegions(const PptxPageGrid& grid);

// Takes out of `cells` (in their order) every cell with a text that a later
// cell is drawn over in part or whole: a table's grid position holds one cell, so
// such a cell becomes a table of its own where the page has it. The cells
// left lie side by side. When none is taken, `grid` (if given) receives
// the grid of the cells, as BuildPptxPageGrid makes it; otherwise it is
// left empty.
std::vector<PptxCellRecord> TakeOverlappedPptxCells(std::vector<PptxCellRecord>& cells,
                                                    PptxPageGrid* grid = nullptr);

// Gives a side without a line the line of the cells across it, where
// every grid position along that side holds a cell whose facing side has
// one and the same line. The page draws a line between two cells when
// either of them has it; a table cell's sides are its own, and a reader
// may take the side of the cell below or to the right for the edge the
// two share, so that a header's underline would be lost under cells
// without a top line. `grid` is the grid of `cells`.
void SharePptxCellEdges(std::vector<PptxCellRecord>& cells, const PptxPageGrid& grid);

enum class PptxMerge : int {
    Plain = 0,
    ColumnSpan = 1,
    RowSpan = 2,
    BothSpans = 3,
    HorizontalPlaceholder = 4,
    VerticalPlaceholder = 5,
    BothPlaceholder = 6,
};

class XmlText;

struct PptxTableCell {
    PptxCellRecord cell;
    int rowSpan = 1;
    int columnSpan = 1;
    PptxMerge merge = PptxMerge::Plain;
};

// Insets: points to EMU.
inline constexpr long long kPptxEmuPerPoint = 12700;
// Pen widths: the page draws half a point per unit of a line's thickness.
inline constexpr long long kPptxEmuPerPenUnit = kPptxEmuPerPoint / 2;

// The table length of this writer: trunc(float(v * 10000) * 1.268f) EMU.
int PptxTableEmu(int points);

class PptxTable {
public:
    // The candidates lying wholly inside the region's rectangle; the cells
    // are not copied, and must outlive the table.
    PptxTable(const PptxRegion& region, int leftOffset, int topOffset);

    bool IsEmpty() const { return m_cells.empty(); }
    const std::vector<const PptxCellRecord*>& GetCells() const { return m_cells; }
    // The graphic frame of table `number` with the slide's shape id; empty
    // for a table without cells.
    std::string BuildXml(int shapeId, int number) const;
    // The same, written into the slide's text.
    void AppendXml(XmlText& xml, int shapeId, int number) const;
    void AppendXml(std::string& out, int shapeId, int number) const;

private:
    int m_x;
    int m_y;
    int m_w;
    int m_h;
    int m_leftOffset;
    int m_topOffset;
    std::vector<const PptxCellRecord*> m_cells;
};

// The DrawingML dash name of a report line type: 0 "solid", 1 "sysDot",
// 2 "dash", 3 "dashDot", anything else "solid".
const char* PptxDashName(int lineType);
// The text of a run: XML-escaped, the characters XML 1.0 forbids dropped
// and unpaired surrogates replaced by U+FFFD.
std::string PptxEscapedText(const CString& text);
