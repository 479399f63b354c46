#pragma once
// Lines (type 4; type 21 with curve on): one polyline or curve per series,
// with a marker at every point. Drawing keeps each point's box and tooltip
// so that the preview can hit-test the last drawing.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CLineGraph : public CGraph, public ChartPointRecord {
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
