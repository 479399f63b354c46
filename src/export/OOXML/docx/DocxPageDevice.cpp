#include "export/OOXML/docx/DocxPageDevice.h"

#include <algorithm>

#include "export/XLS/SortUniqueInts.h"
#include "output/BorderLines.h"

namespace {

// A page whose grid would need more slots is not cut into tables: no report
// page has that many distinct edges, and the grid would take gigabytes.
constexpr size_t kMaxGridSlots = size_t{1} << 24;

} // namespace

DocxPageDevice::DocxPageDevice(CDC* reference, DocxDocument& document, int tableFixed)
    : DocxCDC(reference), m_document(document), m_tableFixed(tableFixed) {
    m_borders.fill(DocxBorderInfo{kDocxLineNone, 0, 0});
}

int DocxPageDevice::MapLineStyle(int itemStyle) {
    switch (itemStyle) {
    case -1:
        return kDocxLineNone;
    case 1:
        return kDocxLineDotted;
    case 2:
        return kDocxLineDashed;
    case 3:
        return kDocxLineDotDash;
    default:
        return kDocxLineSingle;
    }
}

void DocxPageDevice::SetFont(const CString& face, int style, int size) {
    m_face = face;
    m_fontStyle = style;
    m_fontSize = size;
}

void DocxPageDevice::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_transparent = 0;
}

DocxPageDevice::BorderRegisters DocxPageDevice::BordersOf(const IBorderLines* border) {
    // The device's border registers are in BorderSide order.
    static_assert(std::tuple_size_v<BorderRegisters> == kBorderSideCount);
    BorderRegisters borders;
    BorderSideLines sides;
    if (border)
        border->FindBorderSides(sides);
    for (size_t side = 0; side < borders.size(); ++side) {
        const BorderLine& line = sides.lines[side];
        if (sides.found[side])
            borders[side] = DocxBorderInfo{MapLineStyle(line.type), line.thickness, line.color};
        else
            borders[side] = DocxBorderInfo{kDocxLineNone, 0, 0};
    }
    return borders;
}

void DocxPageDevice::SetBorder(const IBorderLines* border) {
    m_borders = BordersOf(border);
}

std::vector<std::unique_ptr<DocxCellInfo>>* DocxPageDevice::CellsOf(int area) {
    switch (area) {
    case kDocxAreaBody:
        return &m_bodyCells;
    case kDocxAreaHeader:
        return &m_headerCells;
    case kDocxAreaFooter:
        return &m_footerCells;
    default:
        return nullptr;
    }
}

size_t DocxPageDevice::GetCellCount(int area) const {
    switch (area) {
    case kDocxAreaBody:
        return m_bodyCells.size();
    case kDocxAreaHeader:
        return m_headerCells.size();
    case kDocxAreaFooter:
        return m_footerCells.size();
    default:
        return 0;
    }
}

void DocxPageDevice::AddCell(double x, double y, double width, double height, const CString& text,
                             const CString& linkText, int lineSpace, const EntryMargins& margins,
                             int textDirection, int bandPlacement) {
    (void)linkText;
    auto cell = std::make_unique<DocxCellInfo>();
    cell->text = text;
    cell->hAlign = m_hAlign;
    cell->vAlign = m_vAlign;
    cell->transparent = m_transparent;
    cell->backColor = m_backColor;
    cell->fontStyle = m_fontStyle;
    cell->fontSize = m_fontSize;
    cell->fontFace = m_face;
    cell->fontColor = m_fontColor;
    cell->lineSpace = lineSpace;
    cell->textSpace = m_textSpace;
    cell->wordWrap = m_wordWrap;
    cell->underline = m_underline;
    cell->underlineColor = m_underlineColor;
    cell->strikeOut = m_strikeOut;
    cell->textDirection = textDirection;
    StoreCell(std::move(cell), EntryBox{x, y, width, height}, margins, m_borders, bandPlacement);
    m_wordWrap = 0;
    m_transparent = 1;
}

