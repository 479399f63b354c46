#include "export/XLS/XlsPageDevice.h"

#include <algorithm>

#include "export/XLS/DrawingRecords.h"
#include "export/XLS/SortUniqueInts.h"
#include "export/XLS/SpreadsheetRules.h"
#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableSheetImpl.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"
#include "supporter/ColumnLetters.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

const CString kNumberKind(u"Number");
const CString kFormulaKind(u"Formula");
const CString kImageKind(u"Image");
const CString kLineKind(u"Line");
const CString kLongTextKind(u"String2");

// Texts longer than this are written as long-string cells.
constexpr int kShortTextLimit = 255;

// A border side's line style by the line's type and thickness.
const BorderLineStyle& LineStyleOf(const BorderLine& line) {
    if (line.thickness <= 0)
        return BorderLineStyle::NONE;
    const int thick = std::min(line.thickness, 3);
    switch (line.type) {
    case 0:
        return thick == 1   ? BorderLineStyle::THIN
               : thick == 2 ? BorderLineStyle::MEDIUM
                            : BorderLineStyle::THICK;
    case 1:
        return BorderLineStyle::DOTTED;
    case 2:
        return thick == 1 ? BorderLineStyle::DASHED : BorderLineStyle::MEDIUM_DASHED;
    case 3:
        return thick == 1 ? BorderLineStyle::DASH_DOT : BorderLineStyle::MEDIUM_DASH_DOT_DOT;
    default:
        return BorderLineStyle::NONE;
    }
}

CString NormalisedLineBreaks(const CString& text) {
    CString out = text;
    out.Replace(CString(u"\r\n"), CString(u"\n"));
    out.Replace(CString(u"\r"), CString(u"\n"));
    return out;
}

} // namespace

std::optional<std::vector<uint8_t>> XlsPictureAsPng(std::vector<uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > Drawing::MAX_PICTURE_BYTES)
        return std::nullopt;
    CxImage picture;
    if (!picture.Decode(bytes.data(), bytes.size()) || !picture.IsValid())
        return std::nullopt;
    if (DetectBlipType(bytes) == &BlipType::PNG)
        return bytes;
    std::vector<uint8_t> png;
    if (!picture.Encode(png, CXIMAGE_FORMAT_PNG) || png.empty())
        return std::nullopt;
    return png;
}

CString XlsCellReference(int column, int row) {
    return CString(ColumnLetters<char16_t>(column)) + FormatString(CString("%d"), row + 1);
}

std::optional<XlsSummaryFormula> XlsWriteFormula(int column, int row, const CString& text) {
    static const std::pair<const char16_t*, const char16_t*> kFunctions[] = {{u"fsum", u"SUM"},
                                                                             {u"fmax", u"MAX"},
                                                                             {u"fmin", u"MIN"},
                                                                             {u"favg", u"AVERAGE"},
                                                                             {u"fcount", u"COUNT"}};
    const int open = text.Find(u'(');
    if (open < 0)
        return std::nullopt;
    const CString name = text.Left(open);
    XlsSummaryFormula formula;
    for (const auto& [call, function] : kFunctions)
        if (name == CString(call))
            formula.function = CString(function);
    if (formula.function.IsEmpty())
        return std::nullopt;
    const int close = text.Find(u')', open);
    const CString operandText = close < 0 ? text.Mid(open + 1) : text.Mid(open + 1, close - open);
    StringSplit split(operandText, CString(u","), false);
    std::vector<CString> operands;
    for (int i = 0; i < split.GetCount(); ++i)
        operands.push_back(split.GetToken(i));
    // The mode, the base column and the base row come first; a summary
    // without numbers after them has nothing to refer to.
    if (operands.size() < 4)
        return std::nullopt;
    const CString mode = operands[0];
    const int baseColumn = StringToInt(operands[1]);
    const int baseRow = StringToInt(operands[2]);
    std::vector<int> numbers;
    for (size_t i = 3; i < operands.size(); ++i)
        numbers.push_back(StringToInt(operands[i]));
    numbers = SortUniqueInts(numbers);
    formula.text = formula.function + CString(u"(");
    for (size_t i = 0; i < numbers.size(); ++i) {
        int c = 0;
        int r = 0;
        // Offsets in 64 bits: numbers far from their base must not wrap.
        if (mode == CString(u"CRROW")) {
            c = column;
            const long long at = static_cast<long long>(row) + numbers[i] - baseRow;
            if (at < 0 || at >= kXlsMaxRows)
                return std::nullopt;
            r = static_cast<int>(at);
        } else if (mode == CString(u"CRCOLUMN")) {
            const long long at = static_cast<long long>(column) + numbers[i] - baseColumn;
            if (at < 0 || at >= kXlsMaxColumns)
                return std::nullopt;
            c = static_cast<int>(at);
            r = row;
        }
        formula.cells.emplace_back(c, r);
        formula.text += XlsCellReference(c, r) + CString(i + 1 < numbers.size() ? u"," : u")");
    }
    return formula;
}

