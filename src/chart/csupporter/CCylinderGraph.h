#pragma once
// Cylinders (type 3): the vertical bar graph's layout (clustered, stacked,
// percent stacked) drawn as shaded cylinders, always opaque. Drawing keeps
// every cylinder's rectangle and tooltip for the preview's hit tests.

#include <vector>

#include "chart/csupporter/BarFamilyDrawing.h"
#include "chart/csupporter/CGraph.h"

class CAxis;

class CCylinderGraph : public CGraph {
public:
    using CGraph::CGraph;
    CCylinderGraph(const CCylinderGraph& other) = default;
    ~CCylinderGraph() override;

    const char* GetKindName() const override { return "CCylinderGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // What the last drawing left, laid out as the bar graph's records: one
    // record and tooltip per slot (slot x category count + category).
    const std::vector<BarRecord>& GetBarRecords() const { return m_records; }
    const std::vector<CString>& GetBarToolTips() const { return m_tooltips; }
    bool IsCylinderDrawn(size_t slot) const { return slot < m_drawn.size() && m_drawn[slot] != 0; }
    int GetBarWidth() const { return m_barWidth; }

private:
    using DrawContext = BarDrawContext;
    void DrawClustered(DrawContext& ctx);
    void DrawStacked(DrawContext& ctx);
    COLORREF CylinderColor(const DrawContext& ctx, int s, int g, int c, int& index);
    // One cylinder in the colour of its item, always opaque; its top
    // ellipse shows where topFace.
    void DrawColumn(DrawContext& ctx, int s, int g, int c, int x, int top, int height, bool topFace);
    void StoreCylinder(DrawContext& ctx, int slot, int c, const BarRecord& record);
    CString PercentText(const DrawContext& ctx, const CString& rawText, int c) const;
    void StoreToolTip(DrawContext& ctx, int s, int g, int c, int slot, const CString& rawText,
                      const CString& percent);
    // The hit area of a slot: the cylinder's rectangle, raised by the top
    // ellipse in 3D clustered drawings.
    bool SlotHolds(size_t slot, POINT point, double scale) const;

    std::vector<BarRecord> m_records;
    std::vector<CString> m_tooltips;
    // A cylinder of height 0 is drawn too, so the records alone cannot tell.
    std::vector<char> m_drawn;
    int m_barWidth = 0;
    int m_dimension = 2;
};
