#include "export/OOXML/XlsxPageDevice.h"

#include <algorithm>

#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/XlsxWorksheet.h"
#include "export/XLS/SheetCellRanges.h"
#include "export/XLS/SortUniqueInts.h"
#include "export/XLS/SpreadsheetRules.h"
#include "platform/CheckedCast.h"

namespace {

// A column's width is counted in digits of the workbook's default font
// (its widest digit), which readers measure to size the column: the
// default font is Arial 11 (or its metric twin), whose digits are all
// 1139/2048 of an em wide, 6.118 points. A column as wide as the report's
// points then keeps the drawings anchored over it in their proportions.
// (Excel rounds the digit to whole pixels, 8 at 96 dpi: it shows the
// columns 2 % narrower.)
constexpr double kDefaultDigitPoints = 11.0 * 1139 / 2048;

double PointsToColumnWidth(int points) {
    return points / kDefaultDigitPoints;
}

// The index of a boundary; -1 when the value is none. The boundaries are
// sorted, so a large page is not searched from the start for every item.
int BoundaryIndex(const std::vector<int>& boundaries, int value) {
    const auto it = std::lower_bound(boundaries.begin(), boundaries.end(), value);
    return it != boundaries.end() && *it == value ? static_cast<int>(it - boundaries.begin()) : -1;
}

// The item's box truncated to report units; false for an empty one.
template <class Item> bool TakeBox(Item& item, double x, double y, double width, double height) {
    item.x = platform::SaturatingCast<int>(x);
    item.y = platform::SaturatingCast<int>(y);
    item.width = platform::SaturatingCast<int>(width);
    item.height = platform::SaturatingCast<int>(height);
    return item.width > 0 && item.height > 0;
}

constexpr const char* kDefaultFace = "맑은 고딕";
constexpr int kDefaultFontSize = 11;
// The cell kinds every cell is told apart by, made once.
const CString kNumberCellKind(u"Number");
const CString kStringCellKind(u"STRING");

} // namespace

struct XlsxPageDevice::Item {
    enum class Kind : uint8_t { Text, Picture, Shape };
    Kind kind = Kind::Text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // A text cell with something to show, which no other cell may hide.
    bool hasText = false;
    XlsxCell cell;
    int media = 0;
    std::unique_ptr<XlsxObject> shape;
};

XlsxPageDevice::XlsxPageDevice(CDC* reference, XlsxDocument& document, XlsxWorksheet& sheet, int pageHeight,
                               std::vector<int>* columns)
    : XLSXCDC(reference), m_document(document), m_sheet(&sheet), m_pageHeight(pageHeight),
      m_columns(columns ? columns : &m_ownColumns) {
    if (m_columns->size() > static_cast<size_t>(kXlsxMaxColumns))
        m_columns->resize(static_cast<size_t>(kXlsxMaxColumns));
    SetColumnWidths();
}

XlsxPageDevice::~XlsxPageDevice() = default;

void XlsxPageDevice::SetFont(const CString& face, int style, int size) {
    m_fontFace = face;
    m_fontStyle = style;
    m_fontSize = size;
}

