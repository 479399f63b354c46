/*
 * Computes where the columns of clustered and stacked bar graphs stand, and supplies their
 * colours, labels, tooltips and hit tests, leaving the shape itself to callbacks. A drawing first
 * gets its chart from ChartToDrawBarsOn, then fills a BarDrawContext with StartColumnDraw,
 * computes a layout and passes both to one of the two walks, which hand out finished pieces. Each
 * piece carries a slot; records and tooltips are indexed by slot * C + category, and the hit tests
 * search by that same index, so the slot formulas of the walks and the searches must change
 * together.
 */
#include "chart/csupporter/BarFamilyDrawing.h"

#include <algorithm>
#include <cstdlib>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

namespace {

// Draws one piece; with abandonFailedPiece a piece that fails is abandoned
// where it stood so that the others still draw.
void DrawBarPiece(bool abandonFailedPiece, const std::function<void()>& drawPiece) {
    if (!abandonFailedPiece) {
        drawPiece();
        return;
    }
    // Only CException is held back here; anything not derived from it still ends the whole walk,
    // as does every exception when the flag is off.
    try {
        drawPiece();
    } catch (const CException&) {
        // Passed over; the caller goes on with the next piece.
    }
}

} // namespace

CString BarTableCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& col = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < col.GetSize() ? col.GetAt(row) : CString();
}

// An index outside the list reads as 0, so a total that was never computed becomes a zero divisor
// in ColumnPercentText, which divides through SafeDivide.
double BarListValue(const std::vector<double>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0.0;
}

int BarListInt(const std::vector<int>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}

bool BarTextEmptyOrZero(const CString& text) {
    return text.IsEmpty() || ParseDouble(text) == 0.0;
}

// StartBarDrawContext and StartColumnDraw dereference the plot rectangle and the axis controller
// unchecked, so a chart has to pass this test before either is called.
CChart* ChartToDrawBarsOn(const CGraph& graph, CDC* dc) {
    CChart* chart = graph.GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return nullptr;
    return chart;
}

void StartBarDrawContext(BarDrawContext& ctx, CDC* dc, int x, int y, double scale, CChart* chart) {
    ctx.dc = dc, ctx.ox = x, ctx.oy = y, ctx.scale = scale, ctx.chart = chart;
    const CRect& plot = *chart->GetPlotRect();
    ctx.plotLeft = plot.left, ctx.plotTop = plot.top, ctx.plotWidth = plot.Width(),
    ctx.plotHeight = plot.Height();
}

bool StartColumnDraw(BarDrawContext& ctx, const CGraph& graph, CDC* dc, int x, int y, double scale) {
    StartBarDrawContext(ctx, dc, x, y, scale, graph.GetChart());
    CChart* chart = ctx.chart;
    ctx.major = graph.GetIsMajor() != 0;
    // Only a minor graph on a chart that shows its secondary axis is measured against axis 2; all
    // other cases use axis 1.
    ctx.axis = chart->GetAxisController()->GetAxis(!ctx.major && chart->GetSecondaryAxisVisible() ? 2 : 1);
    ctx.hasMinor = chart->GetMinorGraphType() != chart_type::kNone;
    ctx.C = std::max(graph.GetCategoryCount(), 0);
    ctx.S = std::max(graph.GetSeriesCount(), 0);
    // A graph without groups counts as one group, so products and loops over G still cover its
    // series.
    ctx.G = std::max(graph.GetSeriesGroupCount(), 1);
    ctx.S0 = chart->GetSeriesNames() ? static_cast<int>(chart->GetSeriesNames()->GetSize()) : 0;
    ctx.m = graph.GetMinorSeries();
    ctx.raw = chart->GetValueTable();
    ctx.depth = chart->GetDepth();
    ctx.label = chart->GetDataLabel();
    // A minor graph takes its raw column and its slot from m, so a negative m would index outside
    // the tables and records.
    if (!ctx.axis || (!ctx.major && ctx.m < 0))
        return false;
    ctx.zero = ctx.axis->GetZeroPosition();
    if (ctx.label) {
        // Only the label list this graph fills is emptied, so drawing a minor graph leaves the
        // major graph's labels in place.
        if (ctx.major)
            ctx.label->ResetValueLabels(ctx.S * ctx.C * ctx.G);
        else
            ctx.label->ResetAccumLabels(ctx.S * ctx.C * ctx.G);
    }
    return true;
}

