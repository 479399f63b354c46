#pragma once
// Conversions between values and their text form, and between the length
// units of the engine. Report geometry is in 1/72 inch ("pixels" here); CSS
// lengths are 96 per inch. Numbers are written and read the same way in
// every process locale (a dot as decimal separator).

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// "%d".
CString IntToString(int value);
// "%.12f": always twelve decimals, never trimmed (1.5 gives "1.500000000000").
CString DoubleToString(double value);
void FormatDouble(CString& target, double value);
// "true" or "false".
CString BoolToString(bool value);

// Leading white space, one sign, then decimal digits up to the first other
// character; 0 when there are none. Values beyond the range are clamped.
int StringToInt(const CString& text);
int64_t StringToInt64(const CString& text);
// The decimal number the whole text holds (leading white space allowed);
// 0.0 when anything is left over, a trailing blank included, and for a
// number too large for a double.
double StringToDouble(const CString& text);
// True exactly for "true" in any letter case.
bool StringToBool(const CString& text);
// StringToInt of a text that is wholly a number by IsNumericString ("12.7"
// gives 12, "1e3" gives 1); any other text throws CInvalidArgException.
int ParseIntStrict(const CString& text);
// The decimal-number test of the export and expression code: digits with at
// most one '.', an optional leading '-', no leading zero before further
// characters, and an upper-case 'E' followed by exactly two digits or by '-'
// and two digits. An empty text is numeric.
bool IsNumeric(const CString& text);

// "r.g.b" (or with another separator) to 0x00BBGGRR; missing parts read as
// 0, the blue part ends at a further separator, each part keeps its low 8
// bits.
COLORREF ParseRgbColor(const CString& text, char16_t separator = u'.');
// "r<sep>g<sep>b"; false (and color unchanged) when a separator is missing.
bool TryParseRgbColor(const CString& text, const CString& separator, COLORREF& color);

double MmToPixels(double mm);
double PixelsToMm(double pixels);
int PixelsToMmRounded(int pixels);
double PixelsToInches(double pixels);
int CssPxToPixels(int cssPx);
int PixelsToCssPx(int pixels);
// A length in device dots at dpi dots per inch, in pixels; 0 for a dpi of 0
// or less.
double DeviceToPixels(int dpi, int v);
// Pixels to whole device dots at dpi dots per inch (truncated toward zero).
int PixelsToDevice(int dpi, int pixels);
