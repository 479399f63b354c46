#pragma once
// Vertical bars (type 1, and the codes drawn like it): clustered, stacked,
// percent stacked or in depth rows. Drawing keeps every bar's rectangle and
// tooltip so that the preview can hit-test the last drawing.

#include <vector>

#include "chart/csupporter/BarFamilyDrawing.h"
#include "chart/csupporter/CGraph.h"

class CAxis;

class CBarGraph : public CGraph {
public:
    using CGraph::CGraph;
    CBarGraph(const CBarGraph& other) = default;
    ~CBarGraph() override;

    const char* GetKindName() const override { return "CBarGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // What the last drawing left: one record and tooltip per slot
    // (slot x category count + category), and the common bar width.
    const std::vector<BarRecord>& GetBarRecords() const { return m_records; }
    const std::vector<CString>& GetBarToolTips() const { return m_tooltips; }
    int GetBarWidth() const { return m_barWidth; }

private:
    using DrawContext = BarDrawContext;
    void DrawClustered(DrawContext& ctx);
    void DrawStacked(DrawContext& ctx);
    // Every series in its own row along the depth of the chart's 3D box.
    void DrawDepthRows(DrawContext& ctx);
    COLORREF BarColor(const DrawContext& ctx, int s, int g, int c, int& index);
    // One bar in the colour of its item; its top face shows in 3D where topFace.
    void DrawColumn(DrawContext& ctx, int s, int g, int c, int x, int top, int height, bool topFace);
    void AddLabelAndToolTip(DrawContext& ctx, int s, int g, int c, int slot, int ax, int ay);
    // The hit area of a record, widened and raised for 3D clustered bars.
    bool RecordHolds(const BarRecord& r, POINT point, double scale) const;

    std::vector<BarRecord> m_records;
    std::vector<CString> m_tooltips;
    int m_barWidth = 0;
    int m_dimension = 2;
};
