#include "chart/csupporter/CBarGraph.h"

CBarGraph::~CBarGraph() = default;

std::unique_ptr<CGraph> CBarGraph::Clone() const {
    return std::make_unique<CBarGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CBarGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CBarGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CBarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
