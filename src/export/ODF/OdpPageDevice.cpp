#include "export/ODF/OdpPageDevice.h"

#include "export/ODF/OdfContent.h"
#include "output/BorderLines.h"

namespace {

// In the order of the OdpSide values.
const char16_t* const kOdpSideKeys[] = {u"T", u"B", u"L", u"R", u"DU", u"DD"};

} // namespace

OdpPageDevice::OdpPageDevice(CDC* reference, OdpDocument& document)
    : OdpCDC(reference), m_document(document) {}

void OdpPageDevice::SetFont(const CString& face, int style, int size) {
    m_face = face;
    m_fontStyle = style;
    m_fontSize = size;
}

void OdpPageDevice::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_transparent = 0;
}

void OdpPageDevice::SetBorder(const IBorderLines* border) {
    for (size_t side = 0; side < m_lines.size(); ++side) {
        BorderLine line;
        // A side the map lacks has no line.
        if (border && border->FindBorderLine(CString(kOdpSideKeys[side]), line))
            m_lines[side] = OdpBorderLine{line.type + 1, line.thickness, line.color};
        else
            m_lines[side] = OdpBorderLine{};
    }
}

void OdpPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const EntryMargins& margins) {
    if (width == 0 || height == 0)
        return;
    OdpTextCell cell;
    // The grid measures cells from their top-left corner.
    const OdfBox box = NormalizedOdfBox(OdfPoints(x), OdfPoints(y), OdfPoints(width), OdfPoints(height));
    cell.x = box.x;
    cell.y = box.y;
    cell.width = box.width;
    cell.height = box.height;
    cell.text = text;
    cell.hAlign = m_hAlign;
    cell.textStyle = m_document.GetTextStyle(
        OdpTextStyle{m_face, m_fontSize, m_fontStyle, m_fontColor, m_underline, m_strikeOut});
    OdpCellStyle style;
    style.vAlign = m_vAlign;
    style.backColor = m_backColor;
    style.transparent = m_transparent;
    style.paddingTop = static_cast<int>(margins.top);
    style.paddingLeft = static_cast<int>(margins.left);
    style.paddingRight = static_cast<int>(margins.right);
    style.paddingBottom = static_cast<int>(margins.bottom);
    style.lines = m_lines;
    cell.cellStyle = m_document.GetCellStyle(style);
    m_cells.push_back(std::move(cell));
    m_transparent = 1;
}

void OdpPageDevice::AddImage(int x, int y, int width, int height, const CxImage& picture, int) {
    if (width != 0 && height != 0)
        m_document.AddPicture(x, y, width, height, picture);
}

void OdpPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness) {
    OdpShape shape;
    shape.kind = OdpShape::Kind::Line;
    shape.x = OdfPoints(x);
    shape.y = OdfPoints(y);
    shape.width = OdfPoints(width);
    shape.height = OdfPoints(height);
    shape.direction = direction;
    shape.lineType = lineType;
    shape.thickness = thickness;
    shape.stroke = m_fontColor;
    m_document.AddShape(shape);
}

void OdpPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    OdpShape shape;
    shape.kind = OdpShape::Kind::Rect;
    shape.x = OdfPoints(x);
    shape.y = OdfPoints(y);
    shape.width = OdfPoints(width);
    shape.height = OdfPoints(height);
    shape.lineType = lineType;
    shape.thickness = thickness;
    shape.stroke = m_fontColor;
    shape.fill = m_backColor;
    shape.transparent = m_transparent;
    m_document.AddShape(shape);
}

void OdpPageDevice::FlushPage() {
    std::vector<GridCell*> cells;
    cells.reserve(m_cells.size());
    for (OdpTextCell& cell : m_cells)
        cells.push_back(&cell);
    PageCellGrid grid;
    for (const GridTable& table : grid.Build(cells))
        m_document.AddTable(table);
    m_cells.clear();
}
