/*
 * Draws one circle per point of a bubble chart and keeps the points for hit tests and tooltips.
 * Draw first finds the largest size in the extra value table, then places each point by its
 * category and value and scales its circle against that size through BubbleDiameter. Positions are
 * stored in m_points without scale or draw offset, and HitTest and GetToolTipText pass their point
 * and scale on to that store. They therefore answer for the last drawing.
 */
#include "chart/csupporter/CBubbleGraph.h"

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

CBubbleGraph::~CBubbleGraph() = default;

std::unique_ptr<CGraph> CBubbleGraph::Clone() const {
    return std::make_unique<CBubbleGraph>(*this);
}

// The diameter, not the area, grows in proportion to the size: size 25 out of 100 with a largest
// diameter of 80 draws 20 across. The negated comparisons also turn NaN away.
int CBubbleGraph::BubbleDiameter(double size, double largestSize, double largestDiameter) {
    // Without a positive largest size there is no scale to draw by, and a
    // negative size has no circle.
    if (!(largestSize > 0) || !(size >= 0))
        return 0;
    // A size above the largest cannot come from the chart's own cells; the
    // bound only keeps the conversion defined.
    const double d = size / largestSize * largestDiameter;
    return std::isfinite(d) ? platform::SaturatingCast<int>(std::min(d, 1.0e9)) : 0;
}

void CBubbleGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, m] = *frame;
    const int left = plot.left, top = plot.top, width = plot.Width(), height = plot.Height();
    SetPlotRect(left, top, width, height);
    const int halfColumn = C > 0 ? width / C / 2 : 0;
    CAxis* xAxis = chart->GetAxisController()->GetAxis(0);
    CAxis* yAxis = chart->GetAxisController()->GetAxis(1);
    // A minor graph reads column m of the chart's table, so without a valid m there is nothing to
    // read.
    if (!xAxis || !yAxis || (!major && m < 0))
        return;
    const bool numericX = xAxis->GetValueKind() != 1;
    m_points.Reset(S, C, chart->GetDimension() == 3 ? chart->GetDepth() : 0);
    CDataLabel* label = chart->GetDataLabel();
    ResetPointLabels(label, major, S * C);

    // The largest bubble spans a quarter of the plot's height. The scale is already included, so
    // the diameter is not multiplied by it again when drawn.
    const double largestDiameter = height * scale * 0.25;
    const GraphValueTable& sizes = GetExtraValueTable();
    bool anySize = false;
    double largestSize = 0;
    for (const CStringArray& column : sizes)
        for (const CString& cell : column)
            if (!cell.IsEmpty()) {
                const double v = ParseDouble(cell);
                // The first size found seeds the maximum, so sizes that are all negative give a
                // negative largest, for which no bubble is drawn.
                largestSize = anySize ? std::max(largestSize, v) : v;
                anySize = true;
            }
    if (!anySize)
        largestSize = 0;

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const CStringArray* names = chart->GetCategoryNames();
    const bool minorIsSame = GetMinorType() == GetMajorType();
    for (int n = 0; n < S; ++n) {
        // When both graph types are the same, the major graph passes over series m.
        if (major && minorIsSame && n == m)
            continue;
        // n is the column in the graph's own table, r the one in the chart's table. A minor graph
        // with m = 2 pairs its column 0 with the chart's column 2.
        const int r = major ? n : m;
        ChartColorPenScope seriesPen(dc, GetSeriesColors()[static_cast<size_t>(n % kGraphColorCount)]);
        for (int t = 0; t < C; ++t) {
            const std::optional<ScatterPointCells> cells = ReadScatterPoint(own, given, names, n, r, t);
            if (!cells)
                continue;
            const auto& [valueText, name] = *cells;
            int x = 0;
            if (numericX) {
                if (!IsNumericText(name))
                    continue;
                x = xAxis->ValueToPixel(ParseDouble(name)) + left;
            } else {
                // Slot centre: with width = 400 and C = 4, category 1 lies at left + 150.
                // Multiplying before dividing keeps rounding from adding up over the slots.
                x = t * width / C + left + halfColumn;
            }
            const int y = yAxis->ValueToPixel(ParseDouble(valueText)) + top;
            const CString pointText = ScatterPointText(name, valueText);
            AddPointLabel(label, major, x, y, t, n, m, pointText);
            // Stored before the diameter is known, so a point whose size gives no circle still has
            // its label, record and tooltip.
            m_points.Store(n, t, x, y);
            if (chart->GetToolTip())
                m_points.SetToolTip(n, t, ScatterToolTip(chart, major, r, t, pointText));
            const int diameter =
                BubbleDiameter(ParseDouble(ScatterCell(&sizes, n, t)), largestSize, largestDiameter);
            if (diameter > 0)
                DrawBubbleShape(dc, platform::SaturatingCast<int>(x * scale + ox),
                                platform::SaturatingCast<int>(y * scale + oy), diameter, GetFillType(), n,
                                GetTransparency(), GetLineThickness(), GetLineStyle(), 0);
        }
    }
    // On a slot axis the category names are not positions, so there is no
    // line to fit across it.
    if (GetTrendLine() && C > 1 && S == 1 && chart->GetDimension() == 2 && numericX &&
        !(major && minorIsSame && m == 0))
        DrawScatterTrendLine(dc, *this, xAxis, yAxis, left, top, ox, oy, scale);
}

GraphHit CBubbleGraph::HitTest(POINT point, double scale) {
    return m_points.HitTest(point, scale);
}

void CBubbleGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale);
}
