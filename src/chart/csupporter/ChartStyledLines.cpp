/*
 * Draws chart lines, outlines and filled faces in the colour of the pen already selected into the
 * device. The scaled, angled, polygon and rectangle outlines turn their coordinates into device
 * units and end in DrawStyledLine, which builds its dashes from quadrilaterals outlined and filled
 * in one colour. Temporary pens and brushes are held by two scope guards, so an early return still
 * restores the device. A colour is passed down by selecting a pen, so the order of selecting and
 * drawing matters, above all in filled faces. Pies take a separate path, through the PDF device or
 * the device's Pie call.
 */
#include "chart/csupporter/ChartStyledLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartToolkit.h"
#include "output/OutputDevice.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CheckedCast.h"

namespace {

// The conversion saturates, so a product beyond the int range ends at the limit instead of
// overflowing.
int RoundChartUnit(double v) {
    return platform::SaturatingCast<int>(RoundToDecimals(v, 0));
}

// The origin is added before the rounding, so the sum is rounded once: 3 at zoom 1.4 with origin
// 10 is 14.2, which gives 14.
int ScaledChartPoint(int v, int origin, double zoom) {
    return RoundChartUnit(v * zoom + origin);
}

// The current pen's style, width and colour, as GDI reports them.
LOGPEN CurrentLogPen(CDC* dc) {
    // Solid, one unit wide and black is the answer for a null device or one whose pen cannot be
    // read.
    LOGPEN lp{};
    lp.lopnStyle = PS_SOLID;
    lp.lopnWidth.x = 1;
    lp.lopnColor = 0;
    if (!dc)
        return lp;
    // The output-device facade is asked first, and the context itself when that gives no pen.
    CPen* pen = DeviceGetCurrentPen(dc, GetDeviceKind(dc));
    if (!pen)
        pen = dc->GetCurrentPen();
    // Read into a second structure, so that a failed GetLogPen leaves the defaults in lp
    // untouched.
    LOGPEN read{};
    if (pen && pen->GetLogPen(&read))
        lp = read;
    return lp;
}

// Selects a pen and restores the previous one when it goes.
class ScopedChartPen {
public:
    // The device must not be null here; the callers test it before they create the guard.
    ScopedChartPen(CDC* dc, int style, int width, COLORREF color) : m_dc(dc), m_pen(style, width, color) {
        m_old = m_dc->SelectObject(&m_pen);
    }
    // Runs before m_pen is destroyed, so the pen is out of the device by the time its handle goes.
    ~ScopedChartPen() {
        if (m_old)
            m_dc->SelectObject(m_old);
    }
    ScopedChartPen(const ScopedChartPen&) = delete;
    ScopedChartPen& operator=(const ScopedChartPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old = nullptr;
};

// The same guard for a solid brush, which colours the inside of polygons and, through the current
// brush, of rectangles.
class ScopedChartBrush {
public:
    ScopedChartBrush(CDC* dc, COLORREF color) : m_dc(dc), m_brush(color) {
        m_old = m_dc->SelectObject(&m_brush);
    }
    ~ScopedChartBrush() {
        if (m_old)
            m_dc->SelectObject(m_old);
    }
    ScopedChartBrush(const ScopedChartBrush&) = delete;
    ScopedChartBrush& operator=(const ScopedChartBrush&) = delete;

private:
    CDC* m_dc;
    CBrush m_brush;
    CBrush* m_old = nullptr;
};

// One piece of a styled line between the major-axis distances a and b from
// the line's start.
struct LineBand {
    CDC* dc;
    bool xMajor;
    // The major axis is the one along which the line is longer. ratio is the minor extent divided
    // by the major one, between 0 and 1, and the signs give the direction of travel on each axis.
    double majorStart, majorSign, minorStart, minorSign, ratio;
    // How far the band reaches from the line towards +y or +x, whatever the line's direction. At 0
    // the quadrilateral collapses and the one-unit outline alone draws the line.
    int half;

