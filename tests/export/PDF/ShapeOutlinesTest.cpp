#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/PDF/ShapeOutlines.h"

namespace {

struct Segment {
    int type;
    std::vector<double> points; // x, y pairs
};

int PointCount(int type) {
    switch (type) {
    case SEG_MOVETO:
    case SEG_LINETO:
        return 1;
    case SEG_QUADTO:
        return 2;
    case SEG_CUBICTO:
        return 3;
    default:
        return 0;
    }
}

// Walks an outline the way the page devices do; stops after 64 segments so
// that an outline that never ends fails instead of hanging.
template <class Outline> std::vector<Segment> Walk(Outline& outline) {
    std::vector<Segment> out;
    for (; !outline.IsDone() && out.size() < 64; outline.Next()) {
        double c[6] = {};
        Segment s{outline.CurrentSegment(c), {}};
        s.points.assign(c, c + 2 * PointCount(s.type));
        out.push_back(s);
    }
    return out;
}

std::string Types(const std::vector<Segment>& segs) {
    std::string s;
    for (const auto& seg : segs)
        s += "MLQCZ"[seg.type >= 0 && seg.type <= 4 ? seg.type : 0];
    return s;
}

// The end point of a segment.
std::pair<double, double> End(const Segment& s) {
    const size_t n = s.points.size();
    return {s.points[n - 2], s.points[n - 1]};
}

double Bezier(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The largest deviation, in radii, of the curves' points from the ellipse
// (cx, cy, rx, ry), sampled along every cubic.
double MaxEllipseError(const std::vector<Segment>& segs, double cx, double cy, double rx, double ry) {
    double worst = 0;
    double px = 0, py = 0;
    for (const auto& s : segs) {
        if (s.type == SEG_CUBICTO) {
            for (int k = 0; k <= 20; ++k) {
                const double t = k / 20.0;
                const double x = Bezier(px, s.points[0], s.points[2], s.points[4], t);
                const double y = Bezier(py, s.points[1], s.points[3], s.points[5], t);
                const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
                worst = std::max(worst, std::fabs(r - 1));
            }
        }
        if (!s.points.empty())
            std::tie(px, py) = End(s);
    }
    return worst;
}

TEST(ShapeOutlinesTest, KappaIsTheFourCurveCircleConstant) {
    EXPECT_NEAR(ShapeKappa(), 0.5522847498, 1e-10);
}

// Arcs: the segment kinds, where the outline starts and ends, and which way
// it turns (angles grow from +x towards +y of the outline's space).
TEST(ShapeOutlinesTest, ArcSegmentsTable) {
    struct Case {
        const char* name;
        double x, y, w, h, start, extent;
        int type;
        const char* types;
        double startX, startY; // the move
        double endX, endY;     // the last curve's end (or the move's point)
    };
    const double s45 = std::sqrt(0.5);
    const Case cases[] = {
        {"full open", 0, 0, 100, 50, 0, 360, ARC_OPEN, "MCCCC", 100, 25, 100, 25},
        {"full pie", 0, 0, 100, 50, 0, 360, ARC_PIE, "MCCCCLZ", 100, 25, 100, 25},
        {"zero open", 0, 0, 100, 100, 30, 0, ARC_OPEN, "M", 50 + 50 * std::cos(M_PI / 6),
         50 + 50 * std::sin(M_PI / 6), 50 + 50 * std::cos(M_PI / 6), 50 + 50 * std::sin(M_PI / 6)},
        {"zero pie", 0, 0, 100, 100, 0, 0, ARC_PIE, "MLZ", 100, 50, 100, 50},
        {"quarter chord", 0, 0, 100, 100, 0, 90, ARC_CHORD, "MCZ", 100, 50, 50, 100},
        {"hundred degrees", 10, 20, 200, 200, 0, 100, ARC_OPEN, "MCC", 210, 120,
         110 + 100 * std::cos(100 * M_PI / 180), 120 + 100 * std::sin(100 * M_PI / 180)},
        {"minus ninety", 0, 0, 100, 100, 0, -90, ARC_OPEN, "MC", 100, 50, 50, 0},
        {"beyond a turn", 0, 0, 100, 100, 45, 720, ARC_OPEN, "MCCCC", 50 + 50 * s45, 50 + 50 * s45,
         50 + 50 * s45, 50 + 50 * s45},
        {"negative width", 0, 0, -10, 100, 0, 90, ARC_PIE, "", 0, 0, 0, 0},
        {"negative height", 0, 0, 10, -1, 0, 90, ARC_OPEN, "", 0, 0, 0, 0},
        {"unknown kind is open", 0, 0, 100, 100, 0, 90, 7, "MC", 100, 50, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelArc arc(c.x, c.y, c.w, c.h, c.start, c.extent, c.type);
        const auto segs = Walk(arc);
        ASSERT_EQ(Types(segs), c.types);
        double out[6];
        EXPECT_EQ(arc.CurrentSegment(out), -1); // after the end
        if (segs.empty())
            continue;
        EXPECT_NEAR(segs[0].points[0], c.startX, 1e-6);
        EXPECT_NEAR(segs[0].points[1], c.startY, 1e-6);
        size_t last = 0;
        for (size_t i = 0; i < segs.size(); ++i)
            if (segs[i].type == SEG_CUBICTO)
                last = i;
        auto [ex, ey] = End(segs[last]);
        EXPECT_NEAR(ex, c.endX, 1e-6);
        EXPECT_NEAR(ey, c.endY, 1e-6);
        // A pie's line goes to the centre.
        for (const auto& s : segs)
            if (s.type == SEG_LINETO) {
                EXPECT_NEAR(s.points[0], c.x + c.w / 2, 1e-9);
                EXPECT_NEAR(s.points[1], c.y + c.h / 2, 1e-9);
            }
        EXPECT_LT(MaxEllipseError(segs, c.x + c.w / 2, c.y + c.h / 2, c.w / 2, c.h / 2), 3e-4);
    }
}

TEST(ShapeOutlinesTest, FullArcQuartersAndTheirControlPoints) {
    ZelArc arc(0, 0, 100, 50, 0, 360, ARC_OPEN);
    const auto segs = Walk(arc);
    ASSERT_EQ(segs.size(), 5u);
    const double ends[4][2] = {{50, 50}, {0, 25}, {50, 0}, {100, 25}};
    for (int i = 0; i < 4; ++i) {
        auto [x, y] = End(segs[static_cast<size_t>(i) + 1]);
        EXPECT_NEAR(x, ends[i][0], 1e-6) << i;
        EXPECT_NEAR(y, ends[i][1], 1e-6) << i;
    }
    // First quarter: control points at kappa of the radii along the tangents.
    const double k = ShapeKappa();
    EXPECT_NEAR(segs[1].points[0], 100, 1e-6);
    EXPECT_NEAR(segs[1].points[1], 25 + 25 * k, 1e-6);
    EXPECT_NEAR(segs[1].points[2], 50 + 50 * k, 1e-6);
    EXPECT_NEAR(segs[1].points[3], 50, 1e-6);
}

TEST(ShapeOutlinesTest, HundredDegreesAreTwoFiftyDegreeCurves) {
    ZelArc arc(0, 0, 200, 200, 0, 100, ARC_OPEN);
    const auto segs = Walk(arc);
    ASSERT_EQ(Types(segs), "MCC");
    auto [x, y] = End(segs[1]);
    EXPECT_NEAR(std::atan2(y - 100, x - 100) * 180 / M_PI, 50, 1e-6);
    // Running towards +y first: the first control point lies below the start.
    EXPECT_GT(segs[1].points[1], 100);
}

TEST(ShapeOutlinesTest, BothFamiliesComputeTheSameArcsAndEllipses) {
    const double boxes[][6] = {{0, 0, 100, 50, 0, 360}, {5, 7, 33, 91, 200, -75}, {-3, 2, 10, 10, 90, 180}};
    for (const auto& b : boxes) {
        for (int type : {ARC_OPEN, ARC_CHORD, ARC_PIE}) {
            ZelArc zel(b[0], b[1], b[2], b[3], b[4], b[5], type);
            PDFArc pdf(b[0], b[1], b[2], b[3], b[4], b[5], type);
            const auto a = Walk(zel), c = Walk(pdf);
            ASSERT_EQ(a.size(), c.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].type, c[i].type);
                EXPECT_EQ(a[i].points, c[i].points);
            }
        }
        ZelEllipse ze(b[0], b[1], b[2], b[3]);
        PDFEllipse pe(b[0], b[1], b[2], b[3]);
        const auto a = Walk(ze), c = Walk(pe);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].points, c[i].points);
    }
}