std::vector<CString> XlsLayoutReport::Warnings() const {
    std::vector<CString> lines;
    if (textsCut)
        lines.push_back(
            FormatString(CString("%d text(s) were cut to the 32,767 characters a cell holds."), textsCut));
    if (formulasAsText)
        lines.push_back(FormatString(
            CString("%d summary formula(s) could not be made and were written as text."), formulasAsText));
    if (itemsWithoutColumn)
        lines.push_back(FormatString(
            CString("%d item(s) were left out: the sheet has no column for them (more than 256 columns)."),
            itemsWithoutColumn));
    if (itemsPastLastRow)
        lines.push_back(
            FormatString(CString("%d item(s) were left out: they lie past the sheet's last row (%d)."),
                         itemsPastLastRow, kXlsMaxRows));
    if (itemsRefused)
        lines.push_back(FormatString(CString("%d item(s) could not be written to the sheet."), itemsRefused));
    if (picturesUnreadable)
        lines.push_back(FormatString(
            CString(
                "%d picture(s), chart(s), barcode(s) or line(s) were left out: their picture could not be "
                "read or decoded."),
            picturesUnreadable));
    if (sheetsStartedAtRowLimit)
        lines.push_back(FormatString(
            CString("%d page(s) started a new sheet because their sheet reached its last row (%d)."),
            sheetsStartedAtRowLimit, kXlsMaxRows));
    if (runsInCellFont)
        lines.push_back(FormatString(CString("%d marked-up run(s) were written in their cell's font: the "
                                             "workbook holds at most %d fonts."),
                                     runsInCellFont, kXlsMaxFonts));
    return lines;
}

XlsPageDevice::XlsPageDevice(WritableWorkbookImpl& workbook, WritableSheet* sheet, bool adjust,
                             int printableWidth, int pageHeight, std::vector<int>* columnGrid,
                             std::vector<std::unique_ptr<WritableFont>>* fonts, CDC* reference,
                             XlsNumberFormatCache* numberFormats, XlsLayoutReport* report)
    : XLSCDC(reference), m_workbook(workbook), m_sheet(sheet), m_adjust(adjust),
      m_printableWidth(printableWidth), m_pageHeight(pageHeight), m_columnGrid(columnGrid), m_fonts(fonts),
      m_numberFormats(numberFormats), m_report(report) {
    (void)m_printableWidth;
    if (m_columnGrid && m_columnGrid->size() > static_cast<size_t>(kXlsMaxColumns))
        m_columnGrid->resize(static_cast<size_t>(kXlsMaxColumns));
    SetColumnWidths();
}

XlsPageDevice::~XlsPageDevice() = default;

const Colour& XlsPageDevice::CellColour(COLORREF color) const {
    color &= 0xFFFFFF;
    // Black is the font's own black, as the records have always had it.
    if (color == 0)
        return Colour::BLACK;
    return m_workbook.GetPalette().ColourOf(static_cast<int>(GetRValue(color)),
                                            static_cast<int>(GetGValue(color)),
                                            static_cast<int>(GetBValue(color)));
}

void XlsPageDevice::SetFontColor(COLORREF color) {
    m_fontColour = &CellColour(color);
}

