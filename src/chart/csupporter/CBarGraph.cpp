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

namespace {

// A cell of a text table, empty outside it (counts and tables of a chart
// being edited may disagree for a moment).
CString BarCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& col = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < col.GetSize() ? col.GetAt(row) : CString();
}

double BarListValue(const std::vector<double>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0.0;
}

// A box corner's coordinate as an int, truncated, saturating at the int range.
int BarCornerInt(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

bool IsEmptyOrZero(const CString& text) {
    return text.IsEmpty() || ParseDouble(text) == 0.0;
}

} // namespace

struct CBarGraph::DrawContext {
    CDC* dc = nullptr;
    int ox = 0, oy = 0;
    double scale = 1;
    CChart* chart = nullptr;
    CAxis* axis = nullptr;
    CDataLabel* label = nullptr;
    bool major = true;
    bool hasMinor = false;
    int C = 0, S = 0, G = 1, S0 = 0, m = -1;
    int zero = 0;
    int depth = 0;
    int plotLeft = 0, plotTop = 0, plotWidth = 0, plotHeight = 0;
    int W = 0;
    const GraphValueTable* raw = nullptr;
    // Value column of (series, group) in the graph's and the chart's tables.
    int OwnColumn(int s, int g) const { return major ? g * S + s : 0; }
    int RawColumn(int s, int g) const { return major ? g * S + s : m; }
};

CBarGraph::~CBarGraph() = default;

std::unique_ptr<CGraph> CBarGraph::Clone() const {
    return std::make_unique<CBarGraph>(*this);
}

void CBarGraph::Draw(CDC* dc, int x, int y, double scale) {
    m_records.clear();
    m_tooltips.clear();
    CChart* chart = GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    DrawContext ctx;
    ctx.dc = dc, ctx.ox = x, ctx.oy = y, ctx.scale = scale, ctx.chart = chart;
    const CRect& plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    ctx.plotLeft = plot.left, ctx.plotTop = plot.top, ctx.plotWidth = plot.Width(),
    ctx.plotHeight = plot.Height();
    ctx.major = GetIsMajor() != 0;
    ctx.axis = chart->GetAxisController()->GetAxis(!ctx.major && chart->GetSecondaryAxisVisible() ? 2 : 1);
    ctx.hasMinor = chart->GetMinorGraphType() != chart_type::kNone;
    ctx.C = std::max(GetCategoryCount(), 0);
    ctx.S = std::max(GetSeriesCount(), 0);
    ctx.G = std::max(GetSeriesGroupCount(), 1);
    ctx.S0 = chart->GetSeriesNames() ? static_cast<int>(chart->GetSeriesNames()->GetSize()) : 0;
    ctx.m = GetMinorSeries();
    ctx.raw = chart->GetValueTable();
    ctx.depth = chart->GetDepth();
    ctx.label = chart->GetDataLabel();
    if (!ctx.axis || (!ctx.major && ctx.m < 0))
        return;
    const int rows = ctx.major ? ctx.S : ctx.m + 1;
    m_records.assign(static_cast<size_t>(ctx.C) * ctx.G * rows, BarRecord{});
    m_tooltips.assign(m_records.size(), CString());
    ctx.zero = ctx.axis->GetZeroPosition();
    m_dimension = chart->GetDimension();
    if (ctx.label) {
        if (ctx.major)
            ctx.label->ResetValueLabels(ctx.S * ctx.C * ctx.G);
        else
            ctx.label->ResetAccumLabels(ctx.S * ctx.C * ctx.G);
    }
    // Without categories or series there is nothing to place (and every
    // width below would divide by zero).
    if (ctx.C == 0 || ctx.S == 0)
        return;
    switch (GetSubType()) {
    case 0:
        DrawClustered(ctx);
        break;
    case 1:
    case 2:
        DrawStacked(ctx);
        break;
    case 3:
        // Depth rows keep no records and leave the drawn colours alone.
        DrawDepthRows(ctx);
        return;
    default:
        return;
    }
    ChartColors drawn{};
    std::copy(DrawnColors().begin(), DrawnColors().end(), drawn.begin());
    chart->SetDrawnSeriesColors(drawn);
}

