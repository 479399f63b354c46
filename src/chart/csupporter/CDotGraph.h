#pragma once
// Dots (type 7): a scatter graph. Category names are read as numbers for x,
// series values give y; each point gets a marker, optionally joined to the
// previous point of its series, and a single 2D series can show its
// least-squares trend line. Drawing keeps each point's box and tooltip so
// that the preview can hit-test the last drawing.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CDotGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDotGraph(const CDotGraph& other) = default;
    ~CDotGraph() override;

    const char* GetKindName() const override { return "CDotGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // What the last drawing left, index series x category count + category:
    // (x - 5, y + 5) of each drawn point in chart units, (0, 0) elsewhere.
    const std::vector<std::pair<int, int>>& GetPointBoxes() const { return m_points.Boxes(); }
    const std::vector<CString>& GetPointToolTips() const { return m_points.ToolTips(); }
    // Kept for the label layer like the line graph's; the dots never set it.
    const CString& GetPercentText() const { return m_percentText; }

private:
    ChartPointBoxes m_points;
    CString m_percentText;
};
