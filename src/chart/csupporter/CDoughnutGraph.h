#pragma once
// Doughnuts (type 16): the pie graph drawn as rings.

#include "chart/csupporter/CGraph.h"

class CDoughnutGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDoughnutGraph(const CDoughnutGraph& other) = default;
    ~CDoughnutGraph() override;

    const char* GetKindName() const override { return "CDoughnutGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
