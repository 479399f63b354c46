#pragma once
// Dots (type 7): a scatter graph. Category names are read as numbers for x,
// series values give y; each point gets a marker, optionally joined to the
// previous point of its series, and a single 2D series can show its
// least-squares trend line. Drawing keeps each point's box and tooltip so
// that the preview can hit-test the last drawing.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CDotGraph : public CGraph, public ChartPointRecord {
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