size_t ColumnSlotCount(const BarDrawContext& ctx) {
    // A minor graph stores its pieces at slot m, so it needs m + 1 rows although it fills just the
    // last. With C 4, G 1 and m 2 that is 12 entries, of which 8 to 11 are used.
    const int rows = ctx.major ? ctx.S : ctx.m + 1;
    return static_cast<size_t>(ctx.C) * ctx.G * rows;
}

bool DrawBarSubtype(int subtype, const std::function<void()>& clustered,
                    const std::function<void()>& stacked) {
    switch (subtype) {
    case 0:
        clustered();
        return true;
    case 1:
    case 2:
        stacked();
        return true;
    default:
        return false;
    }
}

void PublishDrawnColors(CChart* chart, const CGraph& graph) {
    ChartColors drawn{};
    std::copy(graph.GetDrawnColors().begin(), graph.GetDrawnColors().end(), drawn.begin());
    chart->SetDrawnSeriesColors(drawn);
}

int ColumnColorIndex(const CGraph& graph, const BarDrawContext& ctx, int s, int c) {
    const int subtype = graph.GetSubType();
    // A clustered chart that is not multi-series gives each category its own colour. Otherwise a
    // lone major series without a minor graph uses colour 0 when clustered and one colour per
    // category when stacked, and the remaining cases colour by series.
    if (subtype == 0 && !ctx.chart->IsMultiSeries())
        return c;
    if (ctx.major && ctx.S == 1 && !ctx.hasMinor)
        return subtype == 0 ? 0 : c;
    return s;
}

COLORREF ApplyBarColorConditions(CChart* chart, COLORREF colour, int series, int group, int category) {
    CColorInfo* info = chart->GetColorInfo();
    if (!info)
        return colour;
    // The conditions run in order without stopping at a match, so the last one that holds decides
    // the colour.
    for (int i = 0; i < info->GetConditionCount(); ++i) {
        const CString expression = info->GetConditionExpression(i);
        if (expression.IsEmpty())
            continue;
        // The item is not passed to the evaluation; it is set on the chart as the current one, and
        // it stays current after this function returns.
        chart->SetCurrentSeriesIndex(series);
        if (group >= 0)
            chart->SetCurrentGroupIndex(group);
        chart->SetCurrentCategoryIndex(category);
        try {
            // Only the exact text "true" counts. The colour is parsed inside the same try, so a
            // colour text that throws also leaves the earlier colour standing.
            if (EvaluateChartExpression(chart, CString(), expression, CString("String")) == "true")
                colour = RgbToColorRef(ParseInt(info->GetConditionColor(i)));
        } catch (const CException&) {
            // A condition that cannot be evaluated does not apply.
        }
    }
    return colour;
}

CString BarToolTipText(CChart* chart, const CString& rawText, const CString& percent, bool asValue,
                       int pointGraph, int series, int group, int category) {
    const CString valueText = NumberToLabelText(ParseDouble(asValue ? rawText : percent));
    chart->SetCurrentPointGraph(pointGraph);
    chart->SetCurrentSeriesIndex(series);
    if (group >= 0)
        chart->SetCurrentGroupIndex(group);
    chart->SetCurrentCategoryIndex(category);
    CString text = valueText;
    try {
        // The assignment happens only after both evaluation and formatting succeed, so a failure
        // in either leaves the unformatted value as the text.
        text = FormatChartValue(
            EvaluateChartExpression(chart, valueText, chart->GetToolTipExpression(), CString("NUMBER")),
            chart->GetToolTipFormat());
    } catch (const CException&) {
        // The value itself stands in for a tooltip expression that fails.
    }
    return text;
}

