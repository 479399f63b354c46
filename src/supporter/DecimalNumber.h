#pragma once
// A number of a data text held in decimal: a whole count of units of
// 10^-scale. Totals of report values (sums, running sums, averages, the
// cells of crosstabs) are added in it, so that values with two decimals
// add up to a total with two decimals exactly; added as doubles, 0.1 and
// its kin leave their binary remainders in the twelfth decimal, where the
// "%.12f" texts of the totals show them.
//
// A value that the decimal form cannot hold (more than 36 significant
// digits, or a power of ten far outside the data's range) is carried as a
// double, and so is every result it takes part in.

#include <cstdint>
#include <string_view>

#include "platform/CString.h"

class DecimalNumber {
public:
    // The decimals of the texts the totals are written with ("%.12f").
    static constexpr int kShownDecimals = 12;

    DecimalNumber() = default;
    // The number the whole text holds, read as TryReadDecimalNumber reads it
    // (leading blanks, a sign, digits, a point, an exponent); 0 for a text
    // that is not wholly a number, as StringToDouble gives it.
    static DecimalNumber FromText(std::u16string_view text);
    static DecimalNumber FromText(const CString& text) { return FromText(text.View()); }
    static DecimalNumber FromInteger(int64_t value);

    DecimalNumber& operator+=(const DecimalNumber& other);
    // The quotient rounded half away from zero at twelve decimals; 0 for a
    // divisor of 0 or less.
    DecimalNumber DividedBy(int64_t divisor) const;
    // Below, equal to or above zero as this number is less than, equal to or
    // greater than the other.
    int Compare(const DecimalNumber& other) const;
    bool IsPositive() const;

    bool IsExact() const { return m_exact; }
    double ToDouble() const;
    // Twelve decimals, the form "%.12f" gives: 3491.53 is 3491.530000000000;
    // a value with more decimals is rounded half away from zero.
    CString FixedText() const;
    // The same value without trailing zeros, and without the point when
    // nothing follows it: 12.5, 3, -0.25.
    CString ShortText() const;

private:
    // At most 36 digits of units: two of them added, or one times ten, stay
    // far inside the 128-bit range.
    static constexpr int kMaxDigits = 36;
    static constexpr int kMaxScale = 24;

    static DecimalNumber Inexact(double value);
    // The units at a larger scale; false when they would leave the range.
    bool TryUnitsAtScale(int scale, __int128& units) const;

    __int128 m_units = 0;
    int m_scale = 0;
    bool m_exact = true;
    double m_double = 0.0;
};