TEST(ShapeOutlinesTest, EllipseIsFourCurvesAroundTheBox) {
    ZelEllipse e(10, 20, 100, 60);
    const auto segs = Walk(e);
    ASSERT_EQ(Types(segs), "MCCCCZ");
    EXPECT_EQ(segs[0].points, (std::vector<double>{110, 50}));
    const double ends[4][2] = {{60, 80}, {10, 50}, {60, 20}, {110, 50}};
    for (int i = 0; i < 4; ++i) {
        auto [x, y] = End(segs[static_cast<size_t>(i) + 1]);
        EXPECT_NEAR(x, ends[i][0], 1e-9);
        EXPECT_NEAR(y, ends[i][1], 1e-9);
    }
    EXPECT_LT(MaxEllipseError(segs, 60, 50, 50, 30), 3e-4);

    ZelEllipse none(0, 0, 10, -1);
    EXPECT_TRUE(none.IsDone());
    double c[6];
    EXPECT_EQ(none.CurrentSegment(c), -1);
}

TEST(ShapeOutlinesTest, RectangleKeepsNegativeSizesAndCloses) {
    ZelRectangle r(20, 30, -10, 5);
    const auto segs = Walk(r);
    ASSERT_EQ(Types(segs), "MLLLLZ");
    const std::vector<std::vector<double>> pts = {{20, 30}, {10, 30}, {10, 35}, {20, 35}, {20, 30}};
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_EQ(segs[i].points, pts[i]) << i;
}

