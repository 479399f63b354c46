#pragma once
// Tri-dot-line (type 17): per category, a thin vertical line between the
// values of the second and third series and three differently shaped
// markers at the values of the first three series. Further series are
// ignored; with fewer than three the graph draws nothing.

#include <vector>

#include "chart/csupporter/CGraph.h"

// The hit span of one category: x is where the column's middle three fifths
// start, top and bottom the pixel rows of the second and third values (in
// that order, not sorted). All 0 for a category not drawn.
struct TriDotItemBox {
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const TriDotItemBox&) const = default;
};

class CTriDotLineGraph : public CGraph {
public:
    using CGraph::CGraph;
    CTriDotLineGraph(const CTriDotLineGraph& other) = default;
    ~CTriDotLineGraph() override;

    const char* GetKindName() const override { return "CTriDotLineGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    const std::vector<TriDotItemBox>& GetItemBoxes() const { return m_boxes; }
    const std::vector<CString>& GetItemToolTips() const { return m_tooltips; }
    // Plot width / (5 x category count), set by drawing.
    int GetColumnFifth() const { return m_columnFifth; }

private:
    // The index of the first box holding the point, -1 for none.
    int FindItem(POINT point, double scale) const;

    std::vector<TriDotItemBox> m_boxes;
    std::vector<CString> m_tooltips;
    int m_columnFifth = 0;
};
