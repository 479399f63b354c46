#include "chart/csupporter/CCylinderGraph.h"

CCylinderGraph::~CCylinderGraph() = default;

std::unique_ptr<CGraph> CCylinderGraph::Clone() const {
    return std::make_unique<CCylinderGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CCylinderGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CCylinderGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CCylinderGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
