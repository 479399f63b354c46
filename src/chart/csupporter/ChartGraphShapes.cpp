/*
 * Turns chart shapes such as bars, slices, areas, markers and legend boxes into calls to the lower
 * drawing helpers. Most functions take unscaled coordinates, multiply them by the zoom and then
 * add the origin, and many take their base colour from the pen current in the device context, so
 * the caller selects that pen first. Fill type 1 is solid and 2 a hatch; dimension 3 chooses the
 * solid form. Line styles count from 1 here and from 0 in the helpers, hence the repeated style -
 * 1. Nothing is kept between calls.
 */
#include "chart/csupporter/ChartGraphShapes.h"

#include <iterator>
#include <optional>

#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

namespace {

uint8_t ShapeAlpha(int alpha) {
    // Clamped before narrowing: 300 becomes 255, where the cast alone would wrap to 44.
    return static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

COLORREF DoubleDarker(COLORREF c) {
    // Two steps, so that an outline still stands out against a side face darkened once.
    return DarkerColorDefault(DarkerColorDefault(c));
}

int ShapeScale(int v, int origin, double zoom) {
    // The origin is added after zooming and is not scaled itself: 10 at zoom 1.5 with origin 5
    // gives 20.
    return RoundToInt(v * zoom) + origin;
}

double ShapePenWidth(int thickness, double zoom) {
    // Thickness counts half units and the result is a multiple of 0.5: thickness 3 gives 1.5 at
    // zoom 1 and 3.0 at zoom 2.
    return RoundToInt(thickness * zoom) * 0.5;
}

PathBrush HatchBrushOf(int index, COLORREF c) {
    // Indexes from 18 up wrap round, so 20 picks pattern 2; the remainder of a negative index
    // stays negative.
    return CreateHatchTextureBrush(index % 18, c);
}

int StyleForSeries(int style, int seriesIndex) {
    // Style 5 varies the line by series: series 0 to 3 get styles 1 to 4 and series 4 starts again
    // at 1. Other styles pass unchanged.
    return style == 5 ? seriesIndex % 4 + 1 : style;
}

// A shape with neither fill nor outline is drawn with a thin solid outline.
void OutlineWhenBare(int fillType, int& thickness, int& style) {
    // The references change the caller's own parameters, so this has to run before the pen width
    // and style - 1 are worked out from them.
    if (fillType == 0 && style == 0) {
        thickness = 1;
        style = 1;
    }
}

// The edges of a rectangle at the zoom and origin.
struct ScaledEdges {
    int left, top, right, bottom;
};

// The far edges are scaled from the sum, not from a scaled width, so that neighbours meet. With x
// 1, w 1 and zoom 1.3 the right edge is 2.6 rounded to 3, the same pixel where a rectangle
// starting at 2 begins. Adding in double also keeps the sum from overflowing int.
ScaledEdges ScaleEdges(int x, int y, int w, int h, int ox, int oy, double zoom) {
    return {ShapeScale(x, ox, zoom), ShapeScale(y, oy, zoom),
            RoundToInt((x + static_cast<double>(w)) * zoom) + ox,
            RoundToInt((y + static_cast<double>(h)) * zoom) + oy};
}

// The face brush of a fill type: solid with the alpha (1), the hatch
// pattern (2, drawn as a fill), none otherwise; `fill` becomes the fill
// flag the drawing takes.
std::optional<PathBrush> FaceBrushOf(int fillType, int patternIndex, int alpha, COLORREF c, int& fill) {
    // Types other than 2 reach the drawing as they are, so type 0 arrives as 0 together with no
    // brush.
    fill = fillType;
    if (fillType == 1)
        return PathBrush::Solid(c, ShapeAlpha(alpha));
    if (fillType == 2) {
        fill = 1;
        return HatchBrushOf(patternIndex, c);
    }
    return std::nullopt;
}

// Points scaled in place to the zoom and origin.
void ScalePointsInPlace(int* xs, int* ys, int n, int ox, int oy, double zoom) {
    // The arrays are overwritten, so they may go through here once per drawing; a second pass
    // would apply zoom and origin twice.
    for (int i = 0; i < n; ++i) {
        xs[i] = ShapeScale(xs[i], ox, zoom);
        ys[i] = ShapeScale(ys[i], oy, zoom);
    }
}

// Fills a polygon already scaled in the colour by the fill type.
void FillScaledPolygon(CDC* dc, int* xs, int* ys, int n, int fillType, int patternIndex, int alpha,
                       COLORREF c) {
    int fill = 0;
    const std::optional<PathBrush> brush = FaceBrushOf(fillType, patternIndex, alpha, c, fill);
    // The pointer refers to the local brush and holds only for the duration of this call.
    FillIntPolygon(dc, xs, ys, n, fill, brush ? &*brush : nullptr);
}

} // namespace

// A filled solid bar is shaded from one pen colour: the front in the colour itself or its hatch,
// the top brighter, the side darker. The flat form hands over the front alone.
void DrawBarShape(CDC* dc, int x, int y, int w, int h, int dimension, int depth, int fillType,
                  int patternIndex, int alpha, int thickness, int style, bool showTop, bool showSide, int ox,
                  int oy, double zoom) {
    if (!dc)
        return;
    OutlineWhenBare(fillType, thickness, style);
    const COLORREF c = CurrentPenColor(dc);
    const auto [left, top, right, bottom] = ScaleEdges(x, y, w, h, ox, oy, zoom);
    // A depth is a length, so it takes the zoom but not the origin.
    const int d = RoundToInt(depth * zoom);
    const double penWidth = ShapePenWidth(thickness, zoom);
    const bool solid3D = dimension == 3;
    int fill = 0;
    const std::optional<PathBrush> front = FaceBrushOf(fillType, patternIndex, alpha, c, fill);
    std::optional<PathBrush> topBrush, side;
    if (solid3D && (fillType == 1 || fillType == 2)) {
        // The hatch keeps its top and side opaque.
        const uint8_t a = fillType == 1 ? ShapeAlpha(alpha) : 255;
        topBrush = PathBrush::Solid(BrighterColorDefault(c), a);
        side = PathBrush::Solid(DarkerColorDefault(c), a);
    }
    // Only a filled bar with a line style gets the darker outline; otherwise the outline has the
    // pen colour.
    const COLORREF outline = (style != 0 && (fillType == 1 || fillType == 2)) ? DoubleDarker(c) : c;
    if (solid3D)
        DrawBox3D(dc, left, top, right, bottom, d, penWidth, style - 1, outline, fill,
                  front ? &*front : nullptr, topBrush ? &*topBrush : nullptr, side ? &*side : nullptr,
                  showTop, showSide);
    else
        FillAndOutlineRectLTRB(dc, left, top, right, bottom, penWidth, style - 1, outline, fill,
                               front ? &*front : nullptr);
}

// Follows the same path as the bar, but the body gets a shading brush across its width and there
// is neither an alpha nor a side brush.
void DrawCylinderShape(CDC* dc, int x, int y, int w, int h, int dimension, int depth, int fillType,
                       int patternIndex, int thickness, int style, bool showTop, int ox, int oy,
                       double zoom) {
    if (!dc)
        return;
    OutlineWhenBare(fillType, thickness, style);
    const COLORREF c = CurrentPenColor(dc);
    const auto [left, top, right, bottom] = ScaleEdges(x, y, w, h, ox, oy, zoom);
    const int d = RoundToInt(depth * zoom);
    // Without a line style the width is a fixed 0.5 that ignores both thickness and zoom. After
    // OutlineWhenBare this concerns filled cylinders only.
    const double penWidth = style == 0 ? 0.5 : ShapePenWidth(thickness, zoom);
    const bool solid3D = dimension == 3;
    std::optional<PathBrush> body, topBrush;
    int fill = fillType;
    if (fillType == 1) {
        // The shading is laid over the scaled edges, so it has to be created after them to match
        // the drawn body.
        body = CreateCylinderShadeBrush(left, top, right - left, c);
        if (solid3D)
            topBrush = PathBrush::Solid(BrighterColorDefault(c));
    } else if (fillType == 2) {
        fill = 1;
        // A flat cylinder keeps its shading: a hatch would hide the round look.
        body = solid3D ? HatchBrushOf(patternIndex, c) : CreateCylinderShadeBrush(left, top, right - left, c);
        if (solid3D)
            topBrush = PathBrush::Solid(BrighterColorDefault(c));
    }
    // Depends on the fill alone, unlike the bar, whose outline also looks at the style.
    const COLORREF outline = (fillType == 1 || fillType == 2) ? DoubleDarker(c) : c;
    if (solid3D)
        DrawCylinder3D(dc, left, top, right, bottom, d, penWidth, style - 1, outline, fill,
                       body ? &*body : nullptr, topBrush ? &*topBrush : nullptr, showTop);
    else
        FillAndOutlineRectLTRB(dc, left, top, right, bottom, penWidth, style - 1, outline, fill,
                               body ? &*body : nullptr);
}

// The centre and diameter are used as given, with no zoom or origin applied. Fill type 0 draws
// nothing at all, not even an outline.
void DrawBubbleShape(CDC* dc, int cx, int cy, int diameter, int fillType, int patternIndex, int alpha,
                     int thickness, int style, COLORREF outlineColour) {
    if (!dc || fillType == 0)
        return;
    const double half = RoundToDecimals(diameter * 0.5, 0);
    // The radius only places the corner of the ellipse's box and is never below 1; the box itself
    // keeps the given diameter.
    const double r = half > 1 ? half : 1;
    const COLORREF c = CurrentPenColor(dc);
    int fill = 0;
    const std::optional<PathBrush> brush = FaceBrushOf(fillType, patternIndex, alpha, c, fill);
    // A fill type other than 1 and 2 has no brush and so no face, but may still get its outline
    // below.
    if (brush)
        dc->FillPath(*MakeEllipsePath(cx - r, cy - r, diameter, diameter), *brush, true);
    if (style != 0)
        DrawEllipseOutline(dc, cx - r, cy - r, diameter, diameter, thickness * 0.5, style - 1, outlineColour);
}

// The caller's arrays are changed: on return they hold scaled points, even when the fill type is
// 0.
void DrawAreaShape(CDC* dc, int* xs, int* ys, int n, int dimension, int depth, int fillType, int patternIndex,
                   int alpha, int thickness, int style, int ox, int oy, double zoom) {
    if (!dc || !xs || !ys || n < 1)
        return;
    const COLORREF c = CurrentPenColor(dc);
    const double penWidth = style == 0 ? 0.5 : ShapePenWidth(thickness, zoom);
    const COLORREF dark = DarkerColorDefault(c);
    // Must precede the ribbons, the fill and the outline, which all read the scaled points.
    ScalePointsInPlace(xs, ys, n, ox, oy, zoom);
    if (dimension == 3) {
        const PathBrush ribbon = PathBrush::Solid(dark, ShapeAlpha(alpha));
        // Each pair of neighbouring points gets a ribbon, painted before the face so that the face
        // covers it. They come ahead of the fill type check, so an unfilled solid area still shows
        // them.
        for (int i = 0; i + 1 < n; ++i)
            DrawDepthRibbon(dc, xs[i], ys[i], xs[i + 1], ys[i + 1], depth, penWidth, style - 1, dark,
                            fillType, &ribbon);
    }
    if (fillType == 0)
        return;
    FillScaledPolygon(dc, xs, ys, n, fillType, patternIndex, alpha, c);
    // The outline is left open: 4 points give 3 segments, and the edge from the last point back to
    // the first is not traced.
    for (int i = 0; i + 1 < n; ++i)
        DrawPenLine(dc, xs[i], ys[i], xs[i + 1], ys[i + 1], penWidth, style - 1, dark);
}

// A flat segment is a plain pen line in the pen colour; the solid form is a ribbon between the
// same two scaled end points.
void DrawLineSegmentShape(CDC* dc, int x1, int y1, int x2, int y2, int dimension, int depth, int fillType,
                          int seriesIndex, int alpha, int thickness, int style, int ox, int oy, double zoom) {
    if (!dc)
        return;
    const COLORREF c = CurrentPenColor(dc);
    const int sx1 = ShapeScale(x1, ox, zoom), sy1 = ShapeScale(y1, oy, zoom);
    const int sx2 = ShapeScale(x2, ox, zoom), sy2 = ShapeScale(y2, oy, zoom);
    const int d = RoundToInt(depth * zoom);
    const double penWidth = style != 0 ? ShapePenWidth(thickness, zoom) : 0.5;
    style = StyleForSeries(style, seriesIndex);
    if (dimension != 3) {
        DrawPenLine(dc, sx1, sy1, sx2, sy2, penWidth, style - 1, c);
        return;
    }
    int fill = 0;
    // The series index doubles as the pattern index, so hatched series differ without a pattern
    // setting of their own.
    const std::optional<PathBrush> brush = FaceBrushOf(fillType, seriesIndex, alpha, c, fill);
    const COLORREF outline = brush ? DoubleDarker(c) : c;
    DrawDepthRibbon(dc, sx1, sy1, sx2, sy2, d, penWidth, style - 1, outline, fill, brush ? &*brush : nullptr);
}

void DrawSmoothCurve(CDC* dc, const int* xs, const int* ys, int count, int seriesIndex, COLORREF colour,
                     int thickness, int style, int ox, int oy, double zoom) {
    if (!dc || !xs || !ys || count < 2 || style == 0)
        return;
    style = StyleForSeries(style, seriesIndex);
    // Checked again because the style may have changed: style 5 with series -1 gives -1 % 4 + 1 =
    // 0, which means no line.
    if (style <= 0)
        return;
    std::vector<PathPoint> points(static_cast<size_t>(count));
    // Each coordinate passes through int on its way to the path, so the curve runs through whole
    // pixels.
    for (int i = 0; i < count; ++i)
        points[static_cast<size_t>(i)] = {
            static_cast<double>(platform::SaturatingCast<int>(xs[i] * zoom + ox)),
            static_cast<double>(platform::SaturatingCast<int>(ys[i] * zoom + oy))};
    GraphicsPath path;
    path.AddCurve(points.data(), count, 0.5);
    dc->StrokePath(path, CreateStyledPen(style - 1, colour, ShapePenWidth(thickness, zoom)), true);
}

namespace {

// The brushes and outline of a slice by its fill type and line style.
struct SliceLook {
    // All three stay empty for an unfilled slice, which BrushOrNull then hands on as null
    // pointers.
    std::optional<PathBrush> top, cut, wall;
    COLORREF outline;
    double penWidth;
};

SliceLook SliceLookOf(COLORREF c, int fillType, int patternIndex, int thickness, int style, double zoom) {
    SliceLook look;
    look.outline = c;
    look.penWidth = ShapePenWidth(thickness, zoom);
    if (fillType == 1 || fillType == 2) {
        look.top = fillType == 1 ? PathBrush::Solid(c) : HatchBrushOf(patternIndex, c);
        look.cut = PathBrush::Solid(DoubleDarker(c));
        look.wall = PathBrush::Solid(DarkerColorDefault(c));
        look.outline = DoubleDarker(c);
    }
    // Has to follow the fill branch, whose dark outline it replaces: without a line style the edge
    // is thin and in the slice's own colour.
    if (style == 0) {
        look.outline = c;
        look.penWidth = 0.5;
    }
    return look;
}

const PathBrush* BrushOrNull(const std::optional<PathBrush>& b) {
    // The result points into the optional, so the look that owns it must outlive the drawing call.
    return b ? &*b : nullptr;
}

// The rectangle of a pie or doughnut at the zoom and origin.
std::unique_ptr<RectD> ScaleSliceRect(const RectD& rect, int ox, int oy, double zoom) {
    // The position takes zoom and origin, the size only the zoom.
    return ScaleRectD(rect.GetX() * zoom + ox, rect.GetY() * zoom + oy, rect.GetWidth() * zoom,
                      rect.GetHeight() * zoom, 1.0);
}

} // namespace

void DrawPieSliceShape(CDC* dc, const RectD& rect, const AngleRange& angles, int dimension, int depth,
                       int fillType, int patternIndex, int thickness, int style, int ox, int oy,
                       double zoom) {
    if (!dc)
        return;
    OutlineWhenBare(fillType, thickness, style);
    const COLORREF c = CurrentPenColor(dc);
    double start = angles.GetStart(), end = std::min(angles.GetEnd(), 360.0);
    auto top = ScaleSliceRect(rect, ox, oy, zoom);
    // Built from the full angles before they are narrowed below, so the top face keeps its whole
    // slice while only the wall is cut.
    auto pie = MakeEllipseSlicePath(*top, start, end, 1, 1.0);
    const SliceLook look = SliceLookOf(c, fillType, patternIndex, thickness, style, zoom);
    if (dimension != 3) {
        FillAndOutlinePath(dc, *pie, look.penWidth, style - 1, look.outline, fillType, BrushOrNull(look.top));
        return;
    }
    // Only the front half shows a wall: its arcs stop short of the sides.
    if (start <= 270 && end >= 90) {
        // A slice from 60 to 120 gets a wall from 91 to 120, one from 200 to 300 a wall from 200
        // to 269, and a full circle one from 91 to 269. A slice from 10 to 80 fails the outer test
        // and keeps its angles.
        if (start < 90)
            start = 91;
        if (end > 270)
            end = 269;
    }
    // The same ellipse moved down by the zoomed depth; the origin is already contained in the top
    // rectangle.
    auto bottom = ScaleRectD(top->GetX(), top->GetY() + depth * zoom, top->GetWidth(), top->GetHeight(), 1.0);
    auto topArc = MakeEllipseSlicePath(*top, start, end, 0, 1.0);
    // Runs from end to start, against the top arc, so that the two arcs can follow one another
    // round the edge of the wall.
    auto bottomArc = MakeEllipseSlicePath(*bottom, end, start, 0, 1.0);
    DrawPieSlice3D(dc, *top, *bottom, *pie, *topArc, *bottomArc, start, end, look.penWidth, style - 1,
                   look.outline, fillType, BrushOrNull(look.top), BrushOrNull(look.cut),
                   BrushOrNull(look.wall));
}

// Works like the pie, with a second pair of arcs for the hole. The angles are not narrowed to the
// front half here; the arcs cover the whole slice.
void DrawDoughnutSliceShape(CDC* dc, const RectD& rect, const AngleRange& angles, int holePercent,
                            int dimension, int depth, int fillType, int patternIndex, int thickness,
                            int style, int ox, int oy, double zoom) {
    if (!dc)
        return;
    OutlineWhenBare(fillType, thickness, style);
    const COLORREF c = CurrentPenColor(dc);
    const double start = angles.GetStart(), end = std::min(angles.GetEnd(), 360.0);
    auto top = ScaleSliceRect(rect, ox, oy, zoom);
    // The ring is made from a copy, so the rectangle that the arcs below depend on stays as
    // scaled.
    RectD ringRect = *top;
    auto ring = ringRect.MakeDoughnutSlicePath(holePercent, start, end, 1.0);
    const SliceLook look = SliceLookOf(c, fillType, patternIndex, thickness, style, zoom);
    if (dimension != 3) {
        FillAndOutlinePath(dc, *ring, look.penWidth, style - 1, look.outline, fillType,
                           BrushOrNull(look.top));
        return;
    }
    const RectD bottom(top->GetX(), top->GetY() + depth * zoom, top->GetWidth(), top->GetHeight());
    // For a hole percentage of 40 the ratio 0.4 gives 0.2. Top and bottom are inset by the same
    // value, which keeps the two hole edges vertically in line.
    const double k = PercentToRatio(holePercent) * 0.5;
    auto innerTop = InsetRectByRatio(*top, k);
    auto innerBottom = InsetRectByRatio(bottom, k);
    auto outerTopArc = MakeEllipseSlicePath(*top, start, end, 0, 1.0);
    auto innerTopArc = MakeEllipseSlicePath(*innerTop, start, end, 0, 1.0);
    // The bottom arcs run backwards, as in the pie, for the outer and the inner wall alike.
    auto outerBottomArc = MakeEllipseSlicePath(bottom, end, start, 0, 1.0);
    auto innerBottomArc = MakeEllipseSlicePath(*innerBottom, end, start, 0, 1.0);
    DrawDoughnutSlice3D(dc, *ring, *top, bottom, *innerTop, *innerBottom, *outerTopArc, *outerBottomArc,
                        *innerTopArc, *innerBottomArc, start, end, look.penWidth, style - 1, look.outline,
                        fillType, BrushOrNull(look.top), BrushOrNull(look.cut), BrushOrNull(look.wall));
}

void DrawPointMarker(CDC* dc, int x, int y, int style, int size, int depth, int ox, int oy, double zoom) {
    if (!dc)
        return;
    const int px = ShapeScale(x, ox, zoom), py = ShapeScale(y, oy, zoom);
    int s = RoundToInt(size * zoom);
    // An odd size gives the marker a middle pixel: size 8 at zoom 1 becomes 9, and its box reaches
    // 4.5 to either side of the point. Size 0 becomes 1.
    if (s % 2 == 0)
        ++s;
    // A depth of 1 or less is handed on unscaled, so 1 stays 1 at zoom 2 while 4 becomes 8.
    const double d = depth > 1 ? RoundToInt(depth * zoom) : depth;
    const double bx = px - s / 2.0, by = py - s / 2.0;
    using MarkerDrawing = void (*)(CDC*, double, double, double, double, double, COLORREF);
    // By style: 1 and 2 circles, then plus, x, square, star and triangle;
    // other styles draw no marker.
    static constexpr MarkerDrawing kMarkers[] = {nullptr,          DrawCircleMarker3D,  DrawCircleMarker3D,
                                                 DrawPlusMarker3D, DrawXMarker3D,       DrawSquareMarker3D,
                                                 DrawStarMarker3D, DrawTriangleMarker3D};
    // The lower bound keeps out the null entry at index 0, the upper one any style past the
    // table's end.
    if (style > 0 && style < static_cast<int>(std::size(kMarkers)))
        kMarkers[style](dc, bx, by, s, s, d, CurrentPenColor(dc));
}

// The centre and size are used as given; the zoom affects only the pen width.
void DrawCrossMarker(CDC* dc, int cx, int cy, int size, int thickness, int style, COLORREF colour,
                     bool withCircle, double zoom) {
    if (!dc || style == 0)
        return;
    const double half = RoundToDecimals(size * 0.5, 0);
    // The arms reach at least 1 pixel each way. Size 10 gives arms of 5, and the circle's box
    // starts at the same corner and is 10 wide.
    const int r = half > 1 ? platform::SaturatingCast<int>(half) : 1;
    const double penWidth = ShapePenWidth(thickness, zoom);
    DrawPenLine(dc, cx - r, cy, cx + r, cy, penWidth, style - 1, colour);
    DrawPenLine(dc, cx, cy - r, cx, cy + r, penWidth, style - 1, colour);
    if (withCircle)
        DrawEllipseOutline(dc, cx - r, cy - r, size, size, penWidth, style - 1, colour);
}

void DrawScaledShapeLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style, COLORREF colour,
                         int ox, int oy, double zoom) {
    // Each end is scaled on its own, so lines sharing an unscaled end point also share the pixel.
    DrawPenLine(dc, ShapeScale(x1, ox, zoom), ShapeScale(y1, oy, zoom), ShapeScale(x2, ox, zoom),
                ShapeScale(y2, oy, zoom), ShapePenWidth(thickness, zoom), style - 1, colour);
}

