/*
 * Builds the outlines of chart items as paths and fills or strokes them on a device context. The
 * builders only return geometry, and the drawing functions combine it with pens and brushes and
 * paint the faces one after another, later ones over earlier ones. Boxes, ribbons and markers show
 * depth by a shift of (+d, -d), right and up, while slices take separate top and bottom
 * rectangles. Slice angles are chart angles, clockwise from the top, until
 * ChartAngleToEllipseAngle converts them. The direction in which an arc runs matters throughout,
 * because bands and cut faces are joined from arc ends.
 */
#include "chart/csupporter/ChartShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

namespace {

constexpr double kShapePi = 3.14159265358979323846;

std::unique_ptr<GraphicsPath> NewShapePath() {
    return std::make_unique<GraphicsPath>();
}

// Together with PathFirstPoint this finds the ends of an arc, so the answer depends on the
// direction in which the arc was built. The callers here pass arcs, not pies, whose outline also
// visits the centre.
PathPoint PathLastPoint(const GraphicsPath& path) {
    PathPoint p;
    path.GetLastPoint(&p);
    return p;
}

PathPoint PathFirstPoint(const GraphicsPath& path) {
    PathPoint p;
    path.GetFirstPoint(&p);
    return p;
}

PathPoint EllipseCentre(const RectD& r) {
    return {SpanMiddle(r.GetX(), r.GetWidth()), SpanMiddle(r.GetY(), r.GetHeight())};
}

// A figure of two lines, the gap between them closed by the path itself.
std::unique_ptr<GraphicsPath> TwoLineFace(PathPoint a1, PathPoint a2, PathPoint b1, PathPoint b2) {
    // The four points must go round the outline in order: the path joins a2 to b1, and closing it
    // joins b2 to a1. Swapping b1 and b2 would give two crossed triangles instead of a face.
    auto path = NewShapePath();
    path->AddLine(a1.x, a1.y, a2.x, a2.y);
    path->AddLine(b1.x, b1.y, b2.x, b2.y);
    path->CloseFigure();
    return path;
}

// Fills with the brush (when the flag is set and there is one), then strokes
// with the pen (when there is one).
void FillThenStroke(CDC* dc, const GraphicsPath& path, int fill, const PathBrush* brush, const PathPen* pen,
                    bool antialias) {
    // The stroke follows the fill so that the inner half of the pen's width is not painted over.
    if (fill && brush)
        dc->FillPath(path, *brush, antialias);
    if (pen)
        dc->StrokePath(path, *pen, antialias);
}

PathPen MarkerThinPen(COLORREF c) {
    return CreateStyledPen(0, c, 0.5);
}

// An arm from `from` to `to` joined with its copy moved by (+d, -d) taken
// back from the outer end: the band a marker arm shows in depth.
std::unique_ptr<GraphicsPath> ArmBand(PathPoint from, PathPoint to, double d) {
    // The copy runs backwards, from the outer end to the inner one, so that joining the two gives
    // a parallelogram whose sides do not cross.
    GraphicsPath arm, copy;
    arm.AddLine(from.x, from.y, to.x, to.y);
    copy.AddLine(to.x + d, to.y - d, from.x + d, from.y - d);
    return MakeClosedJoinPath(arm, copy);
}

} // namespace

// --- geometry helpers ------------------------------------------------------

double SpanMiddle(double origin, double extent) {
    return origin + extent * 0.5;
}

double RadiansToDegrees(double x) {
    return x * 180 / kShapePi;
}

double DegreesToRadians(double x) {
    return x / 180 * kShapePi;
}

int RoundToInt(double x) {
    // Adding half away from zero and dropping the fraction rounds halves outwards: 2.5 becomes 3,
    // -2.5 becomes -3 and 2.4 becomes 2.
    const double r = x < 0 ? x - 0.5 : x + 0.5;
    // The comparison is negated on purpose of NaN, which fails every comparison and so enters this
    // branch, where it becomes 0. Values beyond either end of int stop at that end instead of
    // overflowing in the cast.
    if (!(r > std::numeric_limits<int>::min() - 1.0))
        return std::isnan(r) ? 0 : std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max() + 1.0))
        return std::numeric_limits<int>::max();
    return platform::SaturatingCast<int>(r);
}

double PercentToRatio(int percent) {
    if (percent < 0)
        return 0.0;
    return std::min(percent, 100) / 100.0;
}

std::unique_ptr<RectD> ScaleRectD(double x, double y, double w, double h, double s) {
    return std::make_unique<RectD>(x * s, y * s, w * s, h * s);
}

