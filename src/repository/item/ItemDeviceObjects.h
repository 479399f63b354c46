#pragma once
// The device objects an item selects for one output on the screen, a
// printer or PDF, and how it puts back what was there before.
//
// A device context that had no object of a kind selected reports null, and
// selecting null does nothing: the item's own object, deleted when the
// output ends, would then stay selected. The stock object that a new device
// context behaves as takes its place instead.

#include "output/CellBorders.h"
#include "output/OutputDevice.h"

inline void RestoreItemFont(CDC* dc, int kind, CFont* previous) {
    if (!previous)
        previous = dynamic_cast<CFont*>(platform::GetStockObject(DEFAULT_GUI_FONT));
    DeviceSelectFont(dc, kind, previous);
}

inline void RestoreItemBrush(CDC* dc, int kind, CBrush* previous) {
    if (!previous)
        previous = dynamic_cast<CBrush*>(platform::GetStockObject(WHITE_BRUSH));
    DeviceSelectBrush(dc, kind, previous);
}

inline void RestoreItemPen(CDC* dc, int kind, CPen* previous) {
    if (!previous)
        previous = dynamic_cast<CPen*>(platform::GetStockObject(BLACK_PEN));
    DeviceSelectPen(dc, kind, previous);
}

// An item's background for one output: a transparent item selects the
// hollow brush, any other fills its box with its back colour and keeps that
// brush selected. The brush that was current goes back when the output
// ends, in both cases.
class ItemBackground {
public:
    ItemBackground(CDC* dc, int kind, bool transparent, COLORREF color, double left, double top, double width,
                   double height)
        : m_dc(dc), m_kind(kind), m_previous(DeviceGetCurrentBrush(dc, kind)) {
        if (transparent) {
            DeviceSelectStockObject(dc, kind, NULL_BRUSH);
        } else {
            m_brush.CreateSolidBrush(color);
            DeviceSelectBrush(dc, kind, &m_brush);
            DeviceFillRect(dc, left, top, width, height, &m_brush);
        }
    }
    ~ItemBackground() { RestoreItemBrush(m_dc, m_kind, m_previous); }
    ItemBackground(const ItemBackground&) = delete;
    ItemBackground& operator=(const ItemBackground&) = delete;

private:
    CDC* m_dc;
    int m_kind;
    CBrush* m_previous;
    CBrush m_brush;
};
