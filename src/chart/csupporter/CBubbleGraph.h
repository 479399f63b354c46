#pragma once
// Bubbles (type 19): one filled circle per point, centred at (category,
// value) and sized by the point's extra value. The category axis is numeric
// when every category name is a number, else the points sit in evenly spaced
// slots. Drawing keeps each point's box and tooltip like the dot graph.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CBubbleGraph : public CGraph, public ChartPointRecord {
public:
    using CGraph::CGraph;
    CBubbleGraph(const CBubbleGraph& other) = default;
    ~CBubbleGraph() override;

    const char* GetKindName() const override { return "CBubbleGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // Diameter in device pixels of a bubble of the given size, the largest
    // size drawing largestDiameter across; 0 (no bubble) for a negative size
    // or when the largest size is not positive.
    static int BubbleDiameter(double size, double largestSize, double largestDiameter);
};
