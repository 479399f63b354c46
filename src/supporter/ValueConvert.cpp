#include "supporter/ValueConvert.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "supporter/Rounding.h"
#include "supporter/TypedValues.h"

namespace {

constexpr double kPixelsPerMm = 2.834645669291339;  // 72 / 25.4, as written
constexpr double kMmPerPixel = 0.35277777777777775; // 25.4 / 72, as written

// The runtime library's decimal integer reading: blanks, a sign, digits;
// out-of-range values clamp to the limits of the result type.
int64_t ReadLeadingInteger(std::u16string_view text, int64_t lowest, int64_t highest) {
    size_t i = 0;
    while (i < text.size() && platform::IsSpaceUnit(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate toward the sign so that the lowest value itself fits.
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        int digit = text[i] - u'0';
        if (negative) {
            if (v < (lowest + digit) / 10)
                return lowest;
            v = v * 10 - digit;
        } else {
            if (v > (highest - digit) / 10)
                return highest;
            v = v * 10 + digit;
        }
    }
    return v;
}

} // namespace

CString IntToString(int value) {
    // The digits of "%d" without the formatter: ids, page numbers and band
    // codes are made from integers many times a page.
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    return CString(std::u16string(digits, end.ptr));
}

CString DoubleToString(double value) {
    return FormatString(CString("%.12f"), value);
}

void FormatDouble(CString& target, double value) {
    target.Format(CString("%.12f"), value);
}

CString BoolToString(bool value) {
    return CString(value ? "true" : "false");
}

int StringToInt(const CString& text) {
    return static_cast<int>(ReadLeadingInteger(text.View(), INT_MIN, INT_MAX));
}

int64_t StringToInt64(const CString& text) {
    return ReadLeadingInteger(text.View(), INT64_MIN, INT64_MAX);
}

double StringToDouble(const CString& text) {
    double value = 0.0;
    if (!TryReadDecimalNumber(text.View(), value))
        return 0.0;
    return value;
}

bool StringToBool(const CString& text) {
    return text.CompareNoCase(CString("true")) == 0;
}

int ParseIntStrict(const CString& text) {
    if (!IsNumericString(text))
        throw CInvalidArgException();
    return StringToInt(text);
}

bool IsNumeric(const CString& whole) {
    // Asked for every cell a writer keeps the value kind of: read straight
    // from the units, every index below lies inside the text.
    const std::u16string_view text = whole.View();
    const int n = whole.GetLength();
    bool dotSeen = false;
    const int first = n > 0 && text[0] == u'-' ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (i == 0 && c == u'-') {
            if (n == 1)
                return false;
            continue;
        }
        // A zero that leads the digits, after the sign if there is one,
        // starts a number only alone or before the decimal point ("0",
        // "0.5", "-0.5"): before another digit it is a code ("007",
        // "-007", "0123") and stays text.
        if (i == first && c == u'0') {
            if (i + 1 == n)
                return true;
            if (text[i + 1] != u'.')
                return false;
            continue;
        }
        if (c == u'.') {
            if (dotSeen || n == 1)
                return false;
            dotSeen = true;
            continue;
        }
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'E') {
            if (i == n - 3)
                continue;
            if (i == n - 4 && text[i + 1] == u'-') {
                ++i;
                continue;
            }
            return false;
        }
        return false;
    }
    return true;
}

COLORREF ParseRgbColor(const CString& text, char16_t separator) {
    CString rest = text;
    // A part whose separator is missing is empty, and the text stays whole
    // for the next part.
    auto cut = [&rest, separator]() {
        int dot = rest.Find(separator);
        if (dot < 0)
            return CString();
        CString part = rest.Left(dot);
        rest = rest.Mid(dot + 1);
        return part;
    };
    CString r = cut();
    CString g = cut();
    int dot = rest.Find(separator);
    CString b = dot < 0 ? rest : rest.Left(dot);
    return RGB(static_cast<unsigned>(StringToInt(r)) & 0xFF, static_cast<unsigned>(StringToInt(g)) & 0xFF,
               static_cast<unsigned>(StringToInt(b)) & 0xFF);
}

bool TryParseRgbColor(const CString& text, const CString& separator, COLORREF& color) {
    if (text.IsEmpty() || separator.IsEmpty())
        return false;
    int first = text.Find(separator);
    if (first < 0)
        return false;
    CString r = text.Left(first);
    CString rest = text.Mid(first + 1);
    int second = rest.Find(separator);
    if (second < 0)
        return false;
    CString g = rest.Left(second);
    CString b = rest.Mid(second + 1);
    color = RGB(static_cast<unsigned>(StringToInt(r)) & 0xFF, static_cast<unsigned>(StringToInt(g)) & 0xFF,
                static_cast<unsigned>(StringToInt(b)) & 0xFF);
    return true;
}

double MmToPixels(double mm) {
    return mm * kPixelsPerMm;
}

double PixelsToMm(double pixels) {
    return pixels * kMmPerPixel;
}

int PixelsToMmRounded(int pixels) {
    // |result| stays below |pixels|, so it fits an int.
    return platform::SaturatingCast<int>(RoundDecimal(pixels * kMmPerPixel, 0));
}

double PixelsToInches(double pixels) {
    return RoundDecimal(pixels / 72, 2);
}

int CssPxToPixels(int cssPx) {
    return platform::SaturatingCast<int>(static_cast<int64_t>(cssPx) * 72 / 96);
}

int PixelsToCssPx(int pixels) {
    return platform::SaturatingCast<int>(static_cast<int64_t>(pixels) * 96 / 72);
}

double DeviceToPixels(int dpi, int v) {
    if (dpi <= 0)
        return 0.0;
    return static_cast<double>(v) / dpi * 72;
}

int PixelsToDevice(int dpi, int pixels) {
    return platform::SaturatingCast<int>(static_cast<int64_t>(dpi) * pixels / 72);
}
