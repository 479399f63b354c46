#include "supporter/Rounding.h"

#include "platform/CheckedCast.h"
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

uint32_t Magnitude(int n) {
    return n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
}

// 10^k by square-and-multiply. Every member of the family uses this exact
// computation so that their results agree to the last bit; very large k
// give infinity.
double TenToThe(uint32_t k) {
    double result = 1.0;
    double base = 10.0;
    while (k != 0) {
        if (k & 1u)
            result *= base;
        k >>= 1;
        if (k != 0)
            base *= base;
    }
    return result;
}

// 10^n, the reciprocal of 10^|n| for negative n (0 when 10^|n| overflows).
double DecimalScale(int n) {
    double p = TenToThe(Magnitude(n));
    return n < 0 ? 1.0 / p : p;
}

// 10^|n|: a whole number, exact in a double up to 10^22.
double TenToThe(int n) {
    return TenToThe(Magnitude(n));
}

} // namespace

double NudgeAwayFromZero(double x, int n) {
    if (n < 1 || n > 10)
        return x;
    double d = 4.0 / DecimalScale(n + 1);
    return x >= 0 ? x + d : x - d;
}

double RoundDecimal(double x, int n) {
    if (!std::isfinite(x))
        return x;
    double c = DecimalScale(n);
    double s = x < 0 ? -1.0 : 1.0;
    double scaled = c * std::fabs(x);
    // More decimals than a double holds: there is nothing left to round.
    if (!std::isfinite(scaled))
        return x;
    double inverse = 1.0 / c;
    // A power of ten beyond the double range: every finite value rounds to 0.
    if (c == 0.0 || !std::isfinite(inverse))
        return 0.0;
    double e = std::floor(scaled + 0.500001);
    double r = e * inverse * s;
    return NudgeAwayFromZero(r, n);
}

double RoundDecimalExact(double x, int n) {
    if (!std::isfinite(x) || x == 0)
        return x;
    // The shortest text that reads back as x: d.ddde<exp>.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    if (res.ec != std::errc())
        return x;
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    if (e == std::string_view::npos)
        return x;
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.')
            digits.push_back(c);
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText[0] == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // x = 0.digits * 10^integerDigits; keep the digits down to 10^-n.
    const long integerDigits = static_cast<long>(exponent) + 1;
    const long keep = integerDigits + static_cast<long>(n);
    if (keep >= static_cast<long>(digits.size()))
        return x;
    const double sign = x < 0 ? -1.0 : 1.0;
    if (keep < 0)
        return sign * 0.0;
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++kept[static_cast<size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty())
        return sign * 0.0;
    // kept is the whole number of units of 10^-n.
    std::string rounded = kept + "e" + std::to_string(-static_cast<long>(n));
    double value = 0;
    auto back = std::from_chars(rounded.data(), rounded.data() + rounded.size(), value);
    // Rounding up past the largest double: there is no nearer value to give.
    if (back.ec != std::errc())
        return x;
    return sign * value;
}

double TruncateDecimal(double x, int n) {
    if (!std::isfinite(x))
        return x;
    double s = x < 0 ? -1.0 : 1.0;
    double ax = std::fabs(x);
    double r;
    if (n > 0) {
        double l = TenToThe(n);
        double scaled = l * ax;
        if (!std::isfinite(scaled))
            return x;
        double t = std::trunc(NudgeAwayFromZero(scaled, n));
        r = t * (1.0 / l);
    } else {
        double o = TenToThe(n);
        if (!std::isfinite(o))
            return 0.0;
        r = std::trunc(ax * (1.0 / o)) * o;
    }
    return s * r;
}

double RoundUpDecimal(double x, int n) {
    if (!std::isfinite(x))
        return x;
    if (n == 0 && std::floor(x) == x)
        return x;
    double s = x < 0 ? -1.0 : 1.0;
    double ax = std::fabs(x);
    double r;
    if (n > 0) {
        double l = TenToThe(n);
        double scaled = l * ax;
        if (!std::isfinite(scaled))
            return x;
        double t = std::trunc(NudgeAwayFromZero(scaled, n));
        if (ax - t / l >= 1.0 / (10.0 * l))
            t += 1.0;
        r = t * (1.0 / l);
    } else {
        double o = TenToThe(n);
        if (!std::isfinite(o))
            return 0.0;
        // The dead zone is o div 10 in whole numbers: 0 for n = 0.
        double zone = o >= 10.0 ? o / 10.0 : 0.0;
        double t = std::trunc(ax / o) * o;
        if (ax - t >= zone)
            t += o;
        r = t;
    }
    return s * r;
}