void XlsxPageDevice::AddText(double x, double y, double width, double height, const CString& text) {
    Item item;
    if (!TakeBox(item, x, y, width, height))
        return;
    if (!IsStandardColor(m_backColor))
        m_document.AddRecentColor(m_backColor);
    if (!IsStandardColor(m_fontColor))
        m_document.AddRecentColor(m_fontColor);
    // The default font of the drawing layer (no face, size -1) is the
    // workbook's own.
    const int size = m_fontSize > 0 ? m_fontSize : kDefaultFontSize;
    const int style = m_fontStyle >= 0 && m_fontStyle <= 3 ? m_fontStyle : 0;
    // Neighbouring cells mostly share a font: the last one is kept at hand.
    const FontKey& last = m_lastFont;
    if (m_lastFontId < 0 || !(last.face == m_fontFace) || last.style != style || last.size != size ||
        last.underline != m_underline || last.strikeOut != m_strikeOut || last.color != m_fontColor) {
        const CString face = m_fontFace.IsEmpty() ? CString(kDefaultFace) : m_fontFace;
        m_lastFontId = m_document.AddFont(face, style, size, m_underline, m_strikeOut, m_fontColor);
        m_lastFont = FontKey{m_fontFace, style, size, m_underline, m_strikeOut, m_fontColor};
    }
    const int font = m_lastFontId;
    const int fill = m_backColor != 0 ? m_document.AddFill(m_backColor) : 0;
    const int border = m_border ? m_document.AddBorderSet(m_border) : 0;
    const int numberFormat = m_cellType == kNumberCellKind ? m_document.AddNumberFormat(m_mask) : 0;

    // The item's direction: 1 letters stacked downwards, 2 turned down
    // (clockwise), 4 turned up.
    const int rotation = m_textDirection == 1   ? 255
                         : m_textDirection == 2 ? 180
                         : m_textDirection == 4 ? 90
                                                : 0;
    item.cell.format = m_document.AddCellFormat(border, fill, font, numberFormat, m_hAlign, m_vAlign,
                                                rotation, m_indent, m_wrap);
    const bool stringKind = m_cellType.IsEmpty() || m_cellType.CompareNoCase(kStringCellKind) == 0;
    item.hasText = !text.IsEmpty();
    // Other kinds hold a value: a number only when the text reads as one
    // in every reader, else the text itself.
    if (!stringKind && text.IsEmpty()) {
        item.cell.kind = XlsxCell::Kind::Empty;
    } else if (!stringKind && TryParseCellNumber(text, item.cell.number)) {
        item.cell.kind = XlsxCell::Kind::Number;
    } else {
        item.cell.kind = XlsxCell::Kind::SharedString;
        item.cell.sharedString = m_runs.empty()
                                     ? m_document.AddSharedString(CellSizedText(text))
                                     : m_document.AddRichSharedString(CellSizedText(text), std::move(m_runs));
        m_runs.clear();
    }
    m_items.push_back(std::move(item));
    m_backColor = 0;
    m_textDirection = 0;
    m_indent = 0;
}

CString XlsxPageDevice::CellSizedText(const CString& text) {
    // Readers refuse a longer cell.
    bool cut = false;
    CString held = ::CellSizedText(text, cut);
    if (cut)
        m_document.CountCutText();
    return held;
}

void XlsxPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width <= 0 || height <= 0)
        return;
    // A picture that cannot be saved is left out (the document counts it),
    // never referred to by a drawing.
    const int media = m_document.AddMedia(picture);
    if (media == 0)
        return;
    Item item;
    item.kind = Item::Kind::Picture;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.media = media;
    m_items.push_back(std::move(item));
}

void XlsxPageDevice::AddRect(double x, double y, double width, double height, COLORREF fill, int lineType,
                             int thickness, COLORREF lineColor, int rounded, int radius) {
    Item item;
    item.kind = Item::Kind::Shape;
    if (!TakeBox(item, x, y, width, height))
        return;
    auto rect = std::make_unique<XlsxRectangle>();
    rect->fill = fill != 0 ? ColorToRgbText(fill) : CString();
    rect->lineWidth = thickness;
    rect->lineStyle = lineType;
    rect->lineColor = ColorToRgbText(lineColor);
    rect->rounded = rounded;
    rect->radius = radius;
    item.shape = std::move(rect);
    m_items.push_back(std::move(item));
}

void XlsxPageDevice::AddEllipse(double x, double y, double width, double height, COLORREF fill,
                                COLORREF lineColor) {
    Item item;
    item.kind = Item::Kind::Shape;
    if (!TakeBox(item, x, y, width, height))
        return;
    auto circle = std::make_unique<XlsxCircle>();
    circle->fill = fill != 0 ? ColorToRgbText(fill) : CString();
    circle->lineColor = ColorToRgbText(lineColor);
    item.shape = std::move(circle);
    m_items.push_back(std::move(item));
}

