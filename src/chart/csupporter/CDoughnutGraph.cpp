#include "chart/csupporter/CDoughnutGraph.h"

CDoughnutGraph::~CDoughnutGraph() = default;

std::unique_ptr<CGraph> CDoughnutGraph::Clone() const {
    return std::make_unique<CDoughnutGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CDoughnutGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CDoughnutGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CDoughnutGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
