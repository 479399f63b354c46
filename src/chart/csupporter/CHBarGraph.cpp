/*
 * Draws horizontal bars, clustered or stacked, and answers hit tests and tooltips from what the
 * last drawing left behind. Draw fills a context with the chart's axis, label and counts, then
 * hands it to DrawClustered or DrawStacked. These store a rectangle, a drawn mark and a tooltip
 * text per bar in three parallel arrays, indexed column * category count + category. HitTest and
 * GetToolTipText search those arrays with the graph's current counts, so after a new PrepareData
 * the graph must be drawn again before it is queried. Bar positions come from the graph's own
 * prepared values, while labels, percentages and signs come from the chart's raw table.
 */
#include "chart/csupporter/CHBarGraph.h"

#include <algorithm>
#include <cstdlib>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

CHBarGraph::~CHBarGraph() = default;

std::unique_ptr<CGraph> CHBarGraph::Clone() const {
    // CGraph's copy keeps the same non-owning chart pointer but drops the empty counts, so the
    // clone has none until PrepareData runs on it.
    return std::make_unique<CHBarGraph>(*this);
}

void CHBarGraph::Draw(CDC* dc, int x, int y, double scale) {
    // Cleared before any early return, so a drawing that cannot start leaves no old bars to hit.
    m_records.clear();
    m_tooltips.clear();
    m_drawn.clear();
    CChart* chart = ChartToDrawBarsOn(*this, dc);
    if (!chart)
        return;
    const CRect& plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    DrawContext ctx;
    StartBarDrawContext(ctx, dc, x, y, scale, chart);
    // The clamps keep a negative count from turning into a huge size_t in the slot product; at
    // least one group means ungrouped data still gets its slots.
    ctx.C = std::max(GetCategoryCount(), 0);
    ctx.S = std::max(GetSeriesCount(), 0);
    ctx.G = std::max(GetSeriesGroupCount(), 1);
    const size_t slots = static_cast<size_t>(ctx.C) * ctx.S * ctx.G;
    m_records.assign(slots, HBarRecord{});
    m_tooltips.assign(slots, CString());
    m_drawn.assign(slots, 0);
    ctx.axis = chart->GetAxisController()->GetAxis(1);
    if (!ctx.axis)
        return;
    ctx.zero = ctx.axis->GetZeroPosition();
    ctx.depth = chart->GetDepth();
    ctx.raw = chart->GetValueTable();
    m_dimension = chart->GetDimension();
    ctx.label = chart->GetDataLabel();
    // Comes before the check for empty data, so the label is also reset, with a count of 0, when
    // nothing will be drawn.
    if (ctx.label)
        ctx.label->ResetValueLabels(ctx.C * ctx.S * ctx.G);
    // Without categories or series there are no bands to divide the plot into.
    if (ctx.C == 0 || ctx.S == 0)
        return;
    DrawBarSubtype(
        GetSubType(), [&] { DrawClustered(ctx); }, [&] { DrawStacked(ctx); });
}

COLORREF CHBarGraph::BarColor(const DrawContext& ctx, int column, int s, int c, int& index) {
    CChart* chart = ctx.chart;
    // A clustered graph that is not multi-series colours by category; a multi-series one colours
    // by series, or uses entry 0 when there is just one. A stacked graph colours by series, and by
    // category only when it has a single series. The caller gets the index back unwrapped.
    if (GetSubType() == 0)
        index = !chart->IsMultiSeries() ? c : (ctx.S != 1 ? s : 0);
    else
        index = ctx.S != 1 ? s : c;
    // The colour table has 30 entries and repeats: index 32 takes entry 2. The conditions may then
    // replace that colour for this column and category.
    return ApplyBarColorConditions(chart, GetSeriesColors()[static_cast<size_t>(index % kGraphColorCount)],
                                   column, -1, c);
}

void CHBarGraph::DrawOneBar(DrawContext& ctx, int left, int top, int length, int index, COLORREF colour,
                            bool showSide) {
    // Must stay a named object: a temporary would be destroyed before DrawBarShape runs.
    ChartColorPenScope pen(ctx.dc, colour);
    DrawBarShape(ctx.dc, left, top, length, ctx.W, m_dimension, ctx.depth, GetFillType(), index,
                 GetTransparency(), GetLineThickness(), GetLineStyle(), true, showSide, ctx.ox, ctx.oy,
                 ctx.scale);
}