CString ColumnPercentText(const CGraph& graph, const BarDrawContext& ctx, const CString& rawText, int c) {
    // A single clustered series is measured against the graph's overall total, other graphs
    // against the positive sum of the category. A value of 30 is 25 percent of a total of 120, but
    // 50 percent where its category sums to 60.
    const bool wholeTotal = graph.GetSubType() == 0 && (ctx.S == 1 || !ctx.chart->IsMultiSeries());
    const double total =
        wholeTotal ? BarListValue(graph.GetTotals(), 0) : BarListValue(graph.GetPositiveSums(), c);
    return ChartDoubleToString(SafeDivide(ParseDouble(rawText) * 100, total));
}

void AddColumnLabel(const BarDrawContext& ctx, int s, int g, int c, int ax, int ay, const CString& rawText,
                    const CString& percent) {
    if (!ctx.label)
        return;
    // A major label is tied to the value column of its series and group. A minor label carries the
    // chart's matched series instead, and its percent is not passed on.
    if (ctx.major)
        ctx.label->AddValueLabel(ax, ay, c, ctx.OwnColumn(s, g), rawText, percent, 1);
    else
        ctx.label->AddAccumLabel(ax, ay, c, ctx.chart->GetMinorGraphMatch(), rawText, 0);
}

bool LayOutColumnClusters(const CGraph& graph, const BarDrawContext& ctx, int dimension,
                          ColumnClusterLayout& layout) {
    CChart* chart = ctx.chart;
    const ChartGraphList& graphs = chart->GetGraphs();
    CGraph* majorGraph = chart->GetMajorGraph();
    // A compatible minor graph shares the major graph's cluster, so it has to take its place count
    // and widths from there for the columns of both to line up.
    const bool compatibleMinor = !ctx.major && graph.GetCompatible() && majorGraph;
    const int majorSubtype = majorGraph ? majorGraph->GetSubType() : 0;
    const int C = ctx.C, S = ctx.S, S0 = ctx.S0;

    // Column places across the plot.
    int N = graph.GetItemCount();
    // The minor graph draws one of the series, so that series needs no place here: 3 series over 4
    // categories leave 8 places.
    if (ctx.major && ctx.hasMinor && !graph.GetCompatible())
        N = (S - 1) * C;
    // Beside a stacked major graph each category holds two columns, the stack and this graph's
    // own.
    if (compatibleMinor)
        N = majorSubtype == 0 ? majorGraph->GetItemCount() : 2 * C;
    for (size_t i = 2; i < graphs.size(); ++i)
        if (graphs[i] && graphs[i]->GetMinorSeriesIndex() < S0)
            N -= graphs[i]->GetItemCount();
    // No places: nothing to draw, and the widths below would divide by zero.
    if (N <= 0)
        return false;

    const CGraph& widths = compatibleMinor ? *majorGraph : graph;
    int W = widths.GetBarGap();
    const int groupGap = S == 1 ? 0 : widths.GetBarGroupGap();
    const int pw = ctx.plotWidth;
    // What is left after the group gaps and the columns is shared among N + 1 gaps. With a plot of
    // 400, C 4, group gap 10, N 8 and W 30 this is (400 - 50 - 240) / 9 = 12.
    int gap = (pw - (C + 1) * groupGap - N * W) / (N + 1);
    if (gap < 1) {
        // Without a whole pixel for each gap the columns share the plot evenly: at W 60 the same
        // example gives 400 / 8 = 50 and no gap.
        W = pw / N;
        gap = 0;
    }
    // Only a negative width is corrected. A width of 0, as from a plot of 5 with 8 places, passes
    // through to the caller.
    if (W < 0)
        W = 1;
    // The gap is dropped after the width is settled and before the margin is computed, so the
    // freed space goes to the margins and not to the columns.
    if (graph.GetSeriesGap() == 0)
        gap = 0;

    int margin = 0;
    if (compatibleMinor && majorSubtype != 0) {
        // Two columns leave three equal spaces in the category: a cell of 100 with W 20 gives a
        // margin of 20. Place relies on this when it adds two margins.
        margin = (pw / C - 2 * W) / 3;
    } else if (graph.GetCompatible() || !ctx.hasMinor) {
        // Centres S0 columns in the category; the added gap makes up for the one counted after the
        // last column. A cell of 100 with two columns of 30 and a gap of 12 gives (100 - 84 + 12)
        // / 2 = 14.
        margin = (pw / C - S0 * (W + gap) + gap) / 2;
    } else {
        int k = 1;
        if (ctx.major) {
            const int count = static_cast<int>(graphs.size());
            int r = 1;
            if (count > 2) {
                int q = 0;
                // q counts the graphs whose series index reaches or passes the last series.
                // TakenByOther clamps all of these to that one series, so they do not each take a
                // column out of the cluster.
                for (const auto& other : graphs)
                    if (other && other->GetMinorSeriesIndex() >= S0 - 1)
                        ++q;
                r = count - 1;
                if (q > 0) {
                    r = count - q;
                    if (chart->GetMinorGraphMatch() >= S0 - 1)
                        --r;
                }
            }
            k = S - r;
        }
        margin = (pw / C - k * (W + gap) + gap) / 2;
    }
    // The margin must leave room for the depth of a 3D column. Otherwise the gaps go and the width
    // is computed anew with C + 1 margins of that depth: a plot of 400 with C 4, depth 20 and N 8
    // gives 300 / 8 = 37.
    if (dimension == 3 && graph.GetCompatible() && margin < ctx.depth) {
        margin = ctx.depth;
        gap = 0;
        W = (pw - (C + 1) * ctx.depth) / N;
    }
    layout = ColumnClusterLayout{N, W, gap, margin};
    return true;
}

