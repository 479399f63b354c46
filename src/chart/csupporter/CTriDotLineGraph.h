#pragma once
// Tri-dot-line (type 17): three markers per category on a vertical line.

#include "chart/csupporter/CGraph.h"

class CTriDotLineGraph : public CGraph {
public:
    using CGraph::CGraph;
    CTriDotLineGraph(const CTriDotLineGraph& other) = default;
    ~CTriDotLineGraph() override;

    const char* GetKindName() const override { return "CTriDotLineGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
