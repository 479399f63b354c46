/*
 * Reads decimal text into a 128-bit count of units with a scale, then adds, divides, compares and
 * prints on those integers. Addition and comparison first bring both operands to the larger scale
 * through TryUnitsAtScale. Where the units would leave their range, the work falls back to
 * doubles, and a result made that way stays a double. UnitsText serves both the printed forms and
 * the conversion to double.
 */
#include "supporter/DecimalNumber.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

using Units = __int128;
using UnsignedUnits = unsigned __int128;

constexpr Units PowerOfTen(int n) {
    Units p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Units stay below 10^36 in magnitude.
constexpr Units kUnitsLimit = PowerOfTen(36);

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

Units Magnitude(Units v) {
    return v < 0 ? -v : v;
}

// The units written as a decimal text with `scale` digits after the point.
std::string UnitsText(Units units, int scale) {
    const bool negative = units < 0;
    // Negating in unsigned arithmetic is defined for every 128-bit value, the lowest included.
    UnsignedUnits u =
        negative ? UnsignedUnits(0) - static_cast<UnsignedUnits>(units) : static_cast<UnsignedUnits>(units);
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    // Pads until at least one digit stands before the point: 5 units at scale 2 become "005", then
    // "0.05".
    while (static_cast<int>(digits.size()) <= scale)
        digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

// a / b rounded half away from zero, as the number masks and the rounding
// functions of reports round; b > 0.
Units DivideRounded(Units a, Units b) {
    // Integer division truncates toward zero and the remainder takes the sign of a, hence
    // Magnitude and the signed step: -7 / 2 gives -3 with remainder -1, which rounds to -4.
    Units q = a / b;
    if (Magnitude(a % b) * 2 >= b)
        q += a < 0 ? -1 : 1;
    return q;
}

} // namespace

DecimalNumber DecimalNumber::Inexact(double value) {
    DecimalNumber number;
    number.m_exact = false;
    number.m_double = value;
    return number;
}

DecimalNumber DecimalNumber::FromInteger(int64_t value) {
    DecimalNumber number;
    number.m_units = value;
    return number;
}

DecimalNumber DecimalNumber::FromText(std::u16string_view text) {
    // The same reading as TryReadDecimalNumber, gathering the digits as a
    // whole number of units on the way; a text it does not read is 0.
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && platform::IsSpaceUnit(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    Units units = 0;
    int significant = 0;
    long fraction = 0;
    bool anyDigit = false;
    bool tooLong = false;
    auto gather = [&](char16_t c) {
        anyDigit = true;
        // Leading zeros do not count toward the 36 digits. The caller still counts them as
        // decimals, so "0.001" ends as 1 unit at scale 3.
        if (units == 0 && c == u'0')
            return;
        if (++significant > kMaxDigits) {
            tooLong = true;
            return;
        }
        units = units * 10 + (c - u'0');
    };
    while (i < n && IsDigit(text[i]))
        gather(text[i++]);
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            gather(text[i++]);
            ++fraction;
        }
    }
    if (!anyDigit)
        return {};
    long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            expNegative = text[j] == u'-';
            ++j;
        }
        const size_t digitsStart = j;
        while (j < n && IsDigit(text[j])) {
            // Digits past this bound are skipped but still consumed, so the exponent stays below
            // 10^9 and cannot overflow.
            if (exponent < 100000000)
                exponent = exponent * 10 + (text[j] - u'0');
            ++j;
        }
        if (j == digitsStart)
            return {};
        if (expNegative)
            exponent = -exponent;
        i = j;
    }
    // Anything left over, a trailing blank included, makes the whole text read as 0.
    if (i != n)
        return {};

    // "1.25e1" has 125 units, two decimals and exponent 1, so its scale is 1 and its value 12.5.
    // "12e2" starts at scale -2 and becomes 1200 units at scale 0.
    long scale = fraction - exponent;
    bool fits = !tooLong;
    if (fits && units != 0) {
        // A negative scale moves the point to the right.
        for (; scale < 0 && fits; ++scale) {
            // The test precedes the multiplication and ends the loop once it fails, so even a huge
            // exponent costs at most some 36 rounds and units stay within 128 bits.
            fits = Magnitude(units) < kUnitsLimit / 10;
            units *= 10;
        }
        // Zeros beyond the kept scale carry no value.
        for (; scale > kMaxScale && units % 10 == 0; --scale)
            units /= 10;
        fits = fits && scale <= kMaxScale;
    } else if (units == 0) {
        scale = 0;
    }
    if (!fits) {
        double value = 0.0;
        if (!TryReadDecimalNumber(text, value))
            return {};
        return Inexact(value);
    }
    DecimalNumber number;
    number.m_units = negative ? -units : units;
    number.m_scale = static_cast<int>(scale);
    return number;
}

