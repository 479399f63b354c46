/*
 * Places numeric category names and series values on two axes and draws them as markers with
 * optional joining lines. Draw goes through series and categories once; for a usable pair of cells
 * it adds the label, records the point in m_points and draws, carrying the previous point along
 * for the joining line. HitTest and GetToolTipText answer from m_points alone, so they need a Draw
 * before them.
 */
#include "chart/csupporter/CDotGraph.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"

namespace {

// A nonzero linepoint picks the marker from a cycle of six and ignores pointstyle: series 0 gets
// 2, series 7 gets kDotCycle[1], which is 4.
int DotMarkerStyle(int linepoint, int pointstyle, int series) {
    static const int kDotCycle[6] = {2, 4, 7, 6, 5, 3};
    return linepoint ? kDotCycle[series % 6] : pointstyle;
}

} // namespace

CDotGraph::~CDotGraph() = default;

std::unique_ptr<CGraph> CDotGraph::Clone() const {
    return std::make_unique<CDotGraph>(*this);
}

void CDotGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, m] = *frame;
    const int left = plot.left, top = plot.top;
    SetPlotRect(left, top, plot.Width(), plot.Height());
    const bool threeD = chart->GetDimension() == 3;
    const int depth = chart->GetDepth();
    const int markerDepth = threeD ? depth : 1;
    CAxis* xAxis = chart->GetAxisController()->GetAxis(0);
    CAxis* yAxis = chart->GetAxisController()->GetAxis(!major && chart->GetSecondaryAxisVisible() ? 2 : 1);
    if (!xAxis || !yAxis || (!major && m < 0))
        return;
    m_points.Reset(S, C, threeD ? depth : 0);
    CDataLabel* label = chart->GetDataLabel();
    ResetPointLabels(label, major, S * C);

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const CStringArray* names = chart->GetCategoryNames();
    const bool minorIsDot = GetMinorType() == GetMajorType();
    const int lineStyle = GetLineStyle();
    for (int s = 0; s < S; ++s) {
        // Series m is left out only when the minor graph has the same type; beside a minor graph
        // of another type it is drawn here too.
        if (major && minorIsDot && s == m)
            continue;
        const int r = major ? s : m;
        const int markerStyle = DotMarkerStyle(GetLinePoint(), GetPointStyle(), s);
        ChartColorPenScope seriesPen(dc, GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]);
        auto marker = [&](int x, int y) {
            DrawPointMarker(dc, x, y, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
        };
        bool hasPrevious = false;
        int px = 0, py = 0;
        for (int l = 0; l < C; ++l) {
            // A skipped cell leaves hasPrevious and px, py alone, so the line runs across the gap
            // from the last plotted point to the next one.
            const std::optional<ScatterPointCells> cells = ReadScatterPoint(own, given, names, s, r, l);
            if (!cells || !IsNumericText(cells->name))
                continue;
            const auto& [valueText, name] = *cells;
            const CString pointText = ScatterPointText(name, valueText);
            const int x = xAxis->ValueToPixel(ParseDouble(name)) + left;
            const int y = yAxis->ValueToPixel(ParseDouble(valueText)) + top;
            AddPointLabel(label, major, x, y, l, s, m, pointText);
            m_points.Store(s, l, x, y);
            if (chart->GetToolTip())
                m_points.SetToolTip(s, l, ScatterToolTip(chart, major, r, l, pointText));
            if (hasPrevious) {
                if (threeD && lineStyle != 0) {
                    // The joining line becomes a ribbon pushed right and up by depth: from (100,
                    // 50) to (140, 30) with depth 10 the corners are (100, 50), (110, 40), (150,
                    // 20) and (140, 30).
                    const int xs[4] = {px, px + depth, x + depth, x};
                    const int ys[4] = {py, py - depth, y - depth, y};
                    DrawPolygonFace(dc, xs, ys, 4, GetLineThickness(), lineStyle, ox, oy, scale,
                                    GetFillType() != 0);
                } else if (lineStyle != 0) {
                    DrawScaledLine(dc, px, py, x, y, GetLineThickness(), lineStyle, ox, oy, scale);
                }
                // The segment just drawn runs over the previous marker, so that marker is drawn
                // again on top of it.
                marker(px, py);
                if (l == C - 1)
                    marker(x, y);
            }
            marker(x, y);
            hasPrevious = true;
            px = x;
            py = y;
        }
    }
    // A trend needs at least two categories, and it is left out when the single series belongs to
    // a minor graph of the same type.
    if (GetTrendLine() && C > 1 && S == 1 && chart->GetDimension() == 2 && !(major && minorIsDot && m == 0))
        DrawScatterTrendLine(dc, *this, xAxis, yAxis, left, top, ox, oy, scale);
}

GraphHit CDotGraph::HitTest(POINT point, double scale) {
    return m_points.HitTest(point, scale);
}

void CDotGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale);
}
