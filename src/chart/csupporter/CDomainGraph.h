#pragma once
// Areas (type 5): each series a filled polygon between its line of values
// and the value axis's zero line, flat or with 3D sides; the stacked
// subtypes plot the prepared running sums. Drawing keeps each point's box
// and tooltip, as the line graph does, for the preview's hit tests.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"

class CDomainGraph : public CGraph {
public:
    using CGraph::CGraph;
    CDomainGraph(const CDomainGraph& other) = default;
    ~CDomainGraph() override;

    const char* GetKindName() const override { return "CDomainGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // What the last drawing left, index row x category count + category:
    // (x - 5, y + 5) of each drawn point in chart units, (0, 0) elsewhere.
    const std::vector<std::pair<int, int>>& GetPointBoxes() const { return m_boxes; }
    const std::vector<CString>& GetPointToolTips() const { return m_tooltips; }
    const CString& GetPercentText() const { return m_percentText; }

private:
    bool BoxHolds(size_t at, POINT point, double scale) const;

    std::vector<std::pair<int, int>> m_boxes;
    std::vector<CString> m_tooltips;
    // Points not drawn keep a (0, 0) box that must not be hit.
    std::vector<char> m_drawn;
    CString m_percentText;
    int m_boxExtent = 0;
};
