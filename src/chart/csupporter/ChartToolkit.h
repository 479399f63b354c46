#pragma once
// The chart toolkit's non-drawing half, shared by the chart model and every
// graph: brighter and darker colours, conversions between numbers, colours
// and texts, the text tables in which chart values travel, chart fonts, and
// the small 3D vector that turns the corners of the chart's plot box.
//
// Number texts never depend on the process locale: a chart value written as
// "1.500000000000" reads back as 1.5 whatever the user's decimal separator.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CFont;

// --- Colours ---------------------------------------------------------------

// Each channel divided by factor (0 < factor < 1), at most 255; a channel
// between 0 and the floor 1 / (1 - factor) is first raised to it, and black
// becomes a dark grey so that it can brighten at all.
COLORREF BrighterColor(COLORREF color, double factor);
// Each channel multiplied by factor (0 < factor <= 1).
COLORREF DarkerColor(COLORREF color, double factor);
COLORREF BrighterColorDefault(COLORREF color);
COLORREF DarkerColorDefault(COLORREF color);
// The colour of an int written as 0xRRGGBB; bits 24-31 are ignored.
COLORREF RgbToColorRef(int value);
// The name the chart layer uses for the same conversion.
inline COLORREF HexRgbToColor(int value) {
    return RgbToColorRef(value);
}
// "red.green.blue" as decimal numbers, each cut to its low byte: "10.20"
// reads red 10 and blue 20, "200" blue 200, an empty text black.
COLORREF ParseDottedColor(const CString& text);
inline COLORREF ChartStringToColor(const CString& text) {
    return ParseDottedColor(text);
}

// --- Numbers and texts -------------------------------------------------------

// "%.12f": always twelve decimals.
CString ChartDoubleToString(double value);
// "%d".
CString ChartIntToString(int value);
// True and the value when the whole text is one decimal number: leading
// white space, an optional sign, digits with an optional decimal point, an
// optional exponent. Anything after it (a trailing space too), a decimal
// comma, an empty text, and texts that would read as infinity or NaN (such
// as "inf", "nan" or "1e999") are not numbers.
bool TryParseDouble(const CString& text, double& value);
// The number of the text, 0 when it is not wholly a number.
double ParseDouble(const CString& text);
// Leading white space, an optional sign and decimal digits; reading stops at
// the first other character; no digits give 0; values beyond the int range
// saturate at its limits.
int ParseInt(const CString& text);
// 1 for "true" in any letter case, else 0.
int ParseBool(const CString& text);
inline int ChartStringToBool(const CString& text) {
    return ParseBool(text);
}

// --- Text tables -------------------------------------------------------------

// A copy of table[row][column]; CInvalidArgException when either index lies
// outside the table or the row.
CString GetTableCell(const std::vector<CStringArray>& table, int row, int column);
// Stores a copy of the text at [row][column]; the same exception, nothing changed.
void SetTableCell(std::vector<CStringArray>& table, int row, int column, const CString& text);

// --- Fonts -------------------------------------------------------------------
// Each returns a new font the caller selects, selects out again and deletes.
// "SansSerif" in any letter case is made as "Arial". Style codes: 1 bold,
// 2 italic, 3 both, anything else upright at the system's default weight.
// Sizes are in the logical units of the device that draws: callers scale.

// size is a character height (passed to the system negated).
std::unique_ptr<CFont> CreateChartFont(const CString& face, int style, int size);
// height is a cell height (passed as it is).
std::unique_ptr<CFont> CreateChartFontByHeight(const CString& face, int style, int height);
std::unique_ptr<CFont> CreateChartFontByWeight(const CString& face, int weight, int italic, int size);
// escapement counts tenths of a degree; its fraction is dropped.
std::unique_ptr<CFont> CreateRotatedChartFont(const CString& face, int weight, int italic, int size,
                                              double escapement);
std::unique_ptr<CFont> CreateChartFontByWeightHeight(const CString& face, int weight, int italic, int height);

// --- CCVector ----------------------------------------------------------------

// A point or direction in the chart's 3D plot box. Rotations take degrees and
// turn about the named axis; each reads the old components before writing.
class CCVector : public CObject {
public:
    CCVector() = default;
    CCVector(double x, double y, double z) : x(x), y(y), z(z) {}
    CCVector(const CCVector&) = default;
    CCVector& operator=(const CCVector&) = default;

    const char* GetKindName() const override { return "CCVector"; }

    void Set(double nx, double ny, double nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    void Add(const CCVector& other);
    void Subtract(const CCVector& other);
    double Length() const;
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);

    double x = 0;
    double y = 0;
    double z = 0;
};
