// Styled lines and device faces: each dash is one recorded quadrilateral.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/RecordingDC.h"

namespace chart_styled_lines_test {

using chart_toolkit_draw::RecordedPolygons;

// One row of the table below: the arguments for a single DrawStyledLine call and the polygons it
// must record, in drawing order. An empty quads list means that the call must draw nothing.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2, thickness, style;
    std::vector<std::string> quads;
};

TEST(ChartStyledLinesTest, DashQuadrilateralsOfEveryStyle) {
    // Expected numbers follow the thickness t. The band's second side lies (t - 1) / 2 units away,
    // truncated, so 1 and 2 give 0, 3 and 4 give 1, and 5 gives 2. Style 2 draws t and skips 2t;
    // style 3 draws 2t and skips 2t; style 4 at t = 1 draws 5, skips 3, draws 1, skips 3. The last
    // dash is cut at the line's end: dashed 2 over 19 starts dashes at 0, 8 and 16, and the third
    // stops at 19 instead of 20.
    const LineCase cases[] = {
        {"solid 1 is one unit high", 0, 0, 10, 0, 1, 1, {"0,0 10,0 10,0 0,0"}},
        {"solid 2 as thick as 1", 0, 0, 10, 0, 2, 1, {"0,0 10,0 10,0 0,0"}},
        {"solid 3 two units", 0, 0, 10, 0, 3, 1, {"0,0 10,0 10,1 0,1"}},
        {"solid 5 three units", 0, 0, 10, 0, 5, 1, {"0,0 10,0 10,2 0,2"}},
        {"equal extents run along y", 0, 0, 5, 5, 3, 1, {"0,0 1,0 6,5 5,5"}},
        {"slope along x truncates", 0, 0, 10, 3, 1, 1, {"0,0 10,3 10,3 0,0"}},
        {"dotted 2 over 20",
         0,
         0,
         20,
         0,
         2,
         2,
         {"0,0 2,0 2,0 0,0", "6,0 8,0 8,0 6,0", "12,0 14,0 14,0 12,0", "18,0 20,0 20,0 18,0"}},
        {"dotted right to left",
         20,
         0,
         0,
         0,
         2,
         2,
         {"20,0 18,0 18,0 20,0", "14,0 12,0 12,0 14,0", "8,0 6,0 6,0 8,0", "2,0 0,0 0,0 2,0"}},
        {"dashed 2 over 19",
         0,
         0,
         19,
         0,
         2,
         3,
         {"0,0 4,0 4,0 0,0", "8,0 12,0 12,0 8,0", "16,0 19,0 19,0 16,0"}},
        {"dashed vertical 4", 0, 0, 0, 20, 4, 3, {"0,0 1,0 1,8 0,8", "0,16 1,16 1,20 0,20"}},
        {"dashed shorter than a dash", 0, 0, 3, 0, 2, 3, {"0,0 3,0 3,0 0,0"}},
        {"dash-dot 1 over 30",
         0,
         0,
         30,
         0,
         1,
         4,
         {"0,0 5,0 5,0 0,0", "8,0 9,0 9,0 8,0", "12,0 17,0 17,0 12,0", "20,0 21,0 21,0 20,0",
          "24,0 29,0 29,0 24,0"}},
        {"dash-dot tail within a dash",
         0,
         0,
         16,
         0,
         1,
         4,
         {"0,0 5,0 5,0 0,0", "8,0 9,0 9,0 8,0", "12,0 16,0 16,0 12,0"}},
        {"dash-dot tail past the dot",
         0,
         0,
         22,
         0,
         1,
         4,
         {"0,0 5,0 5,0 0,0", "8,0 9,0 9,0 8,0", "12,0 17,0 17,0 12,0", "20,0 22,0 22,0 20,0"}},
        {"negative thickness mirrors y", 0, 0, 10, 4, -3, 1, {"0,4 10,0 10,1 0,5"}},
        {"a point has a band, no direction", 3, 3, 3, 3, 3, 1, {"3,3 4,3 4,3 3,3"}},
        {"thickness 0 draws nothing", 0, 0, 10, 0, 0, 1, {}},
        {"style 0 draws nothing", 0, 0, 10, 0, 1, 0, {}},
        {"style 5 draws nothing", 0, 0, 10, 0, 1, 5, {}},
    };
    for (const LineCase& c : cases) {
        RecordingDC dc;
        // Pen and brush differ in colour, and the pen is 3 wide, so the checks below can tell that
        // the quadrilaterals take the pen's colour for both outline and fill, with an outline 1
        // wide.
        CPen pen(PS_SOLID, 3, RGB(200, 10, 20));
        CBrush brush(RGB(1, 2, 3));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        // Clearing after the selections leaves only the draw call's own output to compare; the
        // selected objects stay selected.
        dc.Clear();
        DrawStyledLine(&dc, c.x1, c.y1, c.x2, c.y2, c.thickness, c.style);
        EXPECT_EQ(RecordedPolygons(dc), c.quads) << c.name;
        for (const std::string& call : dc.CallsStartingWith("Polygon "))
            EXPECT_NE(call.find("pen(0,1,#C80A14) brush(#C80A14)"), std::string::npos) << call;
        // These compare addresses, so the caller's own objects must be selected again, even in the
        // cases that draw nothing.
        EXPECT_EQ(dc.GetCurrentPen(), &pen) << c.name;
        EXPECT_EQ(dc.GetCurrentBrush(), &brush) << c.name;
    }
}