    // Takes a coordinate on the major axis, not a distance. From (10, 20) to (30, 10) the ratio is
    // 0.5 and the minor sign -1, so s = 20 gives 10 * 0.5 * -1 + 20 = 15.
    int MinorAt(double s) const {
        return platform::SaturatingCast<int>(std::fabs(s - majorStart) * ratio * minorSign + minorStart);
    }
    void Piece(double a, double b) const {
        const double sa = majorStart + majorSign * a, sb = majorStart + majorSign * b;
        const int ma = MinorAt(sa), mb = MinorAt(sb);
        const int ia = platform::SaturatingCast<int>(sa), ib = platform::SaturatingCast<int>(sb);
        if (xMajor) {
            // The corners go round the band, out along the line and back along the shifted side;
            // another order would make the polygon cross itself.
            const int xs[4] = {ia, ib, ib, ia};
            const int ys[4] = {ma, mb, mb + half, ma + half};
            DrawQuad(dc, xs, ys);
        } else {
            const int xs[4] = {ma, ma + half, mb + half, mb};
            const int ys[4] = {ia, ia, ib, ib};
            DrawQuad(dc, xs, ys);
        }
    }
};

} // namespace

COLORREF CurrentPenColor(CDC* dc) {
    return CurrentLogPen(dc).lopnColor;
}

void DrawLineSegment(CDC* dc, int x1, int y1, int x2, int y2) {
    if (!dc)
        return;
    // Drawn from the second point to the first, so the end point that GDI's LineTo leaves out is
    // (x1, y1).
    dc->MoveTo(x2, y2);
    dc->LineTo(x1, y1);
}

// The outline comes from the current pen and the inside from the current brush, so both must be
// selected beforehand.
void DrawQuad(CDC* dc, const int xs[4], const int ys[4]) {
    if (!dc)
        return;
    const CPoint p[4] = {CPoint(xs[0], ys[0]), CPoint(xs[1], ys[1]), CPoint(xs[2], ys[2]),
                         CPoint(xs[3], ys[3])};
    dc->Polygon(p, 4);
}

void DrawStyledLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style) {
    if (!dc)
        return;
    // Read before the guards replace the pen, since this is where the caller's colour comes in.
    const COLORREF color = CurrentPenColor(dc);
    ScopedChartPen pen(dc, PS_SOLID, 1, color);
    ScopedChartBrush brush(dc, color);
    if (thickness == 0 || style < 1 || style > 4)
        return;
    // In 64 bits: the negation and the distances of extreme ints would overflow.
    long long t = thickness;
    if (t < 0) {
        std::swap(y1, y2);
        t = -t;
    }
    LineBand band{};
    band.dc = dc;
    // Thicknesses 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2; the outline of the quadrilateral
    // adds its own unit.
    band.half = static_cast<int>(t % 2 == 0 ? t / 2 - 1 : t / 2);
    const double dx = std::fabs(static_cast<double>(x2) - x1), dy = std::fabs(static_cast<double>(y2) - y1);
    const double sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // A line at exactly 45 degrees counts as y-major, so its band lies on the +x side.
    band.xMajor = dx > dy;
    const double length = band.xMajor ? dx : dy;
    band.majorStart = band.xMajor ? x1 : y1;
    band.majorSign = band.xMajor ? sx : sy;
    band.minorStart = band.xMajor ? y1 : x1;
    band.minorSign = band.xMajor ? sy : sx;
    // A line of one point has no direction: its band stays on the point.
    band.ratio = length > 0 ? (band.xMajor ? dy : dx) / length : 0;
    // The thickness is also the unit of the dash patterns below, so thicker lines have longer
    // dashes and gaps.
    const double w = static_cast<double>(t);
    switch (style) {
    case 1:
        band.Piece(0, length);
        break;
    case 2:
        // Dots of w with gaps of 2w, and no partial dot at the end. For w = 2 and length 20 they
        // start at 0, 6, 12 and 18.
        for (double s = 0; s <= length - w; s += 3 * w)
            band.Piece(s, s + w);
        break;
    case 3: {
        double s = 0;
        // Dashes and gaps of 2w. A last dash that does not fit whole is cut at the line's end: w =
        // 2 and length 18 give 0-4, 8-12 and 16-18.
        for (; s <= length - 2 * w; s += 4 * w)
            band.Piece(s, s + 2 * w);
        if (s <= length)
            band.Piece(s, length);
        break;
    }
    case 4: {
        double s = 0;
        // A period of 12w: dash 5w, gap 3w, dot w, gap 3w. For w = 1 and length 22 one whole
        // period gives 0-5 and 8-9, and the rest gives 12-17 and 20-22.
        for (; s <= length - 12 * w; s += 12 * w) {
            band.Piece(s, s + 5 * w);
            band.Piece(s + 8 * w, s + 9 * w);
        }
        if (s > length)
            break;
        if (s >= length - 5 * w) {
            band.Piece(s, length);
        } else {
            band.Piece(s, s + 5 * w);
            if (s + 8 * w < length)
                band.Piece(s + 8 * w, length);
        }
        break;
    }
    default:
        break;
    }
}

void DrawScaledLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style, int ox, int oy,
                    double zoom) {
    DrawStyledLine(dc, ScaledChartPoint(x1, ox, zoom), ScaledChartPoint(y1, oy, zoom),
                   ScaledChartPoint(x2, ox, zoom), ScaledChartPoint(y2, oy, zoom),
                   RoundChartUnit(thickness * zoom), style);
}

// Keeps thickness 1 at every zoom, so that reducing the chart does not lose the line.
void DrawScaledThinLine(CDC* dc, int x1, int y1, int x2, int y2, int ox, int oy, double zoom) {
    DrawStyledLine(dc, ScaledChartPoint(x1, ox, zoom), ScaledChartPoint(y1, oy, zoom),
                   ScaledChartPoint(x2, ox, zoom), ScaledChartPoint(y2, oy, zoom), 1, 1);
}

void DrawAngledLine(CDC* dc, int x, int y, int w, int h, double angle, int thickness, int style, int ox,
                    int oy, double zoom) {
    // The centre stays unrounded until both ends are known, so its rounding error is not carried
    // into the end point.
    const double mx = x * zoom + ox, my = y * zoom + oy;
    const int ex = RoundChartUnit(std::cos(angle) * w * zoom * 0.5 + mx);
    // Subtracted because y grows downwards on the device, while the angle is anticlockwise.
    const int ey = RoundChartUnit(my - std::sin(angle) * h * zoom * 0.5);
    DrawStyledLine(dc, RoundChartUnit(mx), RoundChartUnit(my), ex, ey, thickness, style);
}

void DrawPolygonOutline(CDC* dc, const int* xs, const int* ys, int n, int thickness, int style, int ox,
                        int oy, double zoom) {
    if (!xs || !ys || n < 1)
        return;
    for (int i = 0; i < n - 1; ++i)
        DrawScaledLine(dc, xs[i], ys[i], xs[i + 1], ys[i + 1], thickness, style, ox, oy, zoom);
    // The closing edge. A single point gives a line of no length here, and two points give the
    // same edge twice.
    DrawScaledLine(dc, xs[0], ys[0], xs[n - 1], ys[n - 1], thickness, style, ox, oy, zoom);
}

void DrawStyledRect(CDC* dc, int x, int y, int w, int h, int thickness, int style) {
    const int right = x + w, bottom = y + h;
    // Bands grow towards +x and +y, so the right and bottom edges are moved inwards to keep the
    // thickness within the rectangle: 3 moves them by 1 and 4 by 3.
    const int inset = thickness / 2 + (thickness % 2 == 0 ? 1 : 0);
    DrawStyledLine(dc, x, y, right, y, thickness, style);
    DrawStyledLine(dc, x, y, x, bottom, thickness, style);
    DrawStyledLine(dc, right - inset, y, right - inset, bottom, thickness, style);
    DrawStyledLine(dc, x, bottom - inset, right, bottom - inset, thickness, style);
}