// The graph and the context are kept by reference and must outlive the cursor; the layout is
// copied. StartCategory has to run before the first HasValue or Place of each category.
ColumnClusterCursor::ColumnClusterCursor(const CGraph& graph, const BarDrawContext& ctx,
                                         const ColumnClusterLayout& layout)
    : m_graph(graph), m_ctx(ctx), m_layout(layout) {
    m_majorGraph = ctx.chart->GetMajorGraph();
    m_compatibleMinor = !ctx.major && graph.GetCompatible() && m_majorGraph;
    m_majorSubtype = m_majorGraph ? m_majorGraph->GetSubType() : 0;
}

void ColumnClusterCursor::StartCategory(int c) {
    m_c = c;
    // The number of empty values in this category, used by Place to close up the cluster when null
    // data is skipped.
    m_e = BarListInt(m_graph.GetEmptyCounts(), c);
    m_skip = 0;
    m_placed = 0;
}

bool ColumnClusterCursor::HasValue(int s, const CString& ownText, const CString& rawText) {
    if (m_ctx.major && (ownText.IsEmpty() || rawText.IsEmpty())) {
        // Place is not called for a series without a value, so the minor series has to be counted
        // as skipped here, or the series after it would stand one place too far right.
        if (s == m_ctx.m && m_ctx.hasMinor)
            ++m_skip;
        return false;
    }
    return true;
}

// Series that a further graph draws.
bool ColumnClusterCursor::TakenByOther(int s) const {
    const ChartGraphList& graphs = m_ctx.chart->GetGraphs();
    for (size_t i = 1; i < graphs.size(); ++i) {
        if (!graphs[i] || graphs[i]->GetMinorSeriesIndex() < 0)
            continue;
        // An index past the last series stands for the last one, so several graphs can name the
        // same series.
        if (std::min(graphs[i]->GetMinorSeriesIndex(), m_ctx.S0 - 1) == s)
            return true;
    }
    return false;
}

