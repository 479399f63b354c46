/*
 * Draws the columns of a clustered or stacked layout as cylinders and keeps what hit tests need
 * afterwards. Draw empties the stored results, prepares a context and hands over to DrawClustered
 * or DrawStacked, which walk the layout piece by piece. Each piece is painted, recorded, labelled
 * and given its tooltip under one shared index, slot times category count plus category. HitTest
 * and GetToolTipText read those arrays through SlotHolds, so they answer for the last drawing.
 */
#include "chart/csupporter/CCylinderGraph.h"

#include <algorithm>
#include <cstdlib>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

CCylinderGraph::~CCylinderGraph() = default;

std::unique_ptr<CGraph> CCylinderGraph::Clone() const {
    return std::make_unique<CCylinderGraph>(*this);
}

void CCylinderGraph::Draw(CDC* dc, int x, int y, double scale) {
    // Emptied before the first early return, so a drawing that can't start leaves no old hit areas
    // behind; HitTest then answers {-1, -1}.
    m_records.clear();
    m_tooltips.clear();
    m_drawn.clear();
    CChart* chart = ChartToDrawBarsOn(*this, dc);
    if (!chart)
        return;
    const CRect& plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    DrawContext ctx;
    if (!StartColumnDraw(ctx, *this, dc, x, y, scale))
        return;
    // The three arrays get the same length here, and StoreCylinder and StoreToolTip write into
    // them by index without growing them. A slot that stays unmarked in m_drawn can't be hit.
    m_records.assign(ColumnSlotCount(ctx), BarRecord{});
    m_tooltips.assign(m_records.size(), CString());
    m_drawn.assign(m_records.size(), 0);
    // Kept as a member because SlotHolds needs it after the context is gone.
    m_dimension = chart->GetDimension();
    // Without categories or series there is nothing to place (and every
    // width below would divide by zero).
    if (ctx.C == 0 || ctx.S == 0)
        return;
    if (!DrawBarSubtype(
            GetSubType(), [&] { DrawClustered(ctx); }, [&] { DrawStacked(ctx); }))
        return;
    // Comes last because CylinderColor fills the drawn colours while the columns are walked.
    PublishDrawnColors(chart, *this);
}

// Hands back two results: the colour after the conditions, and in index the number before it is
// wrapped to the palette, which DrawColumn passes on to the shape.
COLORREF CCylinderGraph::CylinderColor(const DrawContext& ctx, int s, int g, int c, int& index) {
    const int subtype = GetSubType();
    index = ColumnColorIndex(*this, ctx, s, c);
    // The stack group takes part in the conditions only for subtypes 1 and 2; otherwise -1 is
    // passed. A minor graph passes ctx.m in place of the walked series.
    const COLORREF colour =
        ApplyBarColorConditions(ctx.chart, GetSeriesColors()[static_cast<size_t>(index % kGraphColorCount)],
                                ctx.major ? s : ctx.m, subtype == 1 || subtype == 2 ? g : -1, c);
    // A single series is remembered by category, several by series. With one series, category 3
    // fills entry 3; with three series, series 1 fills entry 1 for every category, and the last
    // one drawn stays.
    DrawnColors()[static_cast<size_t>((ctx.S < 2 ? c : s) % kGraphColorCount)] = colour;
    return colour;
}

void CCylinderGraph::DrawColumn(DrawContext& ctx, int s, int g, int c, int x, int top, int height,
                                bool topFace) {
    int index = 0;
    const COLORREF colour = CylinderColor(ctx, s, g, c, index);
    // DrawCylinderShape gets the index but not the colour, so the conditional colour reaches it
    // only through this pen. The scope has to last until the call returns.
    ChartColorPenScope pen(ctx.dc, colour);
    DrawCylinderShape(ctx.dc, x, top, ctx.W, height, m_dimension, ctx.depth, GetFillType(), index,
                      GetLineThickness(), GetLineStyle(), topFace, ctx.ox, ctx.oy, ctx.scale);
}

void CCylinderGraph::StoreCylinder(DrawContext& ctx, int slot, int c, const BarRecord& record) {
    // With 4 categories, slot 2 and category 3 give index 2 * 4 + 3 = 11. The cast makes the
    // multiplication run in size_t.
    const size_t at = static_cast<size_t>(slot) * ctx.C + c;
    m_records[at] = record;
    m_drawn[at] = 1;
}

CString CCylinderGraph::PercentText(const DrawContext& ctx, const CString& rawText, int c) const {
    return ColumnPercentText(*this, ctx, rawText, c);
}

void CCylinderGraph::StoreToolTip(DrawContext& ctx, int s, int g, int c, int slot, const CString& rawText,
                                  const CString& percent) {
    CChart* chart = ctx.chart;
    // With tooltips off the entry stays empty, but the cylinder can still be hit because its
    // record is stored separately.
    if (!chart->GetToolTip())
        return;
    // True for a minor graph, for a graph without a data label and for label type 0; only a major
    // graph with another label type gets false.
    const bool asValue = !ctx.major || !ctx.label || ctx.label->GetType() == 0;
    m_tooltips[static_cast<size_t>(slot) * ctx.C + c] =
        BarToolTipText(chart, rawText, percent, asValue, ctx.major ? 1 : 0, ctx.major ? s : ctx.m, g, c);
}

