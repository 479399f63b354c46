#pragma once
// Horizontal bars (type 2): the bar graph turned on its side. Categories run
// down the plot (category 0 in the top band), values from left to right.
// Drawing keeps every bar's rectangle and tooltip so that the preview can
// hit-test the last drawing.

#include <vector>

#include "chart/csupporter/BarFamilyDrawing.h"
#include "chart/csupporter/CGraph.h"

class CAxis;

// A drawn horizontal bar in chart units; all zero where no bar was drawn.
struct HBarRecord {
    int left = 0;
    int length = 0;
    int top = 0;
};

class CHBarGraph : public CGraph {
public:
    using CGraph::CGraph;
    CHBarGraph(const CHBarGraph& other) = default;
    ~CHBarGraph() override;

    const char* GetKindName() const override { return "CHBarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // What the last drawing left: one record and tooltip per slot (value
    // column x category count + category), the common bar thickness and
    // whether each slot holds a drawn bar.
    const std::vector<HBarRecord>& GetBarRecords() const { return m_records; }
    const std::vector<CString>& GetBarToolTips() const { return m_tooltips; }
    bool IsBarDrawn(size_t slot) const { return slot < m_drawn.size() && m_drawn[slot] != 0; }
    int GetBarWidth() const { return m_barWidth; }

private:
    using DrawContext = BarDrawContext;
    void DrawClustered(DrawContext& ctx);
    void DrawStacked(DrawContext& ctx);
    COLORREF BarColor(const DrawContext& ctx, int column, int s, int c, int& index);
    void DrawOneBar(DrawContext& ctx, int left, int top, int length, int index, COLORREF colour,
                    bool showSide);
    void StoreToolTip(DrawContext& ctx, int column, int c, const CString& rawText, const CString& percent);
    // The hit area of a slot's bar: raised in 3D, widened in 3D clustered.
    bool SlotHolds(size_t slot, POINT point, double scale) const;

    std::vector<HBarRecord> m_records;
    std::vector<CString> m_tooltips;
    // A zero-length bar is drawn too, so the records alone cannot tell.
    std::vector<char> m_drawn;
    int m_barWidth = 0;
    int m_dimension = 2;
};
