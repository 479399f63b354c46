#include "chart/csupporter/CDotGraph.h"

CDotGraph::~CDotGraph() = default;

std::unique_ptr<CGraph> CDotGraph::Clone() const {
    return std::make_unique<CDotGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CDotGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CDotGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CDotGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
