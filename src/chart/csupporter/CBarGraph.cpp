/*
 * Draws a chart's vertical bars and answers which bar lies under a point. Draw resets the stored
 * state, fills a BarDrawContext and hands it to one of three painters: side by side, stacked, or
 * rows in depth. The first two walk pieces laid out by shared column helpers, paint each one and
 * store its rectangle and tooltip at slot * C + c. HitTest and GetToolTipText read that stored
 * state, so they describe the last drawing and find nothing before one. The depth rows are
 * computed here from the corners of the axis box and leave no records.
 */
#include "chart/csupporter/CBarGraph.h"

#include <algorithm>
#include <cmath>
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
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

namespace {

// A box corner's coordinate as an int, truncated, saturating at the int range.
int BarCornerInt(double v) {
    // std::clamp hands NaN back unchanged, so it has to be caught before the cast. Other values
    // lose their fraction towards zero: -3.7 becomes -3.
    if (std::isnan(v))
        return 0;
    return platform::SaturatingCast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

} // namespace

CBarGraph::~CBarGraph() = default;

// The defaulted copy constructor takes the records and tooltips along, so a clone can be
// hit-tested without being drawn first.
std::unique_ptr<CGraph> CBarGraph::Clone() const {
    return std::make_unique<CBarGraph>(*this);
}

void CBarGraph::Draw(CDC* dc, int x, int y, double scale) {
    // Cleared ahead of the early returns, so that a drawing that stops short leaves no bars of an
    // earlier one to hit.
    m_records.clear();
    m_tooltips.clear();
    CChart* chart = ChartToDrawBarsOn(*this, dc);
    if (!chart)
        return;
    const CRect& plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    DrawContext ctx;
    if (!StartColumnDraw(ctx, *this, dc, x, y, scale))
        return;
    // Both arrays get the same size here; the tooltip lookup depends on it, because it checks an
    // index against m_records and then reads m_tooltips.
    m_records.assign(ColumnSlotCount(ctx), BarRecord{});
    m_tooltips.assign(m_records.size(), CString());
    m_dimension = chart->GetDimension();
    // Without categories or series there is nothing to place (and every
    // width below would divide by zero).
    if (ctx.C == 0 || ctx.S == 0)
        return;
    if (GetSubType() == 3) {
        // Depth rows keep no records and leave the drawn colours alone.
        DrawDepthRows(ctx);
        return;
    }
    if (!DrawBarSubtype(
            GetSubType(), [&] { DrawClustered(ctx); }, [&] { DrawStacked(ctx); }))
        return;
    // Runs after the bars, since BarColor fills the drawn colours while they are being painted.
    PublishDrawnColors(chart, *this);
}

// Picks the colour of one bar and also hands back its index, which DrawColumn passes on to the
// shape. As a side effect the colour is noted in DrawnColors for Draw to publish.
COLORREF CBarGraph::BarColor(const DrawContext& ctx, int s, int g, int c, int& index) {
    const int subtype = GetSubType();
    CChart* chart = ctx.chart;
    index = ColumnColorIndex(*this, ctx, s, c);
    if (subtype == 0 && !GetCompatible() && GetType() == chart->GetMinorGraphType())
        index = 0;
    // The conditions see the chart's own series number: s for the major graph, ctx.m for the minor
    // one. The group counts only when stacked; otherwise -1 is passed.
    const COLORREF colour =
        ApplyBarColorConditions(chart, GetSeriesColors()[static_cast<size_t>(index % kGraphColorCount)],
                                ctx.major ? s : ctx.m, subtype == 1 || subtype == 2 ? g : -1, c);
    // With a single series the drawn colours are kept per category, otherwise per series. Past
    // kGraphColorCount the entries wrap round and later bars overwrite earlier ones.
    DrawnColors()[static_cast<size_t>((ctx.S < 2 ? c : s) % kGraphColorCount)] = colour;
    return colour;
}

// Needs ctx.W, so each painter sets or lays out the width before its first bar.
void CBarGraph::DrawColumn(DrawContext& ctx, int s, int g, int c, int x, int top, int height, bool topFace) {
    int index = 0;
    const COLORREF colour = BarColor(ctx, s, g, c, index);
    ChartColorPenScope pen(ctx.dc, colour);
    DrawBarShape(ctx.dc, x, top, ctx.W, height, m_dimension, ctx.depth, GetFillType(), index,
                 GetTransparency(), GetLineThickness(), GetLineStyle(), topFace, true, ctx.ox, ctx.oy,
                 ctx.scale);
}

// Labels and tooltips quote the raw table's text rather than the value the bar was drawn from. The
// label is added even when tooltips are switched off.
void CBarGraph::AddLabelAndToolTip(DrawContext& ctx, int s, int g, int c, int slot, int ax, int ay) {
    CChart* chart = ctx.chart;
    const CString rawText = BarTableCell(ctx.raw, ctx.RawColumn(s, g), c);
    const CString percent = ColumnPercentText(*this, ctx, rawText, c);
    AddColumnLabel(ctx, s, g, c, ax, ay, rawText, percent);
    if (!chart->GetToolTip())
        return;
    // The tooltip shows the plain value unless this is the major graph and its label has a type
    // other than 0.
    const bool asValue = !ctx.major || !ctx.label || ctx.label->GetType() == 0;
    m_tooltips[static_cast<size_t>(slot) * ctx.C + c] =
        BarToolTipText(chart, rawText, percent, asValue, ctx.major ? 1 : 0, ctx.major ? s : ctx.m, g, c);
}

void CBarGraph::DrawClustered(DrawContext& ctx) {
    ColumnClusterLayout layout;
    if (!LayOutColumnClusters(*this, ctx, m_dimension, layout))
        return;
    // Many bars on a narrow plot can be laid out to no width at all. One pixel keeps them visible
    // and leaves RecordHolds an area to hit.
    if (layout.W < 1)
        layout.W = 1;
    const int C = ctx.C, S = ctx.S, W = layout.W, margin = layout.margin;
    const int pw = ctx.plotWidth;
    m_barWidth = W;
    ctx.W = W;

    WalkColumnClusters(*this, ctx, layout, m_dimension, true, false, [&](const ClusteredColumnPiece& piece) {
        const int s = piece.s, c = piece.c, x = piece.x, top = piece.top, height = piece.height;
        DrawColumn(ctx, s, 0, c, x, top, height, true);
        // Stored without scale or draw offset; RecordHolds applies the scale when it tests a
        // point.
        m_records[static_cast<size_t>(piece.slot) * C + c] = BarRecord{x, top, height};
        // In 3D the label stands over the middle of the top face.
        const int ax = piece.raisedIn3D ? piece.labelX + ctx.depth : piece.labelX;
        AddLabelAndToolTip(ctx, s, 0, c, piece.slot, ax, piece.labelY);
    });

    // The trend line joins the centres of the first and last bars, and only
    // where the least-squares line is determined.
    double a = 0, b = 0;
    if (GetTrendLine() != 0 && C > 1 && S == 1 && m_dimension == 2 &&
        FitBarTrendLine(GetValueTable(), C, a, b)) {
        // The fit numbers the categories from 1, so a + b is the line at the first bar and a + b *
        // C at the last. With a plot 400 wide, C = 4, W = 60 and margin = 20, the ends lie 50 and
        // 350 right of the plot's left edge.
        const int p1 = ctx.axis->ValueToPixel(a + b);
        const int p2 = ctx.axis->ValueToPixel(a + b * C);
        DrawScaledShapeLine(ctx.dc, ctx.plotLeft + W / 2 + margin, ctx.plotTop + p1,
                            ctx.plotLeft + (C - 1) * pw / C + W / 2 + margin, ctx.plotTop + p2,
                            GetTrendLineThickness(), GetTrendLineStyle(), GetTrendLineColor(), ctx.ox, ctx.oy,
                            ctx.scale);
    }
}

void CBarGraph::DrawStacked(DrawContext& ctx) {
    const ColumnStackLayout layout = LayOutColumnStacks(*this, ctx, true);
    const int W = layout.W;
    m_barWidth = W;
    WalkColumnStacks(*this, ctx, layout, false, [&](const StackedColumnPiece& piece) {
        const int s = piece.s, g = piece.g, c = piece.c, x = piece.x, top = piece.top;
        DrawColumn(ctx, s, g, c, x, top, piece.height, piece.topFace);
        // The column's total is written once, over the piece that reaches highest, and only for
        // subtype 1.
        if (GetSubType() == 1 && GetShowAccumValue() != 0 && piece.highest) {
            const CString text = StackTotalText(*this, c);
            const int fontSize = GetAccumValueFontSize();
            ChartFontScope font(ctx.dc,
                                CreateChartFont(GetAccumValueFontName(), GetAccumValueFontStyle(), fontSize));
            // The colour is put back after the text, so that later text on this device context
            // does not inherit it.
            const COLORREF previousColour = ctx.dc->SetTextColor(GetAccumValueFontColor());
            const int tw = GetTextWidth(ctx.dc, text);
            // Centres the text on the bar whether it is wider or narrower: with W = 20, a text 50
            // wide starts 15 left of the bar and one 10 wide starts 5 inside it.
            int tx = tw > W ? x - (tw - W) / 2 : x + (W - tw) / 2;
            int pad = 4;
            // In 3D the text moves right and up by the depth to clear the top face.
            if (m_dimension == 3) {
                tx += ctx.depth;
                pad = ctx.depth + 2;
            }
            DrawLabelText(ctx.dc, text, tx, top - fontSize - pad, tw, fontSize, 1, 0, ctx.ox, ctx.oy,
                          ctx.scale);
            ctx.dc->SetTextColor(previousColour);
        }
        m_records[static_cast<size_t>(piece.slot) * ctx.C + c] = BarRecord{x, top, piece.height};
        // The label sits in the middle of the part of the column this series adds.
        AddLabelAndToolTip(ctx, s, g, c, piece.slot, x + W / 2, ctx.plotTop + (piece.p + piece.below) / 2);
    });

    // Reads the records the walk has just filled, so it has to come after it. A single category
    // has no neighbour to connect to.
    if (ctx.G == 1 && ctx.C > 1 && GetConnectLine() != 0)
        DrawColumnConnectLines(*this, ctx, m_records, W, layout.o);
}

void CBarGraph::DrawDepthRows(DrawContext& ctx) {
    CAxis* axis = ctx.axis;
    // Before the box is laid out there is no frame to stand the rows in.
    if (axis->GetTickVectorCount() < 8)
        return;
    int X[8], Y[8];
    for (int k = 0; k < 8; ++k) {
        const CCVector corner = axis->GetTickVector(k);
        X[k] = BarCornerInt(corner.x);
        Y[k] = BarCornerInt(corner.y);
    }
    const int C = ctx.C, S = ctx.S;
    // The width of the box is measured in x, but its depth in y, as the rise between corners 1 and
    // 3. Row positions below are therefore vertical pixels.
    const int pw = std::abs(X[6] - X[1]);
    const int ph = std::abs(Y[1] - Y[3]);
    CGraph* majorGraph = ctx.chart->GetMajorGraph();
    const bool compatibleMinor = !ctx.major && GetCompatible() && majorGraph;
    // The bar gap setting serves as the box width here; a compatible minor graph takes the major
    // graph's, so that both draw equally wide boxes.
    int W = compatibleMinor ? majorGraph->GetBarGap() : GetBarGap();
    // Rows are 10 deep while they leave 10 of the box's depth free; on a
    // shallower box every row keeps two thirds of its share of the depth, so
    // the rows stay apart and each box keeps a visible depth.
    int r = 10;
    // With ph = 30 and S = 3 nothing would be left over, so r = 60 / 9 = 6 out of a share of 10,
    // and rowOffset becomes 2.
    if (ph - S * 10 < 10)
        r = 2 * ph / (3 * S);
    // Boxes that would fill the plot are narrowed: pw = 100, C = 5 and W = 20 give W = 16 and a
    // columnOffset of 2. Draw has already ruled out C or S being 0.
    if (pw - C * W < 1)
        W = pw / (C + 1);
    if (W < 1)
        W = 1;
    if (r < 1)
        r = 1;
    m_barWidth = W;
    ctx.W = W;
    const int columnOffset = (pw / C - W) / 2;
    const int rowOffset = (ph / S - r) / 2;
    const int zero = ctx.zero;
    using LX = int (*)(int, int, int, int, int);
    const LX MLX = &CAxis::MirroredLineXAtY;
    const LX LXY = &CAxis::LineXAtY;
    const LX LYX = &CAxis::LineYAtX;

    // The zero plane: where the value 0 cuts the box's four upright edges.
    const POINT z0{MLX(X[1], Y[1], X[0], Y[0], zero), zero};
    // On the other three edges zero is shifted by as much as their own corner differs from corner
    // 1: Y[1] = 300, Y[3] = 260 and zero = 200 put z2 at y = 160.
    const POINT z1{MLX(X[6], Y[6], X[7], Y[7], zero + Y[6] - Y[1]), zero + Y[6] - Y[1]};
    const POINT z2{MLX(X[3], Y[3], X[2], Y[2], zero + Y[3] - Y[1]), zero + Y[3] - Y[1]};
    const POINT z3{MLX(X[5], Y[5], X[4], Y[4], zero + Y[5] - Y[1]), zero + Y[5] - Y[1]};
    const GraphValueTable& own = GetValueTable();
    const bool singleColour = ctx.major && S == 1 && !ctx.hasMinor;
    POINT frontLeft{ctx.plotLeft, ctx.plotTop};
    // Whole rows back to front: the boxes of a front row cover the rows
    // behind it in every category, also where a row is shifted sideways.
    for (int s = S - 1; s >= 0; --s) {
        for (int c = 0; c < C; ++c) {
            const CString ownText = BarTableCell(&own, ctx.OwnColumn(s, 0), c);
            const CString rawText = BarTableCell(ctx.raw, ctx.RawColumn(s, 0), c);
            // A cell needs both texts: its own value gives the height, the raw one the label.
            if (ownText.IsEmpty() || rawText.IsEmpty())
                continue;
            // Distance of the row's front edge behind the front of the box. With ph = 60, S = 3
            // and r = 10 the rows start at 5, 25 and 45.
            const int d = ph * s / S + rowOffset;
            const POINT fL{MLX(z0.x, z0.y, z2.x, z2.y, z0.y + d), z0.y - d};
            const POINT fR{MLX(z1.x, z1.y, z3.x, z3.y, z1.y + d), z1.y - d};
            const POINT bL{MLX(z0.x, z0.y, z2.x, z2.y, z0.y + d + r), z0.y - d - r};
            const POINT bR{MLX(z1.x, z1.y, z3.x, z3.y, z1.y + d + r), z1.y - d - r};
            frontLeft = fL;
            const int cx = pw * c / C + columnOffset;
            POINT P[8];
            // Corners 0 to 3 are the base, in the order back left, front left, front right, back
            // right. Corners 4 to 7 are the value end over the same four.
            P[1] = {fL.x + cx, LYX(fL.x, fL.y, fR.x, fR.y, fL.x + cx)};
            P[2] = {P[1].x + W, LYX(fL.x, fL.y, fR.x, fR.y, P[1].x + W)};
            P[0] = {bL.x + cx, LYX(bL.x, bL.y, bR.x, bR.y, bL.x + cx)};
            P[3] = {P[0].x + W, LYX(bL.x, bL.y, bR.x, bR.y, P[0].x + W)};
            // h is added to the base's y. A value reached at pixel 120 with zero at 200 gives h =
            // -80, which puts the value end above the base.
            const double value = ParseDouble(ownText);
            const int reached = axis->ValueToPixelByTicks(value, zero, zero - Y[0]);
            const int h = reached > 0 ? reached - zero : zero - reached;
            const int a0 = LXY(X[0], Y[0], X[1], Y[1], P[0].y + h);
            const int a1 = LXY(X[0], Y[0], X[1], Y[1], P[1].y + h);
            const int b2 = MLX(X[6], Y[6], X[7], Y[7], P[2].y + h);
            const int b3 = MLX(X[6], Y[6], X[7], Y[7], P[3].y + h);
            const int t0 = P[0].x + a0 - X[1];
            const int t1 = P[1].x + a1 - X[1];
            const int e = s == S - 1 ? 1 : 0;
            P[4] = {t0 + e, LYX(a0, P[0].y + h, b3, P[3].y + h, t0)};
            P[5] = {t1 + e, LYX(a1, P[1].y + h, b2, P[2].y + h, t1)};
            P[6] = {t1 + W + e, LYX(a1, P[1].y + h, b2, P[2].y + h, t1 + W)};
            P[7] = {t0 + W + e, LYX(a0, P[0].y + h, b3, P[3].y + h, t0 + W)};
            // A zero value has no height, so the base is moved onto the value end and the box
            // becomes a flat plate.
            if (value == 0)
                for (int k = 0; k < 4; ++k)
                    P[k].y = P[k + 4].y;
            int xs[8], ys[8];
            for (int k = 0; k < 8; ++k) {
                xs[k] = P[k].x;
                ys[k] = P[k].y;
            }
            const int index = singleColour ? c : s;
            const COLORREF colour = GetSeriesColors()[static_cast<size_t>(index % kGraphColorCount)];
            {
                ChartColorPenScope pen(ctx.dc, colour);
                DrawBoxEdges(ctx.dc, xs, ys, GetFillType() != 0, GetLineThickness(), GetLineStyle(), ctx.ox,
                             ctx.oy, ctx.scale, value);
            }
            if (ctx.major && ctx.label) {
                // A percentage is taken of the whole total for a single series, otherwise of the
                // category's positive sum: 25 out of 200 gives 12.5.
                const bool wholeTotal = S == 1 || !ctx.chart->IsMultiSeries();
                const double total =
                    wholeTotal ? BarListValue(GetTotals(), 0) : BarListValue(GetPositiveSums(), c);
                const CString percent = ChartDoubleToString(SafeDivide(ParseDouble(rawText) * 100, total));
                // Labels of positive values stand 8 above the back edge of the value end; the
                // others hang 8 below its front edge.
                const int ax = value <= 0 ? (P[5].x + P[6].x) / 2 : (P[4].x + P[7].x) / 2;
                const int ay = value <= 0 ? P[6].y + 8 : P[7].y - 8;
                ctx.label->AddValueLabel(ax, ay, c, s, rawText, percent, 1);
            }
        }
    }
    // Replaces the rectangle set in Draw. As rows run back to front, frontLeft ends at the
    // frontmost row with a drawn box, or stays at the plot's corner when nothing was drawn.
    SetPlotRect(frontLeft.x, frontLeft.y, pw, ph);
}

bool CBarGraph::RecordHolds(const BarRecord& r, POINT point, double scale) const {
    if (!r.IsDrawn())
        return false;
    const bool widened = m_dimension == 3 && GetSubType() == 0;
    CChart* chart = GetChart();
    const int depth = widened && chart ? chart->GetDepth() : 0;
    const int wide = 3 * depth / 4;
    const double px = point.x, py = point.y;
    // The edges themselves do not count as hits. For a 3D clustered bar with left = 100, width 20,
    // depth 12 and scale 1, x must lie between 100 and 129, and y may reach 12 above the top.
    return px > r.left * scale && px < (r.left + m_barWidth + wide) * scale && py > (r.top - depth) * scale &&
           py < (r.top + r.height) * scale;
}

GraphHit CBarGraph::HitTest(POINT point, double scale) {
    if (GetSubType() == 3 || m_records.empty())
        return {-1, -1};
    // The size check covers series or categories added since the last drawing, for which no record
    // exists yet.
    return FindColumnHit(
        *this, [&](size_t at) { return at < m_records.size() && RecordHolds(m_records[at], point, scale); });
}

void CBarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = CString();
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (GetSubType() == 3 || m_records.empty() || C <= 0)
        return;
    size_t at = 0;
    if (FindBarToolTipSlot(
            C, S, G, GetIsMajor() != 0, GetMinorSeries(),
            [&](size_t q) { return q < m_records.size() && RecordHolds(m_records[q], point, scale); }, at))
        text = m_tooltips[at];
}