namespace {
// Size and position are rounded separately, so the far edge can differ from ScaledChartPoint. With
// x = 1, w = 1 and zoom 1.4 the left is 1 and the width 1, giving right 2, while point 2 scales to
// 3.
CRect ScaledChartRect(int x, int y, int w, int h, int ox, int oy, double zoom) {
    const int left = ox + RoundChartUnit(x * zoom), top = oy + RoundChartUnit(y * zoom);
    const int width = RoundChartUnit((x + static_cast<double>(w)) * zoom - x * zoom);
    const int height = RoundChartUnit((y + static_cast<double>(h)) * zoom - y * zoom);
    return CRect(left, top, left + width, top + height);
}
} // namespace

// Position and size are scaled, but the thickness is passed on in device units.
void DrawScaledStyledRect(CDC* dc, int x, int y, int w, int h, int thickness, int style, int ox, int oy,
                          double zoom) {
    const CRect r = ScaledChartRect(x, y, w, h, ox, oy, zoom);
    DrawStyledRect(dc, r.left, r.top, r.Width(), r.Height(), thickness, style);
}

void DrawScaledThinRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom) {
    DrawScaledStyledRect(dc, x, y, w, h, 1, 1, ox, oy, zoom);
}

// Uses the pen and the brush as they are selected. The points round as in DrawPolygonOutline, so a
// face and its outline meet.
void DrawScaledPolygon(CDC* dc, const int* xs, const int* ys, int n, int ox, int oy, double zoom) {
    if (!dc || !xs || !ys || n < 1)
        return;
    std::vector<CPoint> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        points[static_cast<size_t>(i)] =
            CPoint(ScaledChartPoint(xs[i], ox, zoom), ScaledChartPoint(ys[i], oy, zoom));
    dc->Polygon(points.data(), n);
}

void FillScaledPolygon(CDC* dc, const int* xs, const int* ys, int n, int ox, int oy, double zoom) {
    if (!dc || !xs || !ys || n < 1)
        return;
    ScopedChartBrush brush(dc, CurrentPenColor(dc));
    DrawScaledPolygon(dc, xs, ys, n, ox, oy, zoom);
}

void DrawPolygonFace(CDC* dc, const int* xs, const int* ys, int n, int thickness, int style, int ox, int oy,
                     double zoom, bool filled) {
    if (!dc)
        return;
    if (!filled) {
        DrawPolygonOutline(dc, xs, ys, n, thickness, style, ox, oy, zoom);
        return;
    }
    // The fill takes its colour from the current pen, so it must come before the darker pen is
    // selected; drawn later it would also cover the outline.
    FillScaledPolygon(dc, xs, ys, n, ox, oy, zoom);
    const LOGPEN lp = CurrentLogPen(dc);
    // DrawStyledLine reads its colour from the selected pen, which is how the darker shade reaches
    // the outline.
    ScopedChartPen pen(dc, static_cast<int>(lp.lopnStyle), lp.lopnWidth.x, DarkerColorDefault(lp.lopnColor));
    DrawPolygonOutline(dc, xs, ys, n, thickness, style, ox, oy, zoom);
}

void FillScaledRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom) {
    if (!dc)
        return;
    // Fills with whatever brush is selected; DrawScaledRectFace selects one of the pen's colour
    // first.
    dc->FillRect(ScaledChartRect(x, y, w, h, ox, oy, zoom), dc->GetCurrentBrush());
}

void FillRectWithBrush(CDC* dc, int x, int y, int w, int h, CBrush* brush) {
    if (!dc || !brush)
        return;
    dc->FillRect(CRect(x, y, x + w, y + h), brush);
}

// A filled rectangle gets no darker outline, unlike a filled polygon in DrawPolygonFace.
void DrawScaledRectFace(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom, bool filled) {
    if (!dc)
        return;
    if (!filled) {
        DrawScaledThinRect(dc, x, y, w, h, ox, oy, zoom);
        return;
    }
    ScopedChartBrush brush(dc, CurrentPenColor(dc));
    FillScaledRect(dc, x, y, w, h, ox, oy, zoom);
}

