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

namespace {

// A cell of a text table, empty outside it.
CString CylinderCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& col = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < col.GetSize() ? col.GetAt(row) : CString();
}

double CylinderListValue(const std::vector<double>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0.0;
}

bool CylinderEmptyOrZero(const CString& text) {
    return text.IsEmpty() || ParseDouble(text) == 0.0;
}

} // namespace

struct CCylinderGraph::DrawContext {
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

CCylinderGraph::~CCylinderGraph() = default;

std::unique_ptr<CGraph> CCylinderGraph::Clone() const {
    return std::make_unique<CCylinderGraph>(*this);
}

void CCylinderGraph::Draw(CDC* dc, int x, int y, double scale) {
    m_records.clear();
    m_tooltips.clear();
    m_drawn.clear();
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
    m_drawn.assign(m_records.size(), 0);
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
    default:
        return;
    }
    ChartColors drawn{};
    std::copy(DrawnColors().begin(), DrawnColors().end(), drawn.begin());
    chart->SetDrawnSeriesColors(drawn);
}

COLORREF CCylinderGraph::CylinderColor(const DrawContext& ctx, int s, int g, int c, int& index) {
    const int subtype = GetSubType();
    CChart* chart = ctx.chart;
    if (subtype == 0 && !chart->IsMultiSeries())
        index = c;
    else if (ctx.major && ctx.S == 1 && !ctx.hasMinor)
        index = subtype == 0 ? 0 : c;
    else
        index = s;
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

void CCylinderGraph::StoreCylinder(DrawContext& ctx, int slot, int c, const BarRecord& record) {
    const size_t at = static_cast<size_t>(slot) * ctx.C + c;
    m_records[at] = record;
    m_drawn[at] = 1;
}

CString CCylinderGraph::PercentText(const DrawContext& ctx, const CString& rawText, int c) const {
    const bool wholeTotal = GetSubType() == 0 && (ctx.S == 1 || !ctx.chart->IsMultiSeries());
    const double total =
        wholeTotal ? CylinderListValue(GetTotals(), 0) : CylinderListValue(GetPositiveSums(), c);
    return ChartDoubleToString(SafeDivide(ParseDouble(rawText) * 100, total));
}

void CCylinderGraph::StoreToolTip(DrawContext& ctx, int s, int g, int c, int slot, const CString& rawText,
                                  const CString& percent) {
    CChart* chart = ctx.chart;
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
        text = valueText;
    }
    m_tooltips[static_cast<size_t>(slot) * ctx.C + c] = text;
}

