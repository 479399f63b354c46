#include "export/OOXML/OoxmlShapeEntries.h"

#include <algorithm>

#include "export/OOXML/PptxPageDevice.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/docx/DocxPageDevice.h"
#include "output/DeviceShapes.h"
#include "output/ShapeEntryHelpers.h"
#include "platform/CheckedCast.h"

namespace {

// The item state a slide takes with every shape: colours, font, alignments,
// value kind, format, transparency and borders.
void LoadSlideShapeState(PptxCDC& pptx, const ZelItemRecord& item) {
    pptx.SetFontColor(item.fgColor);
    pptx.SetUnderline(item.underline != 0);
    pptx.SetFont(item.fontName, item.fontStyle, item.fontSize);
    pptx.SetHAlign(item.hAlign);
    pptx.SetVAlign(item.vAlign);
    pptx.SetCellType(item.valueKind);
    pptx.SetCellFormat(item.format);
    pptx.SetTransparent(item.transparent != 0);
    pptx.SetBackColor(item.bgColor);
    pptx.SetBorder(item.borders);
}

} // namespace

void WriteShapeEntry(PptxCDC& pptx, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    CString kind;
    switch (entry.kind) {
    case PageShapeKind::Line:
        LoadSlideShapeState(pptx, item);
        // The pen as wide as the page draws it, in the item's units.
        pptx.AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType,
                     ItemDeviceThickness(item.thickness, entry.scale), item.arrowStart, item.arrowEnd);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        // A square-cornered rectangle is a rounded one of radius 0; the
        // corner as the page draws it.
        pptx.SetCornerRadius(entry.kind == PageShapeKind::RoundRectangle || item.edgeType != 0
                                 ? ItemDeviceThickness(item.edgeWidth, entry.scale)
                                 : 0);
        kind = CString("RECT");
        break;
    case PageShapeKind::Ellipse:
        kind = CString("CIRCLE");
        break;
    case PageShapeKind::Polygon:
        return;
    }
    LoadSlideShapeState(pptx, item);
    // Lines a text item left in the buffer are not the shape's text.
    pptx.ClearTextLines();
    pptx.AddText(box.left, box.top, box.width, box.height, pptx.GetTextLines(), kind,
                 ShapeEntryMargins(item));
}

// Rectangles and ellipses; the sheet device takes lines itself. A
// transparent shape has no fill (0).
void WriteShapeEntry(XLSXCDC& xlsx, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    const COLORREF fill = item.transparent ? 0 : item.bgColor;
    switch (entry.kind) {
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        xlsx.SetCellType(CString("Rect"));
        xlsx.AddRect(box.left, box.top, box.width, box.height, fill, item.lineType, item.thickness,
                     item.fgColor, item.edgeType == 1 ? 1 : 0, item.edgeWidth);
        return;
    case PageShapeKind::Ellipse:
        xlsx.SetCellType(CString("Circle"));
        xlsx.AddEllipse(box.left, box.top, box.width, box.height, fill, item.fgColor);
        return;
    case PageShapeKind::Line:
    case PageShapeKind::Polygon:
        return;
    }
}

// A table's edges go in the table's layer; the band placement puts the
// shape in the body or the page header and tail areas.
void WriteShapeEntry(DocxCDC& docx, const PageShapeEntry& entry) {
    AddColouredShape(docx, entry, entry.tableEdge, entry.item.bandPlacement);
}

void DocxPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    // A rounded rectangle keeps its corner, in points as drawn.
    m_cornerRadius = entry.kind == PageShapeKind::RoundRectangle
                         ? std::max(0, platform::SaturatingCast<int>(entry.item.edgeWidth * entry.scale))
                         : 0;
    WriteShapeEntry(*this, entry);
    m_cornerRadius = 0;
}

void XlsxPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (entry.kind == PageShapeKind::Line) {
        AddLineShape(entry);
        return;
    }
    WriteShapeEntry(*this, entry);
}

void PptxPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    // A rectangle's outline as wide as the page draws it; an ellipse's is
    // always one unit, half a point.
    m_shapePen =
        entry.kind == PageShapeKind::Ellipse ? 1 : ItemDeviceThickness(entry.item.thickness, entry.scale);
    WriteShapeEntry(*this, entry);
    m_shapePen = 1;
}