// Call this at most once per series, in rising order and after HasValue, because each call may
// advance the counters that position the later columns.
bool ColumnClusterCursor::Place(int s, int& x) {
    const BarDrawContext& ctx = m_ctx;
    CChart* chart = ctx.chart;
    const ChartGraphList& graphs = chart->GetGraphs();
    const int C = ctx.C, S0 = ctx.S0, W = m_layout.W, gap = m_layout.gap, margin = m_layout.margin;
    const int c = m_c, e = m_e;
    // Multiplying before dividing keeps the rounding from adding up over the categories: a plot of
    // 200 with C 3 starts its third cell at 133, not at 2 * 66 = 132.
    const int cellLeft = ctx.plotLeft + ctx.plotWidth * c / C;
    if (m_compatibleMinor) {
        const int e0 = BarListInt(m_majorGraph->GetEmptyCounts(), c);
        // With no empties to close up, the column stands in the second place beside a stack, or in
        // the last of S0 places in a cluster.
        if (chart->GetSkipNullData() == 0 || e0 == 0)
            x = m_majorSubtype != 0 ? cellLeft + W + 2 * margin : cellLeft + (S0 - 1) * (W + gap) + margin;
        else
            x = cellLeft + (S0 - 1 - e0) * (W + gap) + e0 * ((W + gap) / 2) + margin;
        return true;
    }
    if (ctx.major && ctx.hasMinor && (s == ctx.m || TakenByOther(s))) {
        // Another graph draws this series, so the columns after it move one place left.
        ++m_skip;
        return false;
    }
    if (chart->GetSkipNullData() == 0 || e == 0) {
        x = cellLeft + (s - m_skip) * (W + gap) + margin;
        return true;
    }
    // h shifts the remaining columns right by half a place per empty value, which keeps the
    // shortened cluster centred.
    int h = 0;
    const int minorType = chart->GetMinorGraphType();
    if (minorType == 1 || minorType == 3) {
        h = e * ((W + gap) / 2);
    } else {
        const GraphValueTable& own = m_graph.GetValueTable();
        int f = 0;
        if (ctx.hasMinor) {
            if (BarTableCell(&own, ctx.m, c).IsEmpty() || BarTableCell(ctx.raw, ctx.m, c).IsEmpty())
                ++f;
            for (size_t i = 1; i < graphs.size(); ++i)
                if (graphs[i] && graphs[i]->GetMinorSeriesIndex() >= 0 &&
                    BarTableCell(ctx.raw, std::min(graphs[i]->GetMinorSeriesIndex(), S0 - 1), c).IsEmpty())
                    ++f;
        }
        // Empty values of series that other graphs draw never had a place here, so they are taken
        // off first: e 2, f 1 and a pitch of 20 shift by 10, not 20.
        h = (e - f) * ((W + gap) / 2);
    }
    // Places are counted by columns actually set, not by s. If the first of three series is empty,
    // with margin 14 and pitch 20, the other two stand at 24 and 44.
    x = cellLeft + m_placed * (W + gap) + h + margin;
    ++m_placed;
    return true;
}

