#include <gtest/gtest.h>

#include <charconv>

#include "expression/PrintCString.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "expression/ExprEvaluator.h"
#include "expression/ExprValue.h"
#include "supporter/ValueConvert.h"

namespace {

// Values of every kind an operator can give: whole and fractional, exact
// in twelve decimals or not, halfway between two twelve-decimal texts,
// near the ends of the shortcuts' ranges, tiny, huge, signed zeros and
// arbitrary bit patterns.
std::vector<double> OperatorResults() {
    std::vector<double> values = {0.0,           -0.0,
                                  0.5,           1.1,
                                  330.825,       -2.5,
                                  1e4,           9007.5,
                                  9e6,           9e6 + 0.1,
                                  1e-13,         5e-13,
                                  -5e-13,        1.0 / 8192,
                                  3e9,           2147483647.0,
                                  -2147483648.0, 1e300,
                                  0.1 + 0.2,     1e-300,
                                  123456.789,    9999.999999999999};
    std::mt19937_64 rng(20261217);
    for (int i = 0; i < 200000; ++i) {
        double v = 0;
        switch (i % 6) {
        case 0:
            v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 70));
            break;
        case 1:
            v = static_cast<double>(rng() % 2000000) / 1000.0 * 1.1;
            break;
        case 2:
            v = static_cast<double>(static_cast<int64_t>(rng() % 100000000) - 50000000) / 8192.0;
            break;
        case 3:
            v = static_cast<double>(rng() % 10000000) * 1e-13;
            break;
        case 4: {
            uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        default:
            v = static_cast<double>(rng() % 100000) / 100.0 * static_cast<double>(rng() % 50) / 7.0;
            break;
        }
        values.push_back(rng() % 2 ? -v : v);
    }
    return values;
}

// The digits round and its kin cut to their decimals: the shortest text
// that reads back as the value where that needs at most twelve decimals
// (the twelve-decimal text of a large value shows digits of its binary
// form), else the twelve-decimal text.
CString RoundedDigitsText(double v) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (!std::isfinite(v) || result.ec != std::errc())
        return DoubleToString(v);
    const std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 12)
        return DoubleToString(v);
    return CString::FromUtf8(point == std::string::npos ? text + ".0" : text);
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The number text of an operator, its reading and the text of round and its
// kin are worked out without going through the engine's text formatting;
// each must equal what that formatting and reading give.
TEST(ExprValue, NumbersAgreeWithTheirTexts) {
    int failures = 0;
    for (double v : OperatorResults()) {
        // A whole number is its "%.12f" digits without the point and the
        // twelve zeros, of any size; negative zero is 0.
        const bool whole = std::isfinite(v) && v == std::trunc(v);
        CString expected = DoubleToString(v);
        if (whole)
            expected = v == 0 ? CString(u"0") : expected.Left(expected.GetLength() - 13);
        std::u16string text;
        WriteOperatorNumber(text, v);
        EXPECT_EQ(CString(text), expected) << v;

        double wanted = 0;
        bool wantedNumeric = ReadExpressionNumber(expected, wanted);
        double got = 0;
        bool numeric = ReadOperatorNumber(v, got);
        EXPECT_EQ(numeric, wantedNumeric) << expected.ToUtf8();
        if (numeric && wantedNumeric) {
            EXPECT_TRUE(SameBits(got, wanted)) << expected.ToUtf8() << " reads " << wanted << ", not " << got;
        }

        for (int n : {-1, 0, 2, 5, 12, 14}) {
            std::u16string limited;
            WriteLimitedDecimals(limited, v, n);
            EXPECT_EQ(CString(limited), LimitDecimals(RoundedDigitsText(v), n)) << v << " to " << n;
        }
        if (::testing::Test::HasFailure() && ++failures > 10) {
            return;
        }
    }
}

} // namespace