void XlsxPageDevice::AddLineShape(const PageShapeEntry& entry) {
    const EntryBox& box = entry.box;
    if (entry.item.thickness <= 0 || box.width < 0 || box.height < 0 || (box.width <= 0 && box.height <= 0))
        return;
    auto line = std::make_unique<XlsxLine>();
    line->x = platform::SaturatingCast<int>(box.left);
    line->y = platform::SaturatingCast<int>(box.top);
    line->width = platform::SaturatingCast<int>(box.width);
    line->height = platform::SaturatingCast<int>(box.height);
    line->lineColor = ColorToRgbText(entry.item.fgColor);
    line->lineWidth = entry.item.thickness;
    line->lineStyle = entry.item.lineType;
    line->flipped = entry.item.direction != 0;
    if (!IsStandardColor(entry.item.fgColor))
        m_document.AddRecentColor(entry.item.fgColor);
    m_lines.push_back(std::move(line));
}

namespace {

// The cell a position lies in, counted from the first boundary, and how far
// into it, in EMU; past the last boundary it lies in the last cell.
std::pair<int, long long> CellAndOffset(const std::vector<int>& boundaries, int value) {
    if (boundaries.empty())
        return {0, 0};
    auto it = std::upper_bound(boundaries.begin(), boundaries.end(), value);
    const int index = it == boundaries.begin() ? 0 : static_cast<int>(it - boundaries.begin()) - 1;
    const int within = std::max(0, value - boundaries[static_cast<size_t>(index)]);
    return {index, static_cast<long long>(within) * 12700};
}

} // namespace

void XlsxPageDevice::PlaceLines() {
    const std::vector<int>& columns = *m_columns;
    for (std::unique_ptr<XlsxLine>& line : m_lines) {
        if (columns.empty() || m_rows.empty()) {
            ++m_itemsLeftOut;
            continue;
        }
        const auto [fromColumn, fromColumnOffset] = CellAndOffset(columns, line->x);
        const auto [toColumn, toColumnOffset] = CellAndOffset(columns, line->x + line->width);
        const auto [fromRow, fromRowOffset] = CellAndOffset(m_rows, line->y);
        const auto [toRow, toRowOffset] = CellAndOffset(m_rows, line->y + line->height);
        if (toColumn >= kXlsxMaxColumns || m_startRow + toRow >= kXlsxMaxRows) {
            ++m_itemsLeftOut;
            continue;
        }
        line->fromColumn = fromColumn;
        line->fromColumnOffset = fromColumnOffset;
        line->toColumn = toColumn;
        line->toColumnOffset = toColumnOffset;
        line->fromRow = m_startRow + fromRow;
        line->fromRowOffset = fromRowOffset;
        line->toRow = m_startRow + toRow;
        line->toRowOffset = toRowOffset;
        m_sheet->AddObject(std::move(line));
    }
    m_lines.clear();
}

void XlsxPageDevice::SetColumnWidths() {
    const std::vector<int>& columns = *m_columns;
    for (size_t i = 0; i + 1 < columns.size(); ++i)
        m_sheet->SetColumnWidth(static_cast<int>(i), PointsToColumnWidth(columns[i + 1] - columns[i]));
}

bool XlsxPageDevice::AddMissingColumnEdges() {
    return AddMissingEdges(*m_columns, m_items, static_cast<size_t>(kXlsxMaxColumns));
}

std::vector<int> XlsxPageDevice::BuildRowBoundaries() const {
    return RowBoundariesOf(m_items, m_pageHeight);
}

int XlsxPageDevice::CountPageRows() const {
    return m_items.empty() ? 0 : static_cast<int>(BuildRowBoundaries().size()) - 1;
}

void XlsxPageDevice::MoveToSheet(XlsxWorksheet& sheet) {
    m_sheet = &sheet;
    m_startRow = 0;
    SetColumnWidths();
}

int XlsxPageDevice::NextFreeRow() const {
    return m_startRow + (m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1);
}

void XlsxPageDevice::FlushPage() {
    if (m_items.empty()) {
        m_rows.clear();
        // A page of lines alone has no cells to anchor them to.
        m_itemsLeftOut += static_cast<int>(m_lines.size());
        m_lines.clear();
        return;
    }
    if (m_columns->size() <= static_cast<size_t>(kXlsxMaxColumns) && AddMissingColumnEdges())
        SetColumnWidths();
    m_rows = BuildRowBoundaries();
    SetRowHeights();
    PlaceCells();
    PlaceLines();
    m_items.clear();
}

