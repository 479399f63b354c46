#pragma once
// What the text, spreadsheet and presentation writers write alike: cell
// text with its runs of white space kept, colours, border values and line
// words, fonts, boxes that never have a negative size, pictures, and a table
// as a full grid of rows and columns (a covered cell under every span, an
// empty cell in every slot that holds none), so that no later cell slides
// into another column.

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/grid/PageCellGrid.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ZipArchive.h"
#include "supporter/XmlText.h"

class CxImage;
class OdfPackage;
class XmlSpool;

// A border side of a cell: line kind + 1 (0 none, 1 solid, 2 dashed, 3
// dotted, 4 dash-dot; others have no word of their own), thickness in the
// report's units (the page draws half a point per unit), colour.
struct OdfBorderLine {
    int type = 0;
    int thickness = 0;
    COLORREF color = 0;
    friend bool operator==(const OdfBorderLine&, const OdfBorderLine&) = default;
};

// The font of a cell's text, as the writers share it between cells (the
// text writer adds its width and spacing).
struct OdfTextStyle {
    CString face;
    int size = 0;
    // 1 bold, 2 italic, 3 bold italic, anything else regular.
    int style = 0;
    COLORREF color = 0;
    int underline = 0;
    int strikeOut = 0;
    friend bool operator==(const OdfTextStyle&, const OdfTextStyle&) = default;
};

// The paper of a page-by-page export in points, landscape when the report's
// orientation says so, and the margins its items are placed from (the text
// export adds its bottom and right margins).
struct OdfPageSetup {
    int pageWidth = 0;
    int pageHeight = 0;
    bool landscape = false;
    int topMargin = 0;
    int leftMargin = 0;
    int bottomMargin = 0;
    int rightMargin = 0;
};

// The sides a border map is read for, in this order.
enum OdfSide : int { kOdfTop, kOdfBottom, kOdfLeft, kOdfRight, kOdfDiagonalUp, kOdfDiagonalDown };
using OdfBorderLines = std::array<OdfBorderLine, 6>;

// A line or rectangle as the page drew it, in whole points.
struct OdfShape {
    enum class Kind : int { Line = 1, Rect = 2, Ellipse = 3 };
    Kind kind = Kind::Line;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    COLORREF stroke = 0;
    int lineType = 0;
    // The pen's width in the report's units; the page draws half a point
    // per unit.
    int thickness = 0;
    // Lines: non-zero runs from the top-right to the bottom-left corner.
    int direction = 0;
    // Rectangles and ellipses.
    int transparent = 1;
    COLORREF fill = 0xFFFFFF;
    // A rectangle's corner radius in points; 0 for square corners.
    int cornerRadius = 0;
    // Given by the document that keeps the shape.
    int number = 0;
};

// The shape as a document keeps it: the thickness never below 0, and a
// rectangle or an ellipse turned so that its size is not negative (a line runs between
// its corners whatever the signs).
OdfShape NormalizedOdfShape(const OdfShape& shape);

// Numbers the next picture (the prefix + count: "img" for text and
// presentations, "image" for spreadsheets) and saves it into the package.
// False when it cannot be saved: the first such reason is kept in
// `firstError`, for the save to fail with, and the picture gets no frame.
bool SaveOdfPicture(OdfPackage& package, int& count, const CxImage& picture, CString& name,
                    CString& firstError, const char* prefix = "img");

// The prefix followed by the number in decimal ("img3").
CString OdfNumbered(const char* prefix, size_t number);

// A length from the drawing layer in whole points, truncated toward zero;
// one that is not finite is 0, and the range is half of int's, so that a
// position plus a size stays in range.
int OdfPoints(double value);

// "#rrggbb" of a 0x00BBGGRR colour.
void AppendOdfColor(XmlText& xml, COLORREF color);

