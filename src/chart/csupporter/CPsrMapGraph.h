#pragma once
// Position map (type 20): points placed by the value and extra value tables,
// with a marker for the current position.

#include "chart/csupporter/CGraph.h"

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

private:
    // White unless the definition gives a colour (also for a graph made when
    // the chart's type changes at run time).
    COLORREF m_currentpositioncolor = 0x00FFFFFF;
};
