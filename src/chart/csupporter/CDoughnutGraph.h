#pragma once
// Doughnuts (type 16): the pie graph drawn as rings. The layouts, angles,
// explode expression, colours, label slots, tooltips and hit tests are the
// pie's; a doughnut differs in the ring of each slice, in how far an
// exploding doughnut shrinks, and in the square a grid cell's value labels
// go around.
//
// The hit test takes the whole sector of a slice, so a point in the hole of
// the ring answers the slice whose angles cover it.

#include "chart/csupporter/CPieGraph.h"

class CDoughnutGraph : public CPieGraph {
public:
    using CPieGraph::CPieGraph;
    CDoughnutGraph(const CDoughnutGraph& other) = default;
    ~CDoughnutGraph() override;

    const char* GetKindName() const override { return "CDoughnutGraph"; }

    std::unique_ptr<CGraph> Clone() const override;

    // The share of each side an exploding doughnut moves in by (one
    // doughnut), or the share of its width and height a grid cell gives up:
    // with q = sliceSeparation / 200, q / (q + 1) / 2.
    double SeparationRatio() const;

protected:
    RectD ExplodingSquare(const RectD& full, bool grid) const override;
    RectD LabelSquare(const RectD& full, const RectD& drawn, bool grid) const override;
    void DrawSliceShape(CDC* dc, const SliceRecord& record, int sliceIndex, int dimension, int depth, int ox,
                        int oy, double scale) override;
};
