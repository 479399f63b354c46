// The legend's three drawings: the standard key of series or categories,
// the level key of a contour chart and the mean/max/min key of a tri-dot-
// line chart. Each draws the box of the last layout and its entries in rows
// of entriesperrow.

#include <algorithm>
#include <cstdio>

#include "chart/CChart.h"
#include "chart/CLegend.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

namespace {

// The % operator keeps the sign of its left operand, so a negative remainder is moved up by one
// table length: -1 gives the last slot.
int LegendColorSlot(int index) {
    const int slot = index % kChartSeriesColorCount;
    return slot < 0 ? slot + kChartSeriesColorCount : slot;
}

bool LegendDrawsLineSymbol(int type) {
    return type == chart_type::kLine || type == chart_type::kCurvedLine || type == chart_type::kDot;
}

} // namespace

// Draws at the rectangle the last Layout stored, so it must not run before the layout of the same
// drawing. The contour key passes false and skips the second, separate outline.
void CLegend::DrawBox(CDC* dc, int ox, int oy, double scale, bool withBorder) {
    const CRect& r = legendarea;
    DrawRectShape(dc, r.left, r.top, r.Width(), r.Height(), GetBorderThickness(), GetBorderStyle(),
                  GetBorderColor(), GetTransparent() ? 0 : 1, GetBackground(), ox, oy, scale);
    if (!withBorder)
        return;
    ChartColorPenScope pen(dc, GetBorderColor());
    DrawScaledStyledRect(dc, r.left, r.top, r.Width(), r.Height(), GetBorderThickness(), GetBorderStyle(), ox,
                         oy, scale);
}

// The text starts 3 units right of the symbol square. Its height allows for entrylines lines of
// the font, the same count the row step uses.
void CLegend::DrawEntryText(CDC* dc, const CString& text, int x, int y, int ox, int oy, double scale) {
    const int S = symbolsize;
    ChartTextColorScope color(dc, GetFontColor());
    ChartFontScope font(dc, CreateChartFont(GetFontName(), GetFontStyle(), GetFontSize()));
    DrawLabelText(dc, text, x + S + 3, y, entrytextwidth + 4, entrylines * GetFontSize() + 4, 0, 0, ox, oy,
                  scale);
}

// Walks the cells row by row; the last row may be short, so 5 entries at 2 per row give rows of 2,
// 2 and 1. The steps must match the box size computed in Layout: with left 100, border 1, symbol
// 10 and text width 40, the columns start at 104 and 160.
template <typename DrawEntry>
void CLegend::DrawEntryGrid(CDC* /*dc*/, int /*ox*/, int /*oy*/, double /*scale*/, int count,
                            DrawEntry drawEntry) {
    const int b = GetBorderThickness();
    const int S = symbolsize;
    // With zero per row the outer loop would never end, as r * 0 stays below any positive count.
    const int perRow = std::max(1, entriesperrow);
    int y = legendarea.top + b + 3;
    int k = 0;
    for (int r = 0; r * perRow < count; ++r) {
        for (int col = 0; col < perRow && r * perRow + col < count; ++col) {
            const int x = legendarea.left + b + 3 + col * (entrytextwidth + 6 + S);
            drawEntry(k, x, y);
            ++k;
        }
        // Equals the row height in Layout, because symbolsize is set to the font size there.
        y += entrylines * S + 3;
    }
}

