#pragma once
// Cylinders (type 3): the bar graph's layout drawn as shaded cylinders.

#include "chart/csupporter/CGraph.h"

class CCylinderGraph : public CGraph {
public:
    using CGraph::CGraph;
    CCylinderGraph(const CCylinderGraph& other) = default;
    ~CCylinderGraph() override;

    const char* GetKindName() const override { return "CCylinderGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
