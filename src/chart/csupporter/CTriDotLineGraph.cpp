#include "chart/csupporter/CTriDotLineGraph.h"

CTriDotLineGraph::~CTriDotLineGraph() = default;

std::unique_ptr<CGraph> CTriDotLineGraph::Clone() const {
    return std::make_unique<CTriDotLineGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CTriDotLineGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CTriDotLineGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CTriDotLineGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