void CHBarGraph::StoreToolTip(DrawContext& ctx, int column, int c, const CString& rawText,
                              const CString& percent) {
    CChart* chart = ctx.chart;
    if (!chart->GetToolTip())
        return;
    const bool asValue = !ctx.label || ctx.label->GetType() == 0;
    // The slot is the same one the bar's record uses, so a hit on the record finds its text. With
    // tooltips switched off the slot keeps the empty text from Draw.
    m_tooltips[static_cast<size_t>(column) * ctx.C + c] =
        BarToolTipText(chart, rawText, percent, asValue, GetIsMajor(), column, -1, c);
}

void CHBarGraph::DrawClustered(DrawContext& ctx) {
    CChart* chart = ctx.chart;
    const int C = ctx.C, S = ctx.S;
    const int ph = ctx.plotHeight;
    // No bar places: nothing to draw, and the widths below would divide by zero.
    const int N = GetItemCount();
    if (N <= 0)
        return;
    int W = GetBarGap();
    const int groupGap = S == 1 ? 0 : GetBarGroupGap();
    // The bar gap setting serves as the bar height W, and the space left over is shared among N +
    // 1 gaps. With ph 300, N 6, W 20 and no group gap, gap is (300 - 120) / 7 = 25. With W 60 the
    // result is negative, so the bars touch and shrink to 300 / 6 = 50.
    int gap = (ph - (C + 1) * groupGap - N * W) / (N + 1);
    if (gap < 1) {
        gap = 0;
        W = ph / N;
    }
    if (W < 0)
        W = 1;
    m_barWidth = W;
    ctx.W = W;
    // Closes the bars up but leaves W as computed above, so the freed space ends up in the margin.
    if (GetSeriesGap() == 0)
        gap = 0;
    const int step = W + gap;
    // Centres a category's bars in its band; the gap is added back because the last bar has none
    // after it. With ph 300, C 3, S 2, W 20 and gap 25, step is 45 and margin is (100 - 90 + 25) /
    // 2 = 17, so the bars start at 17 and 62.
    const int margin = (ph / C - step * S + gap) / 2;

    const GraphValueTable& own = GetValueTable();
    const int labelType = ctx.label ? ctx.label->GetType() : 0;
    const int labelPosition = ctx.label ? ctx.label->GetLabelPosition() : 0;
    const bool wholeTotal = S == 1 || !chart->IsMultiSeries();
    for (int c = C - 1; c >= 0; --c) {
        const int e = BarListInt(GetEmptyCounts(), c);
        for (int s = S - 1; s >= 0; --s) {
            const CString ownText = BarTableCell(&own, s, c);
            const CString rawText = BarTableCell(ctx.raw, s, c);
            // Both texts are needed: the prepared one places the bar, the raw one feeds its label,
            // percentage and tooltip.
            if (ownText.IsEmpty() || rawText.IsEmpty())
                continue;
            try {
                const int p = ctx.axis->ValueToPixel(ParseDouble(ownText));
                const int length = std::abs(p - ctx.zero);
                // A bar left of the zero line starts at its value instead: zero 50 and p 20 give
                // left 20 and length 30, before the plot offset.
                const int left = std::min(p, ctx.zero) + ctx.plotLeft;
                const int band = ctx.plotTop + ph * c / C;
                int top = 0;
                if (chart->GetSkipNullData() == 0 || e == 0) {
                    top = band + s * step + margin;
                } else {
                    // The present bars close up in series order and the
                    // group is centred where all of them would stand.
                    int j = 0;
                    for (int t = 0; t < s; ++t)
                        if (!BarTableCell(&own, t, c).IsEmpty() && !BarTableCell(ctx.raw, t, c).IsEmpty())
                            ++j;
                    // Here j counts the present series before this one, and each empty one shifts
                    // the group down by half a step. With three series, step 45 and series 0
                    // empty, series 1 lands at 22 and series 2 at 67, plus band and margin.
                    top = band + j * step + e * (step / 2) + margin;
                }
                int index = 0;
                const COLORREF colour = BarColor(ctx, s, s, c, index);
                DrawOneBar(ctx, left, top, length, index, colour, true);
                const size_t at = static_cast<size_t>(s) * C + c;
                m_records[at] = HBarRecord{left, length, top};
                m_drawn[at] = 1;
                const double rawValue = ParseDouble(rawText);
                // The share is taken of the overall total, rounded to 2 decimals, when there is
                // one series or the chart is not multi-series; otherwise of the category's
                // positive sum, rounded to a whole number.
                const double total =
                    wholeTotal ? BarListValue(GetTotals(), 0) : BarListValue(GetPositiveSums(), c);
                const CString percent =
                    ChartDoubleToString(RoundHalfUp(SafeDivide(rawValue * 100, total), wholeTotal ? 2 : 0));
                int ax = ctx.plotLeft + length;
                int ay = top + W / 2;
                if (labelType == 0) {
                    // Position 1 is the middle of the bar, so half the length is taken back
                    // towards zero from whichever side the value lies. Other positions use the
                    // value end, moved right and up in 3D to clear the side face.
                    if (labelPosition == 1) {
                        ax = rawValue > 0 ? ctx.plotLeft + p - length / 2 : ctx.plotLeft + p + length / 2;
                    } else if (m_dimension != 3) {
                        ax = ctx.plotLeft + p;
                    } else {
                        ax = ctx.plotLeft + p + 1 + (2 * ctx.depth) / 3;
                        ay = top + W / 2 - ctx.depth / 2;
                    }
                }
                if (ctx.label)
                    ctx.label->AddValueLabel(ax, ay, c, s, rawText, percent, GetIsMajor());
                StoreToolTip(ctx, s, c, rawText, percent);
            } catch (const CException&) {
                // This bar is abandoned where it stood; the others still draw.
            }
        }
    }
    PublishDrawnColors(chart, *this);

    // The trend line joins the middle heights of the first and last bands.
    double a = 0, b = 0;
    if (GetTrendLine() != 0 && C > 1 && S == 1 && m_dimension == 2 && FitBarTrendLine(own, C, a, b)) {
        // The fitted line is evaluated with categories numbered from 1, so its ends are the values
        // at 1 and at C.
        const int p1 = ctx.axis->ValueToPixel(a + b);
        const int p2 = ctx.axis->ValueToPixel(a + b * C);
        DrawScaledShapeLine(ctx.dc, ctx.plotLeft + p1, ctx.plotTop + margin + W / 2, ctx.plotLeft + p2,
                            ctx.plotTop + (C - 1) * ph / C + margin + W / 2, GetTrendLineThickness(),
                            GetTrendLineStyle(), GetTrendLineColor(), ctx.ox, ctx.oy, ctx.scale);
    }
}

