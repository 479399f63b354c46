#include "chart/csupporter/CPsrMapGraph.h"

// Drawing, hit testing and tooltips come with the graph drawing.
CPsrMapGraph::~CPsrMapGraph() = default;

std::unique_ptr<CGraph> CPsrMapGraph::Clone() const {
    return std::make_unique<CPsrMapGraph>(*this);
}

void CPsrMapGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CPsrMapGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CPsrMapGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