COLORREF CBarGraph::BarColor(const DrawContext& ctx, int s, int g, int c, int& index) {
    const int subtype = GetSubType();
    CChart* chart = ctx.chart;
    if (subtype == 0 && !chart->IsMultiSeries())
        index = c;
    else if (ctx.major && ctx.S == 1 && !ctx.hasMinor)
        index = subtype == 0 ? 0 : c;
    else
        index = s;
    if (subtype == 0 && !GetCompatible() && GetType() == chart->GetMinorGraphType())
        index = 0;
    COLORREF colour = GetSeriesColors()[static_cast<size_t>(index % kGraphColorCount)];
    if (CColorInfo* info = chart->GetColorInfo()) {
        for (int i = 0; i < info->GetConditionCount(); ++i) {
            const CString expression = info->GetConditionExpression(i);
            if (expression.IsEmpty())
                continue;
            chart->SetCurrentSeriesIndex(ctx.major ? s : ctx.m);
            if (subtype == 1 || subtype == 2)
                chart->SetCurrentGroupIndex(g);
            chart->SetCurrentCategoryIndex(c);
            try {
                if (EvaluateChartExpression(chart, CString(), expression, CString("String")) == "true")
                    colour = RgbToColorRef(ParseInt(info->GetConditionColor(i)));
            } catch (const CException&) {
                // A condition that cannot be evaluated does not apply.
            }
        }
    }
    DrawnColors()[static_cast<size_t>((ctx.S < 2 ? c : s) % kGraphColorCount)] = colour;
    return colour;
}

void CBarGraph::AddLabelAndToolTip(DrawContext& ctx, int s, int g, int c, int slot, int ax, int ay) {
    CChart* chart = ctx.chart;
    const CString rawText = BarCell(ctx.raw, ctx.RawColumn(s, g), c);
    const bool wholeTotal = GetSubType() == 0 && (ctx.S == 1 || !chart->IsMultiSeries());
    const double total = wholeTotal ? BarListValue(GetTotals(), 0) : BarListValue(GetPositiveSums(), c);
    const CString percent = ChartDoubleToString(SafeDivide(ParseDouble(rawText) * 100, total));
    if (ctx.label) {
        if (ctx.major)
            ctx.label->AddValueLabel(ax, ay, c, ctx.OwnColumn(s, g), rawText, percent, 1);
        else
            ctx.label->AddAccumLabel(ax, ay, c, chart->GetMinorGraphMatch(), rawText, 0);
    }
    if (!chart->GetToolTip())
        return;
    const bool asValue = !ctx.major || !ctx.label || ctx.label->GetType() == 0;
    const CString valueText = NumberToLabelText(ParseDouble(asValue ? rawText : percent));
    chart->SetCurrentPointGraph(ctx.major ? 1 : 0);
    chart->SetCurrentSeriesIndex(ctx.major ? s : ctx.m);
    chart->SetCurrentGroupIndex(g);
    chart->SetCurrentCategoryIndex(c);
    CString text = valueText;
    try {
        text = FormatChartValue(
            EvaluateChartExpression(chart, valueText, chart->GetToolTipExpression(), CString("NUMBER")),
            chart->GetToolTipFormat());
    } catch (const CException&) {
        // The value itself stands in for a tooltip expression that fails.
    }
    m_tooltips[static_cast<size_t>(slot) * ctx.C + c] = text;
}