void CCylinderGraph::DrawClustered(DrawContext& ctx) {
    CChart* chart = ctx.chart;
    const ChartGraphList& graphs = chart->GetGraphs();
    CGraph* majorGraph = chart->GetMajorGraph();
    const bool compatibleMinor = !ctx.major && GetCompatible() && majorGraph;
    const int majorSubtype = majorGraph ? majorGraph->GetSubType() : 0;
    const int C = ctx.C, S = ctx.S, S0 = ctx.S0;

    // Cylinder places across the plot.
    int N = GetItemCount();
    if (ctx.major && ctx.hasMinor && !GetCompatible())
        N = (S - 1) * C;
    if (compatibleMinor)
        N = majorSubtype == 0 ? majorGraph->GetItemCount() : 2 * C;
    for (size_t i = 2; i < graphs.size(); ++i)
        if (graphs[i] && graphs[i]->GetMinorSeriesIndex() < S0)
            N -= graphs[i]->GetItemCount();
    // No places: nothing to draw, and the widths below would divide by zero.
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
        // Not raised to 1 again; a plot too narrow for the depth margins
        // leaves no width at all rather than a width that runs backwards.
        W = std::max((pw - (C + 1) * ctx.depth) / N, 0);
    }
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
            const CString ownText = CylinderCell(&own, ctx.OwnColumn(s, 0), c);
            const CString rawText = CylinderCell(ctx.raw, ctx.RawColumn(s, 0), c);
            if (ctx.major && (ownText.IsEmpty() || rawText.IsEmpty())) {
                if (s == ctx.m && ctx.hasMinor)
                    ++skip;
                continue;
            }
            const bool taken = s == ctx.m || takenByOther(s);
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
                            if (CylinderCell(&own, ctx.m, c).IsEmpty() ||
                                CylinderCell(ctx.raw, ctx.m, c).IsEmpty())
                                ++f;
                            for (size_t i = 1; i < graphs.size(); ++i)
                                if (graphs[i] && graphs[i]->GetMinorSeriesIndex() >= 0 &&
                                    CylinderCell(ctx.raw, std::min(graphs[i]->GetMinorSeriesIndex(), S0 - 1),
                                                 c)
                                        .IsEmpty())
                                    ++f;
                        }
                        h = (e - f) * ((W + gap) / 2);
                    }
                    x = cellLeft + placed * (W + gap) + h + margin;
                    ++placed;
                }
            }
            try {
                const int p = ctx.axis->ValueToPixel(ParseDouble(ownText));
                const int top = std::min(p, ctx.zero) + ctx.plotTop;
                const int height = std::abs(p - ctx.zero);
                int index = 0;
                const COLORREF colour = CylinderColor(ctx, s, 0, c, index);
                {
                    ChartColorPenScope pen(ctx.dc, colour);
                    DrawCylinderShape(ctx.dc, x, top, W, height, m_dimension, ctx.depth, GetFillType(), index,
                                      GetLineThickness(), GetLineStyle(), true, ctx.ox, ctx.oy, ctx.scale);
                }
                const int slot = ctx.major ? s : ctx.m;
                StoreCylinder(ctx, slot, c, BarRecord{x, top, height});
                const double rawValue = ParseDouble(rawText);
                const int ax = x + W / 2;
                int ay = ctx.plotTop + p;
                if (dataLabelPosition == 1)
                    ay = rawValue > 0 ? ctx.plotTop + p + height / 2 : ctx.plotTop + p - height / 2;
                else if (m_dimension == 3 && rawValue > 0)
                    ay -= ctx.depth; // above the top ellipse
                const CString percent = PercentText(ctx, rawText, c);
                if (ctx.label) {
                    if (ctx.major)
                        ctx.label->AddValueLabel(ax, ay, c, ctx.OwnColumn(s, 0), rawText, percent, 1);
                    else
                        ctx.label->AddAccumLabel(ax, ay, c, chart->GetMinorGraphMatch(), rawText, 0);
                }
                StoreToolTip(ctx, s, 0, c, slot, rawText, percent);
            } catch (const CException&) {
                // This cylinder is abandoned where it stood; the others still draw.
            }
        }
    }
}

