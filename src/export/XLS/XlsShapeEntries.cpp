#include "export/XLS/XlsShapeEntries.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "export/XLS/XlsPageDevice.h"
#include "output/CellBorders.h"
#include "output/DeviceShapes.h"
#include "output/OutputDevice.h"
#include "platform/GdiObjects.h"

namespace {

// The thickness of a line or edge picture.
int PictureThickness(int thickness) {
    if (thickness == 1)
        return 1;
    if (thickness == 2)
        return 4;
    if (thickness >= 3)
        return 6;
    return thickness;
}

// A white picture of width x height pixels with what `draw` puts on it, as
// PNG bytes; empty when the size is 0 or less, too large for a bitmap, or
// the picture cannot be made.
std::vector<uint8_t> RenderShapePng(int width, int height, const std::function<void(CDC&)>& draw) {
    std::vector<uint8_t> png;
    if (width <= 0 || height <= 0 || !platform::BitmapSizeAllowed(width, height))
        return png;
    CDC screen;
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return png;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, width, height))
        return png;
    memory.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));
    DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(width), static_cast<double>(height), &white);
    draw(memory);
    CxImage picture;
    if (picture.CreateFromBitmap(bitmap) && picture.IsValid())
        picture.Encode(png, CXIMAGE_FORMAT_PNG);
    memory.DeleteDC();
    return png;
}

// Places the picture with the cell state of a picture entry ("Line" or
// "Image"); an empty picture is not placed (and sets no state that the
// next entry would inherit).
void AddShapePicture(XLSCDC& xls, const CString& cellType, int x, int y, int width, int height,
                     std::vector<uint8_t> png) {
    if (png.empty() || width <= 0 || height <= 0)
        return;
    xls.SetFontColor(0);
    xls.SetFont(CString(), -1, -1);
    xls.SetHAlign(0);
    xls.SetVAlign(0);
    xls.SetCellType(cellType);
    xls.SetCellFormat(CString());
    xls.AddPicture(x, y, width, height, std::move(png));
}

// The line as a picture as wide (or as high) as the line and as thick as
// its stroke, or its whole box for a diagonal, in report units.
void AddLinePicture(XLSCDC& xls, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const int W = TruncUnit(item.width), H = TruncUnit(item.height), T = item.thickness, S = entry.arrowSize;
    const int T2 = PictureThickness(T);
    const bool arrows = item.arrowStart != 0 || item.arrowEnd != 0;
    const int stroke = arrows ? std::max(S, T) : T2;
    int pw = W, ph = H;
    enum { Horizontal, Vertical, Diagonal } shape = Diagonal;
    if (H == 0) {
        shape = Horizontal;
        ph = stroke;
    } else if (W == 0) {
        shape = Vertical;
        pw = stroke;
    }
    // Half of a stroke twice the picture's thickness lies inside it.
    const int doubled = std::clamp(2 * static_cast<long long>(arrows ? T : T2), 0LL, 10000LL);
    auto png = RenderShapePng(pw, ph, [&](CDC& memory) {
        ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, item.fgColor);
        ItemBrushScope heads(&memory, kDeviceScreen, false, item.fgColor);
        const int start = item.arrowStart, end = item.arrowEnd;
        switch (shape) {
        case Horizontal:
            DrawLineWithCaps(&memory, 0, 0, pw, 0, static_cast<int>(doubled), item.lineType, start, end, S);
            break;
        case Vertical:
            DrawLineWithCaps(&memory, 0, 0, 0, ph, static_cast<int>(doubled), item.lineType, start, end, S);
            break;
        case Diagonal: {
            const int t = static_cast<int>(std::clamp(2LL * T, 0LL, 10000LL));
            DrawLineWithCaps(&memory, 0, 0, W, H, item.direction != 0 ? -t : t, item.lineType, start, end, S);
            break;
        }
        }
    });
    AddShapePicture(xls, CString(shape == Diagonal || arrows ? "Image" : "Line"), TruncUnit(item.x),
                    TruncUnit(item.y), pw, ph, std::move(png));
}

// A plain transparent box becomes its four edges as line pictures, any
// other box one picture of the whole box.
void AddRectanglePictures(XLSCDC& xls, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    const int W = TruncUnit(box.width), H = TruncUnit(box.height);
    const int x = TruncUnit(box.left), y = TruncUnit(box.top);
    const int T2 = PictureThickness(item.thickness);
    const int t = ItemDeviceThickness(item.thickness, entry.scale);
    const int r = ItemDeviceThickness(item.edgeWidth, entry.scale);
    if (item.edgeType == 0 && item.transparent) {
        const int stroke = std::clamp(2 * T2, 0, 10000);
        auto edge = [&](int pw, int ph, int x2, int y2) {
            return RenderShapePng(pw, ph, [&](CDC& memory) {
                ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, item.fgColor);
                DrawLineWithCaps(&memory, 0, 0, x2, y2, stroke, item.lineType, 0, 0, 8);
            });
        };
        const std::vector<uint8_t> across = edge(W, T2, W, 0);
        const std::vector<uint8_t> down = edge(T2, H, 0, H);
        const CString line("Line");
        AddShapePicture(xls, line, x, y, W, T2, across);
        AddShapePicture(xls, line, x, TruncUnit(box.top + box.height), W, T2, across);
        AddShapePicture(xls, line, x, y, T2, H, down);
        AddShapePicture(xls, line, TruncUnit(box.left + box.width), y, T2, H, down);
        return;
    }
    auto png = RenderShapePng(W, H, [&](CDC& memory) {
        ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, item.fgColor);
        ItemBrushScope fill(&memory, kDeviceScreen, item.transparent != 0, item.bgColor);
        if (item.edgeType != 0) {
            DrawRoundRectF(&memory, 0, 0, W - 1, H - 1, item.lineType, t, r);
        } else {
            DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(W), static_cast<double>(H),
                           fill.GetBrush());
            DrawThickRect(&memory, 0, 0, W - 1, H - 1, item.lineType, t);
        }
    });
    AddShapePicture(xls, CString("Image"), x, y, W, H, std::move(png));
}

// An ellipse as one picture of its box, drawn as the page draws it.
void AddEllipsePicture(XLSCDC& xls, const PageShapeEntry& entry) {
    const EntryBox& box = entry.box;
    const int W = TruncUnit(box.width), H = TruncUnit(box.height);
    PageShapeEntry drawn = entry;
    drawn.box = EntryBox{0, 0, static_cast<double>(W - 1), static_cast<double>(H - 1)};
    auto png = RenderShapePng(W, H, [&](CDC& memory) { DrawShapeEntry(&memory, kDeviceScreen, drawn); });
    AddShapePicture(xls, CString("Image"), TruncUnit(box.left), TruncUnit(box.top), W, H, std::move(png));
}

} // namespace

void WriteShapeEntry(XLSCDC& xls, const PageShapeEntry& entry) {
    switch (entry.kind) {
    case PageShapeKind::Line:
        if (entry.linesAsPictures)
            AddLinePicture(xls, entry);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        AddRectanglePictures(xls, entry);
        return;
    case PageShapeKind::Ellipse:
        AddEllipsePicture(xls, entry);
        return;
    case PageShapeKind::Polygon:
        return;
    }
}

void XlsPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (entry.kind == PageShapeKind::Line && !entry.linesAsPictures) {
        AddGridLine(entry);
        return;
    }
    WriteShapeEntry(*this, entry);
}