void CHBarGraph::DrawStacked(DrawContext& ctx) {
    CChart* chart = ctx.chart;
    const int C = ctx.C, S = ctx.S, G = ctx.G;
    const int ph = ctx.plotHeight;
    int W = GetBarGap();
    if (ph - W * C < 0)
        W = ph / C < 0 ? 1 : ph / C;
    m_barWidth = W;
    ctx.W = W;
    const int rowHeight = G >= 2 ? G * W : W;
    // Centres a category's rows in its band: with ph 300, C 3, W 20 and G 2 the rows take 40 of
    // 100, so o is 30.
    const int o = (ph / C - rowHeight) / 2;
    const GraphValueTable& own = GetValueTable();
    const bool skipMinor = GetIsMajor() != 0 && chart->GetMinorGraphType() != chart_type::kNone;
    const int m = GetMinorSeries();
    auto ownText = [&](int s, int g, int c) { return BarTableCell(&own, g * S + s, c); };
    auto rawText = [&](int s, int g, int c) { return BarTableCell(ctx.raw, g * S + s, c); };
    auto counts = [&](int s, int g, int c) {
        // A bar needs a non-empty, non-zero text in both tables; a raw zero adds no segment even
        // though its stacked value may not be zero.
        return !BarTextEmptyOrZero(ownText(s, g, c)) && !BarTextEmptyOrZero(rawText(s, g, c));
    };

    // First pass: the top series of each row (whose side face shows) and the
    // series of each sign, highest first.
    const size_t cells = static_cast<size_t>(C) * G;
    std::vector<int> topSeries(cells, 0);
    std::vector<std::vector<int>> positive(cells), negative(cells);
    for (int c = 0; c < C; ++c)
        for (int g = G - 1; g >= 0; --g) {
            const size_t cell = static_cast<size_t>(g) * C + c;
            for (int s = S - 1; s >= 0; --s) {
                if ((skipMinor && s == m) || !counts(s, g, c))
                    continue;
                const double value = ParseDouble(ownText(s, g, c));
                // The side face belongs to the largest positive stacked value. A row without
                // positive values keeps series 0 here.
                if (value > 0 && value > ParseDouble(ownText(topSeries[cell], g, c)))
                    topSeries[cell] = s;
                (ParseDouble(rawText(s, g, c)) < 0 ? negative : positive)[cell].push_back(s);
            }
        }

    // Second pass: every bar reaches from the zero line to its stacked value;
    // the lower series, drawn later, cover the inner part of the higher ones.
    for (int c = C - 1; c >= 0; --c) {
        for (int g = G - 1; g >= 0; --g) {
            const size_t cell = static_cast<size_t>(g) * C + c;
            int skipped = 0;
            // One read position for each sign, positive first. The lists were filled in this same
            // descending series order, so a position moves along with the bars as they are drawn.
            size_t cursor[2] = {0, 0};
            for (int s = S - 1; s >= 0; --s) {
                const int column = g * S + s;
                if (!counts(s, g, c)) {
                    ++skipped;
                    continue;
                }
                try {
                    const CString raw = rawText(s, g, c);
                    const double rawValue = ParseDouble(raw);
                    const int p = ctx.axis->ValueToPixel(ParseDouble(ownText(s, g, c)));
                    const int left = std::min(p, ctx.zero) + ctx.plotLeft;
                    const int length = std::abs(p - ctx.zero);
                    const int top = C == 1 ? (ph - G * W) / 2 + W * g + ctx.plotTop
                                           : ph * c / C + W * g + ctx.plotTop + o;
                    // The label stands in the middle of the segment this
                    // series adds: between its value and the next lower one
                    // of its sign (the zero line after the last).
                    const int sign = rawValue < 0 ? 1 : 0;
                    const std::vector<int>& list = sign ? negative[cell] : positive[cell];
                    size_t& k = cursor[sign];
                    auto pixelAt = [&](size_t i) {
                        return i < list.size() ? ctx.axis->ValueToPixel(ParseDouble(ownText(list[i], g, c)))
                                               : ctx.zero;
                    };
                    int ax = 0;
                    if (!list.empty() && s == list.back())
                        ax = ctx.plotLeft + (p + ctx.zero) / 2;
                    else
                        ax = ctx.plotLeft + (pixelAt(k) + pixelAt(k + 1)) / 2;
                    ++k;
                    int index = 0;
                    const COLORREF colour = BarColor(ctx, column, s, c, index);
                    DrawOneBar(ctx, left, top, length, index, colour, s == topSeries[cell]);
                    // Holds only for the first counted series of a row, so the sum is written
                    // once, beside the longest stack. With S 4 and series 3 empty, skipped is 1
                    // and only s = 2 matches.
                    if (GetSubType() == 1 && GetShowAccumValue() != 0 && s == S - skipped - 1) {
                        const int size = GetAccumValueFontSize();
                        ChartTextColorScope textColour(ctx.dc, GetAccumValueFontColor());
                        ChartFontScope font(
                            ctx.dc, CreateChartFont(GetAccumValueFontName(), GetAccumValueFontStyle(), size));
                        const CString text = FormatChartValue(
                            ChartDoubleToString(BarListValue(GetPositiveSums(), c)), GetAccumValueFormat());
                        const int tw = GetTextWidth(ctx.dc, text);
                        // Centres the text on the bar whether it is taller or shorter: for W 20,
                        // size 10 starts 5 below the top and size 30 starts 5 above it.
                        int ty = size > W ? top - (size - W) / 2 : (size < W ? top + (W - size) / 2 : top);
                        int pad = 4;
                        if (m_dimension == 3) {
                            ty -= ctx.depth;
                            pad = ctx.depth + 3;
                        }
                        DrawLabelText(ctx.dc, text, left + length + pad, ty, tw, size, 1, 0, ctx.ox, ctx.oy,
                                      ctx.scale);
                    }
                    const CString percent =
                        ChartDoubleToString(SafeDivide(rawValue * 100, BarListValue(GetPositiveSums(), c)));
                    if (ctx.label)
                        ctx.label->AddValueLabel(ax, top + W / 2, c, column, raw, percent, GetIsMajor());
                    const size_t at = static_cast<size_t>(column) * C + c;
                    m_records[at] = HBarRecord{left, length, top};
                    m_drawn[at] = 1;
                    StoreToolTip(ctx, column, c, raw, percent);
                } catch (const CException&) {
                    // This bar is abandoned where it stood; the others still draw.
                }
            }
        }
    }

    // Runs after all bars because it reads their records. It addresses them by series alone, which
    // matches the column only when there is one group.
    if (G == 1 && C > 1 && GetConnectLine() != 0) {
        const int base = std::min(ctx.axis->ValueToPixel(0), ctx.zero) + ctx.plotLeft;
        // Holds, for each category, where the last lower series ended. A series without a bar
        // there takes that end, so its line follows the stack below it, or the zero line if there
        // is none.
        std::vector<int> prev(static_cast<size_t>(C), base);
        for (int s = 0; s < S; ++s) {
            for (int i = 0; i + 1 < C; ++i) {
                const HBarRecord& a = m_records[static_cast<size_t>(s) * C + i];
                const HBarRecord& b = m_records[static_cast<size_t>(s) * C + i + 1];
                const int x1 = a.left >= 1 ? a.left + a.length : prev[static_cast<size_t>(i)];
                const int y1 = a.left >= 1 ? a.top : ctx.plotTop + ph * i / C + o;
                const int x2 = b.left >= 1 ? b.left + b.length : prev[static_cast<size_t>(i) + 1];
                const int y2 = b.left >= 1 ? b.top : ctx.plotTop + ph * (i + 1) / C + o;
                prev[static_cast<size_t>(i)] = x1;
                prev[static_cast<size_t>(i) + 1] = x2;
                const COLORREF colour = GetConnectLineColorType() == 0
                                            ? GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]
                                            : GetConnectLineColor();
                // Joins the lower edge of one category's bar to the upper edge of the next one's,
                // spanning just the space between them.
                DrawScaledShapeLine(ctx.dc, x1, y1 + W, x2, y2, GetConnectLineThickness(),
                                    GetConnectLineStyle(), colour, ctx.ox, ctx.oy, ctx.scale);
            }
        }
    }
}

