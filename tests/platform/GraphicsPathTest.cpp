// The GDI+ half of the device context: paths, pens and brushes, how they
// reach pixels (centres on whole coordinates, flat caps, dashes in pen
// widths, tiles and gradients) and how every kind of device takes them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/CDC.h"
#include "platform/GraphicsPath.h"
#include "platform/RecordingDC.h"

namespace graphics_path_test {

constexpr double kPi = 3.14159265358979323846;

// The ellipse point at the parametric angle phi (radians).
PathPoint EllipsePoint(double x, double y, double w, double h, double phi) {
    return {x + w / 2 + w / 2 * std::cos(phi), y + h / 2 + h / 2 * std::sin(phi)};
}

int CountInk(RasterDC& dc, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                ++n;
    return n;
}

TEST(GraphicsPathTest, ArcAnglesAreRayAnglesOnSquashedEllipses) {
    // The ray at 45 degrees meets a 200 x 50 ellipse where tan(phi) = 4.
    struct Case {
        double start, sweep;
    } cases[] = {{45, 0}, {0, 45}, {-90, 135}, {10, 300}, {200, -170}, {0, 360}, {90, -360}};
    for (const Case& c : cases) {
        GraphicsPath path;
        path.AddArc(10, 20, 200, 50, c.start, c.sweep);
        PathPoint first, last;
        ASSERT_TRUE(path.GetFirstPoint(&first));
        ASSERT_TRUE(path.GetLastPoint(&last));
        for (auto [angle, p] : {std::pair{c.start, first}, std::pair{c.start + c.sweep, last}}) {
            const double theta = angle * kPi / 180;
            // On the ray: the point's direction from the centre is the angle.
            const double dx = p.x - 110, dy = p.y - 45;
            EXPECT_NEAR(std::sin(theta) * dx - std::cos(theta) * dy, 0, 1e-9) << c.start << "+" << c.sweep;
            EXPECT_GT(std::cos(theta) * dx + std::sin(theta) * dy, 0);
            // And on the ellipse.
            EXPECT_NEAR(dx * dx / (100.0 * 100.0) + dy * dy / (25.0 * 25.0), 1, 1e-12);
        }
    }
    // Bézier pieces of at most a quarter turn stay on the ellipse.
    GraphicsPath full;
    full.AddArc(0, 0, 200, 50, 30, 300);
    for (const auto& poly : full.Flatten(0.01))
        for (const PathPoint& p : poly)
            EXPECT_NEAR(std::hypot((p.x - 100) / 100, (p.y - 25) / 25), 1, 2e-3);
}

TEST(GraphicsPathTest, FiguresJoinAsGdiPlusJoinsThem) {
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 5, 0, 5); // joined by a line from (10, 0)
    path.CloseFigure();
    path.AddLine(20, 0, 30, 0); // a new figure after the close
    EXPECT_EQ(path.Describe(), "M 0,0 L 10,0 L 10,5 L 0,5 Z M 20,0 L 30,0");

    GraphicsPath band, first, second;
    first.AddLine(0, 0, 10, 0);
    second.AddLine(10, 3, 0, 3);
    band.AddPath(first, false);
    band.AddPath(second, true);
    band.CloseFigure();
    EXPECT_EQ(band.Describe(), "M 0,0 L 10,0 L 10,3 L 0,3 Z");

    GraphicsPath pie;
    pie.AddPie(0, 0, 20, 20, 0, 90);
    EXPECT_EQ(pie.Describe().substr(0, 16), "M 10,10 L 20,10 ");
    PathPoint last;
    pie.GetLastPoint(&last);
    EXPECT_NEAR(last.x, 10, 1e-9);
    EXPECT_NEAR(last.y, 20, 1e-9);
}

TEST(GraphicsPathTest, CardinalSplineControlPoints) {
    // Tension t: controls P(i) + t/3 (P(i+1) - P(i-1)) and P(i+1) - t/3 (P(i+2) - P(i)),
    // the ends repeating the end points.
    const PathPoint p[4] = {{0, 0}, {30, 60}, {60, 0}, {90, 30}};
    GraphicsPath path;
    path.AddCurve(p, 4, 0.5);
    EXPECT_EQ(path.Describe(), "M 0,0 C 5,10 20,60 30,60 C 40,60 50,5 60,0 C 70,-5 85,25 90,30");
    GraphicsPath two;
    two.AddCurve(p, 1, 0.5);
    EXPECT_TRUE(two.IsEmpty());
}

TEST(GraphicsPathTest, PointInPathUsesTheAlternateRule) {
    GraphicsPath path;
    path.AddRectangle(0, 0, 100, 100);
    path.AddRectangle(25, 25, 50, 50); // same direction: a hole only by the alternate rule
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{10, 10, true}, {50, 50, false}, {80, 50, true}, {150, 50, false}, {-1, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(path.IsVisible(c.x, c.y), c.inside) << c.x << "," << c.y;
    GraphicsPath ellipse;
    ellipse.AddEllipse(0, 0, 100, 20);
    EXPECT_TRUE(ellipse.IsVisible(95, 10));
    EXPECT_FALSE(ellipse.IsVisible(95, 3));
}

TEST(GraphicsPathTest, PixelCentresLieOnWholeCoordinates) {
    platform::EnsureGuiApplication();
    RasterDC dc(20, 20);
    GraphicsPath rect;
    rect.AddRectangle(2, 3, 4, 5); // covers the centres 2..5 and 3..7
    dc.FillPath(rect, PathBrush::Solid(RGB(0, 0, 255)), false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 2 && x <= 5 && y >= 3 && y <= 7;
            EXPECT_EQ(dc.GetPixel(x, y), in ? RGB(0, 0, 255) : RGB(255, 255, 255)) << x << "," << y;
        }
    // A one-unit pen on y = 12 from x 2 to 8 with flat caps: row 12, x 2..7.
    GraphicsPath line;
    line.AddLine(2, 12, 8, 12);
    PathPen pen;
    pen.color = RGB(255, 0, 0);
    dc.StrokePath(line, pen, false);
    EXPECT_EQ(CountInk(dc, 0, 10, 19, 14), 6);
    EXPECT_EQ(dc.GetPixel(2, 12), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 12), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(8, 12), RGB(255, 255, 255));
}