void DrawRectShape(CDC* dc, int x, int y, int w, int h, int thickness, int style, COLORREF outlineColour,
                   int fillFlag, COLORREF fillColour, int ox, int oy, double zoom) {
    const PathBrush brush = PathBrush::Solid(fillColour);
    // Width and height are rounded separately here, unlike in ScaleEdges: x 1, w 1 and zoom 1.3
    // end at pixel 2, not 3. The brush is passed along whatever the fill flag says.
    FillAndOutlineRect(dc, ShapeScale(x, ox, zoom), ShapeScale(y, oy, zoom), RoundToInt(w * zoom),
                       RoundToInt(h * zoom), ShapePenWidth(thickness, zoom), style - 1, outlineColour,
                       fillFlag, &brush);
}

void DrawLegendBoxEx(CDC* dc, int x, int y, int w, int h, int style, COLORREF outlineColour, int fillType,
                     int patternIndex, COLORREF fillColour, int ox, int oy, double zoom) {
    // Every type other than 2 gets a solid brush, and the fill flag below is fixed at 1, so type 0
    // also paints the box in the fill colour.
    const PathBrush brush =
        fillType == 2 ? HatchBrushOf(patternIndex, fillColour) : PathBrush::Solid(fillColour);
    // The outline width is that of thickness 1: 0.5 at zoom 1 and 1.0 at zoom 2.
    FillAndOutlineRect(dc, ShapeScale(x, ox, zoom), ShapeScale(y, oy, zoom), RoundToInt(w * zoom),
                       RoundToInt(h * zoom), RoundToInt(zoom) * 0.5, style - 1, outlineColour, 1, &brush);
}