// The fo:border style word of a side's code (the line kind + 1): dashed,
// dotted, and "solid" for every kind without a word of its own.
const char* OdfBorderWord(int code);
// The fo:border value of a side: "none", or the thickness (written by
// `width` in the format's own terms), the side's word and its colour.
using OdfBorderWidth = void (*)(XmlText& xml, int thickness);
void AppendOdfBorder(XmlText& xml, const OdfBorderLine& line, OdfBorderWidth width);
// The attributes fo:border-right, -left, -bottom and -top, in this order,
// each after a space.
void AppendOdfBorderSides(XmlText& xml, const OdfBorderLines& lines, OdfBorderWidth width);
// The bold and italic attributes (for complex, Asian and Western text) of
// a font style code.
void AppendOdfFontWeightAndStyle(XmlText& xml, int style);
// The style:writing-mode of a cell whose item turns its text (1 letters
// stacked downwards, 2 turned down, 4 turned up): the text runs top to
// bottom, lines from right to left, for the first two, and bottom to top for
// the third; null for text across.
const char* OdfWritingMode(int textDirection);
// The alignments of a cell whose text is turned, as the page places it: the
// item's vertical alignment places the text along its column (0 start, 1
// centre, 2 end, 3 justified, as a paragraph's alignment codes), its
// horizontal alignment places the column across the cell (0 top, 1 middle,
// 2 bottom, as the cell's). Unchanged for text across.
struct OdfCellAlignments {
    int paragraph = 0;
    int cell = 0;
};
OdfCellAlignments OdfTurnedAlignments(int textDirection, int hAlign, int vAlign);
// A pen's stroke attributes for its line type (0 solid, 1 dotted, 2 dashed,
// 3 dash-dot): `draw:stroke="solid"`, or `draw:stroke="dash"` naming one of
// the dashes AppendOdfStrokeDashes defines.
void AppendOdfStroke(XmlText& xml, int lineType);
// The named dashes the strokes refer to; they belong in styles.xml's
// office:styles.
void AppendOdfStrokeDashes(XmlText& xml);

// A length in points as the document writes it ("14.111mm", "0.5in").
using OdfLength = void (*)(XmlText& xml, double points);
// The page layout's four margins, each attribute after a blank:
// fo:margin-bottom, fo:margin-left, fo:margin-right, fo:margin-top.
void AppendOdfPageMargins(XmlText& xml, const OdfPageSetup& setup, OdfLength length);

// One line of cell text, escaped. Readers collapse runs of white space, so
// spaces beyond a single inner one and every tab are written as text:s and
// text:tab; a carriage return is dropped. A spreadsheet cell's tab is
// written as the character itself (`tabAsCharacter`): a spreadsheet shows a
// text:tab in a cell as nothing, which runs the words on either side of it
// together, but keeps and shows the character.
void AppendOdfTextLine(XmlText& xml, std::u16string_view line, bool tabAsCharacter = false);
// The lines of a cell text split at "\n"; a text ending in "\n" has no
// empty last line, and an empty text has none. (A template: it runs for
// every cell of every page.)
template <class Line> void ForEachOdfLine(std::u16string_view text, Line&& line) {
    if (!text.empty() && text.back() == u'\n')
        text.remove_suffix(1);
    if (text.empty())
        return;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            line(text.substr(start));
            return;
        }
        line(text.substr(start, end - start));
        start = end + 1;
    }
}

// The paragraph style of a cell's line `index` (from 0): the line's own
// where the cell has one for each line, else the first line's or, after
// it, the later lines' where the cell has those.
template <class Cell> const CString& OdfLineParagraphStyle(const Cell& cell, size_t index) {
    if (index < cell.lineParagraphStyles.size())
        return cell.lineParagraphStyles[index];
    return index > 0 && !cell.laterParagraphStyle.IsEmpty() ? cell.laterParagraphStyle : cell.paragraphStyle;
}

// A box turned so that its width and height are not negative: a negative
// size is measured from the other corner.
struct OdfBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
OdfBox NormalizedOdfBox(int x, int y, int width, int height);

// The table's cells (the writer's own type) that lie wholly inside its
// rectangle, moved out of the caller's; the others belong to no table of
// this page.
template <class Cell> std::vector<Cell> OdfTakeCellsInside(const GridTable& table) {
    std::vector<Cell> inside;
    inside.reserve(table.cells.size());
    for (GridCell* cell : table.cells) {
        if (cell->x < table.x || cell->x + cell->width > table.x + table.width || cell->y < table.y ||
            cell->y + cell->height > table.y + table.height)
            continue;
        Cell& taken = *static_cast<Cell*>(cell);
        inside.push_back(std::move(taken));
        // The grid gives a cell to one table only; one taken is moved off
        // the page all the same, so that no other table takes its emptied
        // text.
        taken.x = std::numeric_limits<int>::min();
    }
    return inside;
}

template <class Cell> std::vector<const GridCell*> OdfCellList(const std::vector<Cell>& cells) {
    std::vector<const GridCell*> list;
    list.reserve(cells.size());
    for (const Cell& cell : cells)
        list.push_back(&cell);
    return list;
}

