#include "chart/csupporter/CRadarGraph.h"

CRadarGraph::~CRadarGraph() = default;

std::unique_ptr<CGraph> CRadarGraph::Clone() const {
    return std::make_unique<CRadarGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CRadarGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CRadarGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CRadarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