void DocxPageDevice::StoreCell(std::unique_ptr<DocxCellInfo> cell, const EntryBox& box,
                               const EntryMargins& margins, const BorderRegisters& borders,
                               int bandPlacement) {
    auto* cells = CellsOf(bandPlacement);
    if (!cells)
        return;
    cell->x = TruncatePoints(box.left) + m_document.GetLeftOffset();
    cell->y = TruncatePoints(box.top) + m_document.GetTopOffset();
    cell->width = TruncatePoints(box.width);
    cell->height = TruncatePoints(box.height);
    cell->marginLeft = TruncatePoints(margins.left);
    cell->marginRight = TruncatePoints(margins.right);
    cell->marginTop = TruncatePoints(margins.top);
    cell->marginBottom = TruncatePoints(margins.bottom);
    cell->top = borders[0];
    cell->bottom = borders[1];
    cell->left = borders[2];
    cell->right = borders[3];
    cell->diagonalUp = borders[4];
    cell->diagonalDown = borders[5];
    // A header's or footer's page number is computed by Word on every
    // page, so that pages alike but for it share one part.
    if (bandPlacement == kDocxAreaHeader || bandPlacement == kDocxAreaFooter)
        cell->fields = m_document.FindPageFields(cell->text);
    cells->push_back(std::move(cell));
}

void DocxPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture, int cellAnchor,
                              int area) {
    if (width == 0 || height == 0)
        return;
    // A picture that could not be stored is left out with its drawing; the
    // document counts it for the export's result.
    if (const int number = m_document.AddPicture(picture, area))
        m_document.GetBody().AddImage(number, x + m_document.GetLeftOffset(), y + m_document.GetTopOffset(),
                                      width, height, cellAnchor, area);
    m_transparent = 1;
}

void DocxPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                             int thickness, int startArrow, int endArrow, int cellAnchor, int area) {
    m_document.GetBody().AddLine(TruncatePoints(x) + m_document.GetLeftOffset(), TruncatePoints(y),
                                 TruncatePoints(width), TruncatePoints(height), direction & 0xFF,
                                 MapLineStyle(lineType), thickness, m_fontColor, startArrow, endArrow,
                                 cellAnchor, area);
    m_transparent = 1;
}

void DocxPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness,
                             int cellAnchor, int area) {
    m_document.GetBody().AddRect(TruncatePoints(x) + m_document.GetLeftOffset(), TruncatePoints(y),
                                 TruncatePoints(width), TruncatePoints(height), MapLineStyle(lineType),
                                 thickness, m_fontColor, m_transparent, m_backColor, cellAnchor, area,
                                 m_cornerRadius);
    m_transparent = 1;
}

void DocxPageDevice::AddEllipse(double x, double y, double width, double height, int lineType, int thickness,
                                int cellAnchor, int area) {
    m_document.GetBody().AddEllipse(TruncatePoints(x) + m_document.GetLeftOffset(), TruncatePoints(y),
                                    TruncatePoints(width), TruncatePoints(height), MapLineStyle(lineType),
                                    thickness, m_fontColor, m_transparent, m_backColor, cellAnchor, area);
    m_transparent = 1;
}

void DocxPageDevice::ResetPage() {
    m_bodyCells.clear();
    m_headerCells.clear();
    m_footerCells.clear();
}

bool DocxPageDevice::FlushArea(int area, CString& error) {
    const auto& owned = *CellsOf(area);
    if (owned.empty())
        return true;
    std::vector<const DocxCellInfo*> cells;
    cells.reserve(owned.size());
    for (const auto& cell : owned)
        cells.push_back(cell.get());
    // A cell drawn over by a later one would lose its text to the grid,
    // whose slots hold one cell each: it is a table of its own, written
    // first, so that what was drawn over it stays over it.
    std::vector<const DocxCellInfo*> covered;
    if (!FlushCells(area, cells, &covered, error))
        return false;
    if (covered.empty())
        return true;
    for (const DocxCellInfo* cell : covered)
        if (!FlushCells(area, {cell}, nullptr, error, true))
            return false;
    std::erase_if(cells, [&](const DocxCellInfo* cell) {
        return std::find(covered.begin(), covered.end(), cell) != covered.end();
    });
    return FlushCells(area, cells, nullptr, error);
}

