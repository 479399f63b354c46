#include "chart/csupporter/CLineGraph.h"

CLineGraph::~CLineGraph() = default;

std::unique_ptr<CGraph> CLineGraph::Clone() const {
    return std::make_unique<CLineGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CLineGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CLineGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CLineGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
