#pragma once
// Helpers of the text, check box and barcode item tests.

#include "platform/CDC.h"

namespace textitemstest {

// The pixels of the page that are not white.
inline long CountInkPixels(RasterDC& page) {
    long ink = 0;
    const CSize size = page.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (page.GetPixel(x, y) != RGB(255, 255, 255))
                ++ink;
    return ink;
}

} // namespace textitemstest
