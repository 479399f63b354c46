#pragma once
// Small drawing helpers of the barcode painters: the full-ellipse pie of the
// chart toolkit, the chart model's brighter colour, and the conversion of
// hundredths of a millimetre to device units for the printer paths that lay
// symbols out in millimetres.

#include "platform/CDC.h"

namespace barcode {

// Nearest integer, halves away from zero, clamped to the int range.
int Round(double v);

// A printer's device units per 0.01 mm: its resolution is 72 x scale dots
// per inch, the scale being device units per drawing unit (1/72 inch).
double DeviceUnitsPerHundredthMm(double scale);

// The pie of the ellipse inscribed in (left, top, left + width, top + height)
// from the radial at start + sweep counter-clockwise to the radial at start
// (degrees), with the current pen and brush; a sweep of 0 draws nothing and
// a full turn the whole ellipse.
void DevicePie(CDC* dc, int left, int top, int width, int height, double start, double sweep);

// Each channel divided by 0.7 and capped at 255; a channel of 0 stays 0
// unless all are 0, a non-zero channel below 3 counts as 3 first.
COLORREF BrighterColorDefault(COLORREF color);

} // namespace barcode
