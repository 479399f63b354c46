#pragma once
// Radar (type 9): one closed polygon per series over spokes of the
// categories. The first spoke points up and the others follow clockwise at
// equal angles; a series' corner on a spoke lies as far out as the chart's
// value axis maps its value. With radarrotation on, corners and category
// labels move to the middle of the chord between two spokes. The spokes,
// grid and scale belong to the chart's axes; the graph draws the series,
// their markers and fills, and places the category labels. Always flat.
//
// Every draw records, per series and category, the corner's hit box and its
// tooltip text; hit tests and tooltips read them.

#include <vector>

#include "chart/csupporter/CGraph.h"
#include "platform/CString.h"

class CRadarGraph : public CGraph {
public:
    // The hit position of a corner: its marker's x - 5 and y + 5 (unscaled
    // chart coordinates), the lower left of a 10 x 10 box at scale 1.
    struct HitCorner {
        double x = 0;
        double y = 0;
    };

    using CGraph::CGraph;
    CRadarGraph(const CRadarGraph& other) = default;
    ~CRadarGraph() override;

    const char* GetKindName() const override { return "CRadarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    // {series, category} of the first corner whose 10 x 10 box (in scaled
    // device units, the origin not applied) strictly holds the point.
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // Records of the last draw, index series x category count + category.
    const std::vector<HitCorner>& GetHitCorners() const { return m_corners; }
    const std::vector<CString>& GetToolTipTexts() const { return m_tooltips; }

    // The corner of a value at `radius` on the spoke of category i of n in a
    // plot centred on (cx, cy); with `between` on, the middle of the chord
    // to the next spoke.
    static POINT CornerPoint(int cx, int cy, int i, int n, double radius, bool between);

private:
    // The index of the corner whose box holds the point; -1 for none.
    int FindCorner(POINT point, double scale) const;
    void PlaceCategoryLabels(CDC* dc, int cx, int cy, int n, bool between);

    std::vector<HitCorner> m_corners;
    std::vector<CString> m_tooltips;
    // Categories the records were made for.
    int m_recordCategories = 0;
};