// On failure `units` holds a partly scaled value, so use it only after true. A scale at or below
// the number's own leaves the units as they are.
bool DecimalNumber::TryUnitsAtScale(int scale, Units& units) const {
    units = m_units;
    for (int s = m_scale; s < scale; ++s) {
        if (Magnitude(units) >= kUnitsLimit / 10)
            return false;
        units *= 10;
    }
    return true;
}

DecimalNumber& DecimalNumber::operator+=(const DecimalNumber& other) {
    if (m_exact && other.m_exact) {
        const int scale = std::max(m_scale, other.m_scale);
        Units a = 0;
        Units b = 0;
        // Both operands are scaled into locals, so this number is still unchanged if the exact sum
        // fails and the doubles are added instead.
        if (TryUnitsAtScale(scale, a) && other.TryUnitsAtScale(scale, b) && Magnitude(a + b) < kUnitsLimit) {
            m_units = a + b;
            m_scale = scale;
            return *this;
        }
    }
    *this = Inexact(ToDouble() + other.ToDouble());
    return *this;
}

DecimalNumber DecimalNumber::DividedBy(int64_t divisor) const {
    if (divisor <= 0)
        return {};
    if (!m_exact)
        return Inexact(m_double / static_cast<double>(divisor));
    Units numerator = m_units;
    Units denominator = divisor;
    // The result has twelve decimals, so the numerator is raised to that scale: 10 / 4 becomes
    // 10^13 / 4 = 2500000000000 units, or 2.5. With more decimals the denominator grows instead,
    // which leaves a single rounding rather than two.
    if (m_scale <= kShownDecimals) {
        if (!TryUnitsAtScale(kShownDecimals, numerator))
            return Inexact(ToDouble() / static_cast<double>(divisor));
    } else {
        denominator *= PowerOfTen(m_scale - kShownDecimals);
    }
    DecimalNumber quotient;
    quotient.m_units = DivideRounded(numerator, denominator);
    quotient.m_scale = kShownDecimals;
    return quotient;
}

int DecimalNumber::Compare(const DecimalNumber& other) const {
    if (m_exact && other.m_exact) {
        const int scale = std::max(m_scale, other.m_scale);
        Units a = 0;
        Units b = 0;
        // 1.5 and 1.50 become 150 units each at scale 2 and compare equal.
        if (TryUnitsAtScale(scale, a) && other.TryUnitsAtScale(scale, b))
            return a < b ? -1 : (a > b ? 1 : 0);
    }
    const double a = ToDouble();
    const double b = other.ToDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool DecimalNumber::IsPositive() const {
    return m_exact ? m_units > 0 : m_double > 0;
}

double DecimalNumber::ToDouble() const {
    if (!m_exact)
        return m_double;
    if (m_units == 0)
        return 0.0;
    // Read back from the digits, so the double is the nearest one to the
    // decimal value, as the data text itself would read.
    const std::string digits = UnitsText(m_units, m_scale);
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

CString DecimalNumber::FixedText() const {
    if (!m_exact)
        return DoubleToString(m_double);
    // A negative value that rounds to zero prints without a minus sign, since the sign comes from
    // the rounded units.
    if (m_scale > kShownDecimals)
        return CString(
            UnitsText(DivideRounded(m_units, PowerOfTen(m_scale - kShownDecimals)), kShownDecimals).c_str());
    std::string text = UnitsText(m_units, m_scale);
    // UnitsText writes no point at scale 0, so it is added before the zeros; otherwise 3 would
    // become 3 followed by twelve more digits.
    if (m_scale == 0)
        text.push_back('.');
    text.append(static_cast<size_t>(kShownDecimals - m_scale), '0');
    return CString(text.c_str());
}

CString DecimalNumber::ShortText() const {
    // Working from FixedText means that decimals beyond the twelfth are rounded away here too.
    return TrimTrailingZeros(FixedText());
}
