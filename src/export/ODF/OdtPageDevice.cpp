#include "export/ODF/OdtPageDevice.h"

#include "export/ODF/OdfText.h"
#include "output/BorderLines.h"

namespace {

const char16_t* const kOdtBorderKeys[] = {u"T", u"B", u"L", u"R"};

} // namespace

OdtPageDevice::OdtPageDevice(CDC* reference, OdtDocument& document)
    : OdtCDC(reference), m_document(document) {}

void OdtPageDevice::SetFont(const CString& face, int style, int size) {
    m_face = face;
    m_fontStyle = style;
    m_fontSize = size;
}

void OdtPageDevice::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_transparent = 0;
}

void OdtPageDevice::SetBorder(const IBorderLines* border) {
    for (size_t side = 0; side < m_borders.size(); ++side) {
        BorderLine line;
        // A side the map lacks has no line, rather than the previous side's.
        if (border && border->FindBorderLine(CString(kOdtBorderKeys[side]), line))
            m_borders[side] = OdtCellBorder{line.type + 1, line.thickness, line.color};
        else
            m_borders[side] = OdtCellBorder{};
    }
}

void OdtPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const EntryMargins& margins) {
    OdtTextCell cell;
    cell.x = OdfTruncatePoints(x);
    cell.y = OdfTruncatePoints(y);
    cell.width = OdfTruncatePoints(width);
    cell.height = OdfTruncatePoints(height);
    cell.text = text;
    cell.textStyle = m_document.GetTextStyle(OdtTextStyleKey{
        m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut, m_textWidth, m_textSpace});
    OdtCellStyleKey cellKey;
    cellKey.vAlign = m_vAlign;
    cellKey.backColor = m_backColor;
    cellKey.transparent = m_transparent;
    cellKey.paddingTop = static_cast<int>(margins.top);
    cellKey.paddingLeft = static_cast<int>(margins.left);
    cellKey.paddingRight = static_cast<int>(margins.right);
    cellKey.paddingBottom = static_cast<int>(margins.bottom);
    cellKey.borders = m_borders;
    cell.cellStyle = m_document.GetCellStyle(cellKey);
    cell.paragraphStyle = m_document.GetParagraphStyle(OdtParagraphStyleKey{m_hAlign, 0, m_fontSize});
    m_cells.push_back(std::move(cell));
    m_transparent = 1;
    m_textWidth = 100;
    m_textSpace = 0;
}

void OdtPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    if (width != 0 && height != 0)
        m_document.AddImage(x, y, width, height, picture);
}

void OdtPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness) {
    OdtShape shape;
    shape.kind = OdtShape::Kind::Line;
    shape.x = OdfTruncatePoints(x);
    shape.y = OdfTruncatePoints(y);
    shape.width = OdfTruncatePoints(width);
    shape.height = OdfTruncatePoints(height);
    shape.direction = direction;
    shape.lineType = lineType;
    shape.thickness = thickness;
    shape.stroke = m_fontColor;
    m_document.AddShape(shape);
}

void OdtPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    OdtShape shape;
    shape.kind = OdtShape::Kind::Rect;
    shape.x = OdfTruncatePoints(x);
    shape.y = OdfTruncatePoints(y);
    shape.width = OdfTruncatePoints(width);
    shape.height = OdfTruncatePoints(height);
    shape.lineType = lineType;
    shape.thickness = thickness;
    shape.stroke = m_fontColor;
    shape.fill = m_backColor;
    shape.transparent = m_transparent;
    m_document.AddShape(shape);
}

void OdtPageDevice::FlushPage() {
    std::vector<GridCell*> cells;
    cells.reserve(m_cells.size());
    for (OdtTextCell& cell : m_cells)
        cells.push_back(&cell);
    PageCellGrid grid;
    for (const GridTable& table : grid.Build(cells))
        m_document.AddTable(table);
    m_cells.clear();
}
