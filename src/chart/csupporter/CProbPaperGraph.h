#pragma once
// Probability paper (type 10): the data's ranked points on normal or Weibull
// paper, as markers only. The chart has already turned the rows into sorted
// observations (the category names) and the paper coordinates of their
// median ranks (the one value column).

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"

// What the statistical graphs keep of their last drawing for the preview:
// one entry per (series, category), index series x category count +
// category. A drawn point keeps the corner (x - 5, y + 5) of its hit box in
// chart units and its tooltip; a point that was not drawn keeps (0, 0), an
// empty text and is never hit.
class StatisticalPointBoxes {
public:
    // series x categories entries, none drawn.
    void Reset(int series, int categories);
    void Clear() { *this = StatisticalPointBoxes(); }
    void SetPoint(int series, int category, int x, int y);
    void SetToolTip(int series, int category, CString text);
    bool IsEmpty() const { return m_boxes.empty(); }

    // {series, category} of the first drawn entry, in index order, whose
    // box holds the point: the box spans 10 device units plus extent to the
    // right of and above the scaled corner, edges excluded. {-1, -1} for none.
    GraphHit Find(POINT point, double scale, int extent) const;
    // The tooltip of the entry Find answers; empty for none.
    CString ToolTipAt(POINT point, double scale, int extent) const;

    const std::vector<std::pair<int, int>>& GetBoxes() const { return m_boxes; }
    const std::vector<CString>& GetToolTips() const { return m_tooltips; }
    bool IsDrawn(size_t at) const { return at < m_drawn.size() && m_drawn[at] != 0; }

private:
    // The index of (series, category); npos outside the table.
    size_t IndexOf(int series, int category) const;
    static constexpr size_t npos = static_cast<size_t>(-1);

    int m_categories = 0;
    std::vector<std::pair<int, int>> m_boxes;
    std::vector<CString> m_tooltips;
    std::vector<char> m_drawn;
};

class CProbPaperGraph : public CGraph {
public:
    using CGraph::CGraph;
    CProbPaperGraph(const CProbPaperGraph& other) = default;
    ~CProbPaperGraph() override;

    const char* GetKindName() const override { return "CProbPaperGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // 0 normal paper, otherwise Weibull paper; only 1 makes the category
    // axis logarithmic.
    int GetDistribution() const { return m_distribution; }
    void SetDistribution(int v) { m_distribution = v; }
    // 1: the probability axis is labelled with fractions, else percentages.
    int GetYScale() const { return m_yscale; }
    void SetYScale(int v) { m_yscale = v; }

    // What the last drawing left: (x - 5, y + 5) of each drawn point in chart
    // units and its tooltip, index series x category count + category.
    const StatisticalPointBoxes& GetPoints() const { return m_points; }

private:
    int m_distribution = 1;
    int m_yscale = 0;
    StatisticalPointBoxes m_points;
    int m_boxExtent = 0;
};
