// The shape primitives: geometry helpers, slice paths checked against numpy,
// the faces a 3D slice shows, pens and the hatch tiles to the pixel.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartShapes.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/RecordingDC.h"
#include "support/TestProcess.h"

namespace chart_shapes_test {

using chart_toolkit_draw::RecordedFillBrushes;

// The text under which an opaque fill of this colour is expected in the recorded brushes.
std::string Solid(COLORREF c) {
    return "solid(" + RecordingDC::ColorText(c) + ",a255)";
}

// Feeds the input to the script's standard input and returns its output split into lines. A failed
// run is reported with EXPECT, because ASSERT cannot be used in a function that returns a value;
// the lines come back even then, so callers assert on their number before indexing.
std::vector<std::string> RunNumpy(const std::string& script, const std::string& input) {
    const auto result = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script}, input);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "M x,y" as paths write a point.
std::string PointText(PathPoint p) {
    // Going through a real path gives the point the same number format as the recorded calls it is
    // searched for in.
    GraphicsPath one;
    one.AddLines(&p, 1);
    return one.Describe();
}

TEST(ChartShapesTest, GeometryHelpers) {
    // Halves go away from zero, values outside the int range stop at its ends, and NaN becomes 0.
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(2.49), 2);
    EXPECT_EQ(RoundToInt(1e12), INT_MAX);
    EXPECT_EQ(RoundToInt(-1e12), INT_MIN);
    EXPECT_EQ(RoundToInt(NAN), 0);
    // The percentage is held to 0 to 100, so 150 gives 1.0 and -5 gives 0.0.
    EXPECT_EQ(PercentToRatio(150), 1.0);
    EXPECT_EQ(PercentToRatio(-5), 0.0);
    EXPECT_EQ(PercentToRatio(40), 0.4);
    // The second argument is a length, not an end: 10 + 5 / 2 = 12.5.
    EXPECT_EQ(SpanMiddle(10, 5), 12.5);
    const RectD circle(0, 0, 100, 100), squashed(10, 20, 300, 60);
    // Chart angles start at the top and run clockwise, ellipse angles start at the right, hence
    // the difference of 90 in each pair.
    const double expected[][2] = {{0, -90},   {90, 0},   {180, 90}, {270, 180},
                                  {360, 270}, {45, -45}, {300, 210}};
    for (const auto& e : expected)
        EXPECT_NEAR(ChartAngleToEllipseAngle(circle, e[0]), e[1], 1e-9) << e[0];
    // The quarter 0-90 of a squashed ellipse is its top-right quarter.
    EXPECT_NEAR(ChartAngleToEllipseAngle(squashed, 0), -90, 1e-9);
    EXPECT_NEAR(ChartAngleToEllipseAngle(squashed, 90), 0, 1e-9);
    // Position and size are rounded separately, each from its exact value. The height shows it: 51
    // - 2 * 12.75 = 25.5 gives 26, while taking the rounded 13 off both sides would give 25.
    auto inset = InsetRectByRatio(RectD(0, 0, 101, 51), 0.25);
    EXPECT_EQ(inset->GetX(), 25);      // 25.25
    EXPECT_EQ(inset->GetY(), 13);      // 12.75
    EXPECT_EQ(inset->GetWidth(), 51);  // 50.5 away from zero
    EXPECT_EQ(inset->GetHeight(), 26); // 25.5
    // The half-slice's mid angle: 10.4 rounds to the start, so it stays; 10.5 rounds to 11.
    PathPoint a, b;
    MakeHalfSlicePath(circle, 10, 10.8, 0, 1.0)->GetLastPoint(&a);
    EXPECT_NEAR(a.x, 50 + 50 * std::sin(10.4 * M_PI / 180), 1e-9);
    MakeHalfSlicePath(circle, 10, 11, 0, 1.0)->GetLastPoint(&b);
    EXPECT_NEAR(b.x, 50 + 50 * std::sin(11 * M_PI / 180), 1e-9);
    // An unknown kind, here 2, yields an empty path and not a null one, so the result can be used
    // without a check.
    EXPECT_TRUE(MakeEllipseSlicePath(circle, 0, 90, 2, 1.0)->IsEmpty());
    EXPECT_TRUE(MakeBoxFacePath(0, 0, 5, 5, 2)->IsEmpty());
    // A full slice sweeps the whole ellipse and ends where it began.
    PathPoint first, last;
    // Kind 0 starts on the rim and not at the centre, so both ends lie at the top of the
    // rectangle, y = 20, whereas the centre is at y = 50.
    auto full = MakeEllipseSlicePath(squashed, 0, 360, 0, 1.0);
    full->GetFirstPoint(&first);
    full->GetLastPoint(&last);
    EXPECT_NEAR(first.x, last.x, 1e-9);
    EXPECT_NEAR(first.y, 20, 1e-9);
    EXPECT_NEAR(last.y, 20, 1e-9);
    // Exploding moves the slice outwards along its mid angle.
    auto moved = ExplodeSliceRect(RectD(0, 0, 100, 100), RectD(-10, -10, 120, 120), AngleRange(80, 100));
    // The middle of 80 to 100 is 90, which points right. The outer rectangle leaves 10 units on
    // each side, so the whole shift goes into x and none into y.
    EXPECT_EQ(moved->GetX(), 10);
    EXPECT_EQ(moved->GetY(), 0);
}