void DrawBoxEdges(CDC* dc, const int xs[8], const int ys[8], bool filled, int thickness, int style, int ox,
                  int oy, double zoom, double signValue) {
    if (!dc || !xs || !ys)
        return;
    // Read once before the loop, so that the shades derive from the caller's colour and not from
    // that of the face before.
    const LOGPEN lp = CurrentLogPen(dc);
    const COLORREF c = lp.lopnColor;
    struct Face {
        int corners[4];
        COLORREF color;
    };
    const Face faces[6] = {
        {{4, 0, 3, 7}, c},
        {{4, 5, 1, 0}, DarkerColorDefault(c)},
        {{0, 1, 2, 3}, signValue < 0 ? DarkerColorDefault(c) : BrighterColorDefault(c)},
        {{4, 5, 6, 7}, BrighterColorDefault(c)},
        {{6, 2, 3, 7}, DarkerColorDefault(c)},
        {{5, 1, 2, 6}, c},
    };
    // Later faces paint over earlier ones, so this order decides which of the filled faces stay
    // visible.
    static const int kOrder[6] = {0, 1, 2, 3, 4, 5};
    // A negative bar shows the face of corners 0-3 on top.
    static const int kNegativeOrder[6] = {0, 3, 1, 4, 5, 2};
    const int* order = signValue < 0 ? kNegativeOrder : kOrder;
    for (int k = 0; k < 6; ++k) {
        const Face& f = faces[order[k]];
        int fx[4], fy[4];
        for (int i = 0; i < 4; ++i) {
            fx[i] = xs[f.corners[i]];
            fy[i] = ys[f.corners[i]];
        }
        ScopedChartPen pen(dc, static_cast<int>(lp.lopnStyle), lp.lopnWidth.x, f.color);
        DrawPolygonFace(dc, fx, fy, 4, thickness, style, ox, oy, zoom, filled);
    }
}

// The centre is that of the box, but w and h serve as radii, so the points lie outside the box on
// the rays of the arc. The box (0, 0, 100, 100) with start 0 and sweep 90 gives (150, 50) and (50,
// -50).
void ArcEndPoints(int x, int y, int w, int h, double start, double sweep, CPoint* startPoint,
                  CPoint* endPoint) {
    const int cx = x + w / 2, cy = y + h / 2;
    auto at = [&](double a) {
        const double r = a * 3.1415926536 / 180;
        // Rounding to one decimal clears the small trigonometric noise before the conversion to
        // int.
        return CPoint(platform::SaturatingCast<int>(RoundToDecimals(std::cos(r) * w + cx, 1)),
                      platform::SaturatingCast<int>(RoundToDecimals(cy - std::sin(r) * h, 1)));
    };
    if (startPoint)
        *startPoint = at(start);
    if (endPoint)
        *endPoint = at(start + sweep);
}

void DrawPieDegrees(CDC* dc, int left, int top, int w, int h, double start, double sweep) {
    // With no sweep both rays coincide, which GDI's Pie takes as the whole ellipse.
    if (!dc || sweep == 0)
        return;
    if (auto* pdf = dynamic_cast<PDFCDC*>(dc)) {
        // The PDF device takes whole degrees, so both angles are rounded to the nearest.
        pdf->FillPie(left, top, w, h, static_cast<int>(std::lround(start)),
                     static_cast<int>(std::lround(sweep)));
        return;
    }
    CPoint first, second;
    // The points are swapped on purpose: GDI's Pie runs anticlockwise from its first point to its
    // second. Start 90 with sweep -90 thus runs from 0 to 90 degrees, the quarter swept clockwise.
    ArcEndPoints(left, top, w, h, start, sweep, &second, &first);
    dc->Pie(left, top, left + w, top + h, first.x, first.y, second.x, second.y);
}