double FloorDecimal(double x, int n) {
    return x < 0 ? RoundUpDecimal(x, n) : TruncateDecimal(x, n);
}

double RoundDecimalByMode(double x, int n, int mode) {
    switch (mode) {
    case RoundingMode::HalfUp:
        return RoundDecimal(x, n);
    case RoundingMode::Truncate:
        return TruncateDecimal(x, n);
    case RoundingMode::Up:
        return RoundUpDecimal(x, n);
    case RoundingMode::Floor:
        return FloorDecimal(x, n);
    default:
        return 0.0;
    }
}

namespace {

int RoundIntegerWith(int v, int n, int mode) {
    if (n >= 0)
        return v;
    uint32_t k = Magnitude(n);
    int64_t m = v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    // From 10^19 on the power exceeds every int magnitude and every
    // threshold below, so each mode rounds to 0.
    if (k > 18)
        return 0;
    int64_t e = 1;
    for (uint32_t i = 0; i < k; ++i)
        e *= 10;
    int64_t q = m / e;
    int64_t r = m - q * e;
    int64_t magnitude = q * e;
    switch (mode) {
    case RoundingMode::HalfUp:
        if (r >= (5 * e) / 10)
            magnitude += e;
        break;
    case RoundingMode::Truncate:
        break;
    case RoundingMode::Up:
        if (r >= e / 10)
            magnitude += e;
        break;
    default:
        return 0;
    }
    return platform::SaturatingCast<int>(v < 0 ? -magnitude : magnitude);
}

} // namespace

int RoundInteger(int v, int n) {
    return RoundIntegerWith(v, n, RoundingMode::HalfUp);
}
int TruncateInteger(int v, int n) {
    return RoundIntegerWith(v, n, RoundingMode::Truncate);
}
int RoundUpInteger(int v, int n) {
    return RoundIntegerWith(v, n, RoundingMode::Up);
}
int FloorInteger(int v, int n) {
    return v < 0 ? RoundUpInteger(v, n) : TruncateInteger(v, n);
}

int RoundIntegerByMode(int v, int n, int mode) {
    switch (mode) {
    case RoundingMode::HalfUp:
        return RoundInteger(v, n);
    case RoundingMode::Truncate:
        return TruncateInteger(v, n);
    case RoundingMode::Up:
        return RoundUpInteger(v, n);
    case RoundingMode::Floor:
        return FloorInteger(v, n);
    default:
        return 0;
    }
}

bool IsMultipleOf(double value, double step) {
    // Stepping a negative value up with RoundDecimal never lands on 0 (the
    // nudge moves every result off zero), so a negative value is never a
    // multiple; NaN is not one either.
    if (!(value >= 0))
        return false;
    double st = std::fabs(step);
    if (value == 0)
        return true;
    if (!(st > 0) || !std::isfinite(st) || !std::isfinite(value))
        return false;
    // A step that rounds away at the eighth decimal never moves the value.
    if (st * 1e8 < 0.5)
        return false;
    // Stepping down is meant for digit counts; a value of millions of steps
    // is decided by its remainder at eight decimals instead of by a loop.
    if (value / st > 1e6) {
        double rem = std::fmod(value, st);
        return rem * 1e8 < 0.5 || (st - rem) * 1e8 < 0.5;
    }
    for (;;) {
        if (value == 0)
            return true;
        double next = std::ceil((value - st) * 1e8 - 0.5) / 1e8;
        if (next < 0)
            return false;
        // A step below the eighth decimal does not move the value: it can
        // never reach 0.
        if (next >= value)
            return false;
        value = next;
    }
}

int AbsInt(int v) {
    if (v == INT_MIN)
        return INT_MAX;
    return v < 0 ? -v : v;
}

int RemainderInt(int a, int b) {
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}