// Writes the cases as text lines, lets numpy work out the same end points from the formula, and
// pairs the two by index. Both sides must therefore keep the order of the cases.
TEST(ChartShapesTest, HalfSliceEndPointsMatchTheEllipseFormula) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    struct Case {
        double x, y, w, h, start, end, scale;
    };
    std::vector<Case> cases;
    const double rects[][4] = {{0, 0, 200, 40}, {13.5, -7, 31, 280}, {100, 50, 400, 3}, {0, 0, 90, 90}};
    // The short slices probe the rounding of the mid angle. For 0.2 to 0.6 the middle 0.4 rounds
    // to 0, which is not the start, so 0 is used although it lies outside the slice. For 10 to
    // 10.8 the middle 10.4 rounds to the start and stays 10.4. For 359 to 360 it becomes 360.
    const double slices[][2] = {{0, 360},   {0, 90},    {10, 10.8}, {10, 11}, {45.3, 271.9},
                                {200, 250}, {359, 360}, {0.2, 0.6}, {91, 269}};
    for (const auto& r : rects)
        for (const auto& s : slices)
            cases.push_back({r[0], r[1], r[2], r[3], s[0], s[1], 1.0});
    // The scale is applied before the rounding: 10.4 * 1.5 = 15.6 gives 16, and 150.5 * 1.5 =
    // 225.75 gives 226.
    cases.push_back({10.4, 20.6, 150.5, 30.5, 30, 150, 1.5}); // scaled: members rounded first
    std::string input;
    std::vector<PathPoint> ours;
    for (const Case& c : cases) {
        char line[200];
        // 17 significant digits carry a double through text unchanged, so both sides start from
        // identical numbers.
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", c.x, c.y, c.w, c.h,
                      c.start, c.end, c.scale);
        input += line;
        PathPoint p;
        ASSERT_TRUE(
            MakeHalfSlicePath(RectD(c.x, c.y, c.w, c.h), c.start, c.end, 0, c.scale)->GetLastPoint(&p));
        ours.push_back(p);
    }
    // The script has its own rint because numpy's rounds halves to the even number. The middle of
    // 10 to 11 would then become 10, match the start and stay 10.5, where RoundToInt gives 11.
    const auto lines = RunNumpy(
        "import sys, numpy as np\n"
        "def rint(v):\n"
        "    return np.trunc(v - 0.5) if v < 0 else np.trunc(v + 0.5)\n"
        "for line in sys.stdin:\n"
        "    x, y, w, h, s, e, k = map(float, line.split())\n"
        "    if k != 1.0:\n"
        "        x, y, w, h = rint(x * k), rint(y * k), rint(w * k), rint(h * k)\n"
        "    mid = s + (e - s) * 0.5\n"
        "    m = rint(mid)\n"
        "    t = mid if m == s else m\n"
        "    a = np.deg2rad(t - 90)\n"
        "    print('%.12f %.12f' % (x + (np.cos(a) * 0.5 + 0.5) * w, y + (np.sin(a) * 0.5 + 0.5) * h))\n",
        input);
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        double px = 0, py = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf", &px, &py), 2);
        EXPECT_NEAR(ours[i].x, px, 1e-6) << "case " << i;
        EXPECT_NEAR(ours[i].y, py, 1e-6) << "case " << i;
    }
}

