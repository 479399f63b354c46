#pragma once
// Areas (type 5): each series a filled polygon between its line of values
// and the value axis's zero line, flat or with 3D sides; the stacked
// subtypes plot the prepared running sums. Drawing keeps each point's box
// and tooltip, as the line graph does, for the preview's hit tests.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CDomainGraph : public CGraph, public ChartPointRecord {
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
