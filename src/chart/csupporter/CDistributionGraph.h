#pragma once
// The distribution graphs (types 11 to 15): a density, hazard, survival,
// extreme-value or exponential curve drawn over the x range that the
// category axis computes. Each keeps its parameters as the definition's
// expression texts and as the numbers the chart evaluated from them.

#include <array>
#include <span>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"

// What the five distribution graphs share: the curve range and their
// parameters, held by index so that the chart can evaluate them without
// knowing the class; each class names its own.
class CDistributionGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDistributionGraph(const CDistributionGraph& other) = default;
    ~CDistributionGraph() override;

    const char* GetKindName() const override { return "CDistributionGraph"; }

    // One curve per series over the curve range, each in its series colour.
    void Draw(CDC* dc, int x, int y, double scale) override;
    // No point of a curve is kept: nothing is hit and no tooltip shows.
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // The curve's value at x, from the parameter values.
    virtual double CurveValue(double x) const = 0;
    // The x values a curve over [xmin, xmax] is sampled at: from the whole
    // part of xmin in whole steps of a hundredth of the range (truncated)
    // up to the whole part of xmax; a range narrower than 100 units in 100
    // equal steps from xmin to xmax instead, 101 samples. A reversed or not
    // finite range has none; an empty range one.
    static std::vector<double> CurveSamples(double xmin, double xmax);

    // What the last drawing left: one empty entry per (series, category).
    const StatisticalPointBoxes& GetPoints() const { return m_points; }

    double GetXRangeMin() const { return m_xrangemin; }
    void SetXRangeMin(double v) { m_xrangemin = v; }
    double GetXRangeMax() const { return m_xrangemax; }
    void SetXRangeMax(double v) { m_xrangemax = v; }
    void SetCurveRange(double min, double max) {
        m_xrangemin = min;
        m_xrangemax = max;
    }

    // The parameters in their table order; an index outside 0..count-1
    // throws CInvalidArgException.
    int GetParameterCount() const { return static_cast<int>(ParameterDefaults().size()); }
    // The definition's expression text of a parameter.
    CString GetParameterText(int index) const;
    void SetParameterText(int index, CString text);
    // The value used when the text is empty.
    CString GetParameterDefault(int index) const;
    double GetParameterValue(int index) const;
    void SetParameterValue(int index, double value);

protected:
    // The default texts of the class's parameters, in table order.
    virtual std::span<const char* const> ParameterDefaults() const = 0;

private:
    static constexpr int kMaxParameters = 4;
    size_t CheckedIndex(int index) const;

    double m_xrangemin = 0;
    double m_xrangemax = 0;
    std::array<CString, kMaxParameters> m_texts;
    std::array<double, kMaxParameters> m_values{};
    StatisticalPointBoxes m_points;
};

// Probability density (type 11): normal (distribution 0) or Weibull.
// Parameters: shape, scale, mean, standard deviation.
class CProbDensityGraph : public CDistributionGraph {
public:
    using CDistributionGraph::CDistributionGraph;
    const char* GetKindName() const override { return "CProbDensityGraph"; }
    std::unique_ptr<CGraph> Clone() const override { return std::make_unique<CProbDensityGraph>(*this); }

    int GetDistribution() const { return m_distribution; }
    void SetDistribution(int v) { m_distribution = v; }
    CString GetShapeStr() const { return GetParameterText(0); }
    void SetShapeStr(CString v) { SetParameterText(0, std::move(v)); }
    CString GetScaleStr() const { return GetParameterText(1); }
    void SetScaleStr(CString v) { SetParameterText(1, std::move(v)); }
    CString GetMeanStr() const { return GetParameterText(2); }
    void SetMeanStr(CString v) { SetParameterText(2, std::move(v)); }
    CString GetSdStr() const { return GetParameterText(3); }
    void SetSdStr(CString v) { SetParameterText(3, std::move(v)); }
    double GetShapeValue() const { return GetParameterValue(0); }
    void SetShapeValue(double v) { SetParameterValue(0, v); }
    double GetScaleValue() const { return GetParameterValue(1); }
    void SetScaleValue(double v) { SetParameterValue(1, v); }
    double GetMeanValue() const { return GetParameterValue(2); }
    void SetMeanValue(double v) { SetParameterValue(2, v); }
    double GetSdValue() const { return GetParameterValue(3); }
    void SetSdValue(double v) { SetParameterValue(3, v); }
    // The Weibull density, or the normal density with distribution 0.
    double CurveValue(double x) const override;

protected:
    std::span<const char* const> ParameterDefaults() const override;

private:
    int m_distribution = 1;
};