TEST(ChartStyledLinesTest, RectanglesScaledLinesAndPolygonOutlines) {
    RecordingDC dc;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.Clear();
    DrawStyledRect(&dc, 0, 0, 10, 10, 3, 1);
    // The right and bottom bands lie inside, ending on the rectangle's lines.
    EXPECT_EQ(RecordedPolygons(dc), (std::vector<std::string>{"0,0 10,0 10,1 0,1", "0,0 1,0 1,10 0,10",
                                                              "9,0 10,0 10,10 9,10", "0,9 10,9 10,10 0,10"}));
    dc.Clear();
    // Points round after the origin is added (halves down), thickness round(3 * 1.5) = 4.
    DrawScaledLine(&dc, 1, 1, 11, 1, 3, 1, 10, 20, 1.5);
    // With scale 1.5, x runs from 1 * 1.5 + 10 = 11.5, taken as 11, to 11 * 1.5 + 10 = 26.5, taken
    // as 26. Thickness 4 puts the second side one unit below y = 21.
    EXPECT_EQ(RecordedPolygons(dc), (std::vector<std::string>{"11,21 26,21 26,22 11,22"}));
    dc.Clear();
    const int xs[3] = {0, 10, 0}, ys[3] = {0, 0, 10};
    DrawPolygonOutline(&dc, xs, ys, 3, 1, 1, 0, 0, 1.0);
    // Three corners give three edges, the closing one included; that one is listed from the first
    // corner to the last.
    EXPECT_EQ(RecordedPolygons(dc),
              (std::vector<std::string>{"0,0 10,0 10,0 0,0", "10,0 10,0 0,10 0,10", "0,0 0,0 0,10 0,10"}));
    dc.Clear();
    // Angles run anticlockwise on the screen: 90 degrees points up.
    DrawAngledLine(&dc, 10, 10, 20, 10, 3.14159265358979 / 2, 1, 1, 0, 0, 1.0);
    EXPECT_EQ(RecordedPolygons(dc), (std::vector<std::string>{"10,10 10,10 10,5 10,5"}));
    dc.Clear();
    CBrush brush(RGB(9, 9, 9));
    dc.SelectObject(&brush);
    FillScaledRect(&dc, 1, 1, 3, 3, 5, 5, 2.0);
    // The near corner is 1 * 2 + 5 = 7 and the far one (1 + 3) * 2 + 5 = 13. The fill uses the
    // selected brush.
    EXPECT_EQ(dc.CallsStartingWith("FillRect "),
              (std::vector<std::string>{"FillRect 7,7,13,13 brush(#090909)"}));
}