void XlsPageDevice::SetFont(const CString& face, int style, int size) {
    if (face.IsEmpty() || size == -1) {
        m_currentFont = (*m_fonts)[0].get();
        return;
    }
    const int weight = style == 1 || style == 3 ? BoldStyle::BOLD.GetValue() : BoldStyle::NORMAL.GetValue();
    const bool italic = style == 2 || style == 3;
    const UnderlineStyle& underline = m_underline ? UnderlineStyle::SINGLE : UnderlineStyle::NO_UNDERLINE;
    const int points = m_exactFontSize ? size : size - 1;
    const auto matches = [&](const WritableFont* font) {
        return font->IsStruckOut() == m_strikeOut &&
               font->Matches(face, points, weight, italic, *m_fontColour, underline);
    };
    if (m_currentFont && matches(m_currentFont))
        return;
    if (WritableFont* found = FindFont(face, points, weight, italic, underline, *m_fontColour, m_strikeOut)) {
        m_currentFont = found;
        return;
    }
    m_fonts->push_back(std::make_unique<WFont>(face, points, weight, italic, underline, *m_fontColour));
    m_fonts->back()->SetStruckOut(m_strikeOut);
    m_currentFont = m_fonts->back().get();
}

WritableFont* XlsPageDevice::FindFont(const CString& face, int points, int weight, bool italic,
                                      const UnderlineStyle& underline, const Colour& colour,
                                      bool strike) const {
    // The default font at index 0 is the pictures' and is never reused
    // for a text.
    for (size_t i = 1; i < m_fonts->size(); ++i) {
        WritableFont* font = (*m_fonts)[i].get();
        if (font->IsStruckOut() == strike && font->Matches(face, points, weight, italic, colour, underline))
            return font;
    }
    return nullptr;
}

WritableFont* XlsPageDevice::CellFont() const {
    return m_currentFont ? m_currentFont : (*m_fonts)[0].get();
}

void XlsPageDevice::SetHAlign(int align) {
    m_hAlign = align == 1 ? &Alignment::CENTRE : align == 2 ? &Alignment::RIGHT : &Alignment::LEFT;
}

void XlsPageDevice::SetVAlign(int align) {
    m_vAlign = align == 1   ? &VerticalAlignment::CENTRE
               : align == 2 ? &VerticalAlignment::BOTTOM
                            : &VerticalAlignment::TOP;
}

void XlsPageDevice::SetTextDirection(int direction) {
    m_direction = direction == 1   ? &Orientation::VERTICAL
                  : direction == 2 ? &Orientation::MINUS_90
                  : direction == 4 ? &Orientation::PLUS_90
                                   : &Orientation::HORIZONTAL;
}

void XlsPageDevice::SetBackColor(COLORREF color) {
    if (color == 0) {
        m_background = &Colour::PALETTE_BLACK;
        return;
    }
    // The font's black (0x7FFF) does not fit a cell's background field:
    // a black background is the palette's black.
    const Colour& found = CellColour(color);
    m_background = found.GetValue() == Colour::BLACK.GetValue() ? &Colour::PALETTE_BLACK : &found;
}

const XlsPageDevice::CellBorderSides& XlsPageDevice::CurrentBorderSides() {
    BorderSideLines found;
    if (m_border)
        m_border->FindBorderSides(found);
    if (!m_lastBorderSides || found.found != m_lastBorderLines.found ||
        found.lines != m_lastBorderLines.lines) {
        m_lastBorderSides = BuildBorderMap(found);
        m_lastBorderLines = found;
    }
    return *m_lastBorderSides;
}

XlsPageDevice::CellBorderSides XlsPageDevice::BuildBorderMap(const BorderSideLines& found) const {
    // In the order of BorderSide; every cell asks, so the six sides are
    // read at once.
    static const Border* const kSides[kBorderSideCount] = {&Border::TOP,         &Border::BOTTOM,
                                                           &Border::LEFT,        &Border::RIGHT,
                                                           &Border::DIAGONAL_UP, &Border::DIAGONAL_DOWN};
    CellBorderSides sides;
    for (int index = 0; index < kBorderSideCount; ++index) {
        const Border* side = kSides[index];
        if (!found.found[index]) {
            sides.lines[side] = &BorderLineStyle::NONE;
            continue;
        }
        const BorderLine& line = found.lines[index];
        sides.lines[side] = &LineStyleOf(line);
        sides.colours[side] = &CellColour(line.color);
    }
    return sides;
}