void CBarGraph::DrawClustered(DrawContext& ctx) {
    CChart* chart = ctx.chart;
    const ChartGraphList& graphs = chart->GetGraphs();
    CGraph* majorGraph = chart->GetMajorGraph();
    const bool compatibleMinor = !ctx.major && GetCompatible() && majorGraph;
    const int majorSubtype = majorGraph ? majorGraph->GetSubType() : 0;
    const int C = ctx.C, S = ctx.S, S0 = ctx.S0;

    // Bar places across the plot.
    int N = GetItemCount();
    if (ctx.major && ctx.hasMinor && !GetCompatible())
        N = (S - 1) * C;
    if (compatibleMinor)
        N = majorSubtype == 0 ? majorGraph->GetItemCount() : 2 * C;
    for (size_t i = 2; i < graphs.size(); ++i)
        if (graphs[i] && graphs[i]->GetMinorSeriesIndex() < S0)
            N -= graphs[i]->GetItemCount();
    if (N <= 0)
        return;

    const CGraph& widths = compatibleMinor ? *majorGraph : *this;
    int W = widths.GetBarGap();
    const int groupGap = S == 1 ? 0 : widths.GetBarGroupGap();
    const int pw = ctx.plotWidth;
    int gap = (pw - (C + 1) * groupGap - N * W) / (N + 1);
    if (gap < 1) {
        W = pw / N;
        gap = 0;
    }
    if (W < 0)
        W = 1;
    if (GetSeriesGap() == 0)
        gap = 0;

    int margin = 0;
    if (compatibleMinor && majorSubtype != 0) {
        margin = (pw / C - 2 * W) / 3;
    } else if (GetCompatible() || !ctx.hasMinor) {
        margin = (pw / C - S0 * (W + gap) + gap) / 2;
    } else {
        int k = 1;
        if (ctx.major) {
            const int count = static_cast<int>(graphs.size());
            int r = 1;
            if (count > 2) {
                int q = 0;
                for (const auto& graph : graphs)
                    if (graph && graph->GetMinorSeriesIndex() >= S0 - 1)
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
    if (m_dimension == 3 && GetCompatible() && margin < ctx.depth) {
        margin = ctx.depth;
        gap = 0;
        W = (pw - (C + 1) * ctx.depth) / N;
    }
    if (W < 1)
        W = 1;
    m_barWidth = W;
    ctx.W = W;

    // Series that a further graph draws.
    auto takenByOther = [&](int s) {
        for (size_t i = 1; i < graphs.size(); ++i) {
            if (!graphs[i] || graphs[i]->GetMinorSeriesIndex() < 0)
                continue;
            if (std::min(graphs[i]->GetMinorSeriesIndex(), S0 - 1) == s)
                return true;
        }
        return false;
    };
    const GraphValueTable& own = GetValueTable();
    const int dataLabelPosition = ctx.label ? ctx.label->GetLabelPosition() : 0;
    for (int c = 0; c < C; ++c) {
        const std::vector<int>& empties = GetEmptyCounts();
        const int e = static_cast<size_t>(c) < empties.size() ? empties[static_cast<size_t>(c)] : 0;
        int skip = 0;
        int placed = 0;
        for (int s = 0; s < S; ++s) {
            const CString ownText = BarCell(&own, ctx.OwnColumn(s, 0), c);
            const CString rawText = BarCell(ctx.raw, ctx.RawColumn(s, 0), c);
            if (ctx.major && (ownText.IsEmpty() || rawText.IsEmpty())) {
                if (s == ctx.m && ctx.hasMinor)
                    ++skip;
                continue;
            }
            const bool taken = s == ctx.m || takenByOther(s);
            const int p = ctx.axis->ValueToPixel(ParseDouble(ownText));
            const int cellLeft = ctx.plotLeft + pw * c / C;
            int x = 0;
            if (compatibleMinor) {
                const std::vector<int>& majorEmpty = majorGraph->GetEmptyCounts();
                const int e0 =
                    static_cast<size_t>(c) < majorEmpty.size() ? majorEmpty[static_cast<size_t>(c)] : 0;
                if (chart->GetSkipNullData() == 0 || e0 == 0)
                    x = majorSubtype != 0 ? cellLeft + W + 2 * margin
                                          : cellLeft + (S0 - 1) * (W + gap) + margin;
                else
                    x = cellLeft + (S0 - 1 - e0) * (W + gap) + e0 * ((W + gap) / 2) + margin;
            } else {
                if (ctx.major && ctx.hasMinor && taken) {
                    ++skip;
                    continue;
                }
                if (chart->GetSkipNullData() == 0 || e == 0) {
                    x = cellLeft + (s - skip) * (W + gap) + margin;
                } else {
                    int h = 0;
                    const int minorType = chart->GetMinorGraphType();
                    if (minorType == 1 || minorType == 3) {
                        h = e * ((W + gap) / 2);
                    } else {
                        int f = 0;
                        if (ctx.hasMinor) {
                            if (BarCell(&own, ctx.m, c).IsEmpty() || BarCell(ctx.raw, ctx.m, c).IsEmpty())
                                ++f;
                            for (size_t i = 1; i < graphs.size(); ++i)
                                if (graphs[i] && graphs[i]->GetMinorSeriesIndex() >= 0 &&
                                    BarCell(ctx.raw, std::min(graphs[i]->GetMinorSeriesIndex(), S0 - 1), c)
                                        .IsEmpty())
                                    ++f;
                        }
                        h = (e - f) * ((W + gap) / 2);
                    }
                    x = cellLeft + placed * (W + gap) + h + margin;
                    ++placed;
                }
            }
            const int top = std::min(p, ctx.zero) + ctx.plotTop;
            const int height = std::abs(p - ctx.zero);
            int index = 0;
            const COLORREF colour = BarColor(ctx, s, 0, c, index);
            {
                ChartColorPenScope pen(ctx.dc, colour);
                DrawBarShape(ctx.dc, x, top, W, height, m_dimension, ctx.depth, GetFillType(), index,
                             GetTransparency(), GetLineThickness(), GetLineStyle(), true, true, ctx.ox,
                             ctx.oy, ctx.scale);
            }
            const int slot = ctx.major ? s : ctx.m;
            m_records[static_cast<size_t>(slot) * C + c] = BarRecord{x, top, height};
            const double rawValue = ParseDouble(rawText);
            int ax = x + W / 2;
            int ay = ctx.plotTop + p;
            if (dataLabelPosition == 1) {
                ay = rawValue > 0 ? ctx.plotTop + p + height / 2 : ctx.plotTop + p - height / 2;
            } else if (m_dimension == 3 && rawValue > 0) {
                ax += ctx.depth;
                ay -= ctx.depth;
            }
            AddLabelAndToolTip(ctx, s, 0, c, slot, ax, ay);
        }
    }

    // The trend line joins the centres of the first and last bars, and only
    // where the least-squares line is determined.
    if (GetTrendLine() != 0 && C > 1 && S == 1 && m_dimension == 2) {
        std::vector<double> xs(static_cast<size_t>(C)), ys(static_cast<size_t>(C));
        for (int i = 0; i < C; ++i) {
            const CString text = BarCell(&own, 0, i);
            xs[static_cast<size_t>(i)] = i + 1;
            ys[static_cast<size_t>(i)] = ParseDouble(text.IsEmpty() ? CString("0") : text);
        }
        double a = 0, b = 0;
        if (CLinearFit(C, xs.data(), ys.data()).Solve(a, b)) {
            const int p1 = ctx.axis->ValueToPixel(a + b);
            const int p2 = ctx.axis->ValueToPixel(a + b * C);
            DrawScaledShapeLine(ctx.dc, ctx.plotLeft + W / 2 + margin, ctx.plotTop + p1,
                                ctx.plotLeft + (C - 1) * pw / C + W / 2 + margin, ctx.plotTop + p2,
                                GetTrendLineThickness(), GetTrendLineStyle(), GetTrendLineColor(), ctx.ox,
                                ctx.oy, ctx.scale);
        }
    }
}

void CBarGraph::DrawStacked(DrawContext& ctx) {
    const int C = ctx.C, S = ctx.S, G = ctx.G;
    const int pw = ctx.plotWidth;
    const GraphValueTable& own = GetValueTable();
    int W = GetBarGap();
    const int u = pw / C;
    const int spare = (GetCompatible() && ctx.hasMinor) ? u - 2 * W : u - W;
    if (spare < 0)
        W = u < 0 ? 1 : u;
    if (W < 1)
        W = 1;
    m_barWidth = W;
    ctx.W = W;
    const int columnWidth = G >= 2 ? G * W : W;
    const int o = (u - columnWidth) / 2;
    const bool skipMinor = ctx.major && ctx.hasMinor;

    auto ownText = [&](int s, int g, int c) { return BarCell(&own, ctx.OwnColumn(s, g), c); };
    auto rawText = [&](int s, int g, int c) { return BarCell(ctx.raw, ctx.RawColumn(s, g), c); };
    auto hasValue = [&](int s, int g, int c) {
        return !IsEmptyOrZero(ownText(s, g, c)) && !IsEmptyOrZero(rawText(s, g, c));
    };

    for (int c = 0; c < C; ++c) {
        for (int g = 0; g < G; ++g) {
            // The series whose top face shows: the highest positive stack.
            int topSeries = 0;
            for (int s = 0; s < S; ++s)
                if (hasValue(s, g, c) && ParseDouble(ownText(s, g, c)) > 0 &&
                    ParseDouble(ownText(s, g, c)) > ParseDouble(ownText(topSeries, g, c)))
                    topSeries = s;
            int passedOver = 0;
            for (int s = S - 1; s >= 0; --s) {
                const int slot = ctx.major ? s + S * (G - 1 - g) : ctx.m;
                if (skipMinor && s == ctx.m)
                    continue;
                if (!hasValue(s, g, c)) {
                    ++passedOver;
                    continue;
                }
                const double rawValue = ParseDouble(rawText(s, g, c));
                const int p = ctx.axis->ValueToPixel(ParseDouble(ownText(s, g, c)));
                const int x =
                    C == 1 ? (pw - G * W) / 2 + W * g + ctx.plotLeft : pw * c / C + W * g + ctx.plotLeft + o;
                const int top = std::min(p, ctx.zero) + ctx.plotTop;
                const int height = std::abs(p - ctx.zero);
                // The label sits in the middle of the part of the column this
                // series adds: down to the next lower series of its sign.
                int below = ctx.zero;
                for (int t = s - 1; t >= 0; --t) {
                    if ((skipMinor && t == ctx.m) || !hasValue(t, g, c))
                        continue;
                    if ((ParseDouble(rawText(t, g, c)) < 0) == (rawValue < 0)) {
                        below = ctx.axis->ValueToPixel(ParseDouble(ownText(t, g, c)));
                        break;
                    }
                }
                int index = 0;
                const COLORREF colour = BarColor(ctx, s, g, c, index);
                {
                    ChartColorPenScope pen(ctx.dc, colour);
                    DrawBarShape(ctx.dc, x, top, W, height, m_dimension, ctx.depth, GetFillType(), index,
                                 GetTransparency(), GetLineThickness(), GetLineStyle(), s == topSeries, true,
                                 ctx.ox, ctx.oy, ctx.scale);
                }
                if (GetSubType() == 1 && GetShowAccumValue() != 0 && s == S - passedOver - 1) {
                    const CString text = FormatChartValue(
                        ChartDoubleToString(BarListValue(GetPositiveSums(), c)), GetAccumValueFormat());
                    const int fontSize = GetAccumValueFontSize();
                    ChartFontScope font(
                        ctx.dc, CreateChartFont(GetAccumValueFontName(), GetAccumValueFontStyle(), fontSize));
                    const COLORREF previousColour = ctx.dc->SetTextColor(GetAccumValueFontColor());
                    const int tw = GetTextWidth(ctx.dc, text);
                    int tx = tw > W ? x - (tw - W) / 2 : x + (W - tw) / 2;
                    int pad = 4;
                    if (m_dimension == 3) {
                        tx += ctx.depth;
                        pad = ctx.depth + 2;
                    }
                    DrawLabelText(ctx.dc, text, tx, top - fontSize - pad, tw, fontSize, 1, 0, ctx.ox, ctx.oy,
                                  ctx.scale);
                    ctx.dc->SetTextColor(previousColour);
                }
                m_records[static_cast<size_t>(slot) * C + c] = BarRecord{x, top, height};
                AddLabelAndToolTip(ctx, s, g, c, slot, x + W / 2, ctx.plotTop + (p + below) / 2);
            }
        }
    }

    if (G == 1 && C > 1 && GetConnectLine() != 0) {
        const int base = std::min(ctx.axis->ValueToPixel(0), ctx.zero) + ctx.plotTop;
        std::vector<int> prev(static_cast<size_t>(C), base);
        const int rows = ctx.major ? S : 1;
        for (int r = 0; r < rows; ++r) {
            const int s = ctx.major ? r : ctx.m;
            for (int i = 0; i + 1 < C; ++i) {
                const BarRecord& a = m_records[static_cast<size_t>(s) * C + i];
                const BarRecord& b = m_records[static_cast<size_t>(s) * C + i + 1];
                const int x1 = a.left >= 1 ? a.left + W : ctx.plotLeft + pw * i / C + o + W;
                const int y1 = a.left >= 1 ? a.top : prev[static_cast<size_t>(i)];
                const int x2 = b.left >= 1 ? b.left : ctx.plotLeft + pw * (i + 1) / C + o;
                const int y2 = b.left >= 1 ? b.top : prev[static_cast<size_t>(i) + 1];
                prev[static_cast<size_t>(i)] = y1;
                prev[static_cast<size_t>(i) + 1] = y2;
                const COLORREF colour = GetConnectLineColorType() == 0
                                            ? GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]
                                            : GetConnectLineColor();
                DrawScaledShapeLine(ctx.dc, x1, y1, x2, y2, GetConnectLineThickness(), GetConnectLineStyle(),
                                    colour, ctx.ox, ctx.oy, ctx.scale);
            }
        }
    }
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
    const int pw = std::abs(X[6] - X[1]);
    const int ph = std::abs(Y[1] - Y[3]);
    CGraph* majorGraph = ctx.chart->GetMajorGraph();
    const bool compatibleMinor = !ctx.major && GetCompatible() && majorGraph;
    int W = compatibleMinor ? majorGraph->GetBarGap() : GetBarGap();
    int r = 10;
    int remaining = ph - S * 10;
    if (ph - S * 10 < 10) {
        r = ph - S * 10;
        remaining = ph - S * r;
    }
    if (pw - C * W < 1)
        W = pw / (C + 1);
    if (remaining < 1)
        r = ph / (S + 1);
    if (W < 0)
        W = 1;
    if (r < 0)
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
    const POINT z1{MLX(X[6], Y[6], X[7], Y[7], zero + Y[6] - Y[1]), zero + Y[6] - Y[1]};
    const POINT z2{MLX(X[3], Y[3], X[2], Y[2], zero + Y[3] - Y[1]), zero + Y[3] - Y[1]};
    const POINT z3{MLX(X[5], Y[5], X[4], Y[4], zero + Y[5] - Y[1]), zero + Y[5] - Y[1]};
    const GraphValueTable& own = GetValueTable();
    const bool singleColour = ctx.major && S == 1 && !ctx.hasMinor;
    POINT frontLeft{ctx.plotLeft, ctx.plotTop};
    for (int c = 0; c < C; ++c) {
        for (int s = S - 1; s >= 0; --s) {
            const CString ownText = BarCell(&own, ctx.OwnColumn(s, 0), c);
            const CString rawText = BarCell(ctx.raw, ctx.RawColumn(s, 0), c);
            if (ownText.IsEmpty() || rawText.IsEmpty())
                continue;
            const int d = ph * s / S + rowOffset;
            const POINT fL{MLX(z0.x, z0.y, z2.x, z2.y, z0.y + d), z0.y - d};
            const POINT fR{MLX(z1.x, z1.y, z3.x, z3.y, z1.y + d), z1.y - d};
            const POINT bL{MLX(z0.x, z0.y, z2.x, z2.y, z0.y + d + r), z0.y - d - r};
            const POINT bR{MLX(z1.x, z1.y, z3.x, z3.y, z1.y + d + r), z1.y - d - r};
            frontLeft = fL;
            const int cx = pw * c / C + columnOffset;
            POINT P[8];
            P[1] = {fL.x + cx, LYX(fL.x, fL.y, fR.x, fR.y, fL.x + cx)};
            P[2] = {P[1].x + W, LYX(fL.x, fL.y, fR.x, fR.y, P[1].x + W)};
            P[0] = {bL.x + cx, LYX(bL.x, bL.y, bR.x, bR.y, bL.x + cx)};
            P[3] = {P[0].x + W, LYX(bL.x, bL.y, bR.x, bR.y, P[0].x + W)};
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
                const bool wholeTotal = S == 1 || !ctx.chart->IsMultiSeries();
                const double total =
                    wholeTotal ? BarListValue(GetTotals(), 0) : BarListValue(GetPositiveSums(), c);
                const CString percent = ChartDoubleToString(SafeDivide(ParseDouble(rawText) * 100, total));
                const int ax = value <= 0 ? (P[5].x + P[6].x) / 2 : (P[4].x + P[7].x) / 2;
                const int ay = value <= 0 ? P[6].y + 8 : P[7].y - 8;
                ctx.label->AddValueLabel(ax, ay, c, s, rawText, percent, 1);
            }
        }
    }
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
    return px > r.left * scale && px < (r.left + m_barWidth + wide) * scale && py > (r.top - depth) * scale &&
           py < (r.top + r.height) * scale;
}

GraphHit CBarGraph::HitTest(POINT point, double scale) {
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (GetSubType() == 3 || m_records.empty() || C <= 0)
        return {-1, -1};
    const bool major = GetIsMajor() != 0;
    const bool clustered = GetSubType() == 0;
    for (int i = 0; i < C; ++i) {
        if (!major) {
            const size_t at = static_cast<size_t>(GetMinorSeries()) * C + i;
            if (at < m_records.size() && RecordHolds(m_records[at], point, scale))
                return {GetMinorSeries(), i};
            continue;
        }
        for (int j = 0; j < S; ++j) {
            // Clustered bars are recorded by series alone.
            for (int k = clustered ? G - 1 : 0; k < G; ++k) {
                const size_t at = static_cast<size_t>(j + S * (G - 1 - k)) * C + i;
                if (at < m_records.size() && RecordHolds(m_records[at], point, scale))
                    return {clustered ? j : j + k * S, i};
            }
        }
    }
    return {-1, -1};
}

void CBarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = CString();
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (GetSubType() == 3 || m_records.empty() || C <= 0)
        return;
    if (GetIsMajor() != 0) {
        for (int i = C - 1; i >= 0; --i)
            for (int slot = 0; slot < G * S; ++slot) {
                const size_t at = static_cast<size_t>(slot) * C + i;
                if (at < m_records.size() && RecordHolds(m_records[at], point, scale)) {
                    text = m_tooltips[at];
                    return;
                }
            }
        return;
    }
    for (int i = 0; i < C; ++i) {
        const size_t at = static_cast<size_t>(GetMinorSeries()) * C + i;
        if (at < m_records.size() && RecordHolds(m_records[at], point, scale)) {
            text = m_tooltips[at];
            return;
        }
    }
}
