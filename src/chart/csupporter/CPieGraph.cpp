#include "chart/csupporter/CPieGraph.h"

CPieGraph::~CPieGraph() = default;

std::unique_ptr<CGraph> CPieGraph::Clone() const {
    return std::make_unique<CPieGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CPieGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CPieGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CPieGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
