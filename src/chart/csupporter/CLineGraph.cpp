/*
 * Draws each series as straight segments or a smooth curve with markers, and records where the
 * points landed. Draw reads two tables: the graph's own values place a point on the axis, while
 * the chart's values supply the text and side of its label. A major graph loops over the series
 * and skips those the minor graph draws; a minor graph works on row m of the chart's table.
 * HitTest and GetToolTipText read the record in m_points, so they answer for the last Draw.
 */
#include "chart/csupporter/CLineGraph.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

namespace {

// A nonzero linepoint gives each series its own style from the cycle, starting again after six:
// series 7 gets the entry of series 1. Otherwise the series share pointstyle.
int LineMarkerStyle(int linepoint, int pointstyle, int series) {
    static const int kCycle[6] = {2, 4, 7, 6, 5, 3};
    return linepoint ? kCycle[series % 6] : pointstyle;
}

} // namespace

CLineGraph::~CLineGraph() = default;

// The copy takes the point record along, so a clone can be hit-tested without a drawing of its
// own.
std::unique_ptr<CGraph> CLineGraph::Clone() const {
    return std::make_unique<CLineGraph>(*this);
}

void CLineGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, m] = *frame;
    const int left = plot.left, top = plot.top, width = plot.Width();
    SetPlotRect(left, top, width, plot.Height());
    const int columnWidth = C > 0 ? width / C : 0;
    int D = 0;
    if (GetAutoSum() == 0)
        D = static_cast<int>(GetDistinctCategoryNames()->GetSize());
    const int markerDepth = chart->GetDimension() == 3 ? chart->GetDepth() : 1;
    // A minor graph gets its own axis only while the secondary axis is visible; otherwise it is
    // measured on axis 1 like the major graph.
    CAxis* axis = chart->GetAxisController()->GetAxis(
        !major && chart->GetSecondaryAxisVisible() ? GetMinorAxisIndex() : 1);
    if (!axis || (!major && m < 0))
        return;
    // A minor graph stores its single row under its series number, so rows 0 to m are reserved: m
    // = 2 gives three rows, with points in the last.
    m_points.Reset(major ? S : m + 1, C, chart->GetDimension() == 3 ? chart->GetDepth() : 0);

    CDataLabel* label = chart->GetDataLabel();
    if (label) {
        if (major)
            label->ResetValueLabels(S * C);
        else if (GetMinorAxisIndex() == 2 || !label->GetAccumLabels())
            // A later minor line graph collects into the list an earlier one
            // started; the first one starts it.
            label->ResetAccumLabels(S * C);
        else
            label->AppendAccumLabels(S * C);
    }

    const bool hasMinor = chart->GetMinorGraphType() != chart_type::kNone;
    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const int style = GetUseOfStyle() ? 5 : GetLineStyle();
    // Without summing, each row is a point and equal neighbouring category
    // names share a place: the place of row k is the number of name changes
    // before it, counted once for all series.
    std::vector<int> group(static_cast<size_t>(std::max(C, 0)), 0);
    if (GetAutoSum() == 0) {
        const CStringArray* names = chart->GetCategoryNames();
        const int named = names ? static_cast<int>(names->GetSize()) : 0;
        const CString none;
        auto nameAt = [&](int k) -> const CString& { return k < named ? names->GetAt(k) : none; };
        for (int k = 1; k < C; ++k)
            group[static_cast<size_t>(k)] =
                group[static_cast<size_t>(k - 1)] + (nameAt(k) != nameAt(k - 1) ? 1 : 0);
    }

    for (int s = 0; s < S; ++s) {
        // Skipping leaves s counting, so the series that follow keep their colours and marker
        // styles.
        if (major && hasMinor && SeriesDrawnByMinor(chart, s, m, S))
            continue;
        const int r = major ? s : m;
        const COLORREF colour = GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)];
        const COLORREF markerColour = GetCurve() ? colour : DarkerColorDefault(colour);
        const int markerStyle = LineMarkerStyle(GetLinePoint(), GetPointStyle(), s);
        ChartColorPenScope seriesPen(dc, colour);
        std::vector<int> curveX, curveY;
        bool hasPrevious = false;
        int px = 0, py = 0;
        for (int k = 0; k < C; ++k) {
            // A point needs text in both tables. An empty cell is passed over without clearing
            // hasPrevious, so the line runs straight from the point before the gap to the one
            // after it.
            const CString plotted = ScatterCell(&own, major ? s : 0, k);
            const CString givenText = ScatterCell(given, r, k);
            if (plotted.IsEmpty() || givenText.IsEmpty())
                continue;
            const int y = axis->ValueToPixel(ParseDouble(plotted)) + top;
            int x = 0;
            if (GetAutoSum() != 0) {
                // Multiplying before dividing spreads the rounding remainder over the plot. With
                // width 110 and 4 categories, k = 3 starts at 82 rather than 3 * 27 = 81, and half
                // a column (13) centres the point at 95.
                x = k * width / C + left + columnWidth / 2;
            } else {
                // Rows named A, A, B form groups 0, 0, 1. With D = 2, width 200 and C = 3 they
                // land at 33, 33 and 133 from the left edge.
                const int g = group[static_cast<size_t>(k)];
                x = (D > 0 ? g * width / D : 0) + left + columnWidth / 2;
            }
            const double givenValue = ParseDouble(givenText);
            // The label sits above a positive point and just below others; a point size of 8 moves
            // it up by 5.
            const int dy = givenValue > 0 ? -(GetPointSize() / 2) - 1 : 2;
            CString percentText;
            if (major) {
                percentText = PointPercentText(*this, chart, S, k, givenValue);
                m_percentText = percentText;
                if (label)
                    label->AddValueLabel(x, y + dy, k, s, givenText, percentText, 1);
            } else if (label) {
                label->AddAccumLabel(x, y + dy, k, m, givenText, 0);
            }
            m_points.Store(r, k, x, y);
            if (chart->GetToolTip())
                m_points.SetToolTip(
                    r, k,
                    ScatterToolTip(chart, major, r, k, PointValueText(label, major, givenText, percentText)));
            if (GetCurve()) {
                curveX.push_back(x);
                curveY.push_back(y);
            }
            if (hasPrevious) {
                if (!GetCurve())
                    DrawLineSegmentShape(dc, px, py, x, y, chart->GetDimension(), chart->GetDepth(),
                                         GetFillType(), s, GetTransparency(), GetLineThickness(), style, ox,
                                         oy, scale);
                // The previous marker is drawn after the segment that leaves it, so the line does
                // not run over it.
                ChartColorPenScope markerPen(dc, markerColour);
                if (k == C - 1)
                    DrawPointMarker(dc, x, y, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
                DrawPointMarker(dc, px, py, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
            }
            hasPrevious = true;
            px = x;
            py = y;
        }
        // px and py still hold the last point, which gives a lone point, or one followed by empty
        // cells, its marker.
        if (hasPrevious) {
            ChartColorPenScope markerPen(dc, markerColour);
            DrawPointMarker(dc, px, py, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
        }
        if (GetCurve() && curveX.size() >= 2)
            DrawSmoothCurve(dc, curveX.data(), curveY.data(), static_cast<int>(curveX.size()), s, colour,
                            GetLineThickness(), style, ox, oy, scale);
    }
}

// A minor graph searches just its own row, since the rows before it hold no points.
GraphHit CLineGraph::HitTest(POINT point, double scale) {
    const bool major = GetIsMajor() != 0;
    return m_points.HitTestRows(point, scale, major ? 0 : GetMinorSeries(),
                                major ? GetSeriesCount() - 1 : GetMinorSeries());
}

void CLineGraph::GetToolTipText(CString& text, POINT point, double scale) {
    // Category by category; a minor graph has its one row.
    const bool major = GetIsMajor() != 0;
    text = m_points.ToolTipByCategory(point, scale, major ? 0 : GetMinorSeries(),
                                      major ? GetSeriesCount() - 1 : GetMinorSeries());
}
