/*
 * Turns drawing calls for one page into document items and tables. The setters only leave state
 * behind; the next text cell reads it, so font, colours, alignment and borders have to be set
 * before the cell they belong to. PlaceCell sends a shape straight to the document, while a text
 * goes on to AddTextCell, which swaps the current state for ids from the document and queues the
 * cell by area. FlushPage then has FlushArea turn each queue into tables.
 */
#include "export/HWP/HmlPageDevice.h"

#include <algorithm>
#include <cmath>

#include "export/HWP/HangulPoints.h"

#include "export/HWP/HmlDocument.h"
#include "output/BorderLines.h"
#include "platform/CheckedCast.h"

namespace {

using hangul::TruncatePoints;

// Indexes m_sides, so kMapSides and this enum have to change together.
enum Side { kLeft, kRight, kTop, kBottom, kBackslash, kSlash };
// The map's sides in the order of Side.
constexpr BorderSide kMapSides[] = {BorderSide::Left,   BorderSide::Right,        BorderSide::Top,
                                    BorderSide::Bottom, BorderSide::DiagonalDown, BorderSide::DiagonalUp};

// Expects ascending edges. With edges 0, 50, 120 the value 50 gives 1; a value between two edges
// gives the index of the next greater one, so 60 gives 2.
int EdgeIndex(const std::vector<int>& edges, int value) {
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

} // namespace

// The document is held by reference and has to outlive the device.
HmlPageDevice::HmlPageDevice(CDC* reference, HmlDocument& document, int tableMerge)
    : HmlCDC(reference), m_document(document), m_tableMerge(tableMerge), m_face(u"바탕") {}

// Cells still queued are destroyed here and never reach the document, so FlushPage has to come
// first.
HmlPageDevice::~HmlPageDevice() = default;

void HmlPageDevice::SetFont(const CString& face, int style, int size) {
    // An empty face and a size of -1 ask for the default font.
    if (face.IsEmpty())
        m_face = CString(u"바탕");
    else
        m_face = face;
    // Any style outside 1 to 5 becomes 0, and any size below 1 becomes 10. LineSpacing divides by
    // the size and relies on this.
    m_fontStyle = style >= 1 && style <= 5 ? style : 0;
    m_fontSize = size > 0 ? size : 10;
}

// Maps 0 to 1, 1 to 3, 2 to 2 and anything else to 0. kFromVertical in PlaceCell yields the same
// codes, so the two have to stay in step.
void HmlPageDevice::SetHAlign(int align) {
    m_hAlign = align == 0 ? 1 : align == 1 ? 3 : align == 2 ? 2 : 0;
}

void HmlPageDevice::SetVAlign(int align) {
    m_vAlign = align == 1 ? 2 : align == 2 ? 3 : 1;
}

void HmlPageDevice::SetBorder(const IBorderLines* border) {
    // Every cell sets its borders: all six sides in one pass over the map.
    BorderSideLines lines;
    // A null border skips the lookup and is no early return: the loop below still has to replace
    // the sides of the cell before.
    if (border)
        border->FindBorderSides(lines);
    for (size_t side = 0; side < m_sides.size(); ++side) {
        // The shift by one keeps line type 0, stored as 1, apart from 0 for no line.
        if (const BorderLine* line = lines.Find(kMapSides[side]))
            m_sides[side] = HmlBorderSide{line->type + 1, static_cast<double>(line->thickness), line->color};
        else
            m_sides[side] = HmlBorderSide{};
    }
}

void HmlPageDevice::ClearTextLines() {
    ExportCDC::ClearTextLines();
    // The value with all bits set is not the white the member starts with; cells and shapes drawn
    // next carry it until SetBackColor is called.
    m_backColor = static_cast<COLORREF>(-1);
}

// The spacing is font size plus extra space as a percentage of the font size, cut to a whole
// number: size 10 with 5 extra gives 150, size 9 with 4 extra gives 144. The one face named here
// counts one point more, so 10 and 5 give 160.
int HmlPageDevice::LineSpacing(int extraLineSpace) const {
    if (extraLineSpace <= 0)
        return 100;
    const int c = m_face.View() == u"맑은 고딕" ? 1 : 0;
    const double size = m_fontSize;
    return platform::SaturatingCast<int>(std::trunc((size + extraLineSpace + c) / size * 100));
}

std::vector<HmlRun> HmlPageDevice::MakeRuns(const CString& text, const IRichTextStyle* style) {
    std::vector<HmlRun> runs;
    MakeRunsInto(text, style, runs);
    return runs;
}

// Replaces the contents of `runs`. Ends are exclusive, and a text without a style becomes one run
// from 0 to its length, even when it is empty.
void HmlPageDevice::MakeRunsInto(const CString& text, const IRichTextStyle* style,
                                 std::vector<HmlRun>& runs) {
    // One key for every cell of the page: its face keeps its room.
    HmlCharShapeKey& defaults = m_runKey;
    // The key outlives the call and spacing is assigned below only when it is nonzero, so without
    // this reset a cell would inherit the spacing of an earlier one. A spacing of 1 at size 12
    // becomes 8 (8.33 rounded).
    defaults = HmlCharShapeKey{};
    defaults.face = m_face;
    defaults.textColor = m_fontColor;
    defaults.styleFlags = m_fontStyle;
    defaults.size = m_fontSize;
    defaults.ratio = m_textWidth;
    // Letter spacing in points becomes the share of the font size the
    // word processor counts it in.
    if (m_textSpace != 0 && m_fontSize > 0)
        defaults.spacing = static_cast<int>(std::lround(100.0 * m_textSpace / m_fontSize));
    defaults.underline = m_underline;
    defaults.underlineColor = m_underlineColor;
    defaults.strikeout = m_strikeOut;
    defaults.strikeoutColor = m_strikeColor;
    defaults.superscript = m_superscript;
    defaults.subscript = m_subscript;
    defaults.shadeColor = m_shadeColor;
    runs.clear();
    // A line colour left unset is the text's. The defaults take theirs
    // once; a style entry's own key is a copy.
    auto withLineColors = [](HmlCharShapeKey& key) {
        if (key.underlineColor == static_cast<COLORREF>(-1))
            key.underlineColor = key.textColor;
        if (key.strikeoutColor == static_cast<COLORREF>(-1))
            key.strikeoutColor = key.textColor;
    };
    auto add = [&](int start, int end, const HmlCharShapeKey& key) {
        // The id is fetched as the run is added, so the order of the add calls is the order in
        // which the document sees the keys.
        runs.push_back(HmlRun{start, end, m_document.GetCharShapeId(key)});
    };
    const int length = text.GetLength();
    if (!style) {
        HmlCharShapeKey& key = defaults;
        withLineColors(key);
        add(0, length, key);
        return;
    }
    HmlCharShapeKey plain = defaults;
    withLineColors(plain);
    // The first position no run covers yet. For a length of 10 and one entry from 3 to 5 the runs
    // are 0 to 3, 3 to 6 and 6 to 10. Entries are expected in ascending order and within the text,
    // as their indices are not clipped.
    int next = 0;
    for (int i = 0; i < style->GetStyleCount(); ++i) {
        const TextStyleRun entry = style->GetStyle(i);
        if (entry.startindex > next)
            add(next, entry.startindex, plain);
        // Copied from `defaults`, not from `plain`: the line colours in `plain` are already filled
        // in, so an entry with its own text colour would be underlined in the cell's colour.
        HmlCharShapeKey key = defaults;
        if (!entry.fontname.IsEmpty())
            key.face = entry.fontname;
        // A colour of 0 means the entry sets none, as -1 does for size and style and an empty name
        // for the face; the cell's value then stays.
        if (entry.fontcolor != 0)
            key.textColor = entry.fontcolor;
        if (entry.fontsize != -1)
            key.size = entry.fontsize;
        if (entry.fontstyle != -1)
            key.styleFlags = entry.fontstyle;
        // These have no unset value and replace the cell's settings outright: an underlined cell
        // has no underline in a styled run unless the entry asks for it.
        key.underline = entry.underline;
        key.strikeout = entry.strike;
        key.superscript = entry.superscript;
        key.subscript = entry.subscript;
        key.shadeColor = entry.bgtransparent ? static_cast<COLORREF>(-1) : entry.bgcolor;
        withLineColors(key);
        add(entry.startindex, entry.endindex + 1, key);
        // An entry that ends before an earlier one must not move the position back, or covered
        // text would get a second, plain run.
        next = std::max(next, entry.endindex + 1);
    }
    if (next < length)
        add(next, length, plain);
}

void HmlPageDevice::AddCell(double x, double y, double width, double height, const CString& text,
                            const CString& kind, const IRichTextStyle* style, int lineSpace,
                            const EntryMargins& margins, int textDirection, int wordWrap, int hAlign,
                            int vAlign, int area) {
    // The caller's text is const, so it is copied once here and then moved all the way into the
    // cell.
    PlaceCell(x, y, width, height, CString(text), kind, style, lineSpace, margins, textDirection, wordWrap,
              hAlign, vAlign, area);
}

// The hAlign and vAlign arguments count only for vertical text; otherwise the codes left by
// SetHAlign and SetVAlign apply.
void HmlPageDevice::PlaceCell(double x, double y, double width, double height, CString text,
                              const CString& kind, const IRichTextStyle* style, int lineSpace,
                              const EntryMargins& margins, int textDirection, int wordWrap, int hAlign,
                              int vAlign, int area) {
    // Every text cell passes here: the kind is compared in place.
    const std::u16string_view kindName = kind.View();
    // 0 stands for text, and any kind not matched below stays text.
    int itemKind = 0;
    if (kindName == u"LINE")
        itemKind = 1;
    else if (kindName == u"CIRCLE")
        itemKind = 2;
    else if (kindName == u"RECTANGLE")
        itemKind = 3;
    // Vertical text turns the alignments by a quarter.
    if (textDirection == 1) {
        // The horizontal code comes from vAlign and the vertical one from hAlign: vAlign 1 gives
        // m_hAlign 3, hAlign 0 gives m_vAlign 3. A value out of range leaves the earlier code. The
        // members themselves are overwritten, so the turned codes last until the next setter call.
        static const int kFromVertical[] = {1, 3, 2, 0};
        static const int kFromHorizontal[] = {3, 2, 1};
        if (vAlign >= 0 && vAlign <= 3)
            m_hAlign = kFromVertical[vAlign];
        if (hAlign >= 0 && hAlign <= 2)
            m_vAlign = kFromHorizontal[hAlign];
    }
    if (itemKind != 0) {
        HmlShapeItem item;
        item.kind = itemKind;
        item.x = TruncatePoints(x);
        item.y = TruncatePoints(y);
        item.width = TruncatePoints(width);
        item.height = TruncatePoints(height);
        item.backColor = m_backColor;
        item.fontColor = m_fontColor;
        item.reverse = shape.direction;
        item.cornerRadius = shape.edgeWidth;
        item.lineStyle = shape.lineType;
        item.lineThickness = shape.thickness;
        item.headStyle = shape.arrowStart;
        item.tailStyle = shape.arrowEnd;
        m_document.AddItem(item, area);
        return;
    }
    AddTextCell(TruncatePoints(x), TruncatePoints(y), TruncatePoints(width), TruncatePoints(height),
                std::move(text), style, lineSpace, margins, textDirection, wordWrap, -1, area);
}

// Area 0 queues the cell for the header, 1 for the footer and any other value for the body.
void HmlPageDevice::AddTextCell(int x, int y, int width, int height, CString text,
                                const IRichTextStyle* style, int extraLineSpace, const EntryMargins& margins,
                                int textDirection, int wordWrap, int pictureInstance, int area) {
    std::unique_ptr<HmlTextCell> cell = m_document.TakeTextCell();
    // The runs first: their character shapes are registered in the order
    // the cells come.
    MakeRunsInto(text, style, cell->runs);

    HmlParaShape para;
    para.align = m_hAlign;
    para.secondCode = m_vAlign;
    para.lineSpacing = LineSpacing(extraLineSpace);
    para.leftMargin = TruncatePoints(margins.left);
    para.rightMargin = TruncatePoints(margins.right);
    para.keepWord = wordWrap;
    const int paraShapeId = m_document.GetParaShapeId(para);

    HmlBorderFill fill;
    // The fill wants its sides clockwise from the top, with the diagonals last, while m_sides
    // begins with the left: types[0] is read from m_sides[2].
    const Side order[] = {kTop, kRight, kBottom, kLeft, kBackslash, kSlash};
    for (size_t i = 0; i < 6; ++i)
        fill.types[i] = m_sides[order[i]].type;
    for (size_t i = 0; i < 4; ++i) {
        fill.widths[i] = m_sides[order[i]].width;
        fill.colors[i] = m_sides[order[i]].color;
    }
    // Both diagonals keep their own type in slots 4 and 5 but share one width and colour. The
    // backslash supplies them when it has a line, else the slash.
    const HmlBorderSide& diagonal = m_sides[kBackslash].type > 0 ? m_sides[kBackslash] : m_sides[kSlash];
    fill.widths[4] = diagonal.width;
    fill.colors[4] = diagonal.color;
    fill.referenceColor = m_fontColor;
    fill.fillColor = m_backColor;

    cell->x = x;
    cell->y = y;
    cell->width = width;
    cell->height = height;
    cell->text = std::move(text);
    cell->vAlign = m_vAlign;
    cell->textDirection = textDirection;
    // Only the top and bottom margins are held at 0 or more here; left and right went into the
    // paragraph shape as they are.
    cell->marginTop = std::max(0, TruncatePoints(margins.top));
    cell->marginBottom = std::max(0, TruncatePoints(margins.bottom));
    cell->borderFillId = m_document.GetBorderFillId(fill);
    cell->paraShapeId = paraShapeId;
    cell->pictureInstance = pictureInstance >= 0 ? pictureInstance : -1;
    cell->markup = m_markup;
    (area == 0 ? m_headerCells : area == 1 ? m_footerCells : m_bodyCells).push_back(std::move(cell));
}

// The picture takes the current horizontal alignment; `flags` has no effect in this writer.
int HmlPageDevice::AddImageData(int x, int y, int width, int height, bool cell, const CString& base64,
                                int flags, int area) {
    (void)flags;
    return m_document.AddImage(x, y, width, height, base64, m_hAlign, cell, area);
}

void HmlPageDevice::AddImageObject(int x, int y, int width, int height, int pictureInstance,
                                   const CString& text, int area) {
    // The picture travels as a text cell, so it joins the page grid and takes the current font,
    // borders and back colour too.
    AddTextCell(x, y, width, height, text, nullptr, 0, EntryMargins{}, 0, 0, pictureInstance, area);
}

void HmlPageDevice::FlushArea(std::vector<std::unique_ptr<HmlTextCell>>& cells, int area) {
    if (cells.empty())
        return;
    if (!m_tableMerge) {
        // One table per cell, also where cells touch.
        for (const std::unique_ptr<HmlTextCell>& cell : cells) {
            GridTable table;
            table.x = cell->x;
            table.y = cell->y;
            table.width = cell->width;
            table.height = cell->height;
            // Tables and grid point at the cells without owning them, so the cells are given back
            // only after the last AddTable.
            table.AddCell(cell.get(), 0, 0);
            m_document.AddTable(table, area);
        }
        m_document.GiveBackTextCells(cells);
        return;
    }
    std::vector<GridCell*> members;
    members.reserve(cells.size());
    for (const std::unique_ptr<HmlTextCell>& cell : cells) {
        members.push_back(cell.get());
    }
    PageCellGrid grid;
    grid.BuildEdgeLists(members);
    grid.BuildGrid(members);
    const std::vector<int>& xs = grid.GetColumnEdges();
    const std::vector<int>& ys = grid.GetRowEdges();
    for (const std::unique_ptr<HmlTextCell>& cell : cells) {
        // These are indices into the edges of the whole area, not of the table the cell ends up
        // in.
        cell->firstColumn = EdgeIndex(xs, cell->x);
        cell->firstRow = EdgeIndex(ys, cell->y);
    }
    // The page's cells are new to this call: their marks start at 0.
    int pass = 0;
    for (GridTable& table : hangul::GridTablesWithGeometry(grid)) {
        const int c0 = table.firstColumn, c1 = table.lastColumn, r0 = table.firstRow, r1 = table.lastRow;
        // Where each cell of the table begins, column by column.
        const int columns = c1 - c0 + 1, rows = r1 - r0 + 1;
        // One flag per slot, stored column by column: with 3 rows, column 1 and row 2 is index 5.
        // First and last indices are inclusive, hence the 1 added to both counts.
        std::vector<char> begins(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
        // A cell spans many slots; its pass mark tells one already taken
        // without searching the table's list at every slot.
        ++pass;
        table.cells.clear();
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (GridCell* slot = grid.GetSlot(c, r)) {
                    auto* cell = static_cast<HmlTextCell*>(slot);
                    if (cell->takenInPass == pass)
                        continue;
                    cell->takenInPass = pass;
                    cell->columnOffset = 0;
                    cell->rowOffset = 0;
                    table.cells.push_back(cell);
                    begins[static_cast<size_t>(c - c0) * static_cast<size_t>(rows) +
                           static_cast<size_t>(r - r0)] = 1;
                }
        // Grid lines where no cell begins do not count for the addresses.
        std::vector<int> emptyRows(static_cast<size_t>(rows)), emptyColumns(static_cast<size_t>(columns));
        // Running count of rows in which no cell begins. If cells begin in rows 0 and 2 but not in
        // 1, the counts are 0, 1, 1, and a cell in row 2 has one empty row before it.
        for (int r = 0, count = 0; r < rows; ++r) {
            bool any = false;
            for (int c = 0; c < columns && !any; ++c)
                any =
                    begins[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r)] != 0;
            count += any ? 0 : 1;
            emptyRows[static_cast<size_t>(r)] = count;
        }
        for (int c = 0, count = 0; c < columns; ++c) {
            bool any = false;
            for (int r = 0; r < rows && !any; ++r)
                any =
                    begins[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r)] != 0;
            count += any ? 0 : 1;
            emptyColumns[static_cast<size_t>(c)] = count;
        }
        // The first sweep was needed for the begin marks; its column-wise list is dropped, and the
        // table is filled again row by row, left to right.
        table.cells.clear();
        // A new number is needed, since each cell still carries the mark of the first sweep and
        // would be skipped.
        ++pass;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (GridCell* member = grid.GetSlot(c, r)) {
                    auto* cell = static_cast<HmlTextCell*>(member);
                    if (cell->takenInPass == pass)
                        continue;
                    cell->takenInPass = pass;
                    // The sweep meets a cell first at its top left slot. A cell begins in that
                    // row, so the count there covers only rows above it.
                    cell->emptyRowsBefore = emptyRows[static_cast<size_t>(r - r0)];
                    cell->emptyColumnsBefore = emptyColumns[static_cast<size_t>(c - c0)];
                    table.cells.push_back(member);
                }
        m_document.AddTable(table, area);
    }
    m_document.GiveBackTextCells(cells);
}

// The area numbers have to match those AddTextCell sorts by; -1 stands for the body.
void HmlPageDevice::FlushPage() {
    FlushArea(m_bodyCells, -1);
    FlushArea(m_headerCells, 0);
    FlushArea(m_footerCells, 1);
}
