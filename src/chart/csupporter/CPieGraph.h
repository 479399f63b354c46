#pragma once
// Pies (type 6): one slice per category, one pie per series.

#include "chart/csupporter/CGraph.h"

class CPieGraph : public CGraph {
public:
    using CGraph::CGraph;
    CPieGraph(const CPieGraph& other) = default;
    ~CPieGraph() override;

    const char* GetKindName() const override { return "CPieGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
