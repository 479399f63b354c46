#pragma once
// Helpers of the item tests: items built in code, a raster page to draw them
// on, and the comparison of a drawn page with its reviewed reference picture
// under tests/data/item.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "repository/item/CReportItem.h"

namespace itemtest {

inline std::string ItemDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/item/" + name;
}

// Props of an item of the kind at (x1, y1)-(x2, y2) with a black 10-point
// NanumGothic font, opaque-less (transparent) and visible.
inline ReportItemProps MakeProps(const char* type, const char* id, int x1, int y1, int x2, int y2) {
    ReportItemProps props;
    props.type = CString(type);
    props.id = CString(id);
    props.topLeft = ItemPoint{x1, y1};
    props.bottomRight = ItemPoint{x2, y2};
    props.faceName = CString(u"NanumGothic");
    props.fontStyle = 0;
    props.fontSize = 10;
    return props;
}

// A white page of width x height pixels to draw items on.
inline std::unique_ptr<RasterDC> MakePage(int width, int height) {
    platform::EnsureGuiApplication();
    return std::make_unique<RasterDC>(width, height);
}

// How far two pictures differ: the number of pixels whose colour channels
// differ by more than `channelTolerance`.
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

// Compares the page with its reviewed reference picture: at most
// `allowedPixels` pixels may differ (smoothed text edges vary a little
// between font renderer builds). With ZEL_UPDATE_ITEM_IMAGES=1 in the
// environment the page is written as the new reference instead, to be looked
// at before it is kept.
inline void ExpectPicture(RasterDC& page, const std::string& name, long allowedPixels = 40) {
    const std::string path = ItemDataPath(name);
    const char* update = std::getenv("ZEL_UPDATE_ITEM_IMAGES");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(page.SavePng(CString::FromUtf8(path))) << path;
        return;
    }
    CxImage expected;
    ASSERT_TRUE(expected.Load(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG))
        << "no reference picture " << path;
    const std::string actualPath = ::testing::TempDir() + "actual-" + name;
    ASSERT_TRUE(page.SavePng(CString::FromUtf8(actualPath)));
    CxImage actual;
    ASSERT_TRUE(actual.Load(CString::FromUtf8(actualPath), CXIMAGE_FORMAT_PNG));
    const long different = CountDifferentPixels(actual, expected, 48);
    EXPECT_GE(different, 0) << name << ": the size differs from the reference";
    EXPECT_LE(different, allowedPixels) << name << ": drawn page kept at " << actualPath;
}

} // namespace itemtest
