/*
 * Turns ranked samples into points on normal or Weibull probability paper and evaluates a few
 * distribution functions. FillProbabilityPoints takes each rank to a share, then a percentage,
 * then a paper height. The normal height inverts NormalCdf: a table gives a bracket and step
 * halving refines it, with a new Simpson integration per step. An atomic hint shared by all
 * callers carries the last bracket to the next lookup, so rising percentages continue the search
 * instead of restarting it.
 */
#include "chart/csupporter/ChartStatistics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "chart/csupporter/ChartToolkit.h"
#include "output/DistinctSorter.h"
#include "platform/Exceptions.h"

namespace {

// The normal quantile of 1 ... 50 percent; the upper half mirrors it. The
// ends are -2.329 (not -2.326), so that 1 percent sits at the paper's 0.
constexpr double kLowerQuantiles[50] = {
    -2.329,        -2.0548405762, -1.8813356934, -1.7508730469, -1.645,
    -1.5545332031, -1.4754191895, -1.404592041,  -1.3402077637, -1.281,
    -1.2258666229, -1.1742924042, -1.1256729584, -1.0795785004, -1.0356799759,
    -0.9936953384, -0.9533962646, -0.9146014389, -0.877136261,  -0.8409,
    -0.8056752686, -0.7714617966, -0.7381289429, -0.705604129,  -0.6738050995,
    -0.6426834686, -0.6121714966, -0.5822207977, -0.5527829865, -0.5238,
    -0.4952969116, -0.4671739746, -0.4394146606, -0.4119900452, -0.3848712036,
    -0.3580374756, -0.3314599365, -0.305117926,  -0.2789866516, -0.253,
    -0.2272699432, -0.2016479797, -0.1761611328, -0.1507823792, -0.1255078583,
    -0.1003105469, -0.0751788635, -0.0500935059, -0.025039032,  0.0};

constexpr int kGridSize = 99;
constexpr double kPaperShift = 2.329;
// Twice kPaperShift, the height of 99 percent, so the cut-off for larger percentages joins the
// table's last entry without a jump.
constexpr double kPaperTop = 4.658;
constexpr double kWeibullShift = 4.600149226776574;
constexpr double kTwoPi = 6.2831853072;
// The refinement halves its step at most this often; past about 55 halvings
// the step is below a double's resolution of the bracket anyway.
constexpr int kMaxHalvings = 200;

// The grid value at index i (percent i + 1).
double GridPercent(int i) {
    return static_cast<double>(i + 1);
}

// The quantile table entry at index i.
double QuantileAt(int i) {
    if (i < 50)
        return kLowerQuantiles[i];
    // Index 50 (51 percent) reads entry 48 and negates it, giving about 0.025; index 98 mirrors
    // entry 0.
    return -kLowerQuantiles[kGridSize - 1 - i];
}

// Only a starting point for the search: readers clamp and check it, so a value left by another
// thread costs time but does not change a result. Relaxed ordering is therefore enough.
std::atomic<int> g_quantileHint{0};

} // namespace

double SafeLog(double x) {
    if (x == 0.0)
        return std::log(0.000001);
    return std::log(x);
}

double MeanRankPosition(int n, int i) {
    return static_cast<double>(i) / (static_cast<double>(n) + 1.0);
}

// For n = 10 and i = 1 this is 0.7 / 10.4, about 0.067. Ranks i and n + 1 - i add up to 1.
double MedianRankPosition(int n, int i) {
    return (static_cast<double>(i) - 0.3) / (static_cast<double>(n) + 0.4);
}

double HazenPosition(int n, int i) {
    return (static_cast<double>(i) - 0.5) / static_cast<double>(n);
}

int GetNormalPaperHint() {
    return g_quantileHint.load(std::memory_order_relaxed);
}

void ResetNormalPaperHint() {
    g_quantileHint.store(0, std::memory_order_relaxed);
}

double NormalPaperQuantile(double percent) {
    if (std::isnan(percent) || percent < 1.0)
        return 0.0;
    if (percent > 99.0)
        return kPaperTop;
    // The upper limit of 97 keeps the entry at k + 1, read below, inside the table.
    int k = std::clamp(GetNormalPaperHint(), 0, kGridSize - 2);
    // A hint left by a larger percentage points past the bracket: search
    // from the start instead of refining in the wrong bracket.
    if (percent < GridPercent(k))
        k = 0;
    for (int i = k; i < kGridSize; ++i) {
        const double grid = GridPercent(i);
        if (percent > grid) {
            k = i;
        } else if (percent == grid) {
            g_quantileHint.store(k, std::memory_order_relaxed);
            return QuantileAt(i) + kPaperShift;
        } else {
            break;
        }
    }
    g_quantileHint.store(k, std::memory_order_relaxed);
    const double a = QuantileAt(k);
    // Half the bracket width: the estimate starts at the midpoint and the first correction is a
    // quarter. For 6.73 percent, k is 5 and the bracket runs from -1.5545 to -1.4754.
    const double h = (QuantileAt(k + 1) - a) / 2.0;
    double g = h;
    double s = h / 2.0;
    double f = percent - 100.0 * NormalCdf(a + g);
    // Near a few table entries the target lies just outside the bracket and
    // the difference never falls below the tolerance: stop once the step no
    // longer moves the estimate.
    for (int halvings = 0; std::fabs(f) > 0.001 && halvings < kMaxHalvings; ++halvings) {
        if (f > 0)
            g += s;
        else
            g -= s;
        s /= 2.0;
        f = percent - 100.0 * NormalCdf(a + g);
        if (g + s == g)
            break;
    }
    return a + g + kPaperShift;
}

