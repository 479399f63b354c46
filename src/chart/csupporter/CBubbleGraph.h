#pragma once
// Bubbles (type 19): x, y and a size from the extra value table.

#include "chart/csupporter/CGraph.h"

class CBubbleGraph : public CGraph {
public:
    using CGraph::CGraph;
    CBubbleGraph(const CBubbleGraph& other) = default;
    ~CBubbleGraph() override;

    const char* GetKindName() const override { return "CBubbleGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
