#pragma once
// Putting back the font, brush or pen that was current before an item
// selected its own. A device context that had none selected reports null,
// and selecting null does nothing: the item's own object, deleted when the
// output ends, would then stay selected. The stock object that a new
// device context behaves as takes its place instead.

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
