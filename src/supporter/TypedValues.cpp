#include "supporter/TypedValues.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

bool IsTypedDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The exponent digits, saturated: only their size matters beyond a few
// hundred.
long SaturatedExponent(std::u16string_view digits) {
    long v = 0;
    for (char16_t c : digits) {
        if (v < 100000000)
            v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

bool TryReadDecimalNumber(std::u16string_view text, double& value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && !IsTypedDigit(text[i]) && platform::IsSpaceUnit(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The significant digits are gathered on the way for the short path
    // below: while there are at most fifteen of them they fit exactly.
    uint64_t mantissa = 0;
    int digits = 0;
    auto gather = [&](char16_t c) {
        if (mantissa == 0 && c == u'0')
            return;
        if (++digits <= 15)
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - u'0');
    };
    const size_t intStart = i;
    while (i < n && IsTypedDigit(text[i]))
        gather(text[i++]);
    const size_t intEnd = i;
    size_t fracStart = i, fracEnd = i;
    if (i < n && text[i] == u'.') {
        ++i;
        fracStart = i;
        while (i < n && IsTypedDigit(text[i]))
            gather(text[i++]);
        fracEnd = i;
    }
    if (intEnd == intStart && fracEnd == fracStart)
        return false;
    long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            expNegative = text[j] == u'-';
            ++j;
        }
        size_t digitsStart = j;
        while (j < n && IsTypedDigit(text[j]))
            ++j;
        // An 'e' without digits is not part of the number (and so is left over).
        if (j > digitsStart) {
            exponent = SaturatedExponent(text.substr(digitsStart, j - digitsStart));
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    if (i != n)
        return false;

    // Most texts are short plain decimals. With at most fifteen significant
    // digits and a power of ten that a double holds exactly, one
    // multiplication or division gives the correctly rounded value.
    const long scale = exponent - static_cast<long>(fracEnd - fracStart);
    if (digits <= 15 && scale >= -22 && scale <= 22) {
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double v = static_cast<double>(mantissa);
        v = scale < 0 ? v / kPowersOfTen[-scale] : v * kPowersOfTen[scale];
        value = negative ? -v : v;
        return true;
    }

    // The number part is plain ASCII by now.
    std::string ascii;
    ascii.reserve(n - intStart + 1);
    if (negative)
        ascii.push_back('-');
    for (size_t k = intStart; k < n; ++k)
        ascii.push_back(static_cast<char>(text[k]));
    double v = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
    if (res.ptr != ascii.data() + ascii.size())
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the place of the first significant digit.
        long place = 0;
        size_t k = intStart;
        while (k < intEnd && text[k] == u'0')
            ++k;
        if (k < intEnd) {
            place = static_cast<long>(intEnd - k) - 1;
        } else {
            size_t z = fracStart;
            while (z < fracEnd && text[z] == u'0')
                ++z;
            place = -static_cast<long>(z - fracStart) - 1;
        }
        if (place + exponent > 0)
            return false;
        value = negative ? -0.0 : 0.0;
        return true;
    }
    if (res.ec != std::errc())
        return false;
    value = v;
    return true;
}

bool IsNumberBeyondRange(std::u16string_view text) {
    double ignored = 0;
    if (TryReadDecimalNumber(text, ignored))
        return false;
    // The same shape TryReadDecimalNumber reads: only the size failed it.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && platform::IsSpaceUnit(text[i]))
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t digits = 0;
    for (; i < n && IsTypedDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == u'.')
        for (++i; i < n && IsTypedDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const size_t start = j;
        while (j < n && IsTypedDigit(text[j]))
            ++j;
        if (j > start)
            i = j;
    }
    return i == n;
}

bool IsNumericString(const CString& text) {
    if (text.IsEmpty())
        return false;
    double ignored = 0;
    return TryReadDecimalNumber(text.View(), ignored);
}

int ValueKindOfTypeName(const CString& typeName) {
    auto contains = [&typeName](const char* word) {
        CString upper(word);
        upper.MakeUpper();
        return typeName.Find(upper) >= 0;
    };
    if (contains("char"))
        return ValueKindString;
    for (const char* word : {"decimal", "double", "int", "long", "num"}) {
        if (contains(word))
            return ValueKindNumber;
    }
    if (contains("date"))
        return ValueKindDate;
    return ValueKindString;
}

CString ValueKindName(const CString& typeName) {
    switch (ValueKindOfTypeName(typeName)) {
    case ValueKindNumber:
        return CString("Number");
    case ValueKindDate:
        return CString("Date");
    default:
        return CString("String");
    }
}

CString TrimTrailingZeros(const CString& text) {
    if (text.Find(u'.') < 0)
        return text;
    CString result = text;
    result.TrimRight(u'0');
    if (result.GetLength() > 0 && result[result.GetLength() - 1] == u'.')
        result = result.Left(result.GetLength() - 1);
    return result;
}
