#include "output/DeviceShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"

ItemPenScope::ItemPenScope(CDC* dc, int kind, int style, int width, COLORREF color)
    : m_dc(dc), m_kind(kind), m_pen(style, width, color) {
    if (m_pen.IsCreated())
        m_old = DeviceSelectPen(m_dc, m_kind, &m_pen);
}

ItemPenScope::ItemPenScope(CDC* dc, int kind, int width, COLORREF color, const std::vector<double>& dashes)
    : m_dc(dc), m_kind(kind) {
    if (m_pen.CreateUserStylePen(width, color, dashes))
        m_old = DeviceSelectPen(m_dc, m_kind, &m_pen);
}

ItemPenScope::~ItemPenScope() {
    if (m_old)
        DeviceSelectPen(m_dc, m_kind, m_old);
    else if (m_pen.IsCreated() && m_kind != kDevicePdf && m_dc)
        // Never leave the device holding the pen about to be destroyed.
        m_dc->SelectStockObject(BLACK_PEN);
}

ItemBrushScope::ItemBrushScope(CDC* dc, int kind, bool hollow, COLORREF color)
    : m_dc(dc), m_kind(kind), m_hollow(hollow) {
    if (auto* pdf = dynamic_cast<PDFCDC*>(dc))
        m_oldPdfMode = pdf->GetBrushMode();
    if (m_hollow) {
        m_oldObject = DeviceSelectStockObject(dc, kind, NULL_BRUSH);
        return;
    }
    if (m_brush.CreateSolidBrush(color))
        m_oldBrush = DeviceSelectBrush(dc, kind, &m_brush);
}

ItemBrushScope::~ItemBrushScope() {
    if (m_hollow) {
        // The screen hands back what the stock brush replaced; PDF only
        // changed its fill mode.
        if (m_oldObject)
            m_dc->SelectObject(m_oldObject);
    } else if (m_oldBrush) {
        DeviceSelectBrush(m_dc, m_kind, m_oldBrush);
    } else if (m_brush.IsCreated() && m_kind != kDevicePdf && m_dc) {
        m_dc->SelectStockObject(WHITE_BRUSH);
    }
    if (auto* pdf = dynamic_cast<PDFCDC*>(m_dc);
        pdf && m_oldPdfMode >= 0 && pdf->GetBrushMode() != m_oldPdfMode)
        pdf->SelectStockObject(m_oldPdfMode);
}

namespace {

constexpr double kShapeLimit = 1 << 29;

void DrawLineEntry(CDC* dc, int kind, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox box = BoundedDrawBox(entry.box);
    const int t = ItemDeviceThickness(item.thickness, entry.scale);
    // A negative thickness makes the drawing layer run the diagonal from the
    // bottom-left to the top-right corner.
    const int signedT = item.direction == 0 ? t : -t;
    const bool arrows = item.arrowStart != 0 || item.arrowEnd != 0;
    ItemPenScope pen(dc, kind, PS_SOLID, 1, item.fgColor);
    std::optional<ItemBrushScope> heads;
    if (arrows)
        heads.emplace(dc, kind, false, item.fgColor);
    DrawLineWithCaps(dc, box.left, box.top, box.left + box.width, box.top + box.height, signedT,
                     item.lineType, item.arrowStart, item.arrowEnd,
                     std::max(0, TruncUnit(entry.arrowSize * entry.scale)));
}

void DrawRectangleEntry(CDC* dc, int kind, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox box = BoundedDrawBox(entry.box);
    const int t = ItemDeviceThickness(item.thickness, entry.scale);
    const int r = ItemDeviceThickness(item.edgeWidth, entry.scale);
    ItemBrushScope fill(dc, kind, item.transparent != 0, item.bgColor);
    if (CBrush* brush = fill.GetBrush()) {
        if (item.edgeType == 0)
            DeviceFillRect(dc, box.left, box.top, box.width, box.height, brush);
        else
            // Only PDF fills here; the screen's rounded outline below fills
            // with the selected brush.
            DeviceFillRoundRectF(dc, box.left, box.top, box.width, box.height, r);
    }
    if (item.edgeType == 0) {
        ItemPenScope pen(dc, kind, PS_SOLID, 1, item.fgColor);
        DrawThickRect(dc, box.left, box.top, box.width, box.height, item.lineType, t);
        return;
    }
    // The screen strokes the rounded outline with the pen, a patterned one
    // in the pattern of the square box's lines: the pieces the PDF cuts
    // count in twice the width it strokes.
    static const std::vector<double> kPatterns[] = {{}, {2, 4}, {4, 4}, {10, 6, 2, 6}};
    const int width = TruncUnit(t * 0.5);
    if (kind != kDevicePdf && item.lineType >= 1 && item.lineType <= 3) {
        ItemPenScope pen(dc, kind, width, item.fgColor, kPatterns[item.lineType]);
        DrawRoundRectF(dc, box.left, box.top, box.width, box.height, item.lineType, t, r);
        return;
    }
    ItemPenScope pen(dc, kind, PS_INSIDEFRAME, width, item.fgColor);
    DrawRoundRectF(dc, box.left, box.top, box.width, box.height, item.lineType, t, r);
}

// Always a one-unit solid outline, whatever the line type.
void DrawEllipseEntry(CDC* dc, int kind, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox box = BoundedDrawBox(entry.box);
    ItemBrushScope fill(dc, kind, item.transparent != 0, item.bgColor);
    ItemPenScope pen(dc, kind, PS_SOLID, 1, item.fgColor);
    const double right = box.left + box.width, bottom = box.top + box.height;
    if (!item.transparent)
        DeviceFillEllipseFirst(dc, box.left, box.top, right, bottom);
    DeviceEllipseF(dc, box.left, box.top, right, bottom);
}

} // namespace

EntryBox BoundedDrawBox(const EntryBox& box) {
    auto bound = [](double v) { return std::isfinite(v) ? std::clamp(v, -kShapeLimit, kShapeLimit) : 0.0; };
    return EntryBox{bound(box.left), bound(box.top), bound(box.width), bound(box.height)};
}

int ItemDeviceThickness(int value, double scale) {
    if (value <= 0)
        return 0;
    double t = value * scale;
    if (t < 1)
        t = 1;
    return std::clamp(TruncUnit(t), 0, 1 << 20);
}

void DrawShapeEntry(CDC* dc, int kind, const PageShapeEntry& entry) {
    if (!dc)
        return;
    switch (entry.kind) {
    case PageShapeKind::Line:
        DrawLineEntry(dc, kind, entry);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        DrawRectangleEntry(dc, kind, entry);
        return;
    case PageShapeKind::Ellipse:
        DrawEllipseEntry(dc, kind, entry);
        return;
    case PageShapeKind::Polygon:
        return;
    }
}

void DeviceFillEllipseFirst(CDC* dc, double left, double top, double right, double bottom) {
    if (auto* pdf2 = dynamic_cast<PDFCDC2*>(dc))
        pdf2->FillEllipse(TruncUnit(left), TruncUnit(top), DeviceUnit(left + right) - DeviceUnit(left),
                          DeviceUnit(top + bottom) - DeviceUnit(top));
}