void XlsxPageDevice::SetRowHeights() {
    for (size_t i = 0; i + 1 < m_rows.size(); ++i) {
        const int row = m_startRow + static_cast<int>(i);
        if (row >= kXlsxMaxRows)
            break;
        m_sheet->SetRowHeight(row, m_rows[i + 1] - m_rows[i], i + 2 == m_rows.size());
    }
}

void XlsxPageDevice::PlaceCells() {
    const std::vector<int>& columns = *m_columns;
    // The text cells' ranges on the page's grid, made disjoint: cells that
    // overlap on the page would hide one another under their merges.
    const int gridColumns = std::min(static_cast<int>(columns.size()) - 1, kXlsxMaxColumns);
    const int gridRows = std::min(static_cast<int>(m_rows.size()) - 1, kXlsxMaxRows - m_startRow);
    std::vector<SheetCellRange> ranges(m_items.size());
    std::vector<bool> hasText(m_items.size());
    std::vector<bool> onGrid(m_items.size());
    for (size_t k = 0; k < m_items.size(); ++k) {
        const Item& item = m_items[k];
        if (item.kind != Item::Kind::Text)
            continue;
        const int first = BoundaryIndex(columns, item.x);
        const int end = BoundaryIndex(columns, item.x + item.width);
        const int firstRow = BoundaryIndex(m_rows, item.y);
        const int endRow = BoundaryIndex(m_rows, item.y + item.height);
        if (first < 0 || end <= first || end > kXlsxMaxColumns || firstRow < 0 || endRow <= firstRow ||
            m_startRow + endRow - 1 >= kXlsxMaxRows)
            continue;
        ranges[k] = SheetCellRange{first, firstRow, end - first, endRow - firstRow};
        hasText[k] = item.hasText;
        onGrid[k] = true;
    }
    SeparateSheetCellRanges(ranges, hasText, gridColumns, gridRows);
    for (size_t k = 0; k < m_items.size(); ++k) {
        Item& item = m_items[k];
        if (item.kind == Item::Kind::Text) {
            const SheetCellRange& range = ranges[k];
            if (range.IsEmpty()) {
                // Off a full column grid, past the sheet's last row or
                // column, or a text with nowhere to go; an empty cell's fill
                // wholly under texts loses nothing.
                if (item.hasText || !onGrid[k])
                    ++m_itemsLeftOut;
                continue;
            }
            const int first = range.column, lastColumn = range.column + range.columns - 1;
            const int firstRow = m_startRow + range.row, lastRow = firstRow + range.rows - 1;
            m_sheet->SetCell(first, firstRow, item.cell);
            if (lastColumn == first && lastRow == firstRow)
                continue;
            m_sheet->AddMerge(first, firstRow, lastColumn, lastRow);
            // The other cells of the range carry the format, so borders and
            // fills cover the whole merged area.
            XlsxCell filler;
            filler.kind = XlsxCell::Kind::Empty;
            filler.format = item.cell.format;
            for (int column = first; column <= lastColumn; ++column)
                for (int row = firstRow; row <= lastRow; ++row)
                    if (column != first || row != firstRow)
                        m_sheet->SetCell(column, row, filler);
            continue;
        }
        const int first = BoundaryIndex(columns, item.x);
        const int end = BoundaryIndex(columns, item.x + item.width);
        const int firstRow = m_startRow + BoundaryIndex(m_rows, item.y);
        const int lastRow = m_startRow + BoundaryIndex(m_rows, item.y + item.height) - 1;
        // Off a full column grid, or past the sheet's last row or column.
        if (first < 0 || end <= first || end > kXlsxMaxColumns || lastRow >= kXlsxMaxRows) {
            ++m_itemsLeftOut;
            continue;
        }
        std::unique_ptr<XlsxObject> object;
        if (item.kind == Item::Kind::Picture) {
            auto image = std::make_unique<XlsxImage>();
            image->media = item.media;
            object = std::move(image);
        } else {
            object = std::move(item.shape);
        }
        // Pictures and shapes alike cover their cells: from the first to
        // the one after the last.
        object->fromColumn = first;
        object->fromRow = firstRow;
        object->toColumn = end;
        object->toRow = lastRow + 1;
        object->x = item.x;
        object->y = item.y;
        object->width = item.width;
        object->height = item.height;
        m_sheet->AddObject(std::move(object));
    }
}
