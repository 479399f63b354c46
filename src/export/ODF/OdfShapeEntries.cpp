#include "export/ODF/OdfShapeEntries.h"

#include "export/ODF/OdpPageDevice.h"
#include "export/ODF/OdsPageDevice.h"
#include "export/ODF/OdtPageDevice.h"
#include "output/DeviceShapes.h"

std::optional<OdfShape> MakeOdfEntryShape(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    if (entry.kind == PageShapeKind::Polygon)
        return std::nullopt;
    OdfShape shape;
    shape.x = OdfPoints(box.left);
    shape.y = OdfPoints(box.top);
    shape.width = OdfPoints(box.width);
    shape.height = OdfPoints(box.height);
    shape.stroke = item.fgColor;
    shape.lineType = item.lineType;
    shape.thickness = ItemDeviceThickness(item.thickness, entry.scale);
    if (entry.kind == PageShapeKind::Line) {
        shape.kind = OdfShape::Kind::Line;
        shape.direction = item.direction != 0;
        return shape;
    }
    shape.kind = OdfShape::Kind::Rect;
    shape.fill = item.bgColor;
    shape.transparent = item.transparent;
    if (entry.kind == PageShapeKind::Ellipse) {
        shape.kind = OdfShape::Kind::Ellipse;
        shape.lineType = 0;
        shape.thickness = 1;
    } else if (entry.kind == PageShapeKind::RoundRectangle || item.edgeType != 0) {
        shape.cornerRadius = ItemDeviceThickness(item.edgeWidth, entry.scale);
    }
    return shape;
}

// The devices themselves keep what the document can hold of the entry.
void OdtPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (const std::optional<OdfShape> shape = MakeEntryShape(entry))
        m_document.AddShape(*shape);
}

void OdpPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (const std::optional<OdfShape> shape = MakeEntryShape(entry))
        m_document.AddShape(*shape);
}

void OdsPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    OdsShapeInfo shape;
    switch (entry.kind) {
    case PageShapeKind::Line:
        shape.kind = OdsShapeInfo::Kind::Line;
        break;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        shape.kind = OdsShapeInfo::Kind::Rectangle;
        shape.cornerRadius = item.edgeType == 1 ? item.edgeWidth : 0;
        break;
    case PageShapeKind::Ellipse:
        shape.kind = OdsShapeInfo::Kind::Ellipse;
        break;
    case PageShapeKind::Polygon:
        return;
    }
    // A line has no width or no height when it is straight; a closed shape
    // needs both.
    if (box.width < 0 || box.height < 0 || (box.width <= 0 && box.height <= 0))
        return;
    if (shape.kind != OdsShapeInfo::Kind::Line && (box.width <= 0 || box.height <= 0))
        return;
    shape.x = box.left;
    shape.y = box.top;
    shape.width = box.width;
    shape.height = box.height;
    shape.flipped = item.direction != 0;
    // The page draws an ellipse with a thin solid outline whatever its item
    // asks.
    shape.lineType = shape.kind == OdsShapeInfo::Kind::Ellipse ? 0 : item.lineType;
    shape.thickness = shape.kind == OdsShapeInfo::Kind::Ellipse ? 1 : item.thickness;
    shape.stroke = item.fgColor;
    shape.filled = item.transparent == 0;
    shape.fill = item.bgColor;
    m_shapes.push_back(shape);
}
