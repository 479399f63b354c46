#pragma once
// Contour (type 18): filled contour bands of the values over a triangulation
// of the points.

#include "chart/csupporter/CGraph.h"

class CContourGraph : public CGraph {
public:
    using CGraph::CGraph;
    CContourGraph(const CContourGraph& other) = default;
    ~CContourGraph() override;

    const char* GetKindName() const override { return "CContourGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // fillcontour: kept and copied; the drawing always fills.
    int GetFillContour() const { return m_fillcontour; }
    void SetFillContour(int v) { m_fillcontour = v; }
    // contourlevel: the number of contour levels.
    int GetContourLevel() const { return m_contourlevel; }
    void SetContourLevel(int v) { m_contourlevel = v; }
    int GetLevelCount() const { return m_contourlevel; }
    // contourlinecolor: kept and copied.
    COLORREF GetContourLineColor() const { return m_contourlinecolor; }
    void SetContourLineColor(COLORREF v) { m_contourlinecolor = v; }
    // For the legend: the first cell's value (0 when it is empty), widened by
    // every non-empty value text of the prepared columns. False when the
    // graph holds no cell at all.
    bool GetValueRange(float& min, float& max) const;
    // The colour of a value between zMin (first entry of the colour map) and
    // zMax (last entry); the first entry when the range is empty.
    static COLORREF LevelColor(float value, float zMin, float zMax);
    static COLORREF GetLevelColor(float value, float zMin, float zMax) {
        return LevelColor(value, zMin, zMax);
    }
    // Entry k (0..63) of the 64-colour map that runs from dark blue through
    // cyan and yellow to dark red; black outside it.
    static COLORREF ColorMapEntry(int k);

private:
    int m_fillcontour = 1;
    int m_contourlevel = 10;
    COLORREF m_contourlinecolor = 0;
};