bool XlsPageDevice::FormatMatches(const WritableCellFormat& format, const CellBorderSides& borders) const {
    WritableFont* font = CellFont();
    return format.GetIndent() == m_indent &&
           format.Matches(*font, *m_hAlign, *m_vAlign, *m_direction, m_background, m_wrap, borders.lines,
                          m_mask, m_kind, &borders.colours);
}

WritableCellFormat* XlsPageDevice::FindCellFormat(const CellBorderSides& borders) const {
    for (WritableCellFormat* format : m_cellFormats)
        if (FormatMatches(*format, borders))
            return format;
    return nullptr;
}

bool XlsPageDevice::KeepsShownText(const PageTextEntry& entry) const {
    if (entry.markup || entry.item.valueKind.CompareNoCase(kNumberKind) != 0)
        return false;
    const CString& mask = entry.cellValue.IsEmpty() ? entry.item.format : entry.cellFormat;
    // Asked twice for every number cell, mostly with the mask of the cell
    // before.
    if (!m_shownTextMask || m_shownTextMask->first != mask)
        m_shownTextMask.emplace(mask, MaskShowsOnlyAsText(mask));
    return m_shownTextMask->second;
}

WritableCellFormat* XlsPageDevice::MakeCellFormat(const CellBorderSides& borders) {
    WritableFont* font = CellFont();
    std::unique_ptr<WritableCellFormat> made;
    const CString marked = MarkedNumberFormatCode(m_mask);
    if (IsNumberMask(m_mask) || !marked.IsEmpty()) {
        // A marked mask's format is found again by the mask itself.
        const CString code = marked.IsEmpty() ? SpreadsheetNumberFormatCode(m_mask) : marked;
        const CString mask = marked.IsEmpty() ? code : m_mask;
        try {
            std::unique_ptr<WNumberFormat>& number = (*m_numberFormats)[code];
            if (!number)
                number = std::make_unique<WNumberFormat>(code);
            made = std::make_unique<WritableCellFormat>(font, *m_hAlign, *m_vAlign, m_background, m_wrap,
                                                        borders.lines, mask, m_kind, number.get(),
                                                        &borders.colours);
        } catch (const CException&) {
            made.reset();
        }
    }
    if (!made)
        made = std::make_unique<WritableCellFormat>(font, *m_hAlign, *m_vAlign, m_background, m_wrap,
                                                    borders.lines, m_mask, m_kind, nullptr, &borders.colours);
    made->SetOrientation(*m_direction);
    made->SetXFIndent(m_indent);
    WritableCellFormat* kept = m_workbook.AddCellFormat(std::move(made));
    m_cellFormats.push_back(kept);
    return kept;
}

void XlsPageDevice::AddText(double x, double y, double width, double height, const CString& text) {
    const int w = platform::SaturatingCast<int>(width);
    const int h = platform::SaturatingCast<int>(height);
    if (w <= 0 || h <= 0)
        return;
    if (text.GetLength() > kShortTextLimit)
        m_kind = kLongTextKind;
    const CellBorderSides& borders = CurrentBorderSides();
    if (!m_currentFormat || !FormatMatches(*m_currentFormat, borders)) {
        WritableCellFormat* found = FindCellFormat(borders);
        m_currentFormat = found ? found : MakeCellFormat(borders);
    }
    Item item;
    item.kind = m_kind;
    item.x = platform::SaturatingCast<int>(x);
    item.y = platform::SaturatingCast<int>(y);
    item.width = w;
    item.height = h;
    item.text = text;
    item.runs = std::move(m_runs);
    m_runs.clear();
    item.format = m_currentFormat;
    m_items.push_back(std::move(item));
    m_background = nullptr;
    m_underline = 0;
    m_direction = &Orientation::HORIZONTAL;
    m_indent = 0;
}

