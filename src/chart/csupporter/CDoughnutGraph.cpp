#include "chart/csupporter/CDoughnutGraph.h"

#include "chart/ChartNumbers.h"
#include "chart/csupporter/ChartGraphShapes.h"

CDoughnutGraph::~CDoughnutGraph() = default;

std::unique_ptr<CGraph> CDoughnutGraph::Clone() const {
    return std::make_unique<CDoughnutGraph>(*this);
}

double CDoughnutGraph::SeparationRatio() const {
    const double q = GetSliceSeparation() / 100.0 * 0.5;
    return SafeDivide(q, q + 1) * 0.5;
}

// One doughnut moves each side in by f (a 210 square becomes 200 at s = 10);
// a grid cell shrinks about its centre by f of its size.
RectD CDoughnutGraph::ExplodingSquare(const RectD& full, bool grid) const {
    const double f = SeparationRatio();
    if (grid)
        return ShrinkSquare(full, f);
    return *InsetRectByRatio(full, f);
}

// The value labels of a grid cell go around the doughnut as drawn, so that
// they sit against the ring and not against the empty margin of the cell.
RectD CDoughnutGraph::LabelSquare(const RectD& full, const RectD& drawn, bool grid) const {
    return grid ? drawn : full;
}

// The ring's thickness is clamped to 0..100 percent of the outer radius by
// the shape: 100 draws full sectors, 0 or less no ring area.
void CDoughnutGraph::DrawSliceShape(CDC* dc, const SliceRecord& record, int sliceIndex, int dimension,
                                    int depth, int ox, int oy, double scale) {
    DrawDoughnutSliceShape(dc, record.rect, record.angles, GetDoughnutThickness(), dimension, depth,
                           GetFillType(), sliceIndex, GetLineThickness(), GetLineStyle(), ox, oy, scale);
}