// The Weibull curves: hazard (type 12) and survival in percent (type 13).
// Parameters: shape, scale.
class CWeibullCurveGraph : public CDistributionGraph {
public:
    using CDistributionGraph::CDistributionGraph;
    CString GetShapeStr() const { return GetParameterText(0); }
    void SetShapeStr(CString v) { SetParameterText(0, std::move(v)); }
    CString GetScaleStr() const { return GetParameterText(1); }
    void SetScaleStr(CString v) { SetParameterText(1, std::move(v)); }
    double GetShapeValue() const { return GetParameterValue(0); }
    void SetShapeValue(double v) { SetParameterValue(0, v); }
    double GetScaleValue() const { return GetParameterValue(1); }
    void SetScaleValue(double v) { SetParameterValue(1, v); }

protected:
    std::span<const char* const> ParameterDefaults() const override;
};

class CHazardGraph : public CWeibullCurveGraph {
public:
    using CWeibullCurveGraph::CWeibullCurveGraph;
    const char* GetKindName() const override { return "CHazardGraph"; }
    std::unique_ptr<CGraph> Clone() const override { return std::make_unique<CHazardGraph>(*this); }
    double CurveValue(double x) const override;
};

class CSurvivalGraph : public CWeibullCurveGraph {
public:
    using CWeibullCurveGraph::CWeibullCurveGraph;
    const char* GetKindName() const override { return "CSurvivalGraph"; }
    std::unique_ptr<CGraph> Clone() const override { return std::make_unique<CSurvivalGraph>(*this); }
    // In percent.
    double CurveValue(double x) const override;
};

// Extreme-value (Gumbel) density (type 14). Parameters: scale, characteristic life.
class CExtremeValueDistGraph : public CDistributionGraph {
public:
    using CDistributionGraph::CDistributionGraph;
    const char* GetKindName() const override { return "CExtremeValueDistGraph"; }
    std::unique_ptr<CGraph> Clone() const override { return std::make_unique<CExtremeValueDistGraph>(*this); }

    CString GetScaleStr() const { return GetParameterText(0); }
    void SetScaleStr(CString v) { SetParameterText(0, std::move(v)); }
    CString GetClifeStr() const { return GetParameterText(1); }
    void SetClifeStr(CString v) { SetParameterText(1, std::move(v)); }
    double GetScaleValue() const { return GetParameterValue(0); }
    void SetScaleValue(double v) { SetParameterValue(0, v); }
    double GetClifeValue() const { return GetParameterValue(1); }
    void SetClifeValue(double v) { SetParameterValue(1, v); }
    double CurveValue(double x) const override;

protected:
    std::span<const char* const> ParameterDefaults() const override;
};

// Exponential density (type 15). Parameter: the mean, written as scalestr.
class CExponentialDistGraph : public CDistributionGraph {
public:
    using CDistributionGraph::CDistributionGraph;
    const char* GetKindName() const override { return "CExponentialDistGraph"; }
    std::unique_ptr<CGraph> Clone() const override { return std::make_unique<CExponentialDistGraph>(*this); }

    CString GetScaleStr() const { return GetParameterText(0); }
    void SetScaleStr(CString v) { SetParameterText(0, std::move(v)); }
    double GetScaleValue() const { return GetParameterValue(0); }
    void SetScaleValue(double v) { SetParameterValue(0, v); }
    double CurveValue(double x) const override;

protected:
    std::span<const char* const> ParameterDefaults() const override;
};