void WalkColumnClusters(const CGraph& graph, const BarDrawContext& ctx, const ColumnClusterLayout& layout,
                        int dimension, bool pixelBeforePlace, bool abandonFailedPiece,
                        const std::function<void(const ClusteredColumnPiece&)>& draw) {
    const GraphValueTable& own = graph.GetValueTable();
    const int dataLabelPosition = ctx.label ? ctx.label->GetLabelPosition() : 0;
    ColumnClusterCursor cursor(graph, ctx, layout);
    for (int c = 0; c < ctx.C; ++c) {
        cursor.StartCategory(c);
        for (int s = 0; s < ctx.S; ++s) {
            ClusteredColumnPiece piece;
            piece.s = s, piece.c = c, piece.slot = ctx.major ? s : ctx.m;
            const CString ownText = BarTableCell(&own, ctx.OwnColumn(s, 0), c);
            piece.rawText = BarTableCell(ctx.raw, ctx.RawColumn(s, 0), c);
            if (!cursor.HasValue(s, ownText, piece.rawText))
                continue;
            // Measured here, the value lies outside DrawBarPiece, so an exception ends the walk
            // even with abandonFailedPiece. Measured inside drawPiece, it costs only this column.
            if (pixelBeforePlace)
                piece.p = ctx.axis->ValueToPixel(ParseDouble(ownText));
            if (!cursor.Place(s, piece.x))
                continue;
            auto drawPiece = [&] {
                if (!pixelBeforePlace)
                    piece.p = ctx.axis->ValueToPixel(ParseDouble(ownText));
                const int p = piece.p;
                // The column spans from its value to the zero line on either side. With zero 200
                // and plotTop 10, p 80 gives top 90 and height 120, while p 230 gives top 210 and
                // height 30.
                piece.top = std::min(p, ctx.zero) + ctx.plotTop;
                piece.height = std::abs(p - ctx.zero);
                piece.rawValue = ParseDouble(piece.rawText);
                piece.labelX = piece.x + layout.W / 2;
                piece.labelY = ctx.plotTop + p;
                if (dataLabelPosition == 1) {
                    // Half the height is added towards the zero line, down for a positive value
                    // and up for the others: the two columns above get their labels at 150 and
                    // 225.
                    piece.labelY = piece.rawValue > 0 ? ctx.plotTop + p + piece.height / 2
                                                      : ctx.plotTop + p - piece.height / 2;
                } else if (dimension == 3 && piece.rawValue > 0) {
                    piece.labelY -= ctx.depth;
                    piece.raisedIn3D = true;
                }
                draw(piece);
            };
            DrawBarPiece(abandonFailedPiece, drawPiece);
        }
    }
}

int StackedColumnWidth(const CGraph& graph, const BarDrawContext& ctx) {
    int W = graph.GetBarGap();
    // C must be above 0 here, as it divides the plot. A width that does not fit falls back to the
    // whole cell: a cell of 50 turns a width of 60 into 50.
    const int u = ctx.plotWidth / ctx.C;
    const int spare = (graph.GetCompatible() && ctx.hasMinor) ? u - 2 * W : u - W;
    if (spare < 0)
        W = u < 0 ? 1 : u;
    return W;
}

ColumnStackLayout LayOutColumnStacks(const CGraph& graph, BarDrawContext& ctx, bool atLeastOne) {
    int W = StackedColumnWidth(graph, ctx);
    if (atLeastOne && W < 1)
        W = 1;
    ctx.W = W;
    const int columnWidth = ctx.G >= 2 ? ctx.G * W : W;
    // The groups of a category stand side by side and are centred together: a cell of 100 with
    // three groups of width 20 gives an offset of 20.
    return ColumnStackLayout{W, (ctx.plotWidth / ctx.C - columnWidth) / 2};
}

void WalkColumnStacks(const CGraph& graph, const BarDrawContext& ctx, const ColumnStackLayout& layout,
                      bool abandonFailedPiece, const std::function<void(const StackedColumnPiece&)>& draw) {
    const int C = ctx.C, S = ctx.S, G = ctx.G;
    const int pw = ctx.plotWidth, W = layout.W, o = layout.o;
    const bool skipMinor = ctx.major && ctx.hasMinor;
    const ColumnStackCells cells(graph, ctx);
    for (int c = 0; c < C; ++c) {
        for (int g = 0; g < G; ++g) {
            const int topSeries = cells.TopSeries(g, c);
            int passedOver = 0;
            // Every piece reaches from its stacked value to the zero line, so the lower series
            // have to be drawn later to cover the lower part of the higher ones.
            for (int s = S - 1; s >= 0; --s) {
                // Groups are stored in reverse: with S 3 and G 2, group 0 takes slots 3 to 5 and
                // group 1 slots 0 to 2. FindColumnHit turns this back.
                const int slot = ctx.major ? s + S * (G - 1 - g) : ctx.m;
                if (skipMinor && s == ctx.m)
                    continue;
                if (!cells.HasValue(s, g, c)) {
                    ++passedOver;
                    continue;
                }
                auto drawPiece = [&] {
                    StackedColumnPiece piece;
                    piece.s = s, piece.g = g, piece.c = c, piece.slot = slot;
                    piece.rawText = cells.Raw(s, g, c);
                    piece.rawValue = ParseDouble(piece.rawText);
                    piece.p = ctx.axis->ValueToPixel(ParseDouble(cells.Own(s, g, c)));
                    piece.x = C == 1 ? (pw - G * W) / 2 + W * g + ctx.plotLeft
                                     : pw * c / C + W * g + ctx.plotLeft + o;
                    piece.top = std::min(piece.p, ctx.zero) + ctx.plotTop;
                    piece.height = std::abs(piece.p - ctx.zero);
                    piece.below = cells.BelowPixel(s, g, c, piece.rawValue, skipMinor);
                    piece.topFace = s == topSeries;
                    // passedOver counts the series without a value met so far from the top. With S
                    // 4 and series 3 empty, series 2 is the highest, as 4 - 1 - 1 = 2.
                    piece.highest = s == S - passedOver - 1;
                    draw(piece);
                };
                DrawBarPiece(abandonFailedPiece, drawPiece);
            }
        }
    }
}

