#include "chart/csupporter/CProbPaperGraph.h"

// Drawing, hit testing and tooltips come with the graph drawing.
CProbPaperGraph::~CProbPaperGraph() = default;

std::unique_ptr<CGraph> CProbPaperGraph::Clone() const {
    return std::make_unique<CProbPaperGraph>(*this);
}

void CProbPaperGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CProbPaperGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CProbPaperGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
