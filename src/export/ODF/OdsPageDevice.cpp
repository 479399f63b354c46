#include "export/ODF/OdsPageDevice.h"

#include "export/ODF/OdfText.h"
#include "export/XLS/SortUniqueInts.h"
#include "output/BorderLines.h"

namespace {

// A rectangle drawn from its far corner is the same rectangle.
void Normalize(int& start, int& size) {
    if (size < 0) {
        start += size;
        size = -size;
    }
}

} // namespace

OdsPageDevice::OdsPageDevice(CDC* reference, OdsDocument& document, int rowGridEnd, std::vector<int>* columns)
    : OdsCDC(reference), m_document(document), m_rowGridEnd(rowGridEnd), m_columns(columns) {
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

void OdsPageDevice::SetFont(const CString& face, int style, int size) {
    m_face = face;
    m_fontStyle = style;
    m_fontSize = size;
}

void OdsPageDevice::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_transparent = 0;
}

void OdsPageDevice::SetBorder(const IBorderLines* border) {
    static const char16_t* const kSides[] = {u"T", u"B", u"L", u"R", u"DU", u"DD"};
    for (size_t side = 0; side < m_borders.size(); ++side) {
        BorderLine line;
        // A side the map lacks has no line.
        if (border && border->FindBorderLine(CString(kSides[side]), line))
            m_borders[side] = OdsBorderLine{line.type + 1, line.thickness, line.color};
        else
            m_borders[side] = OdsBorderLine{};
    }
}

void OdsPageDevice::AddText(double x, double y, double width, double height, const CString& text) {
    if (width == 0 || height == 0)
        return;
    const int textStyle = m_document.AddTextStyle(
        OdsTextStyle{m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut});
    const CString numberStyle = m_document.GetNumberStyle(m_cellFormat);
    OdsItemInfo item;
    item.style = m_document.GetCellStyle(textStyle, numberStyle, m_hAlign, m_vAlign, m_backColor,
                                         m_transparent, m_borders);
    item.x = OdfTruncatePoints(x);
    item.y = OdfTruncatePoints(y);
    item.width = OdfTruncatePoints(width);
    item.height = OdfTruncatePoints(height);
    Normalize(item.x, item.width);
    Normalize(item.y, item.height);
    item.text = text;
    item.value = m_cellValue;
    if (m_cellType.CompareNoCase(CString("NUMBER")) == 0)
        item.kind = OdsCellKind::Float;
    m_items.push_back(std::move(item));
    m_cellType = CString();
    m_cellFormat = CString();
    m_cellValue = CString();
}

void OdsPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width == 0 || height == 0 || !picture.IsValid())
        return;
    OdsItemInfo item;
    // A picture that could not be saved gets no cell; the save reports it.
    if (!m_document.AddPicture(picture, item.text))
        return;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    Normalize(item.x, item.width);
    Normalize(item.y, item.height);
    item.kind = OdsCellKind::Image;
    item.style = CString("ce0");
    m_items.push_back(std::move(item));
}

bool OdsPageDevice::EndOfPage() {
    if (m_items.empty()) {
        m_rowGrid.clear();
        return true;
    }
    const size_t limit = static_cast<size_t>(OdsDocument::kMaxColumns);
    if (m_columns->size() <= limit && AddMissingEdges(*m_columns, m_items, limit)) {
        if (m_columns->size() > limit)
            m_columns->resize(limit);
        SendColumnWidths();
    }
    m_rowGrid = RowBoundariesOf(m_items, m_rowGridEnd);
    const int rows = static_cast<int>(m_rowGrid.size()) - 1;
    // A page that would pass the sheet's last row continues on a new sheet.
    if (m_startRow > 0 && m_startRow + rows > m_document.GetRowLimit()) {
        m_document.AddSheet();
        SendColumnWidths();
        m_startRow = 0;
        ++m_pagesMoved;
    }
    const bool written = m_document.WritePage(m_startRow, m_rowGrid, *m_columns, m_items);
    m_items.clear();
    return written;
}

int OdsPageDevice::GetNextFreeRow() const {
    return m_rowGrid.empty() ? m_startRow : m_startRow + static_cast<int>(m_rowGrid.size()) - 1;
}