void XlsPageDevice::AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) {
    if (width <= 0 || height <= 0)
        return;
    Item item;
    item.kind = m_kind == kLineKind ? kLineKind : kImageKind;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.picture = std::move(bytes);
    m_items.push_back(std::move(item));
    m_background = nullptr;
}

int XlsPageDevice::IndexOf(const std::vector<int>& grid, int value) {
    auto it = std::lower_bound(grid.begin(), grid.end(), value);
    return it != grid.end() && *it == value ? static_cast<int>(it - grid.begin()) : -1;
}

bool XlsPageDevice::AddItemColumns() {
    return m_columnGrid && AddMissingEdges(*m_columnGrid, m_items, static_cast<size_t>(kXlsMaxColumns));
}

void XlsPageDevice::SetColumnWidths() {
    if (!m_columnGrid || !m_sheet)
        return;
    const std::vector<int>& grid = *m_columnGrid;
    for (size_t i = 0; i + 1 < grid.size() && i < static_cast<size_t>(kXlsMaxColumns); ++i) {
        const double span = grid[i + 1] - grid[i];
        m_sheet->SetColumnView(static_cast<int>(i), m_adjust ? span * 102.57 / 594 : span / 5);
    }
}

std::vector<int> XlsPageDevice::BuildRowGrid() const {
    return RowBoundariesOf(m_items, m_pageHeight);
}

int XlsPageDevice::CountPageRows() const {
    if (m_items.empty())
        return 0;
    return static_cast<int>(BuildRowGrid().size()) - 1;
}

void XlsPageDevice::MoveToSheet(WritableSheet* sheet) {
    m_sheet = sheet;
    m_startRow = 0;
    SetColumnWidths();
}

int XlsPageDevice::GetNextRow() const {
    return m_startRow + (m_rowGrid.empty() ? 0 : static_cast<int>(m_rowGrid.size()) - 1);
}

void XlsPageDevice::FlushPage() {
    if (m_items.empty()) {
        m_rowGrid.clear();
        return;
    }
    if (m_columnGrid && m_columnGrid->size() <= static_cast<size_t>(kXlsMaxColumns) && AddItemColumns())
        SetColumnWidths();
    m_rowGrid = BuildRowGrid();
    SetRowHeights();
    WriteCells();
    PlaceGridLines();
    m_items.clear();
}

void XlsPageDevice::AddGridLine(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    GridLine grid;
    grid.x = platform::SaturatingCast<int>(entry.box.left);
    grid.y = platform::SaturatingCast<int>(entry.box.top);
    grid.width = platform::SaturatingCast<int>(entry.box.width);
    grid.height = platform::SaturatingCast<int>(entry.box.height);
    // A slanting line has no border to become.
    if (item.thickness <= 0 || grid.width < 0 || grid.height < 0 || (grid.width != 0) == (grid.height != 0))
        return;
    grid.line = BorderLine{item.lineType, item.thickness, item.fgColor};
    m_gridLines.push_back(grid);
}

void XlsPageDevice::PlaceGridLines() {
    const std::vector<int> empty;
    const std::vector<int>& columns = m_columnGrid ? *m_columnGrid : empty;
    for (const GridLine& grid : m_gridLines) {
        // A line across runs along a row edge, an upright one along a
        // column edge: the edge's grid and the grid it runs over.
        const bool across = grid.height == 0;
        const std::vector<int>& edges = across ? m_rowGrid : columns;
        const std::vector<int>& along = across ? columns : m_rowGrid;
        const int edge = IndexOf(edges, across ? grid.y : grid.x);
        const int first = IndexOf(along, across ? grid.x : grid.y);
        const int end = IndexOf(along, across ? grid.x + grid.width : grid.y + grid.height);
        const int cells = static_cast<int>(edges.size()) - 1;
        if (edge < 0 || first < 0 || end <= first || cells <= 0)
            continue;
        // The first side of the cells after the edge, or the far side of
        // the last ones.
        const bool before = edge < cells;
        const int at = before ? edge : edge - 1;
        const Border& side =
            across ? (before ? Border::TOP : Border::BOTTOM) : (before ? Border::LEFT : Border::RIGHT);
        for (int k = first; k < end; ++k)
            AddCellBorder(across ? k : at, m_startRow + (across ? at : k), side, grid.line);
    }
    m_gridLines.clear();
}

