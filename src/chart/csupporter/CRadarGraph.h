#pragma once
// Radar (type 9): one polygon per series over spokes of the categories.

#include "chart/csupporter/CGraph.h"

class CRadarGraph : public CGraph {
public:
    using CGraph::CGraph;
    CRadarGraph(const CRadarGraph& other) = default;
    ~CRadarGraph() override;

    const char* GetKindName() const override { return "CRadarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;
};