std::unique_ptr<RectD> InsetRectByRatio(const RectD& rect, double k) {
    const double x = rect.GetX(), y = rect.GetY(), w = rect.GetWidth(), h = rect.GetHeight();
    // The ratio is taken off each side, so a 200 by 100 rectangle at (0, 0) with k = 0.25 becomes
    // 100 by 50 at (50, 25). At k = 0.5 nothing is left but the centre. All four results are
    // rounded to whole numbers.
    return std::make_unique<RectD>(RoundToInt(x + w * k), RoundToInt(y + h * k), RoundToInt(w - 2 * w * k),
                                   RoundToInt(h - 2 * h * k));
}

double ChartAngleToEllipseAngle(const RectD& rect, double chartAngle) {
    const double x = rect.GetX(), y = rect.GetY(), w = rect.GetWidth(), h = rect.GetHeight();
    // The chart angle places a point on the ellipse by stretching a circle, and the result is the
    // true angle at which that point is seen from the centre, clockwise from the right. On a
    // circle 90 gives 0 and 180 gives 90. On a 200 by 100 ellipse 45 gives about -26.6, not -45,
    // since the point lies 70.7 across and 35.4 up.
    const double a = DegreesToRadians(chartAngle - 90);
    const double px = x + (std::cos(a) * 0.5 + 0.5) * w;
    const double py = y + (std::sin(a) * 0.5 + 0.5) * h;
    const double cx = SpanMiddle(x, w), cy = SpanMiddle(y, h);
    const double l = RadiansToDegrees(std::atan2(cy - py, px - cx));
    // Keeps the results rising from -90 at the top, once round, to 270, so that the difference of
    // two of them is a usable sweep. On a circle 300 gives l = 150 and so 210. The top itself
    // gives l = 90 for both 0 and 360, and without the special case a full turn would have a sweep
    // of 0.
    if (l > 90 || chartAngle == 360)
        return 360 - l;
    return -l;
}

std::unique_ptr<RectD> ExplodeSliceRect(const RectD& slice, const RectD& reference,
                                        const AngleRange& angles) {
    // Each half slice is an arc that ends at the middle angle of the slice, so its last point is
    // where the slice's bisector meets the ellipse. Both use the same angles, which makes the two
    // points comparable.
    auto s = MakeHalfSlicePath(slice, angles.GetStart(), angles.GetEnd(), 0, 1.0);
    auto r = MakeHalfSlicePath(reference, angles.GetStart(), angles.GetEnd(), 0, 1.0);
    const PathPoint ps = PathLastPoint(*s), pr = PathLastPoint(*r);
    const int dx = RoundToInt(ps.x - pr.x), dy = RoundToInt(ps.y - pr.y);
    // Moves the slice until its middle arc point falls on that of the reference. If the points are
    // at x = 180 and x = 200, dx is -20 and the slice moves 20 to the right. The size is kept, and
    // the shift is in whole units.
    return std::make_unique<RectD>(slice.GetX() - dx, slice.GetY() - dy, slice.GetWidth(), slice.GetHeight());
}

// --- path builders -----------------------------------------------------------

std::unique_ptr<GraphicsPath> MakeEllipseSlicePath(const RectD& rect, double start, double end, int kind,
                                                   double scale) {
    auto path = NewShapePath();
    // Kind 0 is the bare arc and 1 the pie with its two radii. Other kinds give an empty path, not
    // a null pointer.
    if (kind != 0 && kind != 1)
        return path;
    RectD r = rect;
    // Rounding happens only when there is a scale to apply; at a scale of 1 the rectangle keeps
    // its fractions.
    if (scale != 1)
        r.Set(RoundToInt(r.GetX() * scale), RoundToInt(r.GetY() * scale), RoundToInt(r.GetWidth() * scale),
              RoundToInt(r.GetHeight() * scale));
    // Converted after the scaling, because the angles depend on the proportions of the rectangle,
    // which rounding can change. Passing start and end the other way round gives a negative sweep:
    // on a circle 0 to 90 is -90 with sweep 90, and 90 to 0 is 0 with sweep -90. The band builders
    // need such reversed arcs.
    const double a = ChartAngleToEllipseAngle(r, start);
    const double sweep = ChartAngleToEllipseAngle(r, end) - a;
    if (kind == 0)
        path->AddArc(r.GetX(), r.GetY(), r.GetWidth(), r.GetHeight(), a, sweep);
    else
        path->AddPie(r.GetX(), r.GetY(), r.GetWidth(), r.GetHeight(), a, sweep);
    return path;
}

std::unique_ptr<GraphicsPath> MakeHalfSlicePath(const RectD& rect, double start, double end, int kind,
                                                double scale) {
    const double mid = start + (end - start) * 0.5;
    const int m = RoundToInt(mid);
    // The middle is rounded to a whole degree unless that would fall on the start and leave no
    // sweep. From 10 to 14 the arc ends at 12; from 10 to 10.6 the middle 10.3 would round to 10,
    // so 10.3 itself is used.
    return MakeEllipseSlicePath(rect, start, m == start ? mid : m, kind, scale);
}