// One percent lands at about 0, since ln(ln(1 / 0.99)) is about -4.60015. Unlike the normal scale
// nothing is clamped: lower percentages go negative, and 0 or 100 gives an infinity.
double WeibullPaperY(double percent) {
    return std::log(std::log(1.0 / (1.0 - percent / 100.0))) + kWeibullShift;
}

void FillProbabilityPoints(const std::vector<CStringArray>& rows, int method, int paper, CStringArray& values,
                           std::vector<CStringArray>& columns) {
    ResetNormalPaperHint();
    if (columns.empty())
        throw CInvalidArgException();
    CStringArray& positions = columns[0];
    const int n = static_cast<int>(rows.size());
    for (int i = 1; i <= n; ++i) {
        const CStringArray& row = rows[static_cast<size_t>(i - 1)];
        if (row.GetSize() < 1 || values.GetSize() < i)
            throw CInvalidArgException();
        // Values are copied in row order and sorted after the loop; the positions depend on i and
        // n alone, so they need no sorting.
        values.SetAt(i - 1, row.GetAt(0));
        double position = 0.0;
        switch (method) {
        case probability_method::kMeanRank:
            position = MeanRankPosition(n, i);
            break;
        case probability_method::kMedianRank:
            position = MedianRankPosition(n, i);
            break;
        case probability_method::kHazen:
            position = HazenPosition(n, i);
            break;
        default:
            // An unknown method still copies the value but leaves the position cell untouched.
            continue;
        }
        const double percent = position * 100.0;
        const double y = paper == 0 ? NormalPaperQuantile(percent) : WeibullPaperY(percent);
        if (positions.GetSize() < i)
            throw CInvalidArgException();
        positions.SetAt(i - 1, ChartDoubleToString(y));
    }
    ResetNormalPaperHint();
    SortValues(values, CString("ASC"));
}

double GaussKernel(double t) {
    return std::exp(-t * t * 0.5);
}

double SimpsonIntegral(double a, double b, int n) {
    n = std::max(n, 1);
    const double h = (b - a) / (2.0 * n);
    double even = 0.0;
    double odd = 0.0;
    // Interior points from a + 2h onwards; a + h is added separately below. With n = 2 the weights
    // come out as 1, 4, 2, 4, 1.
    for (int k = 1; k < n; ++k) {
        even += GaussKernel(a + 2.0 * k * h);
        odd += GaussKernel(a + (2.0 * k + 1.0) * h);
    }
    return (GaussKernel(a) + 4.0 * GaussKernel(a + h) + 2.0 * even + 4.0 * odd + GaussKernel(b)) * h / 3.0;
}

// The kernel underflows to zero long before -999, which thus serves as minus infinity. One call
// evaluates the kernel 2001 times, at a spacing of about 0.5 for x near 0.
double NormalCdf(double x) {
    return SimpsonIntegral(-999.0, x, 1000) * (1.0 / std::sqrt(kTwoPi));
}

double ExponentialPdf(double x, double b) {
    return (1.0 / b) * std::exp(-x / b);
}

// The density peaks at x = c, where z is 1 and the result is 1 / (b * e); b is the scale and must
// not be zero.
double GumbelPdf(double x, double b, double c) {
    const double z = std::exp(-(x - c) / b);
    return (1.0 / b) * z * std::exp(-z);
}

// The parameters change meaning with the kind: c is the mean and d the standard deviation for the
// normal, c the shape and d the scale for Weibull.
double DistributionPdf(int kind, double x, double c, double d) {
    if (kind == distribution_kind::kNormal)
        return std::exp(-(x - c) * (x - c) / (2.0 * d * d)) * (1.0 / (std::sqrt(kTwoPi) * d));
    if (kind == distribution_kind::kWeibull)
        return std::exp(-std::pow(x / d, c)) * (c / std::pow(d, c)) * std::pow(x, c - 1.0);
    return 0.0;
}

double WeibullHazard(int kind, double x, double c, double d) {
    if (kind != distribution_kind::kWeibull)
        return 0.0;
    return (c / std::pow(d, c)) * std::pow(x, c - 1.0);
}

// A percentage, unlike the density and hazard: at x = d it is about 36.8 whatever the shape c.
double WeibullSurvival(int kind, double x, double c, double d) {
    if (kind != distribution_kind::kWeibull)
        return 0.0;
    return 100.0 * std::exp(-std::pow(x / d, c));
}