TEST(GraphicsPathTest, DashesCountPenWidths) {
    platform::EnsureGuiApplication();
    RasterDC dc(60, 10);
    GraphicsPath line;
    line.AddLine(0, 4.5, 40, 4.5);
    PathPen pen;
    pen.width = 2;
    pen.dashes = {2, 2}; // dashes and gaps of 4 pixels
    dc.StrokePath(line, pen, false);
    std::string row;
    for (int x = 0; x < 24; ++x)
        row += dc.GetPixel(x, 4) == RGB(0, 0, 0) ? '#' : '.';
    EXPECT_EQ(row, "####....####....####....");
}

TEST(GraphicsPathTest, TexturesTileFromTheirOffsetAndGradientsRepeat) {
    platform::EnsureGuiApplication();
    RasterDC dc(12, 12);
    std::vector<uint32_t> tile = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                  0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    GraphicsPath all;
    all.AddRectangle(0, 0, 12, 12);
    dc.FillPath(all, PathBrush::Texture(3, 2, tile, 1, 0), false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(dc.GetPixel(x, y) == RGB(0, 0, 0), (x - 1 + 3) % 3 == 0 && y % 2 == 0) << x << "," << y;

    RasterDC g(40, 4);
    GraphicsPath strip;
    strip.AddRectangle(0, 0, 40, 4);
    g.FillPath(strip, PathBrush::Gradient({0, 0}, RGB(0, 0, 0), {20, 0}, RGB(200, 200, 200)), false);
    EXPECT_LT(GetRValue(g.GetPixel(1, 1)), 20);
    EXPECT_NEAR(GetRValue(g.GetPixel(10, 1)), 100, 12);
    EXPECT_GT(GetRValue(g.GetPixel(19, 1)), 180);
    EXPECT_LT(GetRValue(g.GetPixel(21, 1)), 20); // repeated, not stretched
}

TEST(GraphicsPathTest, EveryDeviceTakesPathsAndTheRecorderWritesThem) {
    GraphicsPath tri;
    const PathPoint p[3] = {{0, 0}, {10, 0}, {0, 5}};
    tri.AddPolygon(p, 3);
    PathPen pen;
    pen.width = 0.5;
    pen.dashes = {0.5, 0.5};
    CDC measuring; // no pixels: nothing drawn, no failure
    EXPECT_TRUE(measuring.FillPath(tri, PathBrush::Solid(RGB(1, 2, 3)), true));
    EXPECT_TRUE(measuring.StrokePath(tri, pen, true));
    EXPECT_TRUE(measuring.Pie(0, 0, 10, 10, 10, 5, 0, 5));

    RecordingDC rec;
    rec.FillPath(tri, PathBrush::Solid(RGB(255, 0, 0), 128), true);
    rec.StrokePath(tri, pen, false);
    rec.FillPath(tri, PathBrush::Texture(5, 5, std::vector<uint32_t>(25, 0xFFFFFFFFu), 3, 4), false);
    ASSERT_EQ(rec.Calls().size(), 3u);
    EXPECT_EQ(rec.Calls()[0], "FillPath M 0,0 L 10,0 L 0,5 Z solid(#FF0000,a128) aa");
    EXPECT_EQ(rec.Calls()[1], "StrokePath M 0,0 L 10,0 L 0,5 Z pen(0.5,#000000,a255,dash(0.5 0.5)) aliased");
    EXPECT_EQ(rec.Calls()[2], "FillPath M 0,0 L 10,0 L 0,5 Z texture(5x5,@3,4) aliased");

    // Values no device can draw are dropped, not handed to the painter.
    platform::EnsureGuiApplication();
    RasterDC dc(10, 10);
    GraphicsPath wild;
    wild.AddLine(0, 0, 1e300, NAN);
    EXPECT_TRUE(dc.StrokePath(wild, pen, true));
    EXPECT_EQ(CountInk(dc, 0, 0, 9, 9), 0);
}

TEST(GraphicsPathTest, GdiPieRunsAnticlockwiseBetweenTheRays) {
    platform::EnsureGuiApplication();
    RasterDC dc(41, 41);
    CBrush brush(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
    // From the ray to 3 o'clock anticlockwise to 12 o'clock: the top-right quarter.
    dc.Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(dc.GetPixel(30, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(255, 255, 255));
    // Equal rays: the whole ellipse.
    RasterDC whole(41, 41);
    whole.SelectObject(&brush);
    whole.Pie(0, 0, 41, 41, 40, 20, 40, 20);
    EXPECT_EQ(whole.GetPixel(10, 30), RGB(0, 0, 0));
    EXPECT_EQ(whole.GetPixel(30, 10), RGB(0, 0, 0));
}

} // namespace graphics_path_test
