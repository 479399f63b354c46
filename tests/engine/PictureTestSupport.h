#pragma once
// Pictures the export tests hand to writers and page documents.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/CxImage.h"

namespace zeltest {

// A 40 x 30 photo with a colour gradient, as JPEG bytes: a picture of
// another encoding than the PNG the workbooks store.
inline std::vector<uint8_t> JpegPhoto() {
    CxImage photo;
    EXPECT_TRUE(photo.Create(40, 30, 24));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            photo.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(x * 6), static_cast<BYTE>(y * 8), 200, 0});
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(photo.Encode(jpeg, CXIMAGE_FORMAT_JPG));
    return jpeg;
}

} // namespace zeltest
