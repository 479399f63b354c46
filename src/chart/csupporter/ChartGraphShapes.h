#pragma once
// One shape function per kind of data item (bars, cylinders, bubbles,
// area polygons, line segments, smooth curves, pie and doughnut slices,
// point markers), plus the legend's colour box, the plain anti-aliased
// rectangle and line, the map graph's cross and the gradient background.
// Each turns a graph's settings and the chart's zoom into the arguments of
// the shape primitives (ChartShapes.h) and deletes what it built.
//
// The item's colour is that of the pen selected into the device, unless a
// function takes a colour. Fill types: 0 none, 1 solid (with the alpha where
// one is taken), 2 hatch pattern (index modulo 18); others leave the item
// unfilled. Line styles: 0 none, 1 solid, 2 dotted, 3 dashed, 4 dash-dot and,
// for segments and curves, 5 by series ((series index % 4) + 1). Dimension 3
// is three-dimensional. Chart coordinates v become RoundToInt(v * zoom) +
// origin, except where a function says otherwise.

#include "chart/csupporter/ChartShapes.h"
#include "platform/CDC.h"

void DrawBarShape(CDC* dc, int x, int y, int w, int h, int dimension, int depth, int fillType,
                  int patternIndex, int alpha, int thickness, int style, bool showTop, bool showSide, int ox,
                  int oy, double zoom);
void DrawCylinderShape(CDC* dc, int x, int y, int w, int h, int dimension, int depth, int fillType,
                       int patternIndex, int thickness, int style, bool showTop, int ox, int oy, double zoom);
// Device units, no zoom.
void DrawBubbleShape(CDC* dc, int cx, int cy, int diameter, int fillType, int patternIndex, int alpha,
                     int thickness, int style, COLORREF outlineColour);
// Overwrites xs and ys with the scaled device points.
void DrawAreaShape(CDC* dc, int* xs, int* ys, int n, int dimension, int depth, int fillType, int patternIndex,
                   int alpha, int thickness, int style, int ox, int oy, double zoom);
void DrawLineSegmentShape(CDC* dc, int x1, int y1, int x2, int y2, int dimension, int depth, int fillType,
                          int seriesIndex, int alpha, int thickness, int style, int ox, int oy, double zoom);
// A cardinal spline of tension 0.5 through the points (truncated, not rounded).
void DrawSmoothCurve(CDC* dc, const int* xs, const int* ys, int count, int seriesIndex, COLORREF colour,
                     int thickness, int style, int ox, int oy, double zoom);
// The slice's ellipse is scaled in doubles (v * zoom + origin, unrounded).
void DrawPieSliceShape(CDC* dc, const RectD& rect, const AngleRange& angles, int dimension, int depth,
                       int fillType, int patternIndex, int thickness, int style, int ox, int oy, double zoom);
void DrawDoughnutSliceShape(CDC* dc, const RectD& rect, const AngleRange& angles, int holePercent,
                            int dimension, int depth, int fillType, int patternIndex, int thickness,
                            int style, int ox, int oy, double zoom);
// Styles 1 and 2 circle, 3 plus, 4 X, 5 square, 6 star, 7 triangle; others nothing.
void DrawPointMarker(CDC* dc, int x, int y, int style, int size, int depth, int ox, int oy, double zoom);
// Device units except the thickness.
void DrawCrossMarker(CDC* dc, int cx, int cy, int size, int thickness, int style, COLORREF colour,
                     bool withCircle, double zoom);
void DrawScaledShapeLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style, COLORREF colour,
                         int ox, int oy, double zoom);
void DrawRectShape(CDC* dc, int x, int y, int w, int h, int thickness, int style, COLORREF outlineColour,
                   int fillFlag, COLORREF fillColour, int ox, int oy, double zoom);
void DrawLegendBoxEx(CDC* dc, int x, int y, int w, int h, int style, COLORREF outlineColour, int fillType,
                     int patternIndex, COLORREF fillColour, int ox, int oy, double zoom);
void DrawLegendBox(CDC* dc, int x, int y, int w, int h, COLORREF outlineColour, int fillType,
                   int patternIndex, COLORREF fillColour, int ox, int oy, double zoom);
// Overwrites xs and ys with the scaled device points.
void FillPolygonShape(CDC* dc, int* xs, int* ys, int n, int fillType, int patternIndex, int alpha, int ox,
                      int oy, double zoom);
// Direction 0 left to right (colour 1 to 2), 1 right to left, 2 bottom to top,
// 3 top to bottom, 4 top-left to bottom-right, 5 top-right to bottom-left,
// 6 bottom-left to top-right, 7 bottom-right to top-left; others nothing.
// The gradient runs across the scaled rectangle that it fills.
void FillGradientRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom, COLORREF colour1,
                      COLORREF colour2, int direction);
