#pragma once
// Lines (type 4; type 21 with curve on): one polyline or curve per series.

#include "chart/csupporter/CGraph.h"

class CLineGraph : public CGraph {
public:
    using CGraph::CGraph;
    CLineGraph(const CLineGraph& other) = default;
    ~CLineGraph() override;

    const char* GetKindName() const override { return "CLineGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