// The position of the first entry `same` as the value, appended when there
// is none: a style's position never changes once handed out.
template <class T, class Same> size_t OdfFindOrAppend(std::vector<T>& list, const T& value, Same same) {
    for (size_t i = 0; i < list.size(); ++i)
        if (same(list[i], value))
            return i;
    list.push_back(value);
    return list.size() - 1;
}
// As above, trying the entry found last time first: every text of a report
// asks for its styles, mostly those of the text before it. The entries are
// all distinct, so the one found there is the first.
template <class T, class Same>
size_t OdfFindOrAppend(std::vector<T>& list, const T& value, Same same, size_t& last) {
    if (last >= list.size() || !same(list[last], value))
        last = OdfFindOrAppend(list, value, same);
    return last;
}

// The names of a document's styles of one kind, the prefix and the
// position + `first` ("T3"), each made once: a style's name is asked for
// again for every text that has it.
class OdfStyleNames {
public:
    OdfStyleNames(const char* prefix, size_t first) : m_prefix(prefix), m_first(first) {}
    const CString& Of(size_t index);

private:
    const char* m_prefix;
    size_t m_first;
    std::vector<CString> m_names;
};

// The sorted distinct edges of the cells, across (columns) or down.
std::vector<int> OdfCellEdges(const std::vector<const GridCell*>& cells, bool columns);

// Where a cell lies in a table's slots.
struct OdfGridSpan {
    int column = 0;
    int row = 0;
    int columns = 0; // 0: the cell takes no slot
    int rows = 0;
};

// The slots of a table as a full grid. A cell takes the slots it covers;
// where a later cell is drawn over part of an earlier one, the earlier
// keeps only its first slot and no span, so that no two cells claim one
// slot and later cells keep their columns.
class OdfCellGrid {
public:
    // The grid between the cells' own edges.
    explicit OdfCellGrid(const std::vector<const GridCell*>& cells);
    // The same grid, the cells' edges already found (OdfCellEdges).
    OdfCellGrid(const std::vector<const GridCell*>& cells, std::vector<int> columnEdges,
                std::vector<int> rowEdges);
    // A grid of the given size whose cells' slots are already known (a
    // spreadsheet's cells lie on the sheet's column and row grid).
    OdfCellGrid(int columns, int rows, std::vector<OdfGridSpan> spans);

    const std::vector<int>& GetColumnEdges() const { return m_columnEdges; }
    const std::vector<int>& GetRowEdges() const { return m_rowEdges; }
    int GetColumnCount() const { return m_columns; }
    int GetRowCount() const { return m_rows; }

    enum class SlotKind { Empty, Cell, Covered };
    struct Slot {
        SlotKind kind = SlotKind::Empty;
        // The cell's index in the list the grid was made from.
        int cell = -1;
        // Spans of a Cell slot: 1 when the cell spans nothing.
        int rowSpan = 1;
        int columnSpan = 1;
    };
    Slot GetSlot(int row, int column) const;

    // Every row: `rowStart(r)` writes the row's start tag, then each slot
    // is written ("<table:table-cell/>" when empty, `coveredCell` when
    // covered, `cell(slot)` for a cell's first slot), then "</table:table-row>".
    template <class RowStart, class WriteCell>
    void WriteRows(XmlText& xml, RowStart&& rowStart, std::string_view coveredCell, WriteCell&& cell) const {
        for (int r = 0; r < m_rows; ++r) {
            rowStart(r);
            for (int c = 0; c < m_columns; ++c) {
                const Slot slot = GetSlot(r, c);
                if (slot.kind == SlotKind::Empty)
                    xml.Raw("<table:table-cell/>");
                else if (slot.kind == SlotKind::Covered)
                    xml.Raw(coveredCell);
                else
                    cell(slot);
            }
            xml.Raw("</table:table-row>");
        }
    }

private:
    void ClaimSlots();

    std::vector<int> m_columnEdges;
    std::vector<int> m_rowEdges;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<OdfGridSpan> m_spans;
    std::vector<bool> m_intact;
    // Row after row: the cell of each slot, -1 when empty.
    std::vector<int> m_owner;
};

// A spool's text into the part `xml` writes: joined as it is into a
// deflated part, else read back into it. False with the reason.
bool TakeOdfSpool(XmlSpool& spool, XmlText& xml, CString& error);

// The deflaters of the spools and of the spreadsheet's rows take their text
// a chunk of this size at a time; a piece handed over that passes a chunk's
// end grows its buffer (and copies it), for every chunk.
constexpr size_t kOdfDeflaterChunk = platform::ZipDeflater::kChunkSize;
// The size at which a spool's text is handed to its deflater (a piece of
// some tens of kilobytes).
constexpr size_t kOdfSpoolPiece = size_t{1} << 16;

// XmlSpool::Commit, with the text held cut at the deflater's chunk end
// when it would pass it; `scratch` is room for the rest.
bool CommitOdfSpool(XmlSpool& spool, std::string& scratch, CString& error);
