#pragma once
// Shapes on the drawn devices (screen, printer, both PDF paths): pens and
// brushes selected for one shape and put back, the bounds that keep a
// shape's geometry within what the devices can sum, and the drawing of a
// shape entry with the device's own operations.

#include "output/PageEntries.h"
#include "platform/CDC.h"
#include "platform/GdiObjects.h"

// A solid pen selected on a drawn device (screen, printer, PDF) for one
// output; the previous pen goes back when it ends.
class ItemPenScope {
public:
    ItemPenScope(CDC* dc, int kind, int style, int width, COLORREF color);
    // A user-style pen of these dashes and gaps, in line widths.
    ItemPenScope(CDC* dc, int kind, int width, COLORREF color, const std::vector<double>& dashes);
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

// The box of a shape drawn on a device, its places and sizes held where the
// device's sums of them stay within int.
EntryBox BoundedDrawBox(const EntryBox& box);
// A thickness or radius in report units on a drawn device: scaled, raised
// to 1 when the scale makes a set value vanish, never negative and never
// beyond any page.
int ItemDeviceThickness(int value, double scale);

// Draws the shape entry with the device's operations: the screen's and
// printer's (kind 0) or the PDF device's (its own styled lines and fills).
void DrawShapeEntry(CDC* dc, int kind, const PageShapeEntry& entry);
// Fills the ellipse in the box where the device's ellipse only strokes (the
// second PDF path), so that a filled ellipse is filled there too; nothing
// on the other devices, whose ellipse fills with the selected brush.
void DeviceFillEllipseFirst(CDC* dc, double left, double top, double right, double bottom);