// Asks the path about a grid of points and compares the answers with a sector test in numpy. There
// each point is divided by the half axes, which turns the ellipse into a unit circle: inside means
// a radius below 1 and an angle between start and end. Adding 90 to the arctangent turns it into a
// chart angle.
TEST(ChartShapesTest, PieSlicePointInPathAgreesWithASectorTest) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    struct Case {
        double x, y, w, h, start, end;
    } cases[] = {{0, 0, 200, 60, 30, 160},
                 {5, 5, 120, 40, 200, 350},
                 {0, 0, 80, 80, 0, 360},
                 {10, 0, 60, 180, 300, 359},
                 {0, 0, 150, 50, 80, 100}};
    for (const Case& c : cases) {
        // Kind 1 closes the slice through its centre, so the path encloses a sector and not just
        // the piece between arc and chord.
        auto pie = MakeEllipseSlicePath(RectD(c.x, c.y, c.w, c.h), c.start, c.end, 1, 1.0);
        std::string input;
        char head[160];
        std::snprintf(head, sizeof head, "%g %g %g %g %g %g\n", c.x, c.y, c.w, c.h, c.start, c.end);
        input += head;
        std::string ours;
        // The grid reaches 2 units past the rectangle to include points outside. The offset of
        // 0.25 keeps points off the rectangle's edges and centre lines, which lie on whole numbers
        // in these cases.
        for (int gy = -2; gy <= static_cast<int>(c.h) + 2; gy += 2)
            for (int gx = -2; gx <= static_cast<int>(c.w) + 2; gx += 2) {
                // The point and its answer are appended in the same pass, so character i of both
                // result strings belongs to the same point.
                input += std::to_string(c.x + gx + 0.25) + " " + std::to_string(c.y + gy + 0.25) + "\n";
                ours += pie->IsVisible(c.x + gx + 0.25, c.y + gy + 0.25) ? '1' : '0';
            }
        // '1' inside, '0' outside, '?' within a pixel of the rim or a radius.
        const auto lines =
            RunNumpy("import sys, numpy as np\n"
                     "rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]\n"
                     "x, y, w, h, s, e = rows[0]\n"
                     "p = np.array(rows[1:])\n"
                     "a, b = w / 2, h / 2\n"
                     "u, v = (p[:, 0] - x - a) / a, (p[:, 1] - y - b) / b\n"
                     "r = np.hypot(u, v)\n"
                     "t = np.mod(np.degrees(np.arctan2(v, u)) + 90, 360)\n"
                     "full = e - s >= 360\n"
                     "inside = (r < 1) & (full | ((t >= s) & (t <= e)))\n"
                     "def seg_dist(ang):\n"
                     "    ph = np.radians(ang - 90)\n"
                     "    ex, ey = a * np.cos(ph), b * np.sin(ph)\n"
                     "    px, py = p[:, 0] - x - a, p[:, 1] - y - b\n"
                     "    k = np.clip((px * ex + py * ey) / (ex * ex + ey * ey), 0, 1)\n"
                     "    return np.hypot(px - k * ex, py - k * ey)\n"
                     "near = np.abs(r - 1) * min(a, b) < 1.0\n"
                     "if not full:\n"
                     "    near |= (seg_dist(s) < 1.0) | (seg_dist(e) < 1.0)\n"
                     "print(''.join('?' if n else ('1' if i else '0') for i, n in zip(inside, near)))\n",
                     input);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), ours.size());
        int compared = 0, insideCount = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // Close to the rim or a bounding radius, a small difference in the curve can tip the
            // answer either way, so these points are left out. A full slice has no bounding radii
            // and skips just the rim.
            if (lines[0][i] == '?')
                continue;
            ++compared;
            insideCount += lines[0][i] == '1';
            EXPECT_EQ(ours[i], lines[0][i]) << "slice " << c.start << "-" << c.end << " point " << i;
        }
        // Guards against passing on nothing: enough points must remain after the skipping, and
        // some of them must lie inside, even for the thin slice from 80 to 100.
        EXPECT_GT(compared, 500);
        EXPECT_GT(insideCount, 20);
    }
}

