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
#include "support/ReferencePicture.h"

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

using zeltest::CountDifferentPixels;

// Compares the page with its reviewed reference picture: at most
// `allowedPixels` pixels may differ (smoothed text edges vary a little
// between font renderer builds).
inline void ExpectPicture(RasterDC& page, const std::string& name, long allowedPixels = 40) {
    zeltest::ExpectReferencePicture(page, ItemDataPath(name), allowedPixels, 48);
}

} // namespace itemtest
