#pragma once
// Cell borders, lines, rectangles, rounded rectangles, circles and filled
// backgrounds. Coordinates are model coordinates already multiplied by the
// drawing scale; they become device units in one fixed way (the integer part
// of RoundDecimal(v, 5)). Thick and patterned lines are filled polygons, so
// that the screen, the printer and the first PDF path show the same shapes;
// the second PDF path gets its own stroked lines and rectangles, and the
// recording device context records border lines as plain coloured lines.
//
// Line types: 0 solid; 1 dots w long with gaps of 2w; 2 dashes 2w long with
// gaps of 2w; 3 dash-dot (5w dash, 3w gap, w dot, 3w gap); others draw
// nothing. A negative width runs the line between the same x values with the
// y values exchanged.

#include "output/BorderLines.h"
#include "platform/CDC.h"

// The integer part of RoundDecimal(v, 5), clamped to the int range (0 for
// a value that is not a number): how a double coordinate becomes a device one.
int DeviceUnit(double v);
// The integer part toward zero, clamped the same way.
int TruncUnit(double v);

void DrawCellBorders(CDC* dc, double x, double y, double width, double height, double scale,
                     const IBorderLines* border, int unused = 0);
void DrawBorderSide(CDC* dc, double x1, double y1, double x2, double y2, double scale, const CString& side,
                    const IBorderLines* border, int unused = 0);
void DrawThickLine(CDC* dc, double x1, double y1, double x2, double y2, int width, int lineType);
void DrawLineWithCaps(CDC* dc, double x1, double y1, double x2, double y2, int width, int lineType,
                      int startCap, int endCap, int capSize);
// Caps: 1 filled arrow, 2 open arrow, 3 notched arrow, 4 diamond, 5 circle.
void DrawLineCap(CDC* dc, int x, int y, int width, int cap, int endFlag, double angle, int capSize);
void DrawThickRect(CDC* dc, double x, double y, double width, double height, int lineType, int lineWidth);
void DrawRoundRectF(CDC* dc, double x, double y, double width, double height, int lineStyle, int penWidth,
                    int radius);
void DeviceFillRect(CDC* dc, const CRect& rect, CBrush* brush);
void DeviceFillRect(CDC* dc, double x, double y, double width, double height, CBrush* brush);
void DeviceEllipseF(CDC* dc, double x, double y, double a, double b);
// Only the PDF device draws it.
void DeviceFillRoundRectF(CDC* dc, double x, double y, double width, double height, double radius);
void DeviceDrawLine(CDC* dc, int x1, int y1, int x2, int y2);
void DevicePolygon4(CDC* dc, int x0, int x1, int x2, int x3, int y0, int y1, int y2, int y3);