void CCylinderGraph::DrawStacked(DrawContext& ctx) {
    const int C = ctx.C, S = ctx.S, G = ctx.G;
    const int pw = ctx.plotWidth;
    const GraphValueTable& own = GetValueTable();
    int W = GetBarGap();
    const int u = pw / C;
    const int spare = (GetCompatible() && ctx.hasMinor) ? u - 2 * W : u - W;
    if (spare < 0)
        W = u < 0 ? 1 : u;
    m_barWidth = W;
    ctx.W = W;
    const int columnWidth = G >= 2 ? G * W : W;
    const int o = (u - columnWidth) / 2;
    const bool skipMinor = ctx.major && ctx.hasMinor;

    auto ownText = [&](int s, int g, int c) { return CylinderCell(&own, ctx.OwnColumn(s, g), c); };
    auto rawText = [&](int s, int g, int c) { return CylinderCell(ctx.raw, ctx.RawColumn(s, g), c); };
    auto hasValue = [&](int s, int g, int c) {
        return !CylinderEmptyOrZero(ownText(s, g, c)) && !CylinderEmptyOrZero(rawText(s, g, c));
    };

    for (int c = 0; c < C; ++c) {
        for (int g = 0; g < G; ++g) {
            // The series whose top ellipse shows: the highest positive stack,
            // the minor series included.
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
                try {
                    const CString raw = rawText(s, g, c);
                    const double rawValue = ParseDouble(raw);
                    const int p = ctx.axis->ValueToPixel(ParseDouble(ownText(s, g, c)));
                    const int x = C == 1 ? (pw - G * W) / 2 + W * g + ctx.plotLeft
                                         : pw * c / C + W * g + ctx.plotLeft + o;
                    const int top = std::min(p, ctx.zero) + ctx.plotTop;
                    const int height = std::abs(p - ctx.zero);
                    // The label sits in the middle of the part of the column
                    // this series adds: down to the next lower series of its sign.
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
                    const COLORREF colour = CylinderColor(ctx, s, g, c, index);
                    {
                        ChartColorPenScope pen(ctx.dc, colour);
                        DrawCylinderShape(ctx.dc, x, top, W, height, m_dimension, ctx.depth, GetFillType(),
                                          index, GetLineThickness(), GetLineStyle(), s == topSeries, ctx.ox,
                                          ctx.oy, ctx.scale);
                    }
                    if (GetSubType() == 1 && GetShowAccumValue() != 0 && s == S - passedOver - 1) {
                        const CString text =
                            FormatChartValue(ChartDoubleToString(CylinderListValue(GetPositiveSums(), c)),
                                             GetAccumValueFormat());
                        const int fontSize = GetAccumValueFontSize();
                        ChartTextColorScope textColour(ctx.dc, GetAccumValueFontColor());
                        ChartFontScope font(ctx.dc, CreateChartFont(GetAccumValueFontName(),
                                                                    GetAccumValueFontStyle(), fontSize));
                        const int tw = GetTextWidth(ctx.dc, text);
                        // Centred over the column, 3D or not.
                        const int tx = tw > W ? x - (tw - W) / 2 : x + (W - tw) / 2;
                        const int pad = m_dimension == 3 ? ctx.depth + 2 : 4;
                        DrawLabelText(ctx.dc, text, tx, top - fontSize - pad, tw, fontSize, 1, 0, ctx.ox,
                                      ctx.oy, ctx.scale);
                    }
                    StoreCylinder(ctx, slot, c, BarRecord{x, top, height});
                    const CString percent = PercentText(ctx, raw, c);
                    // Minor cylinders label their values too.
                    if (ctx.label)
                        ctx.label->AddValueLabel(x + W / 2, ctx.plotTop + (p + below) / 2, c, g * S + s, raw,
                                                 percent, GetIsMajor());
                    StoreToolTip(ctx, s, g, c, slot, raw, percent);
                } catch (const CException&) {
                    // This cylinder is abandoned where it stood; the others still draw.
                }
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

bool CCylinderGraph::SlotHolds(size_t slot, POINT point, double scale) const {
    if (!IsCylinderDrawn(slot))
        return false;
    const BarRecord& r = m_records[slot];
    CChart* chart = GetChart();
    const int raise = m_dimension == 3 && GetSubType() == 0 && chart ? chart->GetDepth() : 0;
    const double px = point.x, py = point.y;
    return px > r.left * scale && px < (static_cast<double>(r.left) + m_barWidth) * scale &&
           py > (static_cast<double>(r.top) - raise) * scale &&
           py < (static_cast<double>(r.top) + r.height) * scale;
}

GraphHit CCylinderGraph::HitTest(POINT point, double scale) {
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (m_records.empty() || C <= 0)
        return {-1, -1};
    const bool major = GetIsMajor() != 0;
    const bool clustered = GetSubType() == 0;
    for (int i = 0; i < C; ++i) {
        if (!major) {
            if (SlotHolds(static_cast<size_t>(GetMinorSeries()) * C + i, point, scale))
                return {GetMinorSeries(), i};
            continue;
        }
        for (int j = 0; j < S; ++j) {
            // Clustered cylinders are recorded by series alone.
            for (int k = clustered ? G - 1 : 0; k < G; ++k)
                if (SlotHolds(static_cast<size_t>(j + S * (G - 1 - k)) * C + i, point, scale))
                    return {clustered ? j : j + k * S, i};
        }
    }
    return {-1, -1};
}

void CCylinderGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = CString();
    const int C = GetCategoryCount(), S = GetSeriesCount();
    const int G = std::max(GetSeriesGroupCount(), 1);
    if (m_records.empty() || C <= 0)
        return;
    if (GetIsMajor() != 0) {
        for (int i = C - 1; i >= 0; --i)
            for (int slot = 0; slot < G * S; ++slot) {
                const size_t at = static_cast<size_t>(slot) * C + i;
                if (SlotHolds(at, point, scale)) {
                    text = m_tooltips[at];
                    return;
                }
            }
        return;
    }
    for (int i = 0; i < C; ++i) {
        const size_t at = static_cast<size_t>(GetMinorSeries()) * C + i;
        if (SlotHolds(at, point, scale)) {
            text = m_tooltips[at];
            return;
        }
    }
}
