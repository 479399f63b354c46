#include "export/HWP/HwpPageDevice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "export/HWP/HangulPoints.h"
#include "output/BorderLines.h"

#include "platform/CxImage.h"

namespace {

using hangul::TruncatePoints;

bool IsJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

} // namespace

HwpPageDevice::HwpPageDevice(CDC* reference, HwpDocument& document, bool merge)
    : HwpCDC(reference), m_document(document), m_merge(merge) {
    if (merge) {
        m_ownCells = std::make_unique<HwpMergeCells>();
        m_cells = m_ownCells.get();
    }
}

HwpPageDevice::HwpPageDevice(CDC* reference, HwpDocument& document, HwpMergeCells& cells)
    : HwpCDC(reference), m_document(document), m_merge(true), m_cells(&cells) {
    // Cells a page left unwritten are not the next page's.
    cells.count = 0;
}

HwpPageDevice::~HwpPageDevice() = default;

void HwpPageDevice::SetFont(const CString& face, int style, int size) {
    // Assigned, not made anew: the face keeps its storage from item to item.
    if (face.IsEmpty())
        m_face = CString(u"바탕");
    else
        m_face = face;
    m_style = style == 1 ? 2 : style == 2 ? 1 : style == 3 ? 3 : 0;
    m_size = size > 0 ? size : 10;
}

void HwpPageDevice::SetFontColor(COLORREF color) {
    m_textColor = HwpPaletteIndex(color, 0);
}

void HwpPageDevice::SetBackColor(COLORREF color) {
    m_backColor = HwpPaletteIndex(color, 7);
}

void HwpPageDevice::SetHAlign(int align) {
    m_hAlign = align == 0 ? 5 : align == 1 ? 3 : align == 2 ? 2 : 6;
}

void HwpPageDevice::SetVAlign(int align) {
    m_vAlign = align == 1 ? 1 : align == 2 ? 2 : 0;
}

void HwpPageDevice::SetBorder(const IBorderLines* border) {
    // Every cell sets its borders: all six sides in one pass over the map.
    BorderSideLines lines;
    if (border)
        border->FindBorderSides(lines);
    auto kind = [&](BorderSide side) {
        const BorderLine* line = lines.Find(side);
        return line ? HwpLineKind(line->type, line->thickness) : 0;
    };
    static constexpr BorderSide kSides[] = {BorderSide::Left, BorderSide::Right, BorderSide::Top,
                                            BorderSide::Bottom};
    for (size_t i = 0; i < 4; ++i)
        m_borders[i] = kind(kSides[i]);
    m_diagonal = (kind(BorderSide::DiagonalDown) != 0 ? 1 : 0) + (kind(BorderSide::DiagonalUp) != 0 ? 2 : 0);
}

void HwpPageDevice::SetRectBorder(int style, int width) {
    m_borders.fill(HwpLineKind(style, width));
}

void HwpPageDevice::ResetColors() {
    m_textColor = 0;
    m_backColor = 7;
}

HwpCellText HwpPageDevice::CurrentCell(const CString& text) const {
    HwpCellText cell;
    cell.text = text;
    cell.hAlign = m_hAlign;
    cell.vAlign = m_vAlign;
    cell.borders = m_borders;
    cell.diagonal = m_diagonal;
    if (m_face.IsEmpty())
        cell.face = CString(u"바탕");
    else
        cell.face = m_face;
    // The underline bit belongs to this cell only.
    cell.style = m_style | (m_underline ? 4 : 0);
    cell.size = m_size > 0 ? m_size : 10;
    cell.textWidth = m_textWidth;
    // Letter spacing in points becomes the share of the size the file
    // counts it in, within the -50% to 50% the word processor takes.
    cell.spacing = static_cast<int>(std::lround(std::clamp(100.0 * m_textSpace / cell.size, -50.0, 50.0)));
    cell.textColor = m_textColor;
    cell.backColor = m_backColor;
    cell.lineSpace = m_lineSpace;
    // The file's line spacing is a percentage of the character size: the
    // engine's distance of this size's lines.
    if (m_linePitch > 0)
        cell.linePercent =
            static_cast<int>(std::lround(std::clamp(m_linePitch * 100.0 / cell.size, 1.0, 500.0)));
    return cell;
}

void HwpPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const CString& kind, const EntryMargins& margins) {
    (void)kind;
    AddCell(x, y, width, height, CurrentCell(text), margins);
}

void HwpPageDevice::AddCell(double x, double y, double width, double height, HwpCellText cell,
                            const EntryMargins& margins) {
    // The item's left and right inner margins are its paragraphs' margins,
    // so that the text starts where the page has it.
    cell.leftMargin = std::max(0, TruncatePoints(margins.left));
    cell.rightMargin = std::max(0, TruncatePoints(margins.right));
    cell.topMargin = std::max(0, TruncatePoints(margins.top));
    cell.bottomMargin = std::max(0, TruncatePoints(margins.bottom));
    if (m_merge) {
        HwpMergeCells& page = *m_cells;
        if (page.count == page.cells.size())
            page.cells.emplace_back();
        HwpTextCell& member = page.cells[page.count++];
        member.x = TruncatePoints(x);
        member.y = TruncatePoints(y);
        member.width = TruncatePoints(width);
        member.height = TruncatePoints(height);
        member.columnOffset = 0;
        member.rowOffset = 0;
        member.table = -1;
        member.content = std::move(cell);
    } else if (!cell.text.IsEmpty() || cell.borders != std::array<int, 4>{0, 0, 0, 0} || cell.diagonal != 0 ||
               cell.backColor != 7) {
        // A box without text, lines or shade shows nothing in the file,
        // and LibreOffice paints every text box its own fill, over the
        // pictures under it: such a box is left out.
        m_document.AddTextBox(TruncatePoints(x), TruncatePoints(y), TruncatePoints(width),
                              TruncatePoints(height), cell);
    }
    ResetColors();
}

void HwpPageDevice::AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) {
    if (!IsJpeg(jpeg)) {
        CxImage picture;
        std::vector<uint8_t> converted;
        if (jpeg.empty() || !picture.Decode(jpeg.data(), jpeg.size()) ||
            !picture.Encode(converted, CXIMAGE_FORMAT_JPG) || converted.empty()) {
            m_document.AddWarning(
                FormatString(CString("Page %d: a picture that could not be read was left out."),
                             m_document.GetPageCount()));
            ResetColors();
            return;
        }
        jpeg = std::move(converted);
    }
    m_document.AddImage(x, y, width, height, std::move(jpeg));
    ResetColors();
}

void HwpPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness) {
    (void)lineType, (void)thickness;
    m_document.AddLine(TruncatePoints(x), TruncatePoints(y), TruncatePoints(width), TruncatePoints(height),
                       direction, m_textColor);
    ResetColors();
}

void HwpPageDevice::FlushPage() {
    if (!m_merge || m_cells->count == 0)
        return;
    HwpMergeCells& page = *m_cells;
    // The cells stay put until the page is written: the vector grows only
    // in AddCell.
    page.members.clear();
    for (size_t i = 0; i < page.count; ++i)
        page.members.push_back(&page.cells[i]);
    PageCellGrid& grid = page.grid;
    grid.BuildEdgeLists(page.members);
    grid.BuildGrid(page.members);
    const std::vector<int>& xs = grid.GetColumnEdges();
    const std::vector<int>& ys = grid.GetRowEdges();
    int index = 0;
    for (GridTable& table : hangul::GridTablesWithGeometry(grid)) {
        const int c0 = table.firstColumn, c1 = table.lastColumn, r0 = table.firstRow, r1 = table.lastRow;
        // Column by column, each from the top: the order the file wants.
        // A cell goes in at the first of its slots; the cell remembers the
        // table that took it instead of the table searching its list.
        table.cells.clear();
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (auto* cell = static_cast<HwpTextCell*>(grid.GetSlot(c, r));
                    cell && cell->table != index) {
                    cell->table = index;
                    cell->columnOffset = xs[static_cast<size_t>(c)] - table.x;
                    cell->rowOffset = ys[static_cast<size_t>(r)] - table.y;
                    table.cells.push_back(cell);
                }
        m_document.AddTable(table);
        ++index;
    }
    page.count = 0;
}
