#pragma once
// Styled lines and device faces of the chart toolkit: axis and grid lines,
// borders, reference lines and the faces of projected 3D boxes drawn with
// the plain device operations. A dashed or thick line is drawn as one
// filled quadrilateral per dash, so that it looks the same on the screen,
// the printer and in the pictures that go to the export formats.
//
// None of these functions takes a line colour: they use the colour of the
// pen selected into the device, so the caller selects a pen of the wanted
// colour first. Each restores the pen and brush it found before returning.
//
// Line style codes: 1 solid, 2 dotted, 3 dashed, 4 dash-dot; others draw
// nothing. Scaled forms take chart coordinates, an origin (ox, oy) and a
// zoom factor; their points are round(v * zoom + origin), halves rounding
// down.

#include "platform/CDC.h"

// The colour of the device's current pen (black when it has none).
COLORREF CurrentPenColor(CDC* dc);

void DrawLineSegment(CDC* dc, int x1, int y1, int x2, int y2);
void DrawQuad(CDC* dc, const int xs[4], const int ys[4]);
// A band of thickness t on the +y side (x the longer extent) or the +x side
// of the line; a negative thickness mirrors the line in y first.
void DrawStyledLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style);
void DrawScaledLine(CDC* dc, int x1, int y1, int x2, int y2, int thickness, int style, int ox, int oy,
                    double zoom);
void DrawScaledThinLine(CDC* dc, int x1, int y1, int x2, int y2, int ox, int oy, double zoom);
// From the scaled centre to the point at angle (radians, anticlockwise on
// the screen) on the ellipse of half-axes w * zoom / 2 and h * zoom / 2.
void DrawAngledLine(CDC* dc, int x, int y, int w, int h, double angle, int thickness, int style, int ox,
                    int oy, double zoom);
void DrawPolygonOutline(CDC* dc, const int* xs, const int* ys, int n, int thickness, int style, int ox,
                        int oy, double zoom);
void DrawStyledRect(CDC* dc, int x, int y, int w, int h, int thickness, int style);
void DrawScaledStyledRect(CDC* dc, int x, int y, int w, int h, int thickness, int style, int ox, int oy,
                          double zoom);
void DrawScaledThinRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom);
void FillScaledPolygon(CDC* dc, const int* xs, const int* ys, int n, int ox, int oy, double zoom);
void DrawScaledPolygon(CDC* dc, const int* xs, const int* ys, int n, int ox, int oy, double zoom);
void DrawPolygonFace(CDC* dc, const int* xs, const int* ys, int n, int thickness, int style, int ox, int oy,
                     double zoom, bool filled);
void FillScaledRect(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom);
void FillRectWithBrush(CDC* dc, int x, int y, int w, int h, CBrush* brush);
void DrawScaledRectFace(CDC* dc, int x, int y, int w, int h, int ox, int oy, double zoom, bool filled);
// The six faces of a projected box from its corners 0-7; signValue < 0
// darkens the face of corners 0-3 and draws it last.
void DrawBoxEdges(CDC* dc, const int xs[8], const int ys[8], bool filled, int thickness, int style, int ox,
                  int oy, double zoom, double signValue);
// The points of the arc's start and end (degrees anticlockwise from 3
// o'clock), on the ellipse of radii w and h about the box's centre.
void ArcEndPoints(int x, int y, int w, int h, double start, double sweep, CPoint* startPoint,
                  CPoint* endPoint);
// A pie of the ellipse in (left, top, w, h); on the PDF device its own pie.
void DrawPieDegrees(CDC* dc, int left, int top, int w, int h, double start, double sweep);
