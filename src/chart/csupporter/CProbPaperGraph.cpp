/*
 * Draws each observation as a marker whose x comes from the category name and whose y comes from
 * the graph's own value table, both mapped through the chart's axes. Draw also stores every marker
 * it places, with its tooltip text, in m_points. HitTest and GetToolTipText only query those
 * records, so they need a Draw first and describe that drawing.
 */
#include "chart/csupporter/CProbPaperGraph.h"

#include <algorithm>
#include <cmath>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartRounding.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartStatistics.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"

CProbPaperGraph::~CProbPaperGraph() = default;

std::unique_ptr<CGraph> CProbPaperGraph::Clone() const {
    return std::make_unique<CProbPaperGraph>(*this);
}

void CProbPaperGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, minorSeries] = *frame;
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    const int markerDepth = chart->GetDimension() == 3 ? chart->GetDepth() : 1;
    CAxis* categoryAxis = chart->GetAxisController()->FindAxis(0);
    CAxis* valueAxis = chart->GetAxisController()->FindAxis(1);
    // The reset comes before the missing-axis return, so a draw that stops there still resets the
    // point records. The depth passed is 0 for a flat chart, while the markers take 1.
    m_points.Reset(S, C, chart->GetDimension() == 3 ? chart->GetDepth() : 0);

    CDataLabel* label = chart->GetDataLabel();
    ResetPointLabels(label, major, S * C);
    if (!categoryAxis || !valueAxis)
        return;

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const bool sameTypes = GetMajorType() == GetMinorType();
    const bool logarithmic = m_distribution == 1;
    for (int s = 0; s < S; ++s) {
        ChartColorPenScope seriesPen(dc, GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]);
        if (sameTypes && s == minorSeries && major)
            continue; // the minor graph draws this series
        for (int c = 0; c < C; ++c) {
            // A point needs text in both tables. The graph's own cell v gives the position and the
            // label text; the chart's cell w is only tested for being empty.
            const CString v = ScatterCell(&own, s, c);
            const CString w = ScatterCell(given, s, c);
            if (v.IsEmpty() || w.IsEmpty())
                continue;
            const CString n = chart->GetCategoryName(c);
            if (!IsNumericText(n))
                continue;
            // Zero and negative observations have no place on logarithmic
            // paper: the logarithm of 0 would put a marker far off the axis.
            if (logarithmic && !(ParseDouble(n) > 0))
                continue;
            // Only the position uses the logarithm. The text built below still shows the
            // observation as the category name gives it.
            const double observed = logarithmic ? SafeLog(ParseDouble(n)) : ParseDouble(n);
            const CString t = ScatterPointText(n, v);
            const int X = plot.left + categoryAxis->ValueToPixel(observed);
            const int Y = plot.top + valueAxis->ValueToPixel(ParseDouble(v));
            AddPointLabel(label, major, X, Y, c, s, chart->GetMinorGraphMatch(), t);
            // X and Y are stored without scale or origin. DrawPointMarker takes ox, oy and scale
            // separately, and HitTest is given the scale of its own call.
            m_points.Store(s, c, X, Y);
            if (chart->GetToolTip())
                m_points.SetToolTip(s, c, ScatterToolTip(chart, major, s, c, t));
            DrawPointMarker(dc, X, Y, GetPointStyle(), GetPointSize(), markerDepth, ox, oy, scale);
        }
    }
}

GraphHit CProbPaperGraph::HitTest(POINT point, double scale) {
    return m_points.HitTest(point, scale);
}

void CProbPaperGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale);
}
