#pragma once
// Probability paper (type 10): the data's ranked points on normal or Weibull
// paper, as markers only. The chart has already turned the rows into sorted
// observations (the category names) and the paper coordinates of their
// median ranks (the one value column).

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

// What the statistical graphs keep of their last drawing for the preview:
// one entry per (series, category), kept and hit like any other graph's
// points.
using StatisticalPointBoxes = ChartPointBoxes;

class CProbPaperGraph : public CGraph {
public:
    using CGraph::CGraph;
    CProbPaperGraph(const CProbPaperGraph& other) = default;
    ~CProbPaperGraph() override;

    const char* GetKindName() const override { return "CProbPaperGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // 0 normal paper, otherwise Weibull paper; only 1 makes the category
    // axis logarithmic.
    int GetDistribution() const { return m_distribution; }
    void SetDistribution(int v) { m_distribution = v; }
    // 1: the probability axis is labelled with fractions, else percentages.
    int GetYScale() const { return m_yscale; }
    void SetYScale(int v) { m_yscale = v; }

    // What the last drawing left: (x - 5, y + 5) of each drawn point in chart
    // units and its tooltip, index series x category count + category.
    const StatisticalPointBoxes& GetPoints() const { return m_points; }

private:
    int m_distribution = 1;
    int m_yscale = 0;
    StatisticalPointBoxes m_points;
};
