#pragma once
// Areas (type 5): the region under each series' line, filled.

#include "chart/csupporter/CGraph.h"

class CDomainGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDomainGraph(const CDomainGraph& other) = default;
    ~CDomainGraph() override;

    const char* GetKindName() const override { return "CDomainGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
