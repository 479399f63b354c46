#include "chart/csupporter/CBubbleGraph.h"

CBubbleGraph::~CBubbleGraph() = default;

std::unique_ptr<CGraph> CBubbleGraph::Clone() const {
    return std::make_unique<CBubbleGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CBubbleGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CBubbleGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CBubbleGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
