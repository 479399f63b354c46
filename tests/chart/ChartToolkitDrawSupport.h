#pragma once
// Helpers of the drawing-toolkit tests: the polygons and paths a recording
// device wrote down, and the comparison of a raster sheet with its reviewed
// reference picture under tests/data/chart/toolkit.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

// Compares the sheet with its reviewed reference picture.
inline void ExpectSheet(RasterDC& sheet, const std::string& name, long allowedPixels = 20) {
    zeltest::ExpectReferencePicture(sheet, ToolkitDataPath(name), allowedPixels, 40);
}

// A recorded filled quadrilateral as the rectangle it covers (the toolkit
// draws every line as such bands): "band x0,y0..x1,y1 #colour"; other
// calls as they are.
inline std::string SimplifyDrawCall(const std::string& call) {
    if (call.rfind("Polygon ", 0) != 0)
        return call;
    std::istringstream in(call.substr(8));
    std::string token;
    int minx = INT_MAX, miny = INT_MAX, maxx = INT_MIN, maxy = INT_MIN, points = 0;
    while (in >> token) {
        const size_t comma = token.find(',');
        if (comma == std::string::npos || token.find('(') != std::string::npos)
            break;
        const int x = std::stoi(token.substr(0, comma)), y = std::stoi(token.substr(comma + 1));
        minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y),
        maxy = std::max(maxy, y);
        ++points;
    }
    const size_t brush = call.find("brush(");
    const std::string colour = brush == std::string::npos ? "" : " " + call.substr(brush + 6, 7);
    std::ostringstream out;
    out << (points == 4 ? "band " : "polygon ") << minx << "," << miny << ".." << maxx << "," << maxy
        << colour;
    return out.str();
}

// One line per recorded call.
inline std::string DumpDrawCalls(const RecordingDC& dc) {
    std::string text;
    for (const std::string& call : dc.Calls())
        text += SimplifyDrawCall(call) + "\n";
    return text;
}

} // namespace chart_toolkit_draw