void DrawLegendBox(CDC* dc, int x, int y, int w, int h, COLORREF outlineColour, int fillType,
                   int patternIndex, COLORREF fillColour, int ox, int oy, double zoom) {
    DrawLegendBoxEx(dc, x, y, w, h, 1, outlineColour, fillType, patternIndex, fillColour, ox, oy, zoom);
}

void FillPolygonShape(CDC* dc, int* xs, int* ys, int n, int fillType, int patternIndex, int alpha, int ox,
                      int oy, double zoom) {
    if (!dc || !xs || !ys || n < 1)
        return;
    // Comes before the fill type check, so the caller gets scaled points back even when nothing is
    // filled.
    ScalePointsInPlace(xs, ys, n, ox, oy, zoom);
    if (fillType == 0)
        return;
    FillScaledPolygon(dc, xs, ys, n, fillType, patternIndex, alpha, CurrentPenColor(dc));
}

void FillGradientRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom, COLORREF colour1,
                      COLORREF colour2, int direction) {
    // The direction indexes the table of eight below, so values outside 0 to 7 must stop here.
    if (!dc || direction < 0 || direction > 7)
        return;
    const ScaledEdges edges = ScaleEdges(x, y, w, h, ox, oy, zoom);
    const double l = edges.left, t = edges.top, r = edges.right, b = edges.bottom;
    struct Ends {
        PathPoint from;
        // True when the `from` end takes colour1; false swaps the two colours.
        bool firstColour;
        PathPoint to;
    };
    // Directions 0 and 1 run across, 2 and 3 down, 4 and 7 from the top left to the bottom right,
    // 5 and 6 from the top right to the bottom left. Each pair shares its line and differs in
    // colour order: 0 begins with colour1 at the left, 1 with colour2.
    const Ends table[8] = {
        {{l, t}, true, {r, t}}, {{l, t}, false, {r, t}}, {{l, t}, false, {l, b}}, {{l, t}, true, {l, b}},
        {{l, t}, true, {r, b}}, {{r, t}, true, {l, b}},  {{r, t}, false, {l, b}}, {{l, t}, false, {r, b}},
    };
    const Ends& e = table[direction];
    const PathBrush brush = e.firstColour ? PathBrush::Gradient(e.from, colour1, e.to, colour2)
                                          : PathBrush::Gradient(e.from, colour2, e.to, colour1);
    dc->FillPath(*MakeRectPath(l, t, r - l, b - t), brush, false);
}
