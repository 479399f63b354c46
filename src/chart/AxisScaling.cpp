#include "chart/AxisScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chart/ChartRounding.h"
#include "platform/CheckedCast.h"

namespace {

// Scale ends beyond this are brought back to it, so that the range, the
// headroom and the rounded ends stay finite doubles.
constexpr double kLargestScaleEnd = 1e306;
// A label value that misses an end by less than this share of the step
// counts as lying on it.
constexpr double kGridTolerance = 1e-7;

double FiniteEnd(double v) {
    if (!std::isfinite(v))
        return 0.0;
    return std::clamp(v, -kLargestScaleEnd, kLargestScaleEnd);
}

double GivenStep(double v) {
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

int ClampCount(double count) {
    if (!(count > 0))
        return 0;
    return count > 1e6 ? 1000000 : platform::SaturatingCast<int>(count);
}

// The values from `first` on the grid first + i * step up to `last`, with
// `low` before them when it lies below first and `high` after them when it
// lies beyond the last grid value; the step grows when more than
// kMaxAxisLabels values would be made. Returns the step in use.
double MakeGridValues(double low, double first, double last, double high, double step,
                      std::vector<double>& values) {
    values.clear();
    const double span = last - first;
    double tolerance = step * kGridTolerance;
    const bool lowEnd = low < first - tolerance;
    const bool highEnd = high > last + tolerance;
    const int available = kMaxAxisLabels - 1 - (lowEnd ? 1 : 0) - (highEnd ? 1 : 0);
    double intervals = span > 0 ? span / step : 0.0;
    if (intervals > available) {
        step = span / available;
        intervals = available;
        tolerance = step * kGridTolerance;
    }
    const int n = span > 0 ? platform::SaturatingCast<int>(std::floor(intervals + kGridTolerance)) : 0;
    if (lowEnd)
        values.push_back(low);
    for (int i = 0; i <= n; ++i)
        values.push_back(first + i * step);
    if (high > values.back() + tolerance)
        values.push_back(high);
    return step;
}

} // namespace

CString ChartNumberText(double value) {
    double rounded = RoundHalfUp(value, 7);
    if (rounded == 0.0)
        rounded = 0.0; // no "-0"
    const int size = std::snprintf(nullptr, 0, "%.12f", rounded);
    std::string text(static_cast<size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.12f", rounded);
    text.resize(static_cast<size_t>(std::max(size, 0)));
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t end = text.find_last_not_of('0');
        if (end == point)
            --end;
        text.resize(end + 1);
    }
    return CString(text.c_str());
}

double AutomaticAxisStep(double range, int& tickcount) {
    int e = 0;
    if (range >= 10) {
        int digits = platform::SaturatingCast<int>(std::floor(std::log10(range))) + 1;
        while (digits > 1 && std::pow(10.0, digits - 1) > range)
            --digits;
        while (std::pow(10.0, digits) <= range)
            ++digits;
        e = digits - 2;
    } else if (range > 0 && range < 1) {
        int d = 0;
        double v = range;
        while (v < 1 && d < 400) {
            v *= 10;
            ++d;
        }
        e = std::floor(v) >= 5 ? -d : -(d + 1);
    } else {
        e = range <= 5 ? -1 : 0;
    }
    const double power = std::pow(10.0, e);
    double step = power;
    double count = 0;
    for (double multiplier : {1.0, 2.0, 5.0, 10.0}) {
        step = multiplier * power;
        count = std::ceil(range / step);
        if (count <= 10)
            break;
    }
    // A range next to the smallest doubles has no power of ten below it.
    if (!(step > 0) || !std::isfinite(step)) {
        step = range > 0 ? range : 1.0;
        count = range > 0 ? 1 : 0;
    }
    tickcount = ClampCount(count);
    return step;
}

AxisScaleResult ScaleValueAxis(const AxisScaleInput& in) {
    AxisScaleResult r;
    double max = FiniteEnd(in.scalemax);
    double min = FiniteEnd(in.scalemin);
    double step = GivenStep(in.majorstep);
    double minor = GivenStep(in.minorstep);

    if (in.zerostart && max * min > 0) {
        if (max > 0)
            min = 0;
        else
            max = 0;
    }
    if (in.doublemax)
        max = FiniteEnd(max * 2);
    if (min > max) {
        const double oldmax = max;
        min = 0;
        if (oldmax < 0) {
            min = oldmax;
            max = 0;
        }
    }

    const double range = max - min;
    // A given step so fine that the ends are beyond counting in it, or wider
    // than any scale end, is no step either.
    if (step > kLargestScaleEnd || !std::isfinite(max / step) || !std::isfinite(min / step))
        step = 0;
    if (step == 0) {
        int tickcount = 0;
        step = AutomaticAxisStep(range, tickcount);
        if (in.isonlyint) {
            step = std::ceil(step);
            tickcount = ClampCount(std::ceil(range / step));
        }
        if (tickcount == 0) {
            step = 1;
            if (!in.automax)
                max = 10;
            if (!in.automin)
                min = 0;
            // An automatic minimum above the fallback maximum keeps a range of
            // ten steps instead of turning the axis round.
            if (min > max)
                max = min + 10;
            // A given end far from the fallback one: step it like any range.
            if (max - min > 10)
                step = AutomaticAxisStep(max - min, tickcount);
        }
    }

    // Minor ticks wider apart than the major ones are none.
    if (minor > step)
        minor = 0;

    // Headroom above a maximum that falls on a step.
    if (!(max == 0 && min < 0) && chart::IsMultipleOf(max, step) && in.givenmax == 0 && in.headroom)
        max += step;

    // The ends on the step grid.
    const double dataMin = min;
    double first = min;
    double last = max;
    {
        const double hi = std::ceil(max / step);
        double lo = std::trunc(min / step);
        if (min != lo * step)
            lo -= 1;
        if (min > 0 && lo < 0)
            lo = 0;
        if (in.automax) {
            max = hi * step;
            last = max;
        }
        if (in.automin) {
            min = lo * step;
            if (!in.zerostart && step >= dataMin)
                min -= step;
            first = min;
        }
    }

    double minorFirst = 0;
    double minorLast = 0;
    if (minor > 0) {
        const double hi = std::ceil(max / minor);
        double lo = std::trunc(min / minor);
        if (min != lo * minor)
            lo -= 1;
        if (in.automax) {
            max = hi * minor;
            minorLast = max;
        } else {
            minorLast = std::floor(max / minor) * minor;
        }
        if (in.automin) {
            min = lo * minor;
            if (!in.zerostart && minor >= dataMin)
                min -= minor;
            minorFirst = min;
        } else {
            minorFirst = std::ceil(min / minor) * minor;
        }
    }

    step = MakeGridValues(min, first, last, max, step, r.labels);
    if (minor > 0)
        minor = MakeGridValues(min, minorFirst, minorLast, max, minor, r.minorvalues);

    r.scalemax = max;
    r.scalemin = min;
    r.majorstep = step;
    r.minorstep = minor;
    r.tickcount = ClampCount(std::ceil((max - min) / step));
    return r;
}

std::vector<ProbabilityPaperTick> ProbabilityPaperTicks(int distribution) {
    if (distribution == 0)
        return {{1, 0.0},    {5, 0.684},   {10, 1.048},  {20, 1.4881}, {30, 1.8052}, {40, 2.076}, {50, 2.329},
                {60, 2.582}, {70, 2.8528}, {80, 3.1699}, {90, 3.61},   {95, 3.974},  {99, 4.658}};
    if (distribution == 1)
        return {{1, 0.0},
                {2, 0.6982105688407403},
                {3, 1.1087822766927902},
                {5, 1.629953977734408},
                {10, 2.3497818994641286},
                {20, 3.100209240017058},
                {30, 3.5692187936178508},
                {40, 3.9284222346844517},
                {50, 4.233636306194909},
                {60, 4.512727654985818},
                {70, 4.7857759856389395},
                {80, 5.076034222103685},
                {90, 5.434181672024529},
                {99, 6.1273288525844745}};
    return {};
}

CString ProbabilityPaperLabel(int percent, int yscale) {
    char text[32];
    if (yscale != 1)
        std::snprintf(text, sizeof text, "%d", percent);
    else if (percent % 10 == 0)
        std::snprintf(text, sizeof text, "%.1f", percent * 0.01);
    else
        std::snprintf(text, sizeof text, "%.2f", percent * 0.01);
    return CString(text);
}