bool DocxPageDevice::FlushCells(int area, const std::vector<const DocxCellInfo*>& cells,
                                std::vector<const DocxCellInfo*>* covered, CString& error, bool overlaps) {
    if (cells.empty())
        return true;
    std::vector<int> xs;
    std::vector<int> ys;
    for (const DocxCellInfo* cell : cells) {
        xs.push_back(cell->x);
        xs.push_back(cell->x + cell->width);
        ys.push_back(cell->y);
        ys.push_back(cell->y + cell->height);
    }
    xs = SortUniqueInts(xs);
    ys = SortUniqueInts(ys);
    const size_t columns = xs.size() - 1;
    const size_t rows = ys.size() - 1;
    if (columns * rows > kMaxGridSlots) {
        error = CString("A page holds too many separate text cells to be made into tables.");
        return false;
    }
    std::vector<const DocxCellInfo*> grid(columns * rows, nullptr);
    // Each cell's grid columns and rows, found once.
    struct Span {
        size_t c0, c1, r0, r1;
    };
    std::vector<Span> spans;
    spans.reserve(cells.size());
    for (const DocxCellInfo* cell : cells)
        spans.push_back(Span{static_cast<size_t>(FindEdgeIndex(xs, cell->x)),
                             static_cast<size_t>(FindEdgeIndex(xs, cell->x + cell->width)),
                             static_cast<size_t>(FindEdgeIndex(ys, cell->y)),
                             static_cast<size_t>(FindEdgeIndex(ys, cell->y + cell->height))});
    const auto slotsOf = [&](size_t i, auto&& visit) {
        const Span& span = spans[i];
        // A cell of negative size covers nothing, like one of zero size.
        for (size_t c = span.c0; c < span.c1; ++c)
            for (size_t r = span.r0; r < span.r1; ++r)
                visit(grid[c * rows + r]);
    };
    for (size_t i = 0; i < cells.size(); ++i)
        slotsOf(i, [&](const DocxCellInfo*& slot) { slot = cells[i]; });
    if (covered) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const DocxCellInfo* cell = cells[i];
            bool lost = false;
            slotsOf(i, [&](const DocxCellInfo*& slot) { lost = lost || slot != cell; });
            // A cell without text drawn over (an item's frame under its
            // own text) gives its slots up.
            if (lost && !cell->text.IsEmpty())
                covered->push_back(cell);
        }
        if (!covered->empty())
            return true;
    }
    std::vector<DocxTableRegion> regions =
        SplitIntoTables(grid, static_cast<int>(columns), static_cast<int>(rows));
    std::vector<const DocxCellInfo*> taken;
    taken.reserve(cells.size());
    for (DocxTableRegion& region : regions) {
        region.Measure(grid, static_cast<int>(columns), static_cast<int>(rows), xs, ys);
        for (const DocxCellInfo* cell : region.GetCells())
            if (region.Holds(*cell))
                taken.push_back(cell);
    }
    // The cells go into their tables; only a cell two tables would both
    // take (none, as the regions are split) must stay for the second.
    std::sort(taken.begin(), taken.end());
    const bool mayMove = std::adjacent_find(taken.begin(), taken.end()) == taken.end();
    for (DocxTableRegion& region : regions) {
        region.SetMayMoveCells(mayMove);
        m_document.AddTableToArea(area, region, overlaps);
    }
    return true;
}

bool DocxPageDevice::FlushPage(CString& error) {
    bool flushed = FlushArea(kDocxAreaBody, error);
    if (flushed) {
        m_document.GetBody().GetCurrentPage().AnchorShapesInCells(m_document.GetTopOffset());
        flushed = FlushArea(kDocxAreaHeader, error) && FlushArea(kDocxAreaFooter, error);
    }
    ResetPage();
    return flushed;
}
