#include "export/ODF/OdsPageDevice.h"

#include <algorithm>
#include <utility>

#include "export/ODF/OdfContent.h"
#include "export/XLS/SortUniqueInts.h"

namespace {

void SetBox(OdsItemInfo& item, const OdfBox& box) {
    item.x = box.x;
    item.y = box.y;
    item.width = box.width;
    item.height = box.height;
}

} // namespace

OdsPageDevice::OdsPageDevice(CDC* reference, OdsDocument& document, int rowGridEnd, std::vector<int>* columns)
    : OdfPageState<OdsCDC>(reference), m_document(document), m_rowGridEnd(rowGridEnd), m_columns(columns) {
    if (m_columns->size() > static_cast<size_t>(OdsDocument::kMaxColumns))
        m_columns->resize(static_cast<size_t>(OdsDocument::kMaxColumns));
    SendColumnWidths();
}

void OdsPageDevice::SendColumnWidths() {
    m_document.SetColumnWidths(*m_columns);
}

CString OdsPageDevice::GetTextLines() const {
    CString lines = ExportCDC::GetTextLines();
    if (!lines.IsEmpty() && lines.View().back() == u'\n')
        lines = CString(std::u16string(lines.View().substr(0, lines.View().size() - 1)));
    return lines;
}

void OdsPageDevice::AddText(double x, double y, double width, double height, const CString& text) {
    AddCell(x, y, width, height, text.View());
}

void OdsPageDevice::AddCell(double x, double y, double width, double height, std::u16string_view text) {
    if (width == 0 || height == 0) {
        m_markupRuns.clear();
        return;
    }
    static const CString kNumberKind(u"NUMBER");
    OdsItemInfo item;
    item.style = CellStyleOfState();
    // A rectangle drawn from its far corner is the same rectangle.
    SetBox(item, NormalizedOdfBox(OdfPoints(x), OdfPoints(y), OdfPoints(width), OdfPoints(height)));
    item.text = m_page.Keep(text);
    item.value = m_page.Keep(m_cellValue.View());
    // A number whose separators no number style shows keeps the text the
    // report shows.
    if (m_cellType.CompareNoCase(kNumberKind) == 0 && !m_lastShowsText)
        item.kind = OdsCellKind::Float;
    item.runsBegin = m_page.runs.size();
    for (const auto& [runText, style] : m_markupRuns)
        m_page.runs.push_back(OdsTextRun{m_page.Keep(runText.View()), style});
    item.runsEnd = m_page.runs.size();
    m_markupRuns.clear();
    m_page.items.push_back(item);
    // Emptied in place: the next cell's state is written into the same room.
    m_cellType.Empty();
    m_cellFormat.Empty();
    m_cellValue.Empty();
    m_padding = EntryMargins{};
    m_letterSpacing = 0;
    m_lineHeight = 0;
    m_direction = 0;
    m_wrap = true;
}

int OdsPageDevice::CellStyleOfState() {
    // Neighbouring cells mostly share their state: the last one's style
    // (and whether its mask shows the report's text) is taken again without
    // looking through the document's styles, or copying the state.
    const OdsCellLook look{m_hAlign,
                           m_vAlign,
                           m_backColor,
                           m_transparent,
                           m_lines,
                           OdfPoints(m_padding.left),
                           OdfPoints(m_padding.right),
                           OdfPoints(m_padding.top),
                           OdfPoints(m_padding.bottom),
                           m_letterSpacing,
                           m_lineHeight,
                           m_direction,
                           m_wrap};
    const OdfTextStyle& text = m_lastState.text;
    if (m_lastStyle > 0 && text.size == m_fontSize && text.style == m_fontStyle &&
        text.color == m_fontColor && text.underline == m_underline && text.strikeOut == m_strikeOut &&
        m_lastState.look == look && text.face == m_face && m_lastState.format == m_cellFormat)
        return m_lastStyle;
    CellState state{OdfTextStyle{m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut},
                    m_cellFormat, look};
    const int textStyle = m_document.AddTextStyle(state.text);
    m_lastStyle = m_document.GetCellStyle(textStyle, m_document.GetNumberStyle(m_cellFormat), state.look);
    m_lastShowsText = m_document.MaskShowsText(m_cellFormat);
    m_lastState = std::move(state);
    return m_lastStyle;
}

void OdsPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width == 0 || height == 0 || !picture.IsValid())
        return;
    OdsItemInfo item;
    CString name;
    // A picture that could not be saved gets no cell; the save reports it.
    if (!m_document.AddPicture(picture, name))
        return;
    SetBox(item, NormalizedOdfBox(x, y, width, height));
    item.text = m_page.Keep(name.View());
    item.kind = OdsCellKind::Image;
    item.style = 0;
    m_page.items.push_back(item);
}

bool OdsPageDevice::EndOfPage() {
    if (m_page.items.empty()) {
        // Without rows the page has no place on the sheet for its shapes.
        m_shapes.clear();
        m_rows = 0;
        return true;
    }
    const size_t limit = static_cast<size_t>(OdsDocument::kMaxColumns);
    if (m_columns->size() <= limit && AddMissingEdges(*m_columns, m_page.items, limit)) {
        if (m_columns->size() > limit)
            m_columns->resize(limit);
        SendColumnWidths();
    }
    std::vector<int> rowGrid = RowBoundariesOf(m_page.items, m_rowGridEnd);
    const int rows = static_cast<int>(rowGrid.size()) - 1;
    // A page that would pass the sheet's last row continues on a new sheet.
    if (m_startRow > 0 && m_startRow + rows > m_document.GetRowLimit()) {
        m_document.AddSheet();
        SendColumnWidths();
        m_startRow = 0;
        ++m_pagesMoved;
    }
    m_rows = std::max(0, rows);
    m_document.AddPageShapes(m_shapes, rowGrid.empty() ? 0 : rowGrid.back() - rowGrid.front(),
                             m_columns->empty() ? 0 : m_columns->front());
    m_shapes.clear();
    // The rows are written beside the next page: the page's cells and rows
    // go over as they are, the column grid (which the next pages extend) as
    // it is now.
    const size_t cells = m_page.items.size();
    const size_t textLength = m_page.texts.size();
    const bool written = m_document.WritePage(m_startRow, std::move(rowGrid), *m_columns, std::move(m_page));
    m_page = OdsPageItems();
    // The next page has about as many cells: room for them at once, rather
    // than growing the lists cell by cell again.
    m_page.items.reserve(cells);
    m_page.texts.reserve(textLength);
    return written;
}

int OdsPageDevice::GetNextFreeRow() const {
    return m_startRow + m_rows;
}
