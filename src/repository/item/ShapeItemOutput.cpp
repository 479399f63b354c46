#include "repository/item/ShapeItemOutput.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ItemWriterState.h"

void CaptureItemLinkRect(const CReportItem& item, const ItemDeviceBox& box) {
    if (!item.Settings().linkCaptureMode || !item.GetLinked())
        return;
    IItemOwner& owner = item.GetOwner();
    const CPoint origin = owner.GetPreviewOrigin();
    const int left = TruncUnit(origin.x + box.left), top = TruncUnit(origin.y + box.top);
    const int right = TruncUnit(left + box.width), bottom = TruncUnit(top + box.height);
    owner.SetLinkItemRect(item.GetId(), CRect(left, top, right, bottom));
}

ZelItemRecord MakeItemRecord(const CReportItem& item, double x, double y) {
    ZelItemRecord record;
    FillItemRecord(record, item, x, y);
    return record;
}

PageShapeEntry MakeShapeEntry(const CReportItem& item, PageShapeKind kind, double x, double y, double scale) {
    PageShapeEntry entry;
    entry.kind = kind;
    FillItemRecord(entry.item, item, x, y);
    entry.item.valueKind = item.PeekValueKind();
    const ItemDeviceBox box = item.GetDeviceBox(x, y, scale);
    entry.box = EntryBox{box.left, box.top, box.width, box.height};
    entry.scale = scale;
    entry.text = item.GetValue();
    entry.tableEdge = item.GetTableEdgeItem();
    entry.linesAsPictures = item.Settings().excelExportLineItem;
    return entry;
}

void AddItemShape(const CReportItem& item, CDC* dc, const PageShapeEntry& entry) {
    if (!DeviceWriter(dc))
        CaptureItemLinkRect(item,
                            ItemDeviceBox{entry.box.left, entry.box.top, entry.box.width, entry.box.height});
    DeviceAddShape(dc, GetDeviceKind(dc), entry);
}
