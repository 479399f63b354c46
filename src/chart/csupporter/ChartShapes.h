#pragma once
// The anti-aliased and three-dimensional drawing layer of the chart graphs:
// pie and doughnut slices (flat and 3D), 3D boxes, cylinders, depth ribbons,
// point markers, styled pens and hatch and cylinder-shading brushes, with
// the small geometry helpers that slice drawing shares.
//
// Chart angles are degrees with 0 at 12 o'clock growing clockwise; a slice
// runs from start to end with start below end, and the half of a 3D pie that
// faces the viewer lies between 90 and 270. Paths take the device's own arc
// angles (GraphicsPath.h) only through ChartAngleToEllipseAngle, so a slice
// covers the same share of a squashed ellipse as of the circle it stands for.
//
// Coordinates handed to the drawing primitives are device pixels; only the
// builders with a scale argument scale. Depth extrudes boxes, ribbons and
// markers towards the upper right: a back point is the front point moved by
// (+depth, -depth).
//
// Pen style codes: -1 no outline where an operation says so (otherwise
// solid), 0 solid, 1 dotted, 2 dashed, 3 dash-dot; others solid.

#include <memory>

#include "platform/CDC.h"
#include "platform/GraphicsPath.h"

class RectD {
public:
    RectD() = default;
    RectD(double x, double y, double width, double height)
        : m_x(x), m_y(y), m_width(width), m_height(height) {}
    void Set(double x, double y, double width, double height) {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    // The ring segment of this ellipse whose hole is
    // InsetRectByRatio(this, PercentToRatio(percent) * 0.5); with scale != 1
    // this rectangle is first replaced by its members scaled and rounded.
    std::unique_ptr<GraphicsPath> MakeDoughnutSlicePath(int percent, double start, double end, double scale);

private:
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
};

class AngleRange {
public:
    AngleRange() = default;
    AngleRange(double start, double end) : m_start(start), m_end(end) {}
    double GetStart() const { return m_start; }
    double GetEnd() const { return m_end; }

private:
    double m_start = 0;
    double m_end = 0;
};

// --- geometry helpers ------------------------------------------------------

double SpanMiddle(double origin, double extent);
double RadiansToDegrees(double x);
double DegreesToRadians(double x);
// Halves away from zero; values beyond the int range saturate.
int RoundToInt(double x);
double PercentToRatio(int percent);
std::unique_ptr<RectD> ScaleRectD(double x, double y, double w, double h, double s);
std::unique_ptr<RectD> InsetRectByRatio(const RectD& rect, double k);
// The device's arc angle of the ray to the ellipse point at the parametric
// angle (chart angle - 90): 0 gives -90, 90 gives 0, 360 gives 270.
double ChartAngleToEllipseAngle(const RectD& rect, double chartAngle);
// The slice moved so that its mid-angle rim point lands on the reference
// ellipse's mid-angle rim point.
std::unique_ptr<RectD> ExplodeSliceRect(const RectD& slice, const RectD& reference, const AngleRange& angles);

// --- path builders -----------------------------------------------------------

// kind 0: the arc from start to end; kind 1: the pie; others: an empty path.
std::unique_ptr<GraphicsPath> MakeEllipseSlicePath(const RectD& rect, double start, double end, int kind,
                                                   double scale);
// As MakeEllipseSlicePath from start to the slice's mid angle (rounded to a
// whole degree unless that gives start itself).
std::unique_ptr<GraphicsPath> MakeHalfSlicePath(const RectD& rect, double start, double end, int kind,
                                                double scale);
std::unique_ptr<GraphicsPath> MakeEllipsePath(double x, double y, double w, double h);
std::unique_ptr<GraphicsPath> MakeRectPath(double x, double y, double w, double h);
std::unique_ptr<GraphicsPath> MakeRectPathLTRB(double l, double t, double r, double b);
std::unique_ptr<GraphicsPath> MakeScaledRectPath(double x, double y, double w, double h, double s);
std::unique_ptr<GraphicsPath> MakeLinePath(double x1, double y1, double x2, double y2);
std::unique_ptr<GraphicsPath> MakeTwoSegmentPath(double x1, double y1, double x2, double y2, double x3,
                                                 double y3);
std::unique_ptr<GraphicsPath> MakePolygonPath(const int* xs, const int* ys, int count);
std::unique_ptr<GraphicsPath> MakeParallelogramPath(double x1, double y1, double x2, double y2, double d);
std::unique_ptr<GraphicsPath> MakeBoxFacePath(double x, double y, double w, double h, double d);
std::unique_ptr<GraphicsPath> MakeCylinderBodyPath(double x, double y, double w, double bodyHeight,
                                                   double rimHeight);
std::unique_ptr<GraphicsPath> MakeCircleSidePath(double x, double y, double w, double h, double d);
std::unique_ptr<GraphicsPath> MakeBandPath(const GraphicsPath& first, const GraphicsPath& second);
std::unique_ptr<GraphicsPath> MakeClosedJoinPath(const GraphicsPath& first, const GraphicsPath& second);
std::unique_ptr<GraphicsPath> MakeRingSegmentPath(const RectD& outer, const RectD& inner, double start,
                                                  double end);
std::unique_ptr<GraphicsPath> MakeSliceStartFacePath(const RectD& top, const RectD& bottom,
                                                     const GraphicsPath& topArc,
                                                     const GraphicsPath& bottomArc);
std::unique_ptr<GraphicsPath> MakeSliceEndFacePath(const RectD& top, const RectD& bottom,
                                                   const GraphicsPath& topArc, const GraphicsPath& bottomArc);
std::unique_ptr<GraphicsPath> MakeRingStartFacePath(const GraphicsPath& innerTopArc,
                                                    const GraphicsPath& innerBottomArc,
                                                    const GraphicsPath& outerTopArc,
                                                    const GraphicsPath& outerBottomArc);
std::unique_ptr<GraphicsPath> MakeRingEndFacePath(const GraphicsPath& innerTopArc,
                                                  const GraphicsPath& innerBottomArc,
                                                  const GraphicsPath& outerTopArc,
                                                  const GraphicsPath& outerBottomArc);

// --- pens and brushes ----------------------------------------------------------

PathPen CreateStyledPen(int style, COLORREF colour, double width);
// Pattern 0-17 in the colour on white: 5 x 5 tiles for 0-8, 11 x 11 for
// 9-17; any other value a plain white tile.
PathBrush CreateHatchTextureBrush(int pattern, COLORREF colour);
// A horizontal dark-bright-dark band `width` pixels wide repeated downwards
// from (offsetX, offsetY); a width below 2 gives a solid brush.
PathBrush CreateCylinderShadeBrush(double offsetX, double offsetY, int width, COLORREF colour);

// --- drawing primitives ----------------------------------------------------------
// fill is a flag: a fill happens when it is non-zero and the brush is given.

void FillAndOutlinePath(CDC* dc, const GraphicsPath& path, double penWidth, int style, COLORREF colour,
                        int fill, const PathBrush* brush);
void FillAndOutlineRect(CDC* dc, int x, int y, int w, int h, double penWidth, int style, COLORREF colour,
                        int fill, const PathBrush* brush);
void FillAndOutlineRectLTRB(CDC* dc, int l, int t, int r, int b, double penWidth, int style, COLORREF colour,
                            int fill, const PathBrush* brush);
void FillIntPolygon(CDC* dc, const int* xs, const int* ys, int count, int fill, const PathBrush* brush);
void DrawPenLine(CDC* dc, int x1, int y1, int x2, int y2, double penWidth, int style, COLORREF colour);
void DrawEllipseOutline(CDC* dc, double x, double y, double w, double h, double penWidth, int style,
                        COLORREF colour);
void DrawDepthRibbon(CDC* dc, int x1, int y1, int x2, int y2, int depth, double penWidth, int style,
                     COLORREF colour, int fill, const PathBrush* brush);
void DrawBox3D(CDC* dc, int left, int top, int right, int bottom, int depth, double penWidth, int style,
               COLORREF colour, int fill, const PathBrush* frontBrush, const PathBrush* topBrush,
               const PathBrush* sideBrush, bool showTop, bool showSide);
void DrawCylinder3D(CDC* dc, int left, int top, int right, int bottom, int rimHeight, double penWidth,
                    int style, COLORREF colour, int fill, const PathBrush* bodyBrush,
                    const PathBrush* topBrush, bool showTop);
void DrawPieSlice3D(CDC* dc, const RectD& topRect, const RectD& bottomRect, const GraphicsPath& topPie,
                    const GraphicsPath& topArc, const GraphicsPath& bottomArc, double start, double end,
                    double penWidth, int style, COLORREF colour, int fill, const PathBrush* topBrush,
                    const PathBrush* cutBrush, const PathBrush* wallBrush);
void DrawDoughnutSlice3D(CDC* dc, const GraphicsPath& topRing, const RectD& outerTop,
                         const RectD& outerBottom, const RectD& innerTop, const RectD& innerBottom,
                         const GraphicsPath& outerTopArc, const GraphicsPath& outerBottomArc,
                         const GraphicsPath& innerTopArc, const GraphicsPath& innerBottomArc, double start,
                         double end, double penWidth, int style, COLORREF colour, int fill,
                         const PathBrush* topBrush, const PathBrush* cutBrush, const PathBrush* wallBrush);
void DrawCircleMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
void DrawPlusMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
void DrawXMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
void DrawStarMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
void DrawSquareMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
void DrawTriangleMarker3D(CDC* dc, double x, double y, double w, double h, double depth, COLORREF colour);
