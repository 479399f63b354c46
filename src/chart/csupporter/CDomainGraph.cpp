#include "chart/csupporter/CDomainGraph.h"

CDomainGraph::~CDomainGraph() = default;

std::unique_ptr<CGraph> CDomainGraph::Clone() const {
    return std::make_unique<CDomainGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CDomainGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CDomainGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CDomainGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