CString StackTotalText(const CGraph& graph, int c) {
    return FormatChartValue(ChartDoubleToString(BarListValue(graph.GetPositiveSums(), c)),
                            graph.GetAccumValueFormat());
}

// Both the graph's table and the context are held by reference, so this object must not outlive
// them.
ColumnStackCells::ColumnStackCells(const CGraph& graph, const BarDrawContext& ctx)
    : m_own(graph.GetValueTable()), m_ctx(ctx) {}

CString ColumnStackCells::Own(int s, int g, int c) const {
    return BarTableCell(&m_own, m_ctx.OwnColumn(s, g), c);
}

CString ColumnStackCells::Raw(int s, int g, int c) const {
    return BarTableCell(m_ctx.raw, m_ctx.RawColumn(s, g), c);
}

bool ColumnStackCells::HasValue(int s, int g, int c) const {
    // A zero counts as no value, since it adds nothing to a stack.
    return !BarTextEmptyOrZero(Own(s, g, c)) && !BarTextEmptyOrZero(Raw(s, g, c));
}

int ColumnStackCells::TopSeries(int g, int c) const {
    int topSeries = 0;
    // The comparison is strict, so of equal stacks the lowest series keeps the top face. Series 0
    // is also the answer when no stack is positive.
    for (int s = 0; s < m_ctx.S; ++s)
        if (HasValue(s, g, c) && ParseDouble(Own(s, g, c)) > 0 &&
            ParseDouble(Own(s, g, c)) > ParseDouble(Own(topSeries, g, c)))
            topSeries = s;
    return topSeries;
}

int ColumnStackCells::BelowPixel(int s, int g, int c, double rawValue, bool skipMinor) const {
    for (int t = s - 1; t >= 0; --t) {
        if ((skipMinor && t == m_ctx.m) || !HasValue(t, g, c))
            continue;
        // The sign comes from the raw values but the pixel from the stacked ones. For raw values
        // 10, -4 and 6, series 2 passes over series 1 and starts at the stacked value of series 0.
        if ((ParseDouble(Raw(t, g, c)) < 0) == (rawValue < 0))
            return m_ctx.axis->ValueToPixel(ParseDouble(Own(t, g, c)));
    }
    return m_ctx.zero;
}

