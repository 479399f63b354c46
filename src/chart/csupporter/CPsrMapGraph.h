#pragma once
// Position map (type 20): each point is placed by its category name (x) and
// its value (y) and marked with a cross whose size grows with its extra
// value. The point with the largest extra value is the current position: a
// ringed cross in its own colour, drawn on top. Points outside the axes'
// scales are left out; a single 2D series can show its trend line.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartScatterPoints.h"

class CPsrMapGraph : public CGraph {
public:
    using CGraph::CGraph;
    CPsrMapGraph(const CPsrMapGraph& other) = default;
    ~CPsrMapGraph() override;

    const char* GetKindName() const override { return "CPsrMapGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    COLORREF GetCurrentPositionColor() const { return m_currentpositioncolor; }
    void SetCurrentPositionColor(COLORREF v) { m_currentpositioncolor = v; }

    // The cross size (device pixels, before truncation) of a point whose
    // extra value is m, the largest being largest: m / largest x span + base,
    // where span = plot height x scale x 0.175 - 4 and base = 4. Without a
    // positive largest value there is no scale, and every cross has the base
    // size.
    static double CrossSize(double m, double largest, bool hasLargest, int plotHeight, double scale);

    // What the last drawing left, index series x category count + category.
    const std::vector<std::pair<int, int>>& GetPointBoxes() const { return m_points.GetBoxes(); }
    const std::vector<CString>& GetPointToolTips() const { return m_points.GetToolTips(); }

private:
    // White unless the definition gives a colour (also for a graph made when
    // the chart's type changes at run time).
    COLORREF m_currentpositioncolor = 0x00FFFFFF;
    ChartPointBoxes m_points;
};