bool CHBarGraph::SlotHolds(size_t slot, POINT point, double scale) const {
    if (!IsBarDrawn(slot))
        return false;
    const HBarRecord& r = m_records[slot];
    CChart* chart = GetChart();
    const int depth = m_dimension == 3 && chart ? chart->GetDepth() : 0;
    const int raise = depth / 2;
    const int wide = GetSubType() == 0 ? depth : 0;
    const double px = point.x, py = point.y;
    // Records are unscaled, the point is in device units, and the edges themselves do not count.
    // Left 50, length 100, top 20 and height 20 at scale 2 hold x from 101 to 299 and y from 41 to
    // 79. In 3D the area grows upward by half the depth, and for clustered bars also to the right
    // by the full depth.
    return px > r.left * scale && px < (static_cast<double>(r.left) + r.length + wide) * scale &&
           py > (r.top - raise) * scale && py < (static_cast<double>(r.top) + m_barWidth) * scale;
}

GraphHit CHBarGraph::HitTest(POINT point, double scale) {
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (m_records.empty() || C <= 0 || S <= 0)
        return {-1, -1};
    for (int i = 0; i < C; ++i)
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < G; ++k) {
                // Groups are tried from last to first: with S 3, G 2 and j 1 the columns are 4,
                // then 1. Series go upward because stacked bars all start at the zero line: for
                // ends at 10, 30 and 60, a point at 20 misses series 0 and hits series 1, the
                // segment visible there.
                const int q = j + S * (G - 1 - k);
                if (SlotHolds(static_cast<size_t>(q) * C + i, point, scale))
                    return {q, i};
            }
    return {-1, -1};
}

void CHBarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    // Emptied first, so each way out without a hit leaves no text from an earlier call.
    text = CString();
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (m_records.empty() || C <= 0 || S <= 0)
        return;
    size_t at = 0;
    if (FindBarToolTipSlot(
            C, S, G, true, 0, [&](size_t q) { return SlotHolds(q, point, scale); }, at))
        text = m_tooltips[at];
}
