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
    if (width == 0 || height == 0)
        return;
    static const CString kNumberKind(u"NUMBER");
    OdsItemInfo item;
    item.style = CellStyleOfState();
    // A rectangle drawn from its far corner is the same rectangle.
    SetBox(item, NormalizedOdfBox(OdfPoints(x), OdfPoints(y), OdfPoints(width), OdfPoints(height)));
    item.text = text;
    item.value = std::move(m_cellValue);
    // A number whose separators no number style shows keeps the text the
    // report shows.
    if (m_cellType.CompareNoCase(kNumberKind) == 0 && !m_document.MaskShowsText(m_cellFormat))
        item.kind = OdsCellKind::Float;
    m_items.push_back(std::move(item));
    m_cellType = CString();
    m_cellFormat = CString();
    m_cellValue = CString();
    m_padding = EntryMargins{};
    m_letterSpacing = 0;
    m_lineHeight = 0;
    m_direction = 0;
}

int OdsPageDevice::CellStyleOfState() {
    // Neighbouring cells mostly share their state: the last one's style is
    // taken again without looking through the document's styles.
    CellState state{
        OdfTextStyle{m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut}, m_cellFormat,
        OdsCellLook{m_hAlign, m_vAlign, m_backColor, m_transparent, m_lines, OdfPoints(m_padding.left),
                    OdfPoints(m_padding.right), OdfPoints(m_padding.top), OdfPoints(m_padding.bottom),
                    m_letterSpacing, m_lineHeight, m_direction}};
    if (m_lastStyle > 0 && m_lastState.text == state.text && m_lastState.format == state.format &&
        m_lastState.look == state.look)
        return m_lastStyle;
    const int textStyle = m_document.AddTextStyle(state.text);
    m_lastStyle = m_document.GetCellStyle(textStyle, m_document.GetNumberStyle(m_cellFormat), state.look);
    m_lastState = std::move(state);
    return m_lastStyle;
}

void OdsPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width == 0 || height == 0 || !picture.IsValid())
        return;
    OdsItemInfo item;
    // A picture that could not be saved gets no cell; the save reports it.
    if (!m_document.AddPicture(picture, item.text))
        return;
    SetBox(item, NormalizedOdfBox(x, y, width, height));
    item.kind = OdsCellKind::Image;
    item.style = 0;
    m_items.push_back(std::move(item));
}

bool OdsPageDevice::EndOfPage() {
    if (m_items.empty()) {
        // Without rows the page has no place on the sheet for its shapes.
        m_shapes.clear();
        m_rows = 0;
        return true;
    }
    const size_t limit = static_cast<size_t>(OdsDocument::kMaxColumns);
    if (m_columns->size() <= limit && AddMissingEdges(*m_columns, m_items, limit)) {
        if (m_columns->size() > limit)
            m_columns->resize(limit);
        SendColumnWidths();
    }
    std::vector<int> rowGrid = RowBoundariesOf(m_items, m_rowGridEnd);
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
    const size_t cells = m_items.size();
    const bool written = m_document.WritePage(m_startRow, std::move(rowGrid), *m_columns, std::move(m_items));
    m_items.clear();
    // The next page has about as many cells: room for them at once, rather
    // than growing the list cell by cell again.
    m_items.reserve(cells);
    return written;
}

int OdsPageDevice::GetNextFreeRow() const {
    return m_startRow + m_rows;
}
