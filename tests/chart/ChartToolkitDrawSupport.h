#pragma once
// Helpers of the drawing-toolkit tests: the polygons and paths a recording
// device wrote down, and the comparison of a raster sheet with its reviewed
// reference picture under tests/data/chart/toolkit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/RecordingDC.h"
#include "support/ReferencePicture.h"

namespace chart_toolkit_draw {

inline std::string ToolkitDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/chart/toolkit/" + name;
}

// The point lists of the recorded polygons, "x,y x,y ...".
inline std::vector<std::string> RecordedPolygons(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
        const size_t end = call.find(" pen(");
        out.push_back(call.substr(8, end - 8));
    }
    return out;
}

// The brush of each recorded FillPath, "solid(#RRGGBB,a255)" and so on.
inline std::vector<std::string> RecordedFillBrushes(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath ")) {
        const size_t aa = call.rfind(' ');
        const size_t brush = call.rfind(' ', aa - 1);
        out.push_back(call.substr(brush + 1, aa - brush - 1));
    }
    return out;
}

using zeltest::CountDifferentPixels;

// Compares the sheet with its reviewed reference picture. With
// ZEL_UPDATE_CHART_IMAGES=1 in the environment the sheet is written as the
// new reference instead, to be looked at before it is kept.
inline void ExpectSheet(RasterDC& sheet, const std::string& name, long allowedPixels = 20) {
    zeltest::ExpectReferencePicture(sheet, ToolkitDataPath(name), "ZEL_UPDATE_CHART_IMAGES", allowedPixels,
                                    40);
}

} // namespace chart_toolkit_draw
