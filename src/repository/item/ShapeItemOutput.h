#pragma once
// What the line, rectangle, circle and picture items share when they emit
// themselves: pens and brushes selected for one output and put back, the
// preview's link hot spot, the pictures the XLS workbook gets in place of
// shapes, the state the HML and PPTX writers take with every shape, and the
// page-document record of a shape.

#include <cstdint>
#include <functional>
#include <vector>

#include "output/DeviceShapes.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// The device box of a shape drawn on a device, its places and sizes held
// where the device's sums of them stay within int.
ItemDeviceBox BoundedDrawBox(const ItemDeviceBox& box);
// The thickness of a line or edge picture for the XLS workbook.
int ItemXlsThickness(int thickness);

// A white picture of width x height pixels with what `draw` puts on it, as
// PNG bytes; empty when the size is 0 or less, too large for a bitmap, or
// the picture cannot be made.
std::vector<uint8_t> RenderItemPng(int width, int height, const std::function<void(CDC&)>& draw);
// Places a picture in the XLS workbook with the cell state of a picture
// entry ("Line" or "Image"); an empty picture is not placed (and sets no
// state that the next entry would inherit).
void AddXlsItemPicture(XLSCDC* xls, const CString& cellType, int x, int y, int width, int height,
                       std::vector<uint8_t> png);

// While the preview collects the click areas of linked items, hands the
// item's page rectangle (the device box moved by the preview's page origin)
// to the preview.
void CaptureItemLinkRect(const CReportItem& item, const ItemDeviceBox& box);

// The item's four inner margins as the writers take them.
EntryMargins ItemEntryMargins(const CReportItem& item);
// The item state PPTX takes with a shape: colours, font, alignments, value
// kind, format, transparency and borders.
void LoadPptxItemState(CReportItem& item, PptxCDC* pptx);
// The outline colour, and the fill colour unless the item is transparent.
void SetShapeColors(ExportCDC* writer, const CReportItem& item);
// A shape of the kind ("RECT", "CIRCLE") on a PPTX slide, with the item's
// state.
void AddPptxShape(CReportItem& item, PptxCDC* pptx, const ItemDeviceBox& box, const CString& kind);
// A "LINE", "RECTANGLE" or "CIRCLE" cell of HML, from the shape state the
// caller has set.
void AddHmlShapeCell(const CReportItem& item, HmlCDC* hml, const ItemDeviceBox& box, const CString& kind);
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
