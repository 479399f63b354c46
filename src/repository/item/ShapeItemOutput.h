#pragma once
// What the line, rectangle, circle and picture items share when they emit
// themselves: pens and brushes selected for one output and put back (from
// the drawing layer), the preview's link hot spot, the page-document record
// of an item and the shape entry of a shape item.

#include "output/DeviceShapes.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// While the preview collects the click areas of linked items, hands the
// item's page rectangle (the device box moved by the preview's page origin)
// to the preview.
void CaptureItemLinkRect(const CReportItem& item, const ItemDeviceBox& box);

// The page-document record of the item at the band origin (x, y), with
// every common property of the item (its line and picture fields included).
ZelItemRecord MakeItemRecord(const CReportItem& item, double x, double y);

// The shape entry of a line, rectangle or circle item at the band origin
// (x, y) drawn at the scale: the item's record with its value kind, its
// device box, its value text, its table edge and the report's wish for
// lines where a format has no line objects. The kind's own fields (arrows,
// corners) are the caller's.
PageShapeEntry MakeShapeEntry(const CReportItem& item, PageShapeKind kind, double x, double y, double scale);
// Hands the entry to the device through the drawing facade; the preview
// collects the link hot spot of a shape it draws.
void AddItemShape(const CReportItem& item, CDC* dc, const PageShapeEntry& entry);
