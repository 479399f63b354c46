#include "document/ZelRenderer.h"
#include "document/ZelShapeItem.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// Arrow heads grow with the line, in steps of three units of thickness.
int ArrowSize(int thickness, double scale) {
    int size = 14;
    if (thickness < 3)
        size = 8;
    else if (thickness < 6)
        size = 10;
    else if (thickness < 9)
        size = 12;
    return TruncUnit(size * scale);
}

// The rounded frame's pen: patterned styles as the platform's dashes, no
// pen for a style without a line.
int RoundFramePenStyle(int lineType) {
    switch (lineType) {
    case -1:
        return PS_NULL;
    case 2:
        return PS_DASH;
    case 3:
        return PS_DASHDOT;
    default:
        return PS_INSIDEFRAME;
    }
}

// The shape entry a writer gets for a recorded shape: the record's line
// colour, style and thickness, its fill unless transparent, its band, and
// the small face the writers' shape cells take; `box` in device units.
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
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    if (!line.found)
        return;
    int t = TruncUnit(line.thickness * scale);
    const int arrow = ArrowSize(line.thickness, scale);
    const int direction = item.linedir != 0 ? 1 : 0;

    if (!IsDrawingDevice()) {
        if (ExportCDC* writer = DeviceWriter(dc)) {
            PageShapeEntry entry = RecordedShapeEntry(item, PageShapeKind::Line, EntryBox{X, Y, W, H}, line,
                                                      ColorOf(item.backcolorid, RGB(255, 255, 255)), scale);
            entry.item.direction = direction;
            entry.item.arrowStart = item.arrowstarttype;
            entry.item.arrowEnd = item.arrowendtype;
            entry.arrowSize = ArrowSize(line.thickness, 1.0);
            writer->AddShapeEntry(entry);
        }
        return;
    }
    // The PDF device strokes in its own units: the line keeps its page width.
    if (kind == kDevicePdf)
        t = line.thickness;
    CBrush* oldBrush = nullptr;
    if (CBrush* brush = GetBrush(line.colorId))
        oldBrush = DeviceSelectBrush(dc, kind, brush);
    CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
    // A negative width runs the line from the bottom-left to the top-right.
    DrawLineWithCaps(dc, X, Y, X + W, Y + H, direction ? -t : t, line.type, item.arrowstarttype,
                     item.arrowendtype, arrow);
    if (oldPen)
        DeviceSelectPen(dc, kind, oldPen);
    if (oldBrush)
        DeviceSelectBrush(dc, kind, oldBrush);
}

void ZelPageRenderer::RenderRectangleItem(const ZelRectangleItem& item) {
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    const int t = TruncUnit(line.thickness * scale);
    auto back = [&] { return ColorOf(item.backcolorid, RGB(255, 255, 255)); };

    if (!IsDrawingDevice()) {
        if (ExportCDC* writer = DeviceWriter(dc)) {
            PageShapeEntry entry = RecordedShapeEntry(
                item, item.edgetype == 0 ? PageShapeKind::Rectangle : PageShapeKind::RoundRectangle,
                EntryBox{X, Y, W, H}, line, back(), scale);
            entry.item.edgeType = item.edgetype;
            entry.item.edgeWidth = item.edgewidth;
            writer->AddShapeEntry(entry);
        }
        return;
    }

    DeviceSetBkMode(dc, kind, TRANSPARENT);
    CBrush* fill = item.transparent ? nullptr : GetBrush(item.backcolorid);
    if (item.edgetype == 0) {
        if (fill)
            FillRect(X, Y, W, H, fill);
        if (!line.found)
            return;
        CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
        DrawThickRect(dc, X, Y, W, H, line.type, t);
        if (oldPen)
            DeviceSelectPen(dc, kind, oldPen);
        return;
    }
    // Rounded corners: the platform's rounded rectangle fills with the
    // selected brush and outlines with the pen.
    ItemBrushScope brush(dc, kind, fill == nullptr, fill ? ColorOf(item.backcolorid, 0) : 0);
    ItemPenScope pen(dc, kind, line.found ? RoundFramePenStyle(line.type) : PS_NULL,
                     TruncUnit(line.thickness * scale * 0.5), line.color);
    DrawRoundRectF(dc, X, Y, W, H, line.type, TruncUnit(line.thickness * scale * 0.5),
                   TruncUnit(item.edgewidth * scale));
}

void ZelPageRenderer::RenderCircleItem(const ZelCircleItem& item) {
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale, Y = item.y * scale, W = item.width * scale, H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    auto back = [&] { return ColorOf(item.backcolorid, RGB(255, 255, 255)); };
    if (!IsDrawingDevice()) {
        if (ExportCDC* writer = DeviceWriter(dc))
            writer->AddShapeEntry(
                RecordedShapeEntry(item, PageShapeKind::Ellipse, EntryBox{X, Y, W, H}, line, back(), scale));
        return;
    }
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    // The outline is always one unit wide and solid, whatever the style.
    CBrush* fill = item.transparent ? nullptr : GetBrush(item.backcolorid);
    ItemBrushScope brush(dc, kind, fill == nullptr, fill ? ColorOf(item.backcolorid, 0) : 0);
    CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
    const double right = X + W, bottom = Y + H;
    if (fill)
        DeviceFillEllipseFirst(dc, X, Y, right, bottom);
    DeviceEllipseF(dc, X, Y, right, bottom);
    if (oldPen)
        DeviceSelectPen(dc, kind, oldPen);
}