void CLegend::Draw(CDC* dc, int ox, int oy, double scale) {
    CChart* chart = GetChart();
    const int type = chart->GetMajorGraphType();
    const int seriesCount = chart->GetSeriesCount();
    // Layout returns early for the same charts without resetting laidout or the texts, so results
    // of an earlier layout could still be there; this test keeps them from being drawn.
    if ((type == chart_type::kBubble || type == chart_type::kMap) && seriesCount < 2)
        return;
    // Empty texts also cover position 0 and the chart types without a legend, where Layout sets
    // laidout but lists nothing.
    if (!laidout || entrytexts.empty())
        return;

    // One series: the colours as defined; several: the colours the graphs
    // drew with.
    const ChartColors& colors = seriesCount == 1 ? chart->GetSeriesColors() : chart->GetDrawnSeriesColors();
    DrawBox(dc, ox, oy, scale, true);

    // Entries of the series that minor graphs draw go last.
    const ChartGraphList& graphs = chart->GetGraphs();
    // The second graph takes its series from the chart, later graphs from themselves. Apart from
    // index 1 the graph is dereferenced, so callers test the slot for null first.
    auto minorSeriesOf = [&](size_t g) {
        return g == 1 ? chart->GetMinorGraphMatch() : graphs[g]->GetMinorSeriesIndex();
    };
    if (graphs.size() >= 2 && graphs[1]) {
        std::vector<int> minorSeries;
        for (size_t g = 1; g < graphs.size(); ++g)
            if (graphs[g]) {
                const int s = minorSeriesOf(g);
                if (std::find(minorSeries.begin(), minorSeries.end(), s) == minorSeries.end())
                    minorSeries.push_back(s);
            }
        auto isMinor = [&](int s) {
            return std::find(minorSeries.begin(), minorSeries.end(), s) != minorSeries.end();
        };
        // Changes entryorder itself, but keeps the order within both groups, so drawing twice
        // gives the same result. With order 0, 1, 2, 3 and minor series 1 it becomes 0, 2, 3, 1.
        std::stable_partition(entryorder.begin(), entryorder.end(), [&](int s) { return !isMinor(s); });
    }

    const int S = symbolsize;
    const int lastSeries = seriesCount - 1;
    static const int kMarkerStyles[6] = {2, 4, 7, 6, 5, 3};
    DrawEntryGrid(dc, ox, oy, scale, static_cast<int>(entryorder.size()), [&](int k, int x, int y) {
        // k is the place in the grid, order the entry's original index. Colour, style and text go
        // by order, so a sorted or reversed legend still shows each series in its own colour.
        const int order = entryorder[k];
        const COLORREF color = colors[LegendColorSlot(order)];
        const CGraph* graph = chart->GetMajorGraph();
        for (size_t g = 1; g < graphs.size(); ++g) {
            if (!graphs[g])
                continue;
            // An index past the last series counts as the last one: with three series, 5 becomes
            // 2. A negative index matches no entry. The first graph that matches wins; without a
            // match the major graph decides the symbol.
            const int s = std::min(minorSeriesOf(g), lastSeries);
            if (s >= 0 && s == order) {
                graph = graphs[g].get();
                break;
            }
        }
        if (graph && LegendDrawsLineSymbol(graph->GetType())) {
            // The middle of the square: y 20 and size 10 give 25.
            const int ym = (S + 2 * y) / 2;
            // Styles cycle through 1 to 4, so order 5 gets style 2.
            const int style = graph->GetUseOfStyle() ? order % 4 + 1 : graph->GetLineStyle();
            DrawScaledShapeLine(dc, x, ym, x + S, ym, 2, style, color, ox, oy, scale);
            // With a line point setting of 0 the graph's own marker is used; otherwise the six
            // markers cycle by series, so order 7 takes the second, 4.
            const int marker = graph->GetLinePoint() == 0 ? graph->GetPointStyle() : kMarkerStyles[order % 6];
            {
                ChartColorPenScope pen(dc, color);
                DrawPointMarker(dc, (S + 2 * x) / 2, ym, marker, 4, 0, ox, oy, scale);
            }
            ChartColorPenScope border(dc, GetBorderColor());
            DrawScaledThinRect(dc, x, y, S, S, ox, oy, scale);
        } else {
            // Without a graph the plain fill 1 is used. The pattern index stays within 0 to 17.
            const int fill = graph ? graph->GetFillType() : 1;
            DrawLegendBox(dc, x, y, S, S, GetBorderColor(), fill == 2 ? 2 : 1, order % 18, color, ox, oy,
                          scale);
        }
        const CString text =
            order >= 0 && order < static_cast<int>(entrytexts.size()) ? entrytexts[order] : CString();
        DrawEntryText(dc, text, x, y, ox, oy, scale);
    });
}

// The levels and their texts are computed here from the graph's own value range; the layout
// supplies the box, the cell sizes and the order.
void CLegend::DrawContourLegend(CDC* dc, int ox, int oy, double scale) {
    CChart* chart = GetChart();
    const auto* contour = dynamic_cast<const CContourGraph*>(chart->GetMajorGraph());
    // The cast gives null when the major graph is missing or is not a contour graph, so other
    // charts draw nothing here.
    if (!laidout || !contour)
        return;
    DrawBox(dc, ox, oy, scale, false);
    const int levels = contour->GetLevelCount();
    float lowest = 0, highest = 0;
    contour->GetValueRange(lowest, highest);
    const int S = symbolsize;
    DrawEntryGrid(dc, ox, oy, scale, std::max(levels, 0), [&](int k, int x, int y) {
        // Each entry shows the upper end of its band: a range of 0 to 100 in 4 levels gives 25,
        // 50, 75 and 100. A single level shows the lowest value instead.
        const float level = levels == 1 ? lowest
                                        : lowest + static_cast<float>(k + 1) * (highest - lowest) /
                                                       static_cast<float>(levels);
        // The layout may have listed other texts than the levels; past its
        // order the level's own index picks the hatch.
        const int hatch = k < static_cast<int>(entryorder.size()) ? entryorder[k] : k;
        DrawLegendBox(dc, x, y, S, S, GetBorderColor(), contour->GetFillType() == 2 ? 2 : 1, hatch,
                      CContourGraph::GetLevelColor(level, lowest, highest), ox, oy, scale);
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(level));
        DrawEntryText(dc, CString(text), x, y, ox, oy, scale);
    });
}

// Draws one entry per series. The place k picks marker and word, and from the fourth entry on the
// marker style is 0 and the text empty.
void CLegend::DrawStatisticsLegend(CDC* dc, int ox, int oy, double scale) {
    CChart* chart = GetChart();
    if (!laidout)
        return;
    DrawBox(dc, ox, oy, scale, true);
    const int seriesCount = chart->GetSeriesCount();
    const ChartColors& colors = seriesCount == 1 ? chart->GetSeriesColors() : chart->GetDrawnSeriesColors();
    static const int kStyles[3] = {2, 5, 7};
    static const char* const kTexts[3] = {"Mean", "Max", "Min"};
    const int S = symbolsize;
    DrawEntryGrid(dc, ox, oy, scale, seriesCount, [&](int k, int x, int y) {
        const int order = k < static_cast<int>(entryorder.size()) ? entryorder[k] : k;
        // Several series shift by one colour; the shift wraps inside the table.
        const COLORREF color =
            colors[LegendColorSlot(seriesCount == 1 ? order : order % kChartSeriesColorCount + 1)];
        {
            ChartColorPenScope pen(dc, color);
            DrawPointMarker(dc, (S + 2 * x) / 2, (S + 2 * y) / 2, k < 3 ? kStyles[k] : 0, 4, 0, ox, oy,
                            scale);
        }
        DrawEntryText(dc, k < 3 ? CString(kTexts[k]) : CString(), x, y, ox, oy, scale);
    });
}