TEST(ShapeOutlinesTest, RoundRectangleStartsAndEndsOnTheLeftEdge) {
    ZelRoundRectangle r(0, 0, 100, 50, 20, 10);
    const auto segs = Walk(r);
    ASSERT_EQ(Types(segs), "MLCLCLCLC"); // no close: it ends where it began
    EXPECT_EQ(segs[0].points, (std::vector<double>{0, 5}));
    EXPECT_EQ(segs[1].points, (std::vector<double>{0, 45}));
    EXPECT_EQ(End(segs[2]), std::make_pair(10.0, 50.0));
    EXPECT_EQ(segs[3].points, (std::vector<double>{90, 50}));
    EXPECT_EQ(End(segs[4]), std::make_pair(100.0, 45.0));
    EXPECT_EQ(segs[5].points, (std::vector<double>{100, 5}));
    EXPECT_EQ(End(segs[6]), std::make_pair(90.0, 0.0));
    EXPECT_EQ(segs[7].points, (std::vector<double>{10, 0}));
    EXPECT_EQ(End(segs[8]), std::make_pair(0.0, 5.0));
    // The corner curve from (0, 45) to (10, 50) is a quarter of a 10 x 5
    // ellipse centred at (10, 45).
    EXPECT_LT(MaxEllipseError({segs[1], segs[2]}, 10, 45, 10, 5), 3e-4);

    ZelRoundRectangle empty(0, 0, -1, 50, 20, 10);
    EXPECT_TRUE(Walk(empty).empty());
}

TEST(ShapeOutlinesTest, PolygonClosesAfterItsPoints) {
    const POINT pts[] = {{1, 2}, {30, 4}, {5, 60}};
    ZelPolygon p(pts, 3);
    const auto segs = Walk(p);
    ASSERT_EQ(Types(segs), "MLLZ");
    EXPECT_EQ(segs[2].points, (std::vector<double>{5, 60}));
    double c[6];
    EXPECT_EQ(p.CurrentSegment(c), SEG_CLOSE); // keeps answering after the end

    ZelPolygon none(pts, 0);
    EXPECT_EQ(Types(Walk(none)), "Z");
    ZelPolygon negative(nullptr, -4);
    EXPECT_EQ(Types(Walk(negative)), "Z");
}

TEST(ShapeOutlinesTest, BaseOutlineHasNoSegment) {
    struct Bare : ZelShape {};
    Bare b;
    double c[6];
    EXPECT_TRUE(b.IsDone());
    EXPECT_EQ(b.CurrentSegment(c), -1);
    b.Next();
    EXPECT_EQ(b.GetIndex(), 1);
}

} // namespace