void CCylinderGraph::DrawClustered(DrawContext& ctx) {
    ColumnClusterLayout layout;
    // Nothing is marked as drawn yet, so every slot stays out of reach of the hit test.
    if (!LayOutColumnClusters(*this, ctx, m_dimension, layout))
        return;
    // Not raised to 1; a plot too narrow for the 3D depth margins leaves no
    // width at all rather than a width that runs backwards.
    layout.W = std::max(layout.W, 0);
    const int W = layout.W;
    m_barWidth = W;
    // DrawColumn takes its width from the context, so this must be set before the walk; m_barWidth
    // keeps the same width for SlotHolds.
    ctx.W = W;

    // The label of a positive 3D cylinder stands above its top ellipse.
    WalkColumnClusters(*this, ctx, layout, m_dimension, false, true, [&](const ClusteredColumnPiece& piece) {
        const int s = piece.s, c = piece.c, x = piece.x, top = piece.top, height = piece.height;
        DrawColumn(ctx, s, 0, c, x, top, height, true);
        StoreCylinder(ctx, piece.slot, c, BarRecord{x, top, height});
        const CString percent = PercentText(ctx, piece.rawText, c);
        AddColumnLabel(ctx, s, 0, c, piece.labelX, piece.labelY, piece.rawText, percent);
        StoreToolTip(ctx, s, 0, c, piece.slot, piece.rawText, percent);
    });
}

void CCylinderGraph::DrawStacked(DrawContext& ctx) {
    const ColumnStackLayout layout = LayOutColumnStacks(*this, ctx, false);
    const int W = layout.W;
    m_barWidth = W;
    WalkColumnStacks(*this, ctx, layout, true, [&](const StackedColumnPiece& piece) {
        const int s = piece.s, g = piece.g, c = piece.c, x = piece.x, top = piece.top;
        // The top ellipse shows on the highest positive stack, the minor
        // series included.
        DrawColumn(ctx, s, g, c, x, top, piece.height, piece.topFace);
        // The total is written once per column, on the piece flagged as highest, and only for
        // subtype 1.
        if (GetSubType() == 1 && GetShowAccumValue() != 0 && piece.highest) {
            const CString text = StackTotalText(*this, c);
            const int fontSize = GetAccumValueFontSize();
            ChartTextColorScope textColour(ctx.dc, GetAccumValueFontColor());
            ChartFontScope font(ctx.dc,
                                CreateChartFont(GetAccumValueFontName(), GetAccumValueFontStyle(), fontSize));
            // Measured only after the font is selected, since the width depends on it. In a column
            // 20 wide, a text of 30 starts at x - 5 and one of 10 at x + 5.
            const int tw = GetTextWidth(ctx.dc, text);
            // Centred over the column, 3D or not.
            const int tx = tw > W ? x - (tw - W) / 2 : x + (W - tw) / 2;
            // In 3D the gap grows with the depth: depth 10 and font size 12 put the text at top -
            // 24, against top - 16 in 2D.
            const int pad = m_dimension == 3 ? ctx.depth + 2 : 4;
            DrawLabelText(ctx.dc, text, tx, top - fontSize - pad, tw, fontSize, 1, 0, ctx.ox, ctx.oy,
                          ctx.scale);
        }
        StoreCylinder(ctx, piece.slot, c, BarRecord{x, top, piece.height});
        // Computed once for both the label and the tooltip. The label numbers series across
        // groups: with 3 series, group 1 and series 2 become 1 * 3 + 2 = 5.
        const CString percent = PercentText(ctx, piece.rawText, c);
        // Minor cylinders label their values too, in the middle of the part
        // of the column their series adds.
        if (ctx.label)
            ctx.label->AddValueLabel(x + W / 2, ctx.plotTop + (piece.p + piece.below) / 2, c, g * ctx.S + s,
                                     piece.rawText, percent, GetIsMajor());
        StoreToolTip(ctx, s, g, c, piece.slot, piece.rawText, percent);
    });

    // Must follow the walk, which fills the records the lines are drawn from. A single category
    // has no neighbour to connect to.
    if (ctx.G == 1 && ctx.C > 1 && GetConnectLine() != 0)
        DrawColumnConnectLines(*this, ctx, m_records, W, layout.o);
}

bool CCylinderGraph::SlotHolds(size_t slot, POINT point, double scale) const {
    // Also the bounds check for the record access below, as IsCylinderDrawn is false for an index
    // past the end.
    if (!IsCylinderDrawn(slot))
        return false;
    const BarRecord& r = m_records[slot];
    CChart* chart = GetChart();
    // The depth is read from the chart at the time of the test, not stored with the drawing;
    // without a chart the area isn't raised.
    const int raise = m_dimension == 3 && GetSubType() == 0 && chart ? chart->GetDepth() : 0;
    // Records are unscaled, so their edges are multiplied by the scale. The edges themselves don't
    // count: left 10, width 20 and scale 2 accept x strictly between 20 and 60. An unraised
    // cylinder of height 0 therefore can't be hit.
    const double px = point.x, py = point.y;
    return px > r.left * scale && px < (static_cast<double>(r.left) + m_barWidth) * scale &&
           py > (static_cast<double>(r.top) - raise) * scale &&
           py < (static_cast<double>(r.top) + r.height) * scale;
}

GraphHit CCylinderGraph::HitTest(POINT point, double scale) {
    if (m_records.empty())
        return {-1, -1};
    return FindColumnHit(*this, [&](size_t at) { return SlotHolds(at, point, scale); });
}

void CCylinderGraph::GetToolTipText(CString& text, POINT point, double scale) {
    // Cleared first, so a miss or an early return gives an empty text.
    text = CString();
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (m_records.empty() || C <= 0)
        return;
    size_t at = 0;
    if (FindBarToolTipSlot(
            C, S, G, GetIsMajor() != 0, GetMinorSeries(),
            [&](size_t q) { return SlotHolds(q, point, scale); }, at))
        text = m_tooltips[at];
}