TEST(ChartStyledLinesTest, BoxFacesTheirColoursAndOrder) {
    // Corners 0 to 3 form one face, and corners 4 to 7 are the same face moved by 6,-6, so corner
    // i joins corner i + 4.
    const int xs[8] = {0, 20, 20, 0, 6, 26, 26, 6};
    const int ys[8] = {30, 30, 10, 10, 24, 24, 4, 4};
    const COLORREF c = RGB(100, 150, 200);
    // Builds a face's text from four corner indices in the recorder's point format. Index order
    // matters, because the same face started at another corner would not match.
    auto face = [&](int a, int b, int d, int e) {
        return std::to_string(xs[a]) + "," + std::to_string(ys[a]) + " " + std::to_string(xs[b]) + "," +
               std::to_string(ys[b]) + " " + std::to_string(xs[d]) + "," + std::to_string(ys[d]) + " " +
               std::to_string(xs[e]) + "," + std::to_string(ys[e]);
    };
    const std::string B = RecordingDC::ColorText(BrighterColorDefault(c));
    const std::string D = RecordingDC::ColorText(DarkerColorDefault(c));
    const std::string C = RecordingDC::ColorText(c);
    // The value's sign changes both order and colour: at 0 face 0-1-2-3 comes third and is
    // brighter, while at -1 it comes last and is darker.
    struct Case {
        double value;
        std::vector<std::string> faces;
    } cases[] = {
        {0,
         {face(4, 0, 3, 7) + " " + C, face(4, 5, 1, 0) + " " + D, face(0, 1, 2, 3) + " " + B,
          face(4, 5, 6, 7) + " " + B, face(6, 2, 3, 7) + " " + D, face(5, 1, 2, 6) + " " + C}},
        {-1,
         {face(4, 0, 3, 7) + " " + C, face(4, 5, 6, 7) + " " + B, face(4, 5, 1, 0) + " " + D,
          face(6, 2, 3, 7) + " " + D, face(5, 1, 2, 6) + " " + C, face(0, 1, 2, 3) + " " + D}},
    };
    for (const Case& k : cases) {
        RecordingDC dc;
        CPen pen(PS_SOLID, 1, c);
        dc.SelectObject(&pen);
        dc.Clear();
        DrawBoxEdges(&dc, xs, ys, true, 1, 1, 0, 0, 1.0, k.value);
        std::vector<std::string> filled;
        // Keeps the recorded polygons whose points equal an expected face, with the brush colour
        // actually used. Other polygons are skipped, but a missing, repeated, reordered or wrongly
        // coloured face still makes the lists differ. The 8 characters cut from each expected text
        // are the space and the "#RRGGBB" colour.
        for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
            const std::string points = call.substr(8, call.find(" pen(") - 8);
            const size_t b = call.find("brush(");
            const std::string brush = call.substr(b + 6, 7);
            for (const std::string& f : k.faces)
                if (f.substr(0, f.size() - 8) == points)
                    filled.push_back(points + " " + brush);
        }
        EXPECT_EQ(filled, k.faces) << "value " << k.value;
        EXPECT_EQ(dc.GetCurrentPen(), &pen);
    }
}

TEST(ChartStyledLinesTest, ArcEndPointsAndPies) {
    CPoint s, e;
    // The last two numbers are a start angle and a sweep, not an end angle. Points lie a full
    // width or height from the centre, outside the ellipse: at 0 degrees x = 5 + 10 = 15, and at
    // 90 degrees y = 5 - 10 = -5.
    ArcEndPoints(0, 0, 10, 10, 0, 90, &s, &e);
    EXPECT_EQ(s, CPoint(15, 5));
    EXPECT_EQ(e, CPoint(5, -5));
    ArcEndPoints(0, 0, 11, 7, 180, 45, &s, &e);
    EXPECT_EQ(s, CPoint(-6, 3));
    EXPECT_EQ(e, CPoint(-2, 7)); // cos 225 * 11 + 5 = -2.78 -> -2.8 -> -2; 3 + 4.95 -> 7

    RecordingDC dc;
    // A zero sweep has to be dropped before the device call, since Pie with equal end points draws
    // the whole ellipse.
    DrawPieDegrees(&dc, 0, 0, 10, 10, 30, 0);
    EXPECT_TRUE(dc.Calls().empty());
    DrawPieDegrees(&dc, 0, 0, 10, 10, 0, 360);
    ASSERT_EQ(dc.CallsStartingWith("Pie ").size(), 1u);
    // The compared prefix ends before the end point's y, so that coordinate is left unchecked.
    EXPECT_EQ(dc.Calls()[0].substr(0, 22), "Pie 0,0,10,10,15,5,15,");
    platform::EnsureGuiApplication();
    RasterDC raster(12, 12);
    CBrush brush(RGB(0, 0, 0));
    raster.SelectObject(&brush);
    DrawPieDegrees(&raster, 0, 0, 12, 12, 0, 360); // a full circle
    // One pixel on each side of the centre shows that the full sweep fills both halves, while the
    // corner, outside the circle, stays white.
    EXPECT_EQ(raster.GetPixel(2, 6), RGB(0, 0, 0));
    EXPECT_EQ(raster.GetPixel(9, 6), RGB(0, 0, 0));
    EXPECT_EQ(raster.GetPixel(0, 0), RGB(255, 255, 255));
}

} // namespace chart_styled_lines_test
