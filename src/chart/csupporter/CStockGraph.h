#pragma once
// Stock prices (type 8): open, close, high and low per category.

#include "chart/csupporter/CGraph.h"

class CStockGraph : public CGraph {
public:
    using CGraph::CGraph;
    CStockGraph(const CStockGraph& other) = default;
    ~CStockGraph() override;

    const char* GetKindName() const override { return "CStockGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