void XlsPageDevice::AddCellBorder(int column, int row, const Border& side, const BorderLine& line) {
    auto* sheet = dynamic_cast<WritableSheetImpl*>(m_sheet);
    if (!sheet || column < 0 || column >= kXlsMaxColumns || row < 0 || row >= kXlsMaxRows)
        return;
    const BorderLineStyle& style = LineStyleOf(line);
    if (style.GetValue() == BorderLineStyle::NONE.GetValue())
        return;
    const Colour& colour = CellColour(line.color);
    WCellValue* cell = sheet->FindCell(column, row);
    const auto* base = cell ? dynamic_cast<const XFRecord*>(cell->GetCellFormat()) : nullptr;
    const XFRecord& from = base ? *base : static_cast<const XFRecord&>(WritableDefaults::NormalStyle());
    WritableCellFormat*& made = m_lineBorderFormats[{&from, &side, &style, &colour}];
    if (!made) {
        auto format = std::make_unique<WritableCellFormat>(from);
        format->SetBorder(side, style, colour);
        made = m_workbook.AddCellFormat(std::move(format));
    }
    if (cell)
        cell->SetCellFormat(made);
    else
        m_sheet->AddCell(std::make_unique<WBlank>(column, row, made));
}

void XlsPageDevice::SetRowHeights() {
    for (size_t i = 0; i + 1 < m_rowGrid.size(); ++i) {
        const int row = m_startRow + static_cast<int>(i);
        // Rows past the sheet's end are left; their items are counted
        // when the cells are written.
        if (row >= kXlsMaxRows)
            break;
        // Every row of the page gets a cell in column A, so that its height
        // holds in readers that skip empty rows; a later cell replaces it.
        m_sheet->AddCell(std::make_unique<WLabel>(0, row, CString()));
        m_sheet->SetRowView(row, m_rowGrid[i + 1] - m_rowGrid[i]);
        if (i == 0 && m_startRow != 0)
            m_sheet->AddRowPageBreak(m_startRow);
    }
}

void XlsPageDevice::WriteCells() {
    // The cells' ranges, made disjoint: items that overlap on the page would
    // hide one another under their merges.
    const std::vector<int> empty;
    const std::vector<int>& columns = m_columnGrid ? *m_columnGrid : empty;
    std::vector<SheetCellRange> ranges(m_items.size());
    std::vector<bool> hasText(m_items.size());
    for (size_t k = 0; k < m_items.size(); ++k) {
        const Item& item = m_items[k];
        if (item.kind == kImageKind || item.kind == kLineKind)
            continue;
        const int first = IndexOf(columns, item.x);
        const int end = IndexOf(columns, item.x + item.width);
        const int firstRow = IndexOf(m_rowGrid, item.y);
        const int endRow = IndexOf(m_rowGrid, item.y + item.height);
        if (first < 0 || end < 0 || first >= kXlsMaxColumns || firstRow < 0 || endRow <= firstRow)
            continue;
        ranges[k] = SheetCellRange{first, firstRow, std::max(1, std::min(end, kXlsMaxColumns) - first),
                                   endRow - firstRow};
        hasText[k] = item.kind != kFrameKind && !item.text.IsEmpty();
    }
    const int gridColumns = std::min(static_cast<int>(columns.size()) - 1, kXlsMaxColumns);
    SeparateSheetCellRanges(ranges, hasText, gridColumns, static_cast<int>(m_rowGrid.size()) - 1);
    for (size_t k = 0; k < m_items.size(); ++k) {
        // Each item on its own: one that cannot be written leaves the
        // others of the page in place.
        try {
            WriteItem(m_items[k], ranges[k]);
        } catch (const CException&) {
            ++m_report->itemsRefused;
        } catch (const std::exception&) {
            ++m_report->itemsRefused;
        }
    }
}