std::unique_ptr<GraphicsPath> MakeEllipsePath(double x, double y, double w, double h) {
    auto path = NewShapePath();
    path->AddArc(x, y, w, h, 0, 360);
    path->CloseFigure();
    return path;
}

std::unique_ptr<GraphicsPath> MakeRectPath(double x, double y, double w, double h) {
    auto path = NewShapePath();
    path->AddRectangle(x, y, w, h);
    return path;
}

std::unique_ptr<GraphicsPath> MakeRectPathLTRB(double l, double t, double r, double b) {
    return MakeRectPath(l, t, r - l, b - t);
}

std::unique_ptr<GraphicsPath> MakeScaledRectPath(double x, double y, double w, double h, double s) {
    return MakeRectPath(x * s, y * s, w * s, h * s);
}

std::unique_ptr<GraphicsPath> MakeLinePath(double x1, double y1, double x2, double y2) {
    auto path = NewShapePath();
    path->AddLine(x1, y1, x2, y2);
    return path;
}

std::unique_ptr<GraphicsPath> MakeTwoSegmentPath(double x1, double y1, double x2, double y2, double x3,
                                                 double y3) {
    auto path = NewShapePath();
    const PathPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    path->AddLines(p, 3);
    return path;
}

std::unique_ptr<GraphicsPath> MakePolygonPath(const int* xs, const int* ys, int count) {
    auto path = NewShapePath();
    // Bad input gives an empty path that callers can still dereference.
    if (!xs || !ys || count < 1)
        return path;
    std::vector<PathPoint> p(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        p[static_cast<size_t>(i)] = {static_cast<double>(xs[i]), static_cast<double>(ys[i])};
    path->AddPolygon(p.data(), count);
    return path;
}

std::unique_ptr<GraphicsPath> MakeParallelogramPath(double x1, double y1, double x2, double y2, double d) {
    auto path = NewShapePath();
    const PathPoint p[4] = {{x1, y1}, {x2, y2}, {x2 + d, y2 - d}, {x1 + d, y1 - d}};
    path->AddPolygon(p, 4);
    return path;
}

std::unique_ptr<GraphicsPath> MakeBoxFacePath(double x, double y, double w, double h, double d) {
    auto path = NewShapePath();
    // The two faces are anchored differently. A zero width means a side face whose near edge is at
    // x, with the far edge shifted by (+d, -d). A zero height means a top face whose far edge is
    // at y, with the near edge shifted by (-d, +d). A rectangle with both extents set gives an
    // empty path.
    if (w == 0) {
        const PathPoint p[4] = {{x, y}, {x, y + h}, {x + d, y + h - d}, {x + d, y - d}};
        path->AddPolygon(p, 4);
    } else if (h == 0) {
        const PathPoint p[4] = {{x, y}, {x + w, y}, {x + w - d, y + d}, {x - d, y + d}};
        path->AddPolygon(p, 4);
    }
    return path;
}

std::unique_ptr<GraphicsPath> MakeCylinderBodyPath(double x, double y, double w, double bodyHeight,
                                                   double rimHeight) {
    auto path = NewShapePath();
    // The upper arc runs from the left through the bottom of the rim to the right, the lower one
    // from the right through its bottom back to the left. The joins between them are the straight
    // sides. The outline therefore leaves out the far half of the rim, which the separate rim
    // ellipse supplies.
    path->AddArc(x, y, w, rimHeight, 180, -180);
    path->AddArc(x, y + bodyHeight, w, rimHeight, 0, 180);
    path->CloseFigure();
    return path;
}

std::unique_ptr<GraphicsPath> MakeCircleSidePath(double x, double y, double w, double h, double d) {
    auto path = NewShapePath();
    // On a circle the points at 45 and 225 degrees are those where the outline runs parallel to
    // the depth shift. The upper right half of the front circle and that of the shifted one, taken
    // in opposite directions, thus enclose just the side.
    path->AddArc(x, y, w, h, 45, -180);
    path->AddArc(x + d, y - d, w, h, 225, 180);
    path->CloseFigure();
    return path;
}

std::unique_ptr<GraphicsPath> MakeBandPath(const GraphicsPath& first, const GraphicsPath& second) {
    auto path = NewShapePath();
    path->AddPath(first, false);
    // The second outline is connected to the end of the first, so it must run the opposite way;
    // two arcs in the same direction would give a band that crosses itself.
    path->AddPath(second, true);
    path->CloseFigure();
    return path;
}

std::unique_ptr<GraphicsPath> MakeClosedJoinPath(const GraphicsPath& first, const GraphicsPath& second) {
    auto path = NewShapePath();
    path->AddPath(first, true);
    path->AddPath(second, true);
    path->CloseFigure();
    return path;
}

std::unique_ptr<GraphicsPath> MakeRingSegmentPath(const RectD& outer, const RectD& inner, double start,
                                                  double end) {
    auto outerArc = MakeEllipseSlicePath(outer, start, end, 0, 1.0);
    auto innerArc = MakeEllipseSlicePath(inner, end, start, 0, 1.0);
    return MakeBandPath(*outerArc, *innerArc);
}

std::unique_ptr<GraphicsPath> RectD::MakeDoughnutSlicePath(int percent, double start, double end,
                                                           double scale) {
    // Scaling overwrites this rectangle, so a second call with the same scale on the same object
    // would scale it again.
    if (scale != 1)
        Set(RoundToInt(m_x * scale), RoundToInt(m_y * scale), RoundToInt(m_width * scale),
            RoundToInt(m_height * scale));
    // The percentage is the hole's share of the diameter, and half of the remainder would be wrong
    // as an inset only at other values than 50: the inset per side is ratio times 0.5.
    auto hole = InsetRectByRatio(*this, PercentToRatio(percent) * 0.5);
    return MakeRingSegmentPath(*this, *hole, start, end);
}

std::unique_ptr<GraphicsPath> MakeSliceStartFacePath(const RectD& top, const RectD& bottom,
                                                     const GraphicsPath& topArc,
                                                     const GraphicsPath& bottomArc) {
    // Expects the top arc from start to end and the bottom arc from end to start, so the start
    // angle is the first point of the one and the last point of the other. The end face below
    // reads the opposite ends of the same pair.
    return TwoLineFace(EllipseCentre(top), EllipseCentre(bottom), PathLastPoint(bottomArc),
                       PathFirstPoint(topArc));
}

std::unique_ptr<GraphicsPath> MakeSliceEndFacePath(const RectD& top, const RectD& bottom,
                                                   const GraphicsPath& topArc,
                                                   const GraphicsPath& bottomArc) {
    return TwoLineFace(EllipseCentre(top), EllipseCentre(bottom), PathFirstPoint(bottomArc),
                       PathLastPoint(topArc));
}

std::unique_ptr<GraphicsPath> MakeRingStartFacePath(const GraphicsPath& innerTopArc,
                                                    const GraphicsPath& innerBottomArc,
                                                    const GraphicsPath& outerTopArc,
                                                    const GraphicsPath& outerBottomArc) {
    // Follows the same convention for both the inner and the outer pair: top arcs forwards, bottom
    // arcs backwards. The outline goes down the inner edge, out along the bottom and up the outer
    // edge.
    return TwoLineFace(PathFirstPoint(innerTopArc), PathLastPoint(innerBottomArc),
                       PathLastPoint(outerBottomArc), PathFirstPoint(outerTopArc));
}

std::unique_ptr<GraphicsPath> MakeRingEndFacePath(const GraphicsPath& innerTopArc,
                                                  const GraphicsPath& innerBottomArc,
                                                  const GraphicsPath& outerTopArc,
                                                  const GraphicsPath& outerBottomArc) {
    return TwoLineFace(PathLastPoint(innerTopArc), PathFirstPoint(innerBottomArc),
                       PathFirstPoint(outerBottomArc), PathLastPoint(outerTopArc));
}

// --- pens and brushes ----------------------------------------------------------

PathPen CreateStyledPen(int style, COLORREF colour, double width) {
    PathPen pen;
    pen.color = colour;
    pen.width = width;
    const double w = width;
    // Dash lengths are multiples of the width, so a pattern keeps its look as lines get thicker:
    // style 3 at width 2 gives 6, 4, 2, 4. Any other style, -1 included, gives a solid pen, which
    // is why functions that must not stroke test for -1 themselves.
    switch (style) {
    case 1:
        pen.dashes = {w, w};
        break;
    case 2:
        pen.dashes = {3 * w, 2 * w};
        break;
    case 3:
        pen.dashes = {3 * w, 2 * w, w, 2 * w};
        break;
    default:
        break;
    }
    return pen;
}

namespace {
uint32_t OpaqueShapeArgb(COLORREF c) {
    // A COLORREF holds red in its lowest byte and the tile format holds blue there, so the
    // channels are put together anew. RGB(255, 128, 0) becomes 0xFFFF8000.
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
} // namespace

PathBrush CreateHatchTextureBrush(int pattern, COLORREF colour) {
    // Patterns 9 to 17 repeat the motifs of 0 to 8 on a larger tile, so pattern 10 is the vertical
    // line of pattern 1, in column 5 of 11 instead of column 2 of 5. Both sizes are odd, which
    // gives a true middle row and column.
    const int n = (pattern >= 9 && pattern <= 17) ? 11 : 5;
    const int k = n - 1, c = n / 2;
    // The tile starts as opaque white, so a hatched area hides what was drawn beneath it. A
    // pattern outside 0 to 17 leaves it plain white.
    std::vector<uint32_t> tile(static_cast<size_t>(n * n), 0xFFFFFFFFu);
    const uint32_t ink = OpaqueShapeArgb(colour);
    auto set = [&](int x, int y) {
        if (x >= 0 && x < n && y >= 0 && y < n)
            tile[static_cast<size_t>(y * n + x)] = ink;
    };
    const int base = (pattern >= 0 && pattern <= 17) ? pattern % 9 : -1;
    auto diagonal = [&] {
        for (int i = 0; i <= k; ++i)
            set(i, i);
    };
    auto vertical = [&] {
        for (int i = 0; i <= k; ++i)
            set(c, i);
    };
    auto horizontal = [&] {
        for (int i = 0; i <= k; ++i)
            set(i, c);
    };
    auto antidiagonal = [&] {
        for (int i = 0; i <= k; ++i)
            set(i, k - i);
    };
    switch (base) {
    case 0:
        diagonal();
        break;
    case 1:
        vertical();
        break;
    case 2:
        horizontal();
        break;
    case 3:
        for (int i = 0; i <= c; ++i)
            set(i, i);
        break;
    case 4:
        for (int i = 0; i <= c; ++i)
            set(i, i);
        // The second arm starts one column past the middle, as the first has already set the tip.
        // On the small tile the arms are (0, 0), (1, 1), (2, 2) and (3, 1), (4, 0), which form a
        // V.
        for (int j = 0; j <= c - 1; ++j)
            set(c + 1 + j, c - 1 - j);
        break;
    case 5:
        antidiagonal();
        break;
    case 6:
        vertical();
        horizontal();
        break;
    case 7:
        diagonal();
        antidiagonal();
        break;
    case 8:
        for (int i = 0; i <= c; ++i)
            set(c - i, i);
        break;
    default:
        break;
    }
    return PathBrush::Texture(n, n, std::move(tile));
}

PathBrush CreateCylinderShadeBrush(double offsetX, double offsetY, int width, COLORREF colour) {
    // A band narrower than two pixels has no room for its two halves.
    if (width < 2)
        return PathBrush::Solid(colour);
    const COLORREF dark = DarkerColorDefault(colour), bright = BrighterColorDefault(colour);
    auto mix = [](COLORREF a, COLORREF b, double t) {
        t = std::clamp(t, 0.0, 1.0);
        auto ch = [&](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
        return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                   ch(GetBValue(a), GetBValue(b)));
    };
    // The shade goes from dark at the left edge to bright in the middle and back to dark. The
    // right half's line starts at half - 1, one pixel before the half itself. For a width of 10,
    // pixel 0 is mixed at 0.1, pixel 4 at 0.9, pixel 5 at 0.25 of the way back and pixel 9 at
    // about 0.92.
    const int half = width / 2;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        // Sampled at the pixel's centre along each half's gradient line.
        const double x = i + 0.5;
        const COLORREF c = i < half ? mix(dark, bright, x / half)
                                    : mix(bright, dark, (x - (half - 1)) / (width - (half - 1)));
        row[static_cast<size_t>(i)] = OpaqueShapeArgb(c);
    }
    // One row is enough, since the colour changes only across the width and the texture repeats
    // downwards.
    return PathBrush::Texture(width, 1, std::move(row), offsetX, offsetY);
}

// --- drawing primitives ----------------------------------------------------------

void FillAndOutlinePath(CDC* dc, const GraphicsPath& path, double penWidth, int style, COLORREF colour,
                        int fill, const PathBrush* brush) {
    if (!dc || (fill == 0 && style == -1))
        return;
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    FillThenStroke(dc, path, fill, brush, &pen, true);
}

void FillAndOutlineRect(CDC* dc, int x, int y, int w, int h, double penWidth, int style, COLORREF colour,
                        int fill, const PathBrush* brush) {
    if (!dc || (fill == 0 && style == -1))
        return;
    auto path = MakeRectPath(x, y, w, h);
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    // The edges of a rectangle are parallel to the axes, so it is drawn without smoothing, which
    // would only blur them.
    FillThenStroke(dc, *path, fill, brush, style == -1 ? nullptr : &pen, false);
}

void FillAndOutlineRectLTRB(CDC* dc, int l, int t, int r, int b, double penWidth, int style, COLORREF colour,
                            int fill, const PathBrush* brush) {
    FillAndOutlineRect(dc, l, t, r - l, b - t, penWidth, style, colour, fill, brush);
}

void FillIntPolygon(CDC* dc, const int* xs, const int* ys, int count, int fill, const PathBrush* brush) {
    if (!dc || fill == 0 || !brush)
        return;
    auto path = MakePolygonPath(xs, ys, count);
    dc->FillPath(*path, *brush, true);
}

void DrawPenLine(CDC* dc, int x1, int y1, int x2, int y2, double penWidth, int style, COLORREF colour) {
    if (!dc || style == -1)
        return;
    auto path = MakeLinePath(x1, y1, x2, y2);
    // Only slanted lines are smoothed; horizontal and vertical ones stay sharp.
    dc->StrokePath(*path, CreateStyledPen(style, colour, penWidth), x1 != x2 && y1 != y2);
}

void DrawEllipseOutline(CDC* dc, double x, double y, double w, double h, double penWidth, int style,
                        COLORREF colour) {
    if (!dc || style == -1)
        return;
    auto path = MakeEllipsePath(x, y, w, h);
    dc->StrokePath(*path, CreateStyledPen(style, colour, penWidth), true);
}

void DrawDepthRibbon(CDC* dc, int x1, int y1, int x2, int y2, int depth, double penWidth, int style,
                     COLORREF colour, int fill, const PathBrush* brush) {
    if (!dc || (fill == 0 && style == -1))
        return;
    // The ribbon is the line itself and its copy moved right and up by the depth, which gives a
    // line segment its third dimension.
    auto path = MakeParallelogramPath(x1, y1, x2, y2, depth);
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    FillThenStroke(dc, *path, fill, brush, style == -1 ? nullptr : &pen, true);
}

void DrawBox3D(CDC* dc, int left, int top, int right, int bottom, int depth, double penWidth, int style,
               COLORREF colour, int fill, const PathBrush* frontBrush, const PathBrush* topBrush,
               const PathBrush* sideBrush, bool showTop, bool showSide) {
    if (!dc || (fill == 0 && style == -1))
        return;
    const double d = depth;
    auto front = MakeRectPath(left, top, right - left, bottom - top);
    // The top face is given by its far edge, hence the shift. With left 10, top 20, right 50 and
    // depth 5 its corners are (15, 15), (55, 15), (50, 20) and (10, 20), so the near edge meets
    // the front's top edge.
    auto topFace = MakeBoxFacePath(left + d, top - d, right - left, 0, d);
    auto sideFace = MakeBoxFacePath(right, top, 0, bottom - top, d);
    // The front brush governs all fills: without it the top and side stay unfilled even if they
    // have brushes. All fills are done before the first stroke, so no face covers an edge of its
    // neighbour.
    if (fill && frontBrush) {
        dc->FillPath(*front, *frontBrush, false);
        if (showTop && topBrush)
            dc->FillPath(*topFace, *topBrush, false);
        if (showSide && sideBrush)
            dc->FillPath(*sideFace, *sideBrush, false);
    }
    if (style == -1)
        return;
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    dc->StrokePath(*front, pen, false);
    if (showTop) {
        if (showSide) {
            auto back = MakeTwoSegmentPath(left + d, top - d, right + d, top - d, right + d, bottom - d);
            dc->StrokePath(*back, pen, false);
        }
        dc->StrokePath(*topFace, pen, false);
    }
    if (showSide)
        dc->StrokePath(*sideFace, pen, false);
}

void DrawCylinder3D(CDC* dc, int left, int top, int right, int bottom, int rimHeight, double penWidth,
                    int style, COLORREF colour, int fill, const PathBrush* bodyBrush,
                    const PathBrush* topBrush, bool showTop) {
    if (!dc || (fill == 0 && style == -1))
        return;
    // The body is raised by the rim height so that the lower arc ends exactly at bottom. With top
    // 100, bottom 200 and a rim of 20, the rim ellipse spans 80 to 100, the lower ellipse 180 to
    // 200, and the sides run from 90 to 190.
    auto body = MakeCylinderBodyPath(left, top - rimHeight, right - left, bottom - top, rimHeight);
    auto rim = MakeEllipsePath(left, top - rimHeight, right - left, rimHeight);
    if (fill && bodyBrush) {
        dc->FillPath(*body, *bodyBrush, true);
        if (showTop && topBrush)
            dc->FillPath(*rim, *topBrush, true);
    }
    if (style == -1)
        return;
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    if (showTop)
        dc->StrokePath(*rim, pen, true);
    dc->StrokePath(*body, pen, true);
}

void DrawPieSlice3D(CDC* dc, const RectD& topRect, const RectD& bottomRect, const GraphicsPath& topPie,
                    const GraphicsPath& topArc, const GraphicsPath& bottomArc, double start, double end,
                    double penWidth, int style, COLORREF colour, int fill, const PathBrush* topBrush,
                    const PathBrush* cutBrush, const PathBrush* wallBrush) {
    if (!dc || (fill == 0 && style == -1))
        return;
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    // The cut at the end angle faces the viewer only in the right half, the one at the start angle
    // only in the left half, and the outer wall only between 90 and 270. A slice from 100 to 170
    // shows its end cut and wall, one from 280 to 350 only its start cut.
    if (end < 180)
        FillThenStroke(dc, *MakeSliceEndFacePath(topRect, bottomRect, topArc, bottomArc), fill, cutBrush,
                       &pen, true);
    if (start > 180)
        FillThenStroke(dc, *MakeSliceStartFacePath(topRect, bottomRect, topArc, bottomArc), fill, cutBrush,
                       &pen, true);
    if (start <= 270 && end >= 90)
        FillThenStroke(dc, *MakeBandPath(topArc, bottomArc), fill, wallBrush, &pen, true);
    // The top goes last, so that it lies over whatever part of the cuts and the wall reaches
    // behind it.
    FillThenStroke(dc, topPie, fill, topBrush, &pen, true);
}

void DrawDoughnutSlice3D(CDC* dc, const GraphicsPath& topRing, const RectD& outerTop,
                         const RectD& outerBottom, const RectD& innerTop, const RectD& innerBottom,
                         const GraphicsPath& outerTopArc, const GraphicsPath& outerBottomArc,
                         const GraphicsPath& innerTopArc, const GraphicsPath& innerBottomArc, double start,
                         double end, double penWidth, int style, COLORREF colour, int fill,
                         const PathBrush* topBrush, const PathBrush* cutBrush, const PathBrush* wallBrush) {
    if (!dc || (fill == 0 && style == -1))
        return;
    const PathPen pen = CreateStyledPen(style, colour, penWidth);
    // The four arcs passed in serve only the cut faces. They must run as the face builders expect,
    // top arcs from start to end and bottom arcs from end to start; the walls below build their
    // own arcs from the rectangles.
    if (end < 180)
        FillThenStroke(dc, *MakeRingEndFacePath(innerTopArc, innerBottomArc, outerTopArc, outerBottomArc),
                       fill, cutBrush, &pen, true);
    if (start > 180)
        FillThenStroke(dc, *MakeRingStartFacePath(innerTopArc, innerBottomArc, outerTopArc, outerBottomArc),
                       fill, cutBrush, &pen, true);
    if (start <= 270 && end >= 90) {
        // Cuts the outer wall down to the front half: a slice from 45 to 200 gets a wall from 91
        // to 200, one from 30 to 300 a wall from 91 to 269.
        const double a = start < 90 ? 91 : start, b = end > 270 ? 269 : end;
        auto topArc = MakeEllipseSlicePath(outerTop, a, b, 0, 1.0);
        auto bottomArc = MakeEllipseSlicePath(outerBottom, b, a, 0, 1.0);
        FillThenStroke(dc, *MakeBandPath(*topArc, *bottomArc), fill, wallBrush, &pen, true);
    }
    // The inner wall shows only in the back half.
    if (!(start >= 90 && end <= 270)) {
        // A slice that crosses one border of the back half keeps only its back part: 45 to 200
        // becomes 45 to 89, and 200 to 300 becomes 271 to 300. One that reaches from before 90 to
        // past 270 keeps its full range, and the top ring is painted after it.
        double s = start, e = end;
        if (s < 90 && e >= 90 && e <= 270)
            e = 89;
        else if (e > 270 && s >= 90 && s <= 270)
            s = 271;
        auto topArc = MakeEllipseSlicePath(innerTop, s, e, 0, 1.0);
        auto bottomArc = MakeEllipseSlicePath(innerBottom, e, s, 0, 1.0);
        FillThenStroke(dc, *MakeBandPath(*topArc, *bottomArc), fill, wallBrush, &pen, true);
    }
    FillThenStroke(dc, topRing, fill, topBrush, &pen, true);
}

void DrawCircleMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    if (!dc)
        return;
    dc->FillPath(*MakeEllipsePath(x, y, w, h), PathBrush::Solid(colour), true);
    // As in the other markers, a depth of 1 or less counts as flat and adds no side.
    if (depth > 1.0)
        dc->FillPath(*MakeCircleSidePath(x, y, w, h, depth), PathBrush::Solid(DarkerColorDefault(colour)),
                     true);
}

void DrawPlusMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    if (!dc)
        return;
    const double cx = x + w / 2, cy = y + h / 2;
    // Each pair of arms is moved by half a pixel along its own direction. A 10 by 10 marker at (0,
    // 0) has its centre at 5 and arms from 0.5 to 10.5.
    const PathPoint hc{cx + 0.5, cy}, vc{cx, cy + 0.5};
    const PathPoint left{cx + 0.5 - w / 2, cy}, right{cx + 0.5 + w / 2, cy};
    const PathPoint up{cx, cy + 0.5 - h / 2}, down{cx, cy + 0.5 + h / 2};
    if (depth > 1.0) {
        const PathBrush lit = PathBrush::Solid(colour), dark = PathBrush::Solid(DarkerColorDefault(colour));
        // In depth the arms are filled bands instead of strokes. Their order decides which shade
        // shows where they overlap near the centre, the upper arm being on top.
        dc->FillPath(*ArmBand(hc, left, depth), lit, false);
        dc->FillPath(*ArmBand(vc, down, depth), dark, false);
        dc->FillPath(*ArmBand(hc, right, depth), lit, false);
        dc->FillPath(*ArmBand(vc, up, depth), dark, false);
        return;
    }
    const PathPen pen = MarkerThinPen(colour);
    dc->StrokePath(*MakeLinePath(hc.x, hc.y, left.x, left.y), pen, false);
    dc->StrokePath(*MakeLinePath(hc.x, hc.y, right.x, right.y), pen, false);
    dc->StrokePath(*MakeLinePath(vc.x, vc.y, up.x, up.y), pen, false);
    dc->StrokePath(*MakeLinePath(vc.x, vc.y, down.x, down.y), pen, false);
}

void DrawXMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    if (!dc)
        return;
    const PathPoint c{x + w / 2, y + h / 2};
    // The ends are drawn in by half a pixel, so a 10 by 10 marker at (0, 0) reaches from 0.5 to
    // 9.5 in both directions.
    const PathPoint topLeft{x + 0.5, y + 0.5}, bottomRight{x + w - 0.5, y + h - 0.5};
    const PathPoint bottomLeft{x + 0.5, y + h - 0.5}, topRight{x + w - 0.5, y + 0.5};
    if (depth > 1.0) {
        const PathBrush lit = PathBrush::Solid(colour), dark = PathBrush::Solid(DarkerColorDefault(colour));
        dc->FillPath(*ArmBand(c, topLeft, depth), lit, false);
        dc->FillPath(*ArmBand(c, topRight, depth), lit, false);
        dc->FillPath(*ArmBand(c, bottomLeft, depth), dark, false);
        dc->FillPath(*ArmBand(c, bottomRight, depth), dark, false);
        return;
    }
    const PathPen pen = MarkerThinPen(colour);
    for (const PathPoint& p : {topLeft, bottomRight, bottomLeft, topRight})
        dc->StrokePath(*MakeLinePath(c.x, c.y, p.x, p.y), pen, true);
}

void DrawStarMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    // The X is drawn over the plus, so its arms win where the two meet at the centre.
    DrawPlusMarker3D(dc, x, y, w, h, depth, colour);
    DrawXMarker3D(dc, x, y, w, h, depth, colour);
}

void DrawSquareMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    if (!dc)
        return;
    GraphicsPath square;
    square.AddLine(x, y, x + w, y);
    // The lower edge is drawn from right to left, so that the joins become the two vertical sides
    // and not the diagonals.
    square.AddLine(x + w, y + h, x, y + h);
    square.CloseFigure();
    dc->StrokePath(square, MarkerThinPen(colour), false);
    // The fill comes after the thin outline and covers its inner half; both have the same colour,
    // so the order does not show.
    dc->FillPath(square, PathBrush::Solid(colour), false);
    if (depth <= 1.0)
        return;
    const double d = depth;
    const COLORREF dark = DarkerColorDefault(colour);
    GraphicsPath top;
    top.AddLine(x, y, x + w, y);
    // Shares the front's upper edge and ends at the edge moved by (+d, -d). The side face below
    // shares the right edge in the same way, and the two meet along the line from (x + w, y) to (x
    // + w + d, y - d).
    top.AddLine(x + w + d, y - d, x + d, y - d);
    top.CloseFigure();
    dc->StrokePath(top, MarkerThinPen(dark), false);
    dc->FillPath(top, PathBrush::Solid(dark), false);
    GraphicsPath side;
    side.AddLine(x + w, y, x + w, y + h);
    side.AddLine(x + w + d, y + h - d, x + w + d, y - d);
    side.CloseFigure();
    dc->StrokePath(side, MarkerThinPen(dark), false);
    dc->FillPath(side, PathBrush::Solid(dark), false);
}

void DrawTriangleMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour) {
    if (!dc)
        return;
    const PathPoint p[3] = {{x + w / 2, y}, {x + w, y + h}, {x, y + h}};
    GraphicsPath triangle;
    triangle.AddPolygon(p, 3);
    dc->StrokePath(triangle, MarkerThinPen(colour), true);
    dc->FillPath(triangle, PathBrush::Solid(colour), true);
    if (depth <= 1.0)
        return;
    const double d = depth;
    const COLORREF dark = DarkerColorDefault(colour);
    GraphicsPath side;
    // Only the right slope gets a face, as the depth shift goes right and up: the left slope and
    // the base are turned away from it. For a 10 by 10 marker at (0, 0) with depth 4 the corners
    // are (5, 0), (10, 10), (14, 6) and (9, -4).
    side.AddLine(x + w / 2, y, x + w, y + h);
    side.AddLine(x + w + d, y + h - d, x + w / 2 + d, y - d);
    side.CloseFigure();
    dc->StrokePath(side, MarkerThinPen(dark), true);
    dc->FillPath(side, PathBrush::Solid(dark), true);
}
