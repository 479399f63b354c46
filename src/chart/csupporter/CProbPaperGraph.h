#pragma once
// Probability paper (type 10): the data's ranked points on normal or Weibull paper.

#include "chart/csupporter/CGraph.h"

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

    // 0 normal paper, otherwise Weibull paper.
    int GetDistribution() const { return m_distribution; }
    void SetDistribution(int v) { m_distribution = v; }
    // 1: the probability axis is labelled with fractions, else percentages.
    int GetYScale() const { return m_yscale; }
    void SetYScale(int v) { m_yscale = v; }

private:
    int m_distribution = 1;
    int m_yscale = 0;
};
