#pragma once
// Drawn pictures compared with reviewed reference pictures under tests/data.
// Smoothed glyph and shape edges vary a little between renderer builds, so
// a comparison allows a few pixels whose channels differ by more than a
// tolerance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/CDC.h"
#include "platform/CxImage.h"

namespace zeltest {

// How far two pictures differ: the number of pixels whose colour channels
// differ by more than `channelTolerance`; -1 when their sizes differ.
inline long CountDifferentPixels(const CxImage& a, const CxImage& b, int channelTolerance) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return -1;
    long different = 0;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y, false);
            const RGBQUAD q = b.GetPixelColor(x, y, false);
            if (std::abs(p.rgbRed - q.rgbRed) > channelTolerance ||
                std::abs(p.rgbGreen - q.rgbGreen) > channelTolerance ||
                std::abs(p.rgbBlue - q.rgbBlue) > channelTolerance)
                ++different;
        }
    return different;
}

// Compares the drawn picture with the reference at `path`: at most
// `allowedPixels` pixels may differ by more than `channelTolerance`. With
// `updateVariable`=1 in the environment the picture is written as the new
// reference instead, to be looked at before it is kept.
inline void ExpectReferencePicture(const RasterDC& drawn, const std::string& path, const char* updateVariable,
                                   long allowedPixels, int channelTolerance) {
    const char* update = std::getenv(updateVariable);
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(drawn.SavePng(CString::FromUtf8(path))) << path;
        return;
    }
    CxImage expected;
    ASSERT_TRUE(expected.Load(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG))
        << "no reference picture " << path;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string actualPath = ::testing::TempDir() + "actual-" + name;
    ASSERT_TRUE(drawn.SavePng(CString::FromUtf8(actualPath)));
    CxImage actual;
    ASSERT_TRUE(actual.Load(CString::FromUtf8(actualPath), CXIMAGE_FORMAT_PNG));
    const long different = CountDifferentPixels(actual, expected, channelTolerance);
    EXPECT_GE(different, 0) << name << ": the size differs from the reference";
    EXPECT_LE(different, allowedPixels) << name << ": drawn picture kept at " << actualPath;
}

} // namespace zeltest
