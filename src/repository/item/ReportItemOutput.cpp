#include "output/OutputDevice.h"
#include "repository/item/CReportItem.h"

int CReportItem::IsVisibleOn(CDC* dc) const {
    (void)dc;
    return GetVisible();
}

ItemDeviceBox CReportItem::GetDeviceBox(double x, double y, double scale) const {
    return ItemDeviceBox{(x + GetLeft()) * scale, (y + GetTop()) * scale, GetWidth() * scale,
                         GetHeight() * scale};
}

void CReportItem::RaiseOwnerExtentA(double x) const {
    (void)x;
}

void CReportItem::RaiseOwnerExtentB(double y) const {
    (void)y;
}

void CReportItem::CaptureLinkAndEditRects(CDC* dc, const ItemDeviceBox& box, double scale) const {
    (void)dc, (void)box, (void)scale;
}
