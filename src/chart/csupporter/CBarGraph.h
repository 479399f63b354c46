#pragma once
// Vertical bars (type 1, and the codes drawn like it): clustered, stacked,
// percent stacked or in depth rows.

#include "chart/csupporter/CGraph.h"

class CBarGraph : public CGraph {
public:
    using CGraph::CGraph;
    CBarGraph(const CBarGraph& other) = default;
    ~CBarGraph() override;

    const char* GetKindName() const override { return "CBarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
