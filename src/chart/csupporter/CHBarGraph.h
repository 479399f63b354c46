#pragma once
// Horizontal bars (type 2): the bar graph turned on its side.

#include "chart/csupporter/CGraph.h"

class CHBarGraph : public CGraph {
public:
    using CGraph::CGraph;
    CHBarGraph(const CHBarGraph& other) = default;
    ~CHBarGraph() override;

    const char* GetKindName() const override { return "CHBarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
