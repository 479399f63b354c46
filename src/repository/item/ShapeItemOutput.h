#pragma once
// What the line, rectangle, circle and picture items share when they emit
// themselves: pens and brushes selected for one output and put back, the
// preview's link hot spot, the pictures the XLS workbook gets in place of
// shapes, the state the HML and PPTX writers take with every shape, and the
// page-document record of a shape.

#include <cstdint>
#include <functional>
#include <vector>

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// A solid pen selected on a drawn device (screen, printer, PDF) for one
// output; the previous pen goes back when it ends.
class ItemPenScope {
public:
    ItemPenScope(CDC* dc, int kind, int style, int width, COLORREF color);
    ~ItemPenScope();
    ItemPenScope(const ItemPenScope&) = delete;
    ItemPenScope& operator=(const ItemPenScope&) = delete;

private:
    CDC* m_dc;
    int m_kind;
    CPen m_pen;
    CPen* m_old = nullptr;
};

// The fill of a shape on a drawn device: a solid brush of the colour, or no
// fill (the hollow stock brush, on PDF its no-fill mode). Whatever was
// selected before goes back when it ends, the no-fill case included, so a
// transparent shape leaves the device as it found it.
class ItemBrushScope {
public:
    ItemBrushScope(CDC* dc, int kind, bool hollow, COLORREF color);
    ~ItemBrushScope();
    ItemBrushScope(const ItemBrushScope&) = delete;
    ItemBrushScope& operator=(const ItemBrushScope&) = delete;
    // The solid brush; null for no fill.
    CBrush* GetBrush() { return m_hollow ? nullptr : &m_brush; }

private:
    CDC* m_dc;
    int m_kind;
    bool m_hollow;
    CBrush m_brush;
    CBrush* m_oldBrush = nullptr;
    CGdiObject* m_oldObject = nullptr;
    int m_oldPdfMode = -1;
};

// The device box of a shape drawn on a device, its places and sizes held
// where the device's sums of them stay within int.
ItemDeviceBox BoundedDrawBox(const ItemDeviceBox& box);
// A thickness or radius in report units on a drawn device: scaled, raised
// to 1 when the scale makes a set value vanish, never negative and never
// beyond any page.
int ItemDeviceThickness(int value, double scale);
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
