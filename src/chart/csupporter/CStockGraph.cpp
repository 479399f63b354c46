#include "chart/csupporter/CStockGraph.h"

CStockGraph::~CStockGraph() = default;

std::unique_ptr<CGraph> CStockGraph::Clone() const {
    return std::make_unique<CStockGraph>(*this);
}

// Drawing, hit testing and tooltips come with the graph drawing; until then
// the graph draws nothing and hits nothing.
void CStockGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CStockGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CStockGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