void DrawColumnConnectLines(const CGraph& graph, const BarDrawContext& ctx,
                            const std::vector<BarRecord>& records, int W, int o) {
    const int C = ctx.C, S = ctx.S, pw = ctx.plotWidth;
    const int base = std::min(ctx.axis->ValueToPixel(0), ctx.zero) + ctx.plotTop;
    // Holds the last known top for each category, starting at the zero line, so a missing piece
    // lets the line run along the series below it.
    std::vector<int> prev(static_cast<size_t>(C), base);
    const int rows = ctx.major ? S : 1;
    for (int r = 0; r < rows; ++r) {
        const int s = ctx.major ? r : ctx.m;
        for (int i = 0; i + 1 < C; ++i) {
            const BarRecord& a = records[static_cast<size_t>(s) * C + i];
            const BarRecord& b = records[static_cast<size_t>(s) * C + i + 1];
            // A record whose left is below 1 counts as not drawn; its edge is then worked out from
            // the cell, the offset and the width, as WalkColumnStacks places a stack.
            const int x1 = a.left >= 1 ? a.left + W : ctx.plotLeft + pw * i / C + o + W;
            const int y1 = a.left >= 1 ? a.top : prev[static_cast<size_t>(i)];
            const int x2 = b.left >= 1 ? b.left : ctx.plotLeft + pw * (i + 1) / C + o;
            const int y2 = b.left >= 1 ? b.top : prev[static_cast<size_t>(i) + 1];
            // Written back even where a piece was missing, so the next series falls back to this
            // height.
            prev[static_cast<size_t>(i)] = y1;
            prev[static_cast<size_t>(i) + 1] = y2;
            const COLORREF colour = graph.GetConnectLineColorType() == 0
                                        ? graph.GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]
                                        : graph.GetConnectLineColor();
            DrawScaledShapeLine(ctx.dc, x1, y1, x2, y2, graph.GetConnectLineThickness(),
                                graph.GetConnectLineStyle(), colour, ctx.ox, ctx.oy, ctx.scale);
        }
    }
}

bool FitBarTrendLine(const GraphValueTable& own, int C, double& a, double& b) {
    std::vector<double> xs(static_cast<size_t>(C)), ys(static_cast<size_t>(C));
    for (int i = 0; i < C; ++i) {
        const CString text = BarTableCell(&own, 0, i);
        xs[static_cast<size_t>(i)] = i + 1;
        // An empty cell enters the fit as 0 and is not left out, so it pulls the line towards
        // zero.
        ys[static_cast<size_t>(i)] = ParseDouble(text.IsEmpty() ? CString("0") : text);
    }
    return CLinearFit(C, xs.data(), ys.data()).Solve(a, b);
}

GraphHit FindColumnHit(const CGraph& graph, const std::function<bool(size_t)>& holds) {
    const int C = graph.GetCategoryCount(), S = graph.GetSeriesCount();
    const int G = std::max(graph.GetSeriesGroupCount(), 1);
    if (C <= 0)
        return {-1, -1};
    const bool major = graph.GetIsMajor() != 0;
    const bool clustered = graph.GetSubType() == 0;
    const int minor = graph.GetMinorSeries();
    for (int i = 0; i < C; ++i) {
        if (!major) {
            if (holds(static_cast<size_t>(minor) * C + i))
                return {minor, i};
            continue;
        }
        // Lower series are asked first, the reverse of the stacks' drawing order, so the piece
        // drawn last wins where pieces overlap.
        for (int j = 0; j < S; ++j) {
            // Clustered columns are recorded by series alone.
            for (int k = clustered ? G - 1 : 0; k < G; ++k)
                if (holds(static_cast<size_t>(j + S * (G - 1 - k)) * C + i))
                    return {clustered ? j : j + k * S, i};
        }
    }
    return {-1, -1};
}

bool FindBarToolTipSlot(int C, int S, int G, bool major, int minorSeries,
                        const std::function<bool(size_t)>& holds, size_t& slot) {
    if (major) {
        // A major graph is searched from the last category back and a minor one from the first on,
        // so the direction decides which item answers where shapes of two categories overlap. The
        // slot is written only on a hit.
        for (int i = C - 1; i >= 0; --i)
            for (int q = 0; q < G * S; ++q) {
                const size_t at = static_cast<size_t>(q) * C + i;
                if (holds(at)) {
                    slot = at;
                    return true;
                }
            }
        return false;
    }
    for (int i = 0; i < C; ++i) {
        const size_t at = static_cast<size_t>(minorSeries) * C + i;
        if (holds(at)) {
            slot = at;
            return true;
        }
    }
    return false;
}
