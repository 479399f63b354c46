#pragma once
// Stock prices (type 8): one candlestick per category from the first four
// series, read as open, close, high and low. The body spans open and close,
// red where the price rose (close above open) and blue otherwise; thin
// lines reach up to the high and down to the low. A graph with fewer than
// four series draws and hits nothing.
//
// Every draw records one hit box per drawn category (the body's columns
// between the low and the high) and its tooltip text.

#include <vector>

#include "chart/csupporter/CGraph.h"
#include "platform/CString.h"

class CStockGraph : public CGraph {
public:
    // The body's left edge and the rows of the low and the high, in unscaled
    // chart coordinates; `drawn` is false for a skipped category.
    struct HitBox {
        int left = 0;
        int low = 0;
        int high = 0;
        bool drawn = false;
    };

    // The candle geometry of category i of n in a plot of width W at left L
    // (integer arithmetic): the body's left edge and width, and the x of the
    // high-low line.
    struct Candle {
        int left = 0;
        int width = 0;
        int centre = 0;
    };
    static Candle CandleOf(int L, int W, int i, int n);

    using CGraph::CGraph;
    CStockGraph(const CStockGraph& other) = default;
    ~CStockGraph() override;

    const char* GetKindName() const override { return "CStockGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    // {0, category} of the first body whose columns and low-high span
    // strictly hold the point (scaled chart units, origin not applied).
    GraphHit HitTest(POINT point, double scale) override;
    // The hit category's prices, "series name: value" for the four series
    // in their order, separated by ", ".
    void GetToolTipText(CString& text, POINT point, double scale) override;

    const std::vector<HitBox>& GetHitBoxes() const { return m_boxes; }
    const std::vector<CString>& GetToolTipTexts() const { return m_tooltips; }

private:
    int FindCategory(POINT point, double scale) const;

    std::vector<HitBox> m_boxes;
    std::vector<CString> m_tooltips;
};
