#include "chart/csupporter/CHBarGraph.h"

CHBarGraph::~CHBarGraph() = default;

std::unique_ptr<CGraph> CHBarGraph::Clone() const {
    return std::make_unique<CHBarGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CHBarGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CHBarGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CHBarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
