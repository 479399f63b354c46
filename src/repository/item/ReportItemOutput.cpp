#include <cmath>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CheckedCast.h"
#include "repository/item/CReportItem.h"

int CReportItem::IsVisibleOn(CDC* dc) const {
    if (!GetVisible())
        return 0;
    switch (DeviceItemMedium(dc)) {
    case ItemMedium::ScreenAndPaper:
        return GetPreviewVisible() || GetPrintVisible() ? 1 : 0;
    case ItemMedium::Screen:
        return GetPreviewVisible();
    case ItemMedium::Paper:
        break;
    }
    return GetPrintVisible();
}

ItemDeviceBox CReportItem::GetDeviceBox(double x, double y, double scale) const {
    return ItemDeviceBox{(x + GetLeft()) * scale, (y + GetTop()) * scale, GetWidth() * scale,
                         GetHeight() * scale};
}

namespace {

// The preview keeps whole device units; a value beyond the int range is
// held at its end rather than wrapped.
int PreviewExtentOf(double value) {
    return platform::SaturatingCast<int>(std::trunc(value) + 1);
}

} // namespace

void CReportItem::RaiseOwnerExtentA(double x) const {
    IItemOwner& owner = GetOwner();
    if (Settings().previewMode && owner.HasPreview())
        owner.RaisePreviewExtentX(PreviewExtentOf(x));
}

void CReportItem::RaiseOwnerExtentB(double y) const {
    IItemOwner& owner = GetOwner();
    if (Settings().previewMode && owner.HasPreview())
        owner.RaisePreviewExtentY(PreviewExtentOf(y));
}

void CReportItem::CaptureLinkAndEditRects(CDC* dc, const ItemDeviceBox& box, double scale) const {
    // Only a page laid out for the screen (or a printer) is clicked on.
    if (!dc || GetDeviceKind(dc) != kDeviceScreen || !Settings().linkCaptureMode)
        return;
    IItemOwner& owner = GetOwner();
    const CPoint origin = owner.GetPreviewOrigin();
    // Whole device units on the page; boxes beyond the int range are held
    // at its ends.
    auto pageRect = [&] {
        return CRect(TruncUnit(std::trunc(box.left) + origin.x), TruncUnit(std::trunc(box.top) + origin.y),
                     TruncUnit(std::trunc(box.left + box.width) + origin.x),
                     TruncUnit(std::trunc(box.top + box.height) + origin.y));
    };
    if (GetEditable()) {
        owner.SetEditItemRect(GetId(), pageRect());
        // The edit marker: a red triangle in the top-left corner, smaller on
        // very narrow items.
        const double side = (box.width <= 10 ? box.width * 0.5 : 10.0) * scale;
        const int left = TruncUnit(box.left);
        const int top = TruncUnit(box.top);
        const int s = TruncUnit(side);
        const CPoint corners[3] = {CPoint(left, top), CPoint(left + s, top), CPoint(left, top + s)};
        CBrush brush(RGB(255, 0, 0));
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&brush);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->Polygon(corners, 3);
        // A device that had none selected gets stock objects, never the
        // ones about to be destroyed.
        if (oldPen)
            dc->SelectObject(oldPen);
        else
            dc->SelectStockObject(BLACK_PEN);
        if (oldBrush)
            dc->SelectObject(oldBrush);
        else
            dc->SelectStockObject(WHITE_BRUSH);
    }
    if (GetLinked())
        owner.SetLinkItemRect(GetId(), pageRect());
}
