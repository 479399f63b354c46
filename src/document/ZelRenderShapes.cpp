#include "document/ZelRenderer.h"
#include "document/ZelShapeItem.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// Arrow heads grow with the line, in steps of three units of thickness;
// page units, which the device scales.
int ArrowSize(int thickness) {
    if (thickness < 3)
        return 8;
    if (thickness < 6)
        return 10;
    if (thickness < 9)
        return 12;
    return 14;
}

// The shape entry of a recorded shape, as the report's shape items make it
// for the page's device, so that a page drawn from its document looks as
// the page drawn directly: the record's line colour, style and thickness,
// its fill unless transparent, its band, and the small face the writers'
// shape cells take; `box` in device units.
PageShapeEntry RecordedShapeEntry(const ZelItem& item, PageShapeKind kind, const EntryBox& box,
                                  const ZelLineValues& line, COLORREF back, double scale) {
    PageShapeEntry entry;
    entry.kind = kind;
    entry.box = box;
    entry.scale = scale;
    ZelItemRecord& record = entry.item;
    FillItemRecord(record, item);
    record.fgColor = line.color;
    record.bgColor = back;
    record.fontName = CString(u"굴림체");
    record.fontSize = 6;
    record.lineType = line.type;
    record.thickness = line.thickness;
    return entry;
}

} // namespace

void ZelPageRenderer::RenderLineItem(const ZelLineItem& item) {
    if (!IsItemVisible(item))
        return;
    const ZelLineValues line = LineOf(item.lineid);
    if (!line.found)
        return;
    const EntryBox box{item.x * scale, BandShiftedY(item, item.y * scale), item.width * scale,
                       item.height * scale};
    PageShapeEntry entry = RecordedShapeEntry(item, PageShapeKind::Line, box, line,
                                              ColorOf(item.backcolorid, RGB(255, 255, 255)), scale);
    // A diagonal that is not 0 runs from the bottom-left to the top-right.
    entry.item.direction = item.linedir != 0 ? 1 : 0;
    entry.item.arrowStart = item.arrowstarttype;
    entry.item.arrowEnd = item.arrowendtype;
    entry.arrowSize = ArrowSize(line.thickness);
    DeviceAddShape(dc, kind, entry);
}

void ZelPageRenderer::RenderRectangleItem(const ZelRectangleItem& item) {
    if (!IsItemVisible(item))
        return;
    const EntryBox box{item.x * scale, BandShiftedY(item, item.y * scale), item.width * scale,
                       item.height * scale};
    PageShapeEntry entry = RecordedShapeEntry(
        item, item.edgetype == 0 ? PageShapeKind::Rectangle : PageShapeKind::RoundRectangle, box,
        LineOf(item.lineid), ColorOf(item.backcolorid, RGB(255, 255, 255)), scale);
    entry.item.edgeType = item.edgetype;
    entry.item.edgeWidth = item.edgewidth;
    DeviceAddShape(dc, kind, entry);
}

void ZelPageRenderer::RenderCircleItem(const ZelCircleItem& item) {
    if (!IsItemVisible(item))
        return;
    const EntryBox box{item.x * scale, item.y * scale, item.width * scale, item.height * scale};
    DeviceAddShape(dc, kind,
                   RecordedShapeEntry(item, PageShapeKind::Ellipse, box, LineOf(item.lineid),
                                      ColorOf(item.backcolorid, RGB(255, 255, 255)), scale));
}
