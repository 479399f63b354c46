/*
 * Converts colours, numbers and texts for the chart, reads and writes its text tables, builds its
 * fonts and rotates its 3D points. Texts go through two parsers: TryParseDouble accepts or refuses
 * a whole text, while ParseInt takes leading digits and saturates, and the dotted colours rest on
 * it. The font makers differ only in how they prepare size, weight and angle before one shared
 * helper fills the LOGFONTW. Apart from a "C" locale created once on demand, no state is kept
 * between calls, so the functions need no particular order.
 */
#include "chart/csupporter/ChartToolkit.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "output/ReportFont.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"

namespace {

// Both number parsers skip exactly these six characters; a no-break space is not among them and
// makes a text unreadable as a number.
bool IsChartSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

int ClampColorChannel(int v) {
    return std::clamp(v, 0, 255);
}

// The C library's conversion in the "C" locale, for the rare texts that the
// standard's parser reports out of range (to tell overflow from underflow).
double StrtodInClassicLocale(const std::string& text) {
    static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // Without a locale the result is infinite, which TryParseDouble refuses, so the text then
    // counts as no number.
    if (classic == static_cast<locale_t>(nullptr))
        return HUGE_VAL;
    return strtod_l(text.c_str(), nullptr, classic);
}

// Compares whole codes, not bits: 5 has its lowest bit set but is not bold.
bool IsBoldChartStyle(int style) {
    return style == 1 || style == 3;
}

bool IsItalicChartStyle(int style) {
    return style == 2 || style == 3;
}

// All font makers end here, so the face substitution and the default charset, precision and
// quality hold for each of them. The height's sign passes through unchanged: negative asks for a
// character height, positive for a cell height.
std::unique_ptr<CFont> MakeChartFont(const CString& face, int height, int escapement, int weight,
                                     int italic) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = escapement;
    lf.lfOrientation = 0;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic & 0xFF);
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = 0;
    CopyFaceName(lf, face.CompareNoCase(CString("SansSerif")) == 0 ? CString("Arial") : face);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

// A size handed to the system negated: INT_MIN has no negation.
int NegatedFontSize(int size) {
    return size == INT_MIN ? INT_MAX : -size;
}

} // namespace

// --- Colours -------------------------------------------------------------------

COLORREF BrighterColor(COLORREF color, double factor) {
    int r = static_cast<int>(GetRValue(color));
    int g = static_cast<int>(GetGValue(color));
    int b = static_cast<int>(GetBValue(color));
    // A factor outside (0, 1) has no floor to raise to; keep the channels.
    double lift = (factor > 0.0 && factor < 1.0) ? 1.0 / (1.0 - factor) : 0.0;
    // The comparison comes before the cast because a factor just below 1 makes the quotient huge.
    // For 0.7, 1 / 0.3 = 3.33 gives a floor of 3.
    int floor = lift < static_cast<double>(INT_MAX) ? platform::SaturatingCast<int>(lift) : INT_MAX;
    // Dividing 0 would leave black as it is, so the floor itself is returned as a grey: RGB(3, 3,
    // 3) for 0.7. With a factor outside (0, 1) the floor is 0 and black stays black.
    if (r == 0 && g == 0 && b == 0)
        return RGB(static_cast<unsigned>(floor) & 0xFF, static_cast<unsigned>(floor) & 0xFF,
                   static_cast<unsigned>(floor) & 0xFF);
    auto brighten = [&](int c) {
        // Without the lift, small channels would get stuck when the fraction is dropped: at 0.7, 1
        // becomes 1.43 and falls back to 1. Raised to 3 it becomes 4.28, thus 4, and grows on from
        // there.
        if (c > 0 && c < floor)
            c = floor;
        // Also keeps a zero factor out of the division below.
        if (factor <= 0.0)
            return c;
        double v = c / factor;
        return v >= 255.0 ? 255 : ClampColorChannel(platform::SaturatingCast<int>(v));
    };
    return RGB(static_cast<unsigned>(brighten(r)), static_cast<unsigned>(brighten(g)),
               static_cast<unsigned>(brighten(b)));
}

COLORREF DarkerColor(COLORREF color, double factor) {
    auto darken = [&](unsigned c) {
        double v = c * factor;
        // Written as a negated test so that NaN lands here too, along with zero and negative
        // products, before the cast to an integer.
        if (!(v > 0.0))
            return 0u;
        return static_cast<unsigned>(ClampColorChannel(v >= 255.0 ? 255 : platform::SaturatingCast<int>(v)));
    };
    return RGB(darken(GetRValue(color)), darken(GetGValue(color)), darken(GetBValue(color)));
}

