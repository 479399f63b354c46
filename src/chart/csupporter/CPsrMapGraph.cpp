/*
 * Draws a cross per point, sized by the ratio of its extra value to the largest one in the whole
 * extra table. Draw first scans that table for the largest value, then walks the series, holding
 * back the point that has this value so that it can be ringed after the others. Each placed point
 * is also stored in m_points, which is what HitTest and GetToolTipText read, so both depend on an
 * earlier Draw.
 */
#include "chart/csupporter/CPsrMapGraph.h"

#include <algorithm>
#include <cmath>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

CPsrMapGraph::~CPsrMapGraph() = default;

std::unique_ptr<CGraph> CPsrMapGraph::Clone() const {
    return std::make_unique<CPsrMapGraph>(*this);
}

// Plot height 400 at scale 1 gives a span of 400 x 0.175 - 4 = 66. The largest point then gets 66
// + 4 = 70, one with half its value 33 + 4 = 37, and a zero value the base of 4.
double CPsrMapGraph::CrossSize(double m, double largest, bool hasLargest, int plotHeight, double scale) {
    const double span = plotHeight * scale * 0.25 * 0.7 - 4.0;
    const double base = 4.0;
    if (!hasLargest || !(largest > 0))
        return base;
    const double r = (m - 0) / (largest - 0) * span + base;
    return std::isfinite(r) ? r : base;
}

namespace {

// A truncated device coordinate or size, kept inside the int range.
int PsrMapTruncate(double v) {
    // std::clamp hands a NaN back unchanged, so it has to be caught before the conversion to int.
    if (std::isnan(v))
        return 0;
    return platform::SaturatingCast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

} // namespace

void CPsrMapGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, m] = *frame;
    const int left = plot.left, top = plot.top, height = plot.Height();
    SetPlotRect(left, top, plot.Width(), height);
    CAxis* xAxis = chart->GetAxisController()->GetAxis(0);
    CAxis* yAxis = chart->GetAxisController()->GetAxis(1);
    // A graph that is not the major one draws from the chart's series m, so without a match (m
    // below 0) it has no row to read.
    if (!xAxis || !yAxis || (!major && m < 0))
        return;
    m_points.Reset(S, C, chart->GetDimension() == 3 ? chart->GetDepth() : 0);
    CDataLabel* label = chart->GetDataLabel();
    ResetPointLabels(label, major, S * C);

    const GraphValueTable& extra = GetExtraValueTable();
    // hasLargest records whether a filled cell was seen, so the start value of largest is not
    // mistaken for data. The scan covers all series, and also points that are later left out for
    // lying outside the axis scales. If the largest point is one of those, no ring is drawn unless
    // another point shares its value.
    bool hasLargest = false;
    double largest = -8.98846567431158e307;
    for (const CStringArray& column : extra)
        for (const CString& cell : column)
            if (!cell.IsEmpty()) {
                largest = std::max(largest, ParseDouble(cell));
                hasLargest = true;
            }

    // The current position: found once per drawing and drawn again at the
    // end of every later series, so that it stays on top.
    struct Mark {
        bool on = false;
        bool drawnOnce = false;
        int x = 0, y = 0, size = 0;
        COLORREF colour = 0;
    } mark;
    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const CStringArray* names = chart->GetCategoryNames();
    const bool minorIsSame = GetMinorType() == GetMajorType();
    const double xMin = xAxis->GetScaleMin(), xMax = xAxis->GetScaleMax();
    const double yMin = yAxis->GetScaleMin(), yMax = yAxis->GetScaleMax();
    const int thickness = GetLineThickness(), style = GetLineStyle();
    bool trendSkipped = false;
    for (int s = 0; s < S; ++s) {
        // Row r addresses the chart's data: the series itself for the major graph, the matching
        // series m otherwise. The graph's own colours, extra values and records stay indexed by s.
        const int r = major ? s : m;
        const COLORREF colour = GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)];
        ChartColorPenScope seriesPen(dc, colour);
        const bool skip = major && minorIsSame && s == m;
        trendSkipped = trendSkipped || skip;
        for (int c = 0; c < C && !skip; ++c) {
            const std::optional<ScatterPointCells> cells = ReadScatterPoint(own, given, names, s, r, c);
            if (!cells || !IsNumericText(cells->name))
                continue;
            const auto& [v, name] = *cells;
            const double xv = ParseDouble(name), yv = ParseDouble(v);
            // The limits themselves are inside: with a scale from 0 to 10, a point at 10 is drawn.
            // A point left out here gets no label, record or tooltip either.
            if (xv < xMin || xv > xMax || yv < yMin || yv > yMax)
                continue;
            const int X = left + xAxis->ValueToPixel(xv);
            const int Y = top + yAxis->ValueToPixel(yv);
            const CString pointText = ScatterPointText(name, v);
            AddPointLabel(label, major, X, Y, c, s, m, pointText);
            m_points.Store(s, c, X, Y);
            if (chart->GetToolTip())
                m_points.SetToolTip(s, c, ScatterToolTip(chart, major, r, c, pointText));
            const double third = ParseDouble(ScatterCell(&extra, s, c));
            // Scale and origin are applied here because a held-back mark is drawn after the loop
            // over the points, from its finished device coordinates. The records above keep the
            // unscaled X and Y.
            const int dx = PsrMapTruncate(X * scale + ox), dy = PsrMapTruncate(Y * scale + oy);
            const int size = PsrMapTruncate(CrossSize(third, largest, hasLargest, height, scale));
            // Exact comparison works because both sides come from parsing the same cell text.
            if (hasLargest && third == largest) {
                // A point sharing the largest value with one found earlier in
                // this series would otherwise lose its cross: it gets a plain
                // one, and the ring moves on to the later point.
                if (mark.on && !mark.drawnOnce)
                    DrawCrossMarker(dc, mark.x, mark.y, mark.size, thickness, style, mark.colour, false,
                                    scale);
                // The new mark starts with drawnOnce false, as nothing has been drawn for it yet.
                // The series colour is kept in case a later point in this series takes the ring
                // and this one falls back to a plain cross.
                mark = Mark{true, false, dx, dy, size, colour};
            } else {
                DrawCrossMarker(dc, dx, dy, size, thickness, style, colour, false, scale);
            }
        }
        if (mark.on) {
            DrawCrossMarker(dc, mark.x, mark.y, mark.size, thickness, style, m_currentpositioncolor, true,
                            scale);
            mark.drawnOnce = true;
        }
    }
    // A single category gives no line, and a series left to the minor graph gets no trend line
    // here.
    if (GetTrendLine() && C > 1 && S == 1 && chart->GetDimension() == 2 && !trendSkipped)
        DrawScatterTrendLine(dc, *this, xAxis, yAxis, left, top, ox, oy, scale);
}

GraphHit CPsrMapGraph::HitTest(POINT point, double scale) {
    return m_points.HitTest(point, scale);
}

void CPsrMapGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale);
}
