/*
 * Draws a line and three markers per category and finds the category under a point. Draw converts
 * the first three values to pixel rows through axis 1, paints the line before the markers, and
 * stores the span between the second and third value as the category's box. FindItem searches
 * these unscaled boxes for HitTest and GetToolTipText, using the plot width and the column fifth
 * that Draw has set, so drawing has to come first.
 */
#include "chart/csupporter/CTriDotLineGraph.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartScatterPoints.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"

CTriDotLineGraph::~CTriDotLineGraph() = default;

std::unique_ptr<CGraph> CTriDotLineGraph::Clone() const {
    return std::make_unique<CTriDotLineGraph>(*this);
}

void CTriDotLineGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    CChart* chart = GetChart();
    const int C = GetCategoryCount();
    // A null device context ends the draw before any box is recorded, and a count of 0 must stop
    // here because the code below divides by it.
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController() || GetSeriesCount() < 3 ||
        C <= 0)
        return;
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    if (!axis)
        return;
    const CRect& plot = *chart->GetPlotRect();
    const int left = plot.left, top = plot.top, width = plot.Width();
    SetPlotRect(left, top, width, plot.Height());
    // Kept for FindItem, which must trim the columns by the same amount: width 200 with 4
    // categories gives 10.
    m_columnFifth = width / (5 * C);
    // A category skipped below keeps its zero box. Its top and bottom are equal, so the strict
    // comparisons in FindItem cannot match it.
    m_boxes.assign(static_cast<size_t>(C), TriDotItemBox{});
    m_tooltips.assign(static_cast<size_t>(C), CString());
    const bool major = GetIsMajor() != 0;
    CDataLabel* label = chart->GetDataLabel();
    if (label) {
        if (major)
            label->ResetValueLabels(GetSeriesCount() * C);
        else
            label->ResetAccumLabels(GetSeriesCount() * C);
    }

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const GraphColorTable& colours = GetSeriesColors();
    // In DrawPointMarker these select a circle, a square and a triangle, for the first, second and
    // third series.
    static const int kTriDotMarkerStyles[3] = {2, 5, 7};
    for (int i = 0; i < C; ++i) {
        // The graph's copy of several series holds "0" for an empty cell; a
        // value missing from the data leaves the category out all the same.
        CString texts[3];
        bool complete = true;
        for (int k = 0; k < 3; ++k) {
            texts[k] = ScatterCell(&own, k, i);
            complete = complete && !texts[k].IsEmpty() && !ScatterCell(given, k, i).IsEmpty();
        }
        if (!complete)
            continue;
        int ys[3];
        for (int k = 0; k < 3; ++k)
            ys[k] = axis->ValueToPixel(ParseDouble(texts[k])) + top;
        // The middle of the column: with left 10, width 200 and 4 categories, category 1 gets 10 +
        // 50 + 25 = 85.
        const int x = left + i * width / C + width / (2 * C);
        {
            // The braces end this pen's scope before the markers choose theirs. Colour 0 belongs
            // to the line and colours 1 to 3 to the markers.
            ChartColorPenScope linePen(dc, colours[0]);
            DrawScaledThinLine(dc, x, ys[1], x, ys[2], ox, oy, scale);
        }
        for (int k = 0; k < 3; ++k) {
            ChartColorPenScope markerPen(dc, colours[static_cast<size_t>(k + 1)]);
            DrawPointMarker(dc, x, ys[k], kTriDotMarkerStyles[k], GetPointSize(), 0, ox, oy, scale);
        }
        // The label text is taken from the chart's table, not from the graph's copy with its
        // filled-in zeros.
        if (major && label)
            for (int k = 0; k < 3; ++k)
                label->AddValueLabel(x + 15, ys[k] + 5, i, 0, ScatterCell(given, k, i), CString("0"), 1);
        m_boxes[static_cast<size_t>(i)] = {left + i * width / C + m_columnFifth, ys[1], ys[2]};
    }
}

int CTriDotLineGraph::FindItem(POINT point, double scale) const {
    const int C = static_cast<int>(m_boxes.size());
    if (GetSeriesCount() < 3 || C <= 0)
        return -1;
    const int columnWidth = GetPlotWidth() / C;
    const double px = point.x, py = point.y;
    for (int i = 0; i < C; ++i) {
        const TriDotItemBox& b = m_boxes[static_cast<size_t>(i)];
        // A column 50 wide with a fifth of 10 leaves 30, so a box starting at 70 ends at 100.
        const double x0 = b.x * scale, x1 = (b.x + columnWidth - 2 * m_columnFifth) * scale;
        // The rows are stored in series order, so either value may be the higher one and they are
        // sorted here.
        const double y0 = std::min(b.top, b.bottom) * scale, y1 = std::max(b.top, b.bottom) * scale;
        if (x0 < px && px < x1 && y0 < py && py < y1)
            return i;
    }
    return -1;
}

GraphHit CTriDotLineGraph::HitTest(POINT point, double scale) {
    const int i = FindItem(point, scale);
    // The three values form one item, so a hit reports series 0.
    return i < 0 ? GraphHit{-1, -1} : GraphHit{0, i};
}

void CTriDotLineGraph::GetToolTipText(CString& text, POINT point, double scale) {
    const int i = FindItem(point, scale);
    text = i < 0 ? CString() : m_tooltips[static_cast<size_t>(i)];
}