// Recognises the faces by their shade and checks which are painted and in what order. The second
// half then looks at the recorded paths to see where the walls begin and end.
TEST(ChartShapesTest, ThreeDimensionalSlicesShowTheFacesTheyFace) {
    const COLORREF c = RGB(40, 160, 90);
    // Three shades tell the faces apart: the top keeps the colour, the wall is darkened once and a
    // cut face twice.
    const std::string top = Solid(c), cut = Solid(DarkerColorDefault(DarkerColorDefault(c))),
                      wall = Solid(DarkerColorDefault(c));
    struct Case {
        double start, end;
        // Brushes in painting order, the top last. The front half runs from 90 to 270, and an
        // outer wall shows where the slice reaches into it. The inner wall of a doughnut shows in
        // the back half instead: 30 to 60 has an inner wall alone, 100 to 170 an outer one alone,
        // and 30 to 120 both. A full turn has no cut faces.
        std::vector<std::string> pie, doughnut;
    } cases[] = {
        {200, 250, {cut, wall, top}, {cut, wall, top}}, {30, 60, {cut, top}, {cut, wall, top}},
        {0, 360, {wall, top}, {wall, wall, top}},       {30, 120, {cut, wall, top}, {cut, wall, wall, top}},
        {100, 170, {cut, wall, top}, {cut, wall, top}},
    };
    for (const Case& k : cases) {
        RecordingDC dc;
        CPen pen(PS_SOLID, 1, c);
        // The colour is not an argument of the drawing calls below; the shades expected from them
        // derive from the selected pen.
        dc.SelectObject(&pen);
        DrawPieSliceShape(&dc, RectD(0, 0, 200, 80), AngleRange(k.start, k.end), 3, 20, 1, 0, 1, 1, 0, 0,
                          1.0);
        EXPECT_EQ(RecordedFillBrushes(dc), k.pie) << "pie " << k.start << "-" << k.end;
        // Drops the recorded calls but keeps the pen selected, so the doughnut is drawn in the
        // same colour.
        dc.Clear();
        DrawDoughnutSliceShape(&dc, RectD(0, 0, 200, 80), AngleRange(k.start, k.end), 50, 3, 20, 1, 0, 1, 1,
                               0, 0, 1.0);
        EXPECT_EQ(RecordedFillBrushes(dc), k.doughnut) << "doughnut " << k.start << "-" << k.end;
    }
    // The wall of a slice over the front half runs from 91 to 269; the top keeps 30-300.
    RecordingDC dc;
    CPen pen(PS_SOLID, 1, c);
    dc.SelectObject(&pen);
    const RectD rect(0, 0, 200, 80);
    DrawPieSliceShape(&dc, rect, AngleRange(30, 300), 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
    const auto fills = dc.CallsStartingWith("FillPath ");
    // Wall and top only: the gap from 300 round to 30 lies at the back, so neither cut face is
    // turned to the viewer.
    ASSERT_EQ(fills.size(), 2u);
    PathPoint p91;
    MakeEllipseSlicePath(rect, 91, 269, 0, 1.0)->GetFirstPoint(&p91);
    // The trailing space ends the point, so a longer number that merely begins with the same
    // digits does not match.
    const std::string start = "FillPath " + PointText(p91) + " ";
    EXPECT_EQ(fills[0].substr(0, start.size()), start);
    EXPECT_EQ(fills[1].substr(0, 18), "FillPath M 100,40 "); // the pie from its centre
    // The doughnut 30-120: an outer wall from 91 to 120 and an inner wall from 30 to 89.
    dc.Clear();
    DrawDoughnutSliceShape(&dc, rect, AngleRange(30, 120), 50, 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
    const auto ring = dc.CallsStartingWith("FillPath ");
    // The order is cut face, outer wall, inner wall, top, which is why the walls are read from
    // entries 1 and 2.
    ASSERT_EQ(ring.size(), 4u);
    PathPoint outer91, inner89;
    MakeEllipseSlicePath(rect, 91, 120, 0, 1.0)->GetFirstPoint(&outer91);
    // A hole of 50 percent means an inset of a quarter on each side: 200 by 80 leaves a hole of
    // 100 by 40 at (50, 20).
    MakeEllipseSlicePath(*InsetRectByRatio(rect, 0.25), 30, 89, 0, 1.0)->GetLastPoint(&inner89);
    const std::string outerStart = "FillPath " + PointText(outer91) + " ";
    EXPECT_EQ(ring[1].substr(0, outerStart.size()), outerStart);
    // The point sits in the middle of the path here, so the leading "M " is cut off. The " L "
    // after it shows that the arc ends at 89 and a straight edge follows.
    const std::string innerEnd = " " + PointText(inner89).substr(2) + " L ";
    EXPECT_NE(ring[2].find(innerEnd), std::string::npos) << ring[2];
    // Neither fill nor outline: nothing reaches the device.
    dc.Clear();
    DrawPieSlice3D(&dc, rect, rect, GraphicsPath(), GraphicsPath(), GraphicsPath(), 0, 90, 1, -1, c, 0,
                   nullptr, nullptr, nullptr);
    // Looks at the whole record and not just the fills, so an outline would be noticed too.
    EXPECT_TRUE(dc.Calls().empty());
}

// Compares pens by their description and the cylinder brush by its tile, where a few pixels stand
// for the whole gradient.
TEST(ChartShapesTest, StyledPensAndShadeBrushes) {
    // Dash lengths grow with the pen width. Style 3 has the proportions 3 2 1 2, which at width
    // 1.5 become 4.5 3 1.5 3; style 2 has 3 2, which at 0.5 become 1.5 1. Styles -1 and 7 have no
    // dashes and come out solid like style 0.
    struct Case {
        int style;
        double width;
        const char* text;
    } cases[] = {{-1, 1, "pen(1,#0A141E,a255)"},
                 {0, 2, "pen(2,#0A141E,a255)"},
                 {1, 2, "pen(2,#0A141E,a255,dash(2 2))"},
                 {2, 0.5, "pen(0.5,#0A141E,a255,dash(1.5 1))"},
                 {3, 1.5, "pen(1.5,#0A141E,a255,dash(4.5 3 1.5 3))"},
                 {7, 1, "pen(1,#0A141E,a255)"}};
    for (const Case& c : cases)
        EXPECT_EQ(DescribePathPen(CreateStyledPen(c.style, RGB(10, 20, 30), c.width)), c.text) << c.style;
    // A cylinder narrower than two pixels gets a solid brush.
    EXPECT_EQ(CreateCylinderShadeBrush(0, 0, 1, RGB(10, 20, 30)).kind, PathBrush::Kind::Solid);
    // A negative width counts as too narrow as well, so no tile of negative size is asked for.
    EXPECT_EQ(CreateCylinderShadeBrush(0, 0, -4, RGB(10, 20, 30)).kind, PathBrush::Kind::Solid);
    const PathBrush shade = CreateCylinderShadeBrush(7, 9, 20, RGB(100, 100, 100));
    // One tile entry per pixel of width, in a single row. The checks below index up to 19 and rely
    // on this size.
    ASSERT_EQ(shade.tile.size(), 20u);
    EXPECT_EQ(shade.offsetX, 7);
    EXPECT_EQ(shade.offsetY, 9);
    // Dark at both edges, bright in the middle.
    auto red = [&](int i) { return static_cast<int>((shade.tile[static_cast<size_t>(i)] >> 16) & 0xFF); };
    EXPECT_LT(red(0), red(5));
    EXPECT_LT(red(5), red(9));
    EXPECT_GT(red(10), red(15));
    EXPECT_GT(red(15), red(19));
    EXPECT_NEAR(red(0), GetRValue(DarkerColorDefault(RGB(100, 100, 100))), 6);
    EXPECT_NEAR(red(9), GetRValue(BrighterColorDefault(RGB(100, 100, 100))), 10);
}

// Paints each pattern over a raster and compares it pixel by pixel with a rule written
// independently of the tile code.
TEST(ChartShapesTest, HatchTilesToThePixel) {
    platform::EnsureGuiApplication();
    // Each pattern's pixels by a rule of its own, n the tile size, c its middle.
    auto inked = [](int pattern, int x, int y) {
        // Patterns 9 to 17 repeat the shapes of 0 to 8 in a tile of 11 pixels instead of 5, so the
        // remainder by 9 picks the shape. Pattern 17 is shape 8 with c = 5, the line x + y = 5.
        // Anything outside 0 to 17 is sent to -1 first; otherwise 18 would pass for shape 0.
        const int n = (pattern >= 9 && pattern <= 17) ? 11 : 5, k = n - 1, c = n / 2;
        switch (pattern >= 0 && pattern <= 17 ? pattern % 9 : -1) {
        case 0:
            return x == y;
        case 1:
            return x == c;
        case 2:
            return y == c;
        case 3:
            return x == y && x <= c;
        case 4:
            // Two half diagonals that meet in the middle: in the small tile (0,0), (1,1), (2,2),
            // (3,1) and (4,0).
            return (x == y && x <= c) || (x + y == k && x > c);
        case 5:
            return x + y == k;
        case 6:
            return x == c || y == c;
        case 7:
            return x == y || x + y == k;
        case 8:
            return x + y == c && x <= c;
        default:
            return false;
        }
    };
    const COLORREF ink = RGB(200, 30, 60);
    // 18 lies just past the last pattern and must leave the surface blank.
    for (int pattern = 0; pattern <= 18; ++pattern) {
        // 33 pixels hold three large tiles, or six small ones and part of a seventh, so the repeat
        // is checked along with the tile.
        RasterDC dc(33, 33);
        const PathBrush hatch = CreateHatchTextureBrush(pattern, ink);
        FillAndOutlineRect(&dc, 0, 0, 33, 33, 1, -1, 0, 1, &hatch);
        const int n = (pattern >= 9 && pattern <= 17) ? 11 : 5;
        // Counts pixels where ink and rule disagree, and also any that are neither ink nor white,
        // so blended edge colours fail. One total per pattern keeps a failure from printing up to
        // 1089 messages.
        int wrong = 0;
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                wrong += (dc.GetPixel(x, y) == ink) != inked(pattern, x % n, y % n) ||
                         (dc.GetPixel(x, y) != ink && dc.GetPixel(x, y) != RGB(255, 255, 255));
        EXPECT_EQ(wrong, 0) << "pattern " << pattern;
    }
    // Pattern 17 sets (5, 0) through (0, 5); a legend box's index 20 is pattern 2.
    const PathBrush p17 = CreateHatchTextureBrush(17, RGB(0, 0, 0));
    // Tiles are stored row by row, so (x, y) is entry y * 11 + x. Row i has its ink at x = 5 - i:
    // entry 5 for the first row, entry 55 for the last.
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(p17.tile[static_cast<size_t>(i * 11 + 5 - i)], 0xFF000000u);
    RasterDC a(20, 20), b(20, 20);
    DrawLegendBoxEx(&a, 0, 0, 20, 20, 0, 0, 2, 20, ink, 0, 0, 1.0);
    DrawLegendBoxEx(&b, 0, 0, 20, 20, 0, 0, 2, 2, ink, 0, 0, 1.0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
    // Two blank boxes would also be equal. Pattern 2 inks the middle row of its tile, y = 2, so
    // this pixel proves that the hatch was drawn.
    EXPECT_EQ(a.GetPixel(3, 2), ink);
}

} // namespace chart_shapes_test