COLORREF BrighterColorDefault(COLORREF color) {
    return BrighterColor(color, 0.7);
}

COLORREF DarkerColorDefault(COLORREF color) {
    return DarkerColor(color, 0.7);
}

// COLORREF keeps red in its lowest byte, the reverse of 0xRRGGBB, so the bytes are taken apart and
// packed again: 0xFF8000 becomes 0x000080FF. The unsigned copy makes the shifts well defined for
// negative values; -1 gives white.
COLORREF RgbToColorRef(int value) {
    unsigned v = static_cast<unsigned>(value);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF ParseDottedColor(const CString& text) {
    CString rest = text;
    CString red;
    CString green;
    int dot = rest.Find(u'.');
    if (dot >= 0) {
        red = rest.Left(dot);
        rest = rest.Mid(dot + 1);
    }
    dot = rest.Find(u'.');
    if (dot >= 0) {
        green = rest.Left(dot);
        rest = rest.Mid(dot + 1);
    }
    dot = rest.Find(u'.');
    CString blue = dot >= 0 ? rest.Left(dot) : rest;
    // The low byte wraps instead of clamping: "300" gives 44 and "-1" gives 255.
    auto low = [](const CString& part) { return static_cast<unsigned>(ParseInt(part)) & 0xFF; };
    return RGB(low(red), low(green), low(blue));
}

// --- Numbers and texts -----------------------------------------------------------

CString ChartDoubleToString(double value) {
    // A value text is read back as a number everywhere: a sum that ran past
    // the largest double keeps its sign at that largest value, and what is
    // not a number at all is written as 0, so no "inf" or "nan" enters a
    // table.
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = std::copysign(DBL_MAX, value);
    // Wide enough for "%.12f" of the largest double.
    char buffer[400];
    // The largest double needs 309 digits, a point, twelve decimals and perhaps a sign, 323
    // characters at most. to_chars writes no terminator, so the length must come from result.ptr.
    // Tiny negative values keep their sign: -1e-13 is written "-0.000000000000".
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 12);
    if (result.ec != std::errc())
        return CString("0.000000000000");
    return CString::FromUtf8(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

CString ChartIntToString(int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return CString::FromUtf8(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

bool TryParseDouble(const CString& text, double& value) {
    // Set first, so that every refusal below leaves 0 in the caller's variable.
    value = 0;
    int n = text.GetLength();
    int i = 0;
    while (i < n && IsChartSpace(text.GetAt(i)))
        ++i;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(n - i));
    for (int k = i; k < n; ++k) {
        char16_t c = text.GetAt(k);
        if (c == 0 || c > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    // The standard parser takes a minus sign but no plus sign.
    size_t start = 0;
    if (!ascii.empty() && ascii[0] == '+') {
        // Once the plus is skipped the parser would accept a following minus, and "+-5" would read
        // as -5.
        if (ascii.size() == 1 || ascii[1] == '-' || ascii[1] == '+')
            return false;
        start = 1;
    }
    const char* first = ascii.data() + start;
    const char* last = ascii.data() + ascii.size();
    if (first == last)
        return false;
    double parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    // Must come before the range check: for an out-of-range number the pointer still marks the end
    // of its digits, so trailing characters are caught there too. It also refuses a text with no
    // number at all, where the pointer stays at the start.
    if (result.ptr != last)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as (nearly) zero.
        parsed = StrtodInClassicLocale(std::string(first, last));
    } else if (result.ec != std::errc()) {
        return false;
    }
    // The general format also accepts "inf" and "nan", so these reach this test without any error
    // code.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// A 0 may mean either a written zero or an unreadable text; a caller that must tell them apart
// needs TryParseDouble.
double ParseDouble(const CString& text) {
    double value = 0;
    return TryParseDouble(text, value) ? value : 0.0;
}

int ParseInt(const CString& text) {
    int n = text.GetLength();
    int i = 0;
    while (i < n && IsChartSpace(text.GetAt(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.GetAt(i) == u'+' || text.GetAt(i) == u'-')) {
        negative = text.GetAt(i) == u'-';
        ++i;
    }
    long long magnitude = 0;
    // The negative limit, 2147483648, does not fit an int, hence the wider type.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : static_cast<long long>(INT_MAX);
    for (; i < n; ++i) {
        char16_t c = text.GetAt(i);
        if (c < u'0' || c > u'9')
            break;
        // Clamping at each digit keeps the next product below about 2.2e10, so no length of text
        // can overflow the long long.
        magnitude = std::min(limit, magnitude * 10 + (c - u'0'));
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The whole text must match: "1", "yes" and " true" all give 0.
int ParseBool(const CString& text) {
    return text.CompareNoCase(CString("true")) == 0 ? 1 : 0;
}

// --- Text tables -------------------------------------------------------------------

CString GetTableCell(const std::vector<CStringArray>& table, int row, int column) {
    if (row < 0 || static_cast<size_t>(row) >= table.size())
        throw CInvalidArgException();
    const CStringArray& cells = table[static_cast<size_t>(row)];
    // The column is checked against this row's own length, since rows may differ in length.
    if (column < 0 || column >= cells.GetSize())
        throw CInvalidArgException();
    return cells.GetAt(column);
}

// Only replaces existing cells; neither the table nor a row grows, so both must have their size
// beforehand.
void SetTableCell(std::vector<CStringArray>& table, int row, int column, const CString& text) {
    if (row < 0 || static_cast<size_t>(row) >= table.size())
        throw CInvalidArgException();
    CStringArray& cells = table[static_cast<size_t>(row)];
    if (column < 0 || column >= cells.GetSize())
        throw CInvalidArgException();
    cells.SetAt(column, text);
}

// --- Fonts -----------------------------------------------------------------------------

std::unique_ptr<CFont> CreateChartFont(const CString& face, int style, int size) {
    // Weight 0 is FW_DONTCARE, which leaves the choice to the system.
    return MakeChartFont(face, NegatedFontSize(size), 0, IsBoldChartStyle(style) ? FW_BOLD : 0,
                         IsItalicChartStyle(style) ? 1 : 0);
}

std::unique_ptr<CFont> CreateChartFontByHeight(const CString& face, int style, int height) {
    return MakeChartFont(face, height, 0, IsBoldChartStyle(style) ? FW_BOLD : 0,
                         IsItalicChartStyle(style) ? 1 : 0);
}

std::unique_ptr<CFont> CreateChartFontByWeight(const CString& face, int weight, int italic, int size) {
    return MakeChartFont(face, NegatedFontSize(size), 0, weight, italic);
}

std::unique_ptr<CFont> CreateRotatedChartFont(const CString& face, int weight, int italic, int size,
                                              double escapement) {
    int tenths = 0;
    // An infinite or NaN angle gives an unturned font; clamp alone would let NaN through to the
    // cast. 450.9 becomes 450, which is 45 degrees.
    if (std::isfinite(escapement))
        tenths = platform::SaturatingCast<int>(
            std::clamp(escapement, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    return MakeChartFont(face, NegatedFontSize(size), tenths, weight, italic);
}

std::unique_ptr<CFont> CreateChartFontByWeightHeight(const CString& face, int weight, int italic,
                                                     int height) {
    return MakeChartFont(face, height, 0, weight, italic);
}

// --- CCVector -------------------------------------------------------------------------

namespace {

// The rotations use this approximation of pi, so that the turned corners of
// the plot box land where the chart's layout expects them.
constexpr double kChartRotationPi = 3.14159265;

// With this shortened pi the cosine of 90 degrees is about 1.8e-9, not 0, so turned coordinates
// should be compared with a tolerance.
double ChartRotationRadians(double degrees) {
    return degrees * kChartRotationPi / 180.0;
}

} // namespace

void CCVector::Add(const CCVector& other) {
    x += other.x;
    y += other.y;
    z += other.z;
}

void CCVector::Subtract(const CCVector& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
}

double CCVector::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

// A positive quarter turn takes the y axis to z: (0, 1, 0) becomes nearly (0, 0, 1). Turns about
// different axes do not commute, so the order of the calls matters.
void CCVector::RotateX(double degrees) {
    double a = ChartRotationRadians(degrees);
    double oy = y;
    double oz = z;
    y = oy * std::cos(a) - oz * std::sin(a);
    z = oy * std::sin(a) + oz * std::cos(a);
}

// The signs of the sine terms are swapped against the other two rotations, keeping the same
// handedness: 90 degrees takes z to x, and x to -z.
void CCVector::RotateY(double degrees) {
    double a = ChartRotationRadians(degrees);
    double ox = x;
    double oz = z;
    x = ox * std::cos(a) + oz * std::sin(a);
    z = oz * std::cos(a) - ox * std::sin(a);
}

// 90 degrees takes x to y, and y to -x; z is untouched.
void CCVector::RotateZ(double degrees) {
    double a = ChartRotationRadians(degrees);
    double ox = x;
    double oy = y;
    x = ox * std::cos(a) - oy * std::sin(a);
    y = ox * std::sin(a) + oy * std::cos(a);
}
