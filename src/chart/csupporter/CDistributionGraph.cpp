/*
 * Draws a curve by sampling an x range, evaluating each sample and joining the results with
 * straight lines in axis pixels. The base class owns the range, the parameter store and the
 * drawing loop; a derived class supplies CurveValue and its table of default texts. The length of
 * that table is also the parameter count, which CheckedIndex enforces for every access by index.
 * Range and parameter values must be set before Draw, because it reads them as they stand and
 * doesn't evaluate the texts.
 */
#include "chart/csupporter/CDistributionGraph.h"

#include <algorithm>
#include <cmath>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/ChartStatistics.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "platform/Exceptions.h"

CDistributionGraph::~CDistributionGraph() = default;

std::vector<double> CDistributionGraph::CurveSamples(double xmin, double xmax) {
    const double range = xmax - xmin;
    // The range is tested as well as its ends, because two finite ends can overflow: -1e308 to
    // 1e308 has an infinite width.
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(range) || range < 0)
        return {};
    if (range == 0)
        return {xmin};
    std::vector<double> samples;
    if (range < 100) {
        // A whole step would not advance: a hundredth of the range instead,
        // each sample computed afresh so that no sum drifts past xmax.
        samples.reserve(101);
        // Stops one short of the end, and xmax is then added as given, so the last sample is
        // exact. From 0 to 50 this yields 0, 0.5 and so on to 49.5, then 50.
        for (int i = 0; i < 100; ++i)
            samples.push_back(xmin + range * i / 100);
        samples.push_back(xmax);
        return samples;
    }
    // Whole numbers in whole steps, kept in doubles: a range beyond the int
    // range must neither overflow nor stall.
    const double step = std::trunc(std::trunc(range) / 100);
    // Truncation goes toward zero: 10.5 starts at 10, just before the range, and -10.5 at -10,
    // just inside it.
    const double first = std::trunc(xmin);
    const double last = std::trunc(xmax);
    const double count = std::floor((last - first) / step) + 1;
    samples.reserve(static_cast<size_t>(count));
    // Each sample is multiplied out from the first rather than summed, so rounding errors don't
    // build up.
    for (double k = 0; k < count; ++k)
        samples.push_back(first + k * step);
    return samples;
}

void CDistributionGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    // These names refer into frame, which has to outlive them.
    const auto& [chart, plot, C, S, major, minorSeries] = *frame;
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    CAxis* categoryAxis = chart->GetAxisController()->FindAxis(0);
    CAxis* valueAxis = chart->GetAxisController()->FindAxis(1);
    // Curves keep no points; the table is there for the preview's search.
    m_points.Reset(S, C, 0);
    // The points and labels are reset before the axes are checked, so a chart lacking an axis
    // doesn't keep those of an earlier drawing.
    ResetPointLabels(chart->GetDataLabel(), major, S * C);
    if (!categoryAxis || !valueAxis)
        return;

    // Sampled once for all series. CurveValue takes no series either, so the curves share one
    // shape and differ in colour.
    const std::vector<double> samples = CurveSamples(GetXRangeMin(), GetXRangeMax());
    const bool sameTypes = GetMajorType() == GetMinorType();
    for (int s = 0; s < S; ++s) {
        ChartColorPenScope seriesPen(dc, GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]);
        // Applies only when major and minor have the same type; with different types, the major
        // graph draws this series too.
        if (sameTypes && s == minorSeries && major)
            continue; // the minor graph draws this series
        // Starts anew for each series, so no line joins the end of one curve to the start of the
        // next.
        bool hasPrevious = false;
        int px = 0, py = 0;
        for (double t : samples) {
            const double v = CurveValue(t);
            // An undefined value has no place on the axis: the curve breaks
            // there instead of jumping to an edge.
            if (std::isnan(v)) {
                // The next defined sample starts a new stretch instead of bridging the gap.
                hasPrevious = false;
                continue;
            }
            const int X = plot.left + categoryAxis->ValueToPixel(t);
            const int Y = plot.top + valueAxis->ValueToPixel(v);
            // The first point of a stretch becomes its own predecessor, so a range with a single
            // sample still makes one line call, with equal ends.
            if (!hasPrevious) {
                px = X;
                py = Y;
            }
            DrawScaledLine(dc, px, py, X, Y, GetLineThickness(), GetLineStyle(), ox, oy, scale);
            hasPrevious = true;
            px = X;
            py = Y;
        }
    }
}

GraphHit CDistributionGraph::HitTest(POINT point, double scale) {
    return m_points.HitTest(point, scale);
}

void CDistributionGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale);
}

// Checks against the class's own count, not just the array size: the exponential graph has one
// parameter, so index 1 throws although the array has four places. The last test keeps a longer
// default table from reaching past the arrays.
size_t CDistributionGraph::CheckedIndex(int index) const {
    if (index < 0 || index >= GetParameterCount() || index >= kMaxParameters)
        throw CInvalidArgException();
    return static_cast<size_t>(index);
}

CString CDistributionGraph::GetParameterText(int index) const {
    return m_texts[CheckedIndex(index)];
}

// Changes the text alone. The number the curve uses stays as it was until SetParameterValue is
// called.
void CDistributionGraph::SetParameterText(int index, CString text) {
    m_texts[CheckedIndex(index)] = std::move(text);
}

// Returns text from the table, not a number, and leaves the stored text and value alone.
CString CDistributionGraph::GetParameterDefault(int index) const {
    return CString(ParameterDefaults()[CheckedIndex(index)]);
}

double CDistributionGraph::GetParameterValue(int index) const {
    return m_values[CheckedIndex(index)];
}

void CDistributionGraph::SetParameterValue(int index, double value) {
    m_values[CheckedIndex(index)] = value;
}

// The order must match the indices in the class's named accessors: 0 shape, 1 scale, 2 mean, 3
// standard deviation. The array is static because the returned span only points at it.
std::span<const char* const> CProbDensityGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"6.30634", "937.336", "874.194", "171.501"};
    return kDefaults;
}

// Shared by the hazard and survival graphs, whose accessors use 0 for shape and 1 for scale.
std::span<const char* const> CWeibullCurveGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"6.30634", "937.336"};
    return kDefaults;
}

// Here the scale comes first, at index 0, unlike in the Weibull tables.
std::span<const char* const> CExtremeValueDistGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"5377.2692", "13462.7"};
    return kDefaults;
}

std::span<const char* const> CExponentialDistGraph::ParameterDefaults() const {
    static constexpr const char* kDefaults[] = {"7076.34"};
    return kDefaults;
}

// Any distribution other than 0 counts as Weibull and reads parameters 0 and 1; the normal density
// reads 2 and 3. The unused pair keeps its values, so switching loses nothing.
double CProbDensityGraph::CurveValue(double x) const {
    if (m_distribution != 0)
        return DistributionPdf(distribution_kind::kWeibull, x, GetShapeValue(), GetScaleValue());
    return DistributionPdf(distribution_kind::kNormal, x, GetMeanValue(), GetSdValue());
}

double CHazardGraph::CurveValue(double x) const {
    return WeibullHazard(distribution_kind::kWeibull, x, GetShapeValue(), GetScaleValue());
}

double CSurvivalGraph::CurveValue(double x) const {
    return WeibullSurvival(distribution_kind::kWeibull, x, GetShapeValue(), GetScaleValue());
}

double CExtremeValueDistGraph::CurveValue(double x) const {
    return GumbelPdf(x, GetScaleValue(), GetClifeValue());
}

double CExponentialDistGraph::CurveValue(double x) const {
    return ExponentialPdf(x, GetScaleValue());
}
