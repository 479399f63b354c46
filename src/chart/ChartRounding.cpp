#include "chart/ChartRounding.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "chart/csupporter/ChartToolkit.h"

namespace {

// 10^|n| by square-and-multiply over the bits of |n|: exact for the small
// exponents axes use, infinite beyond the double range.
double ChartPowerOfTen(int n) {
    unsigned long long e = n < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(n))
                                 : static_cast<unsigned long long>(n);
    double result = 1.0;
    double base = 10.0;
    while (e != 0) {
        if ((e & 1ULL) != 0)
            result *= base;
        e >>= 1;
        if (e != 0)
            base *= base;
    }
    return result;
}

// Rounds x to a multiple of 10^-n with the given step function applied to
// the scaled value. Scales beyond the double range would make NaN out of a
// finite x: a finer scale leaves x as it is, a coarser one rounds every
// finite double to 0.
template <class Step> double RoundChartScaled(double x, int n, Step step) {
    const double p = ChartPowerOfTen(n);
    if (!std::isfinite(x))
        return x;
    if (!std::isfinite(p))
        return n >= 0 ? x : 0.0;
    if (n >= 0) {
        const double scaled = x * p;
        if (!std::isfinite(scaled))
            return x;
        return step(scaled) / p;
    }
    const double s = 1.0 / p;
    return step(x * s) / s;
}

} // namespace

double RoundToDecimals(double x, int n) {
    return RoundChartScaled(x, n, [](double v) { return std::ceil(v - 0.5); });
}

double RoundHalfUp(double x, int n) {
    return RoundChartScaled(x, n, [](double v) { return std::floor(v + 0.500001); });
}

int RoundIntToPower(int a, int n) {
    // 10^10 and above do not fit an int: such a power is not a rounding step.
    if (n >= 0 || n < -9)
        return a;
    int64_t p = 1;
    for (int i = 0; i < -n; ++i)
        p *= 10;
    const int64_t m = std::llabs(static_cast<int64_t>(a));
    const int64_t q = m / p;
    const int64_t r = m - q * p;
    const int64_t half = (5 * p) / 10;
    int64_t magnitude = r < half ? q * p : q * p + p;
    const int64_t limit = a < 0 ? -static_cast<int64_t>(INT_MIN) : static_cast<int64_t>(INT_MAX);
    if (magnitude > limit)
        magnitude = q * p;
    return static_cast<int>(a < 0 ? -magnitude : magnitude);
}

int chart::IsMultipleOf(double a, double b) {
    if (b == 0.0)
        return 0;
    const double q = std::ceil(a / b);
    double r = a - q * b;
    if (r < 0)
        r = r + b;
    return r == 0.0 ? 1 : 0;
}

int IsNumericText(const CString& text) {
    // The same reader as every chart value: the same in every locale, and it
    // takes neither "inf" nor "nan" nor a number too large for a double.
    double ignored = 0.0;
    return !text.IsEmpty() && TryParseDouble(text, ignored) ? 1 : 0;
}

std::unique_ptr<CStringArray> CopyChartStringArray(const CStringArray& list) {
    return std::make_unique<CStringArray>(list.begin(), list.end());
}
