#pragma once
// Dots (type 7): point markers, optionally joined, with a trend line.

#include "chart/csupporter/CGraph.h"

class CDotGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDotGraph(const CDotGraph& other) = default;
    ~CDotGraph() override;

    const char* GetKindName() const override { return "CDotGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