void XlsPageDevice::WriteItem(Item& item, const SheetCellRange& range) {
    const std::vector<int> empty;
    const std::vector<int>& columns = m_columnGrid ? *m_columnGrid : empty;
    int first = IndexOf(columns, item.x);
    const int end = IndexOf(columns, item.x + item.width);
    if (first < 0 || end < 0 || first >= kXlsMaxColumns) {
        ++m_report->itemsWithoutColumn;
        return;
    }
    int lastColumn = std::min(end - 1, kXlsMaxColumns - 1);
    int firstRow = m_startRow + IndexOf(m_rowGrid, item.y);
    int lastRow = m_startRow + IndexOf(m_rowGrid, item.y + item.height) - 1;
    if (lastRow >= kXlsMaxRows) {
        ++m_report->itemsPastLastRow;
        return;
    }
    if (item.kind == kImageKind || item.kind == kLineKind) {
        WritePicture(item, first, end, firstRow, lastRow);
        return;
    }
    if (range.IsEmpty()) {
        // Wholly under other texts with no free cell beside them; an empty
        // cell's fill there loses nothing.
        if (item.kind != kFrameKind && !item.text.IsEmpty())
            ++m_report->itemsRefused;
        return;
    }
    first = range.column;
    lastColumn = range.column + range.columns - 1;
    firstRow = m_startRow + range.row;
    lastRow = firstRow + range.rows - 1;
    if (lastColumn != first || lastRow != firstRow)
        m_sheet->MergeCells(first, firstRow, lastColumn, lastRow);
    WritableCellFormat* format = item.format;
    bool added = false;
    if (item.kind == kFrameKind) {
        added = m_sheet->AddCell(std::make_unique<WBlank>(first, firstRow, format));
    } else if (item.kind == kNumberKind) {
        // An empty text passes the number test but holds no number.
        if (!item.text.IsEmpty() && IsNumeric(item.text))
            added = m_sheet->AddCell(
                std::make_unique<WNumber>(first, firstRow, StringToDouble(item.text), format));
        else
            added = m_sheet->AddCell(std::make_unique<WLabel>(first, firstRow, item.text, format));
    } else if (item.kind == kFormulaKind) {
        const CString text = NormalisedLineBreaks(item.text);
        const std::optional<XlsSummaryFormula> formula = XlsWriteFormula(first, firstRow, text);
        if (formula && m_sheet->AddCell(std::make_unique<WFormula>(first, firstRow, formula->text, format))) {
            m_report->summaries.push_back({m_sheet, first, firstRow, *formula});
            return;
        }
        // A summary that makes no formula keeps its text for the reader.
        ++m_report->formulasAsText;
        added = m_sheet->AddCell(std::make_unique<WLabel>(first, firstRow, text, format));
    } else {
        bool cut = false;
        const CString normalised = NormalisedLineBreaks(item.text);
        const CString text = CellSizedText(normalised, cut);
        if (cut)
            ++m_report->textsCut;
        // The runs count the characters as they came: when the line breaks
        // changed them, the text is written plain.
        if (!item.runs.empty() && normalised.GetLength() == item.text.GetLength())
            added = m_sheet->AddCell(
                std::make_unique<WRichLabel>(first, firstRow, text, std::move(item.runs), format));
        else
            added = m_sheet->AddCell(std::make_unique<WLabel>(first, firstRow, text, format));
    }
    if (!added)
        ++m_report->itemsRefused;
}

void XlsPageDevice::WritePicture(Item& item, int first, int end, int firstRow, int lastRow) {
    // The store declares every picture PNG: other encodings are converted,
    // and a picture that does not decode is left out rather than stored as
    // an entry no reader can show.
    std::optional<std::vector<uint8_t>> png = XlsPictureAsPng(std::move(item.picture));
    item.picture.clear();
    if (!png) {
        ++m_report->picturesUnreadable;
        return;
    }
    // Anchored over the whole cells the item covers.
    double width = end - first;
    double height = lastRow - firstRow + 1;
    if (item.kind == kLineKind) {
        if (item.width < item.height)
            width = item.width * 0.075;
        else if (item.height > 1)
            height = item.height * 0.075;
    }
    if (m_sheet->AddImage(std::make_unique<WritableImage>(first, firstRow, width, height, std::move(*png))))
        ++m_report->picturesPlaced;
    else
        ++m_report->picturesUnreadable;
}
