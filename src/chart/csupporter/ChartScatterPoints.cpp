/*
 * Keeps a hit box and a tooltip for each point a graph draws, and reads, labels and describes
 * those points. A drawing runs through PointDrawStart, which empties the box store, then Reset,
 * which sizes it, then Store and SetToolTip, which ignore their cell if Reset has not run. Later
 * the hit tests search the same three parallel vectors at the zoom they are given. Missing tables,
 * columns or names read as empty text, so gaps in the data are handled cell by cell. The trend
 * line stands apart from the boxes and leaves nothing to hit.
 */
#include "chart/csupporter/ChartScatterPoints.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

void ChartPointBoxes::Reset(int rows, int categories, int extent) {
    m_categories = std::max(categories, 0);
    m_extent = extent;
    // Counts below zero are raised to zero before the casts, for a negative int turned into size_t
    // would ask for a huge allocation. All three vectors get the same length, so one index check
    // holds for each of them.
    const size_t n = static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(m_categories);
    m_boxes.assign(n, {0, 0});
    m_tooltips.assign(n, CString());
    m_drawn.assign(n, 0);
}

void ChartPointBoxes::Clear() {
    m_boxes.clear();
    m_tooltips.clear();
    m_drawn.clear();
    // With no categories the searches find nothing and Store and SetToolTip refuse every cell
    // until the next Reset.
    m_categories = 0;
}

void ChartPointBoxes::Store(int row, int category, int x, int y) {
    // A negative row wraps to a huge index here, which does no harm because the index is used only
    // after the test below. The category needs its own test: with 5 categories, row 0 and category
    // 7 would otherwise land in row 1, category 2.
    const size_t at = static_cast<size_t>(row) * m_categories + category;
    if (row < 0 || category < 0 || category >= m_categories || at >= m_boxes.size())
        return;
    m_boxes[at] = {x - 5, y + 5};
    m_drawn[at] = 1;
}

void ChartPointBoxes::SetToolTip(int row, int category, const CString& text) {
    const size_t at = static_cast<size_t>(row) * m_categories + category;
    if (row >= 0 && category >= 0 && category < m_categories && at < m_tooltips.size())
        m_tooltips[at] = text;
}

bool ChartPointBoxes::Holds(size_t at, POINT point, double scale) const {
    if (at >= m_boxes.size() || !m_drawn[at])
        return false;
    // Only the corner is scaled; the reach of 10 plus the extent stays in device pixels at any
    // zoom. A point stored at (100, 50) has the corner (95, 55), so at scale 1 and extent 0 it is
    // hit for x 96 to 104 and y 46 to 54.
    const double bx = m_boxes[at].first * scale, by = m_boxes[at].second * scale;
    const double px = point.x, py = point.y;
    return bx < px && px < bx + 10 + m_extent && by - 10 - m_extent < py && py < by;
}

GraphHit ChartPointBoxes::HitTest(POINT point, double scale) const {
    if (m_categories <= 0)
        return {-1, -1};
    const int rows = static_cast<int>(m_boxes.size() / m_categories);
    for (int row = 0; row < rows; ++row)
        for (int k = 0; k < m_categories; ++k)
            if (Holds(static_cast<size_t>(row) * m_categories + k, point, scale))
                return {row, k};
    return {-1, -1};
}

GraphHit ChartPointBoxes::HitTestRows(POINT point, double scale, int first, int last) const {
    if (m_categories <= 0)
        return {-1, -1};
    // The last row may lie past the stored ones, since Holds turns down any index beyond the
    // boxes.
    for (int row = std::max(first, 0); row <= last; ++row)
        for (int k = 0; k < m_categories; ++k)
            if (Holds(static_cast<size_t>(row) * m_categories + k, point, scale))
                return {row, k};
    return {-1, -1};
}

CString ChartPointBoxes::ToolTipAt(POINT point, double scale) const {
    const GraphHit hit = HitTest(point, scale);
    if (hit.first < 0)
        return CString();
    return m_tooltips[static_cast<size_t>(hit.first) * m_categories + hit.second];
}

CString ChartPointBoxes::ToolTipByCategory(POINT point, double scale, int first, int last) const {
    // Where boxes overlap, this order can pick another point than HitTest does: the lowest
    // category wins here, the lowest row there.
    for (int k = 0; k < m_categories; ++k)
        for (int row = std::max(first, 0); row <= last; ++row) {
            const size_t at = static_cast<size_t>(row) * m_categories + k;
            if (Holds(at, point, scale))
                return m_tooltips[at];
        }
    return CString();
}

std::optional<PointDrawFrame> PointDrawStart(const CGraph& graph, ChartPointBoxes& points, CDC* dc) {
    // Done before the checks, so a drawing that cannot start also leaves no boxes of the previous
    // one to be hit.
    points.Clear();
    CChart* chart = graph.GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return std::nullopt;
    return PointDrawFrame{chart,
                          *chart->GetPlotRect(),
                          std::max(graph.GetCategoryCount(), 0),
                          std::max(graph.GetSeriesCount(), 0),
                          graph.GetIsMajor() != 0,
                          graph.GetMinorSeries()};
}

bool SeriesDrawnByMinor(CChart* chart, int series, int minorSeries, int seriesCount) {
    if (series == minorSeries)
        return true;
    const ChartGraphList& graphs = chart->GetGraphs();
    // The search skips the chart's first graph. Indexes past the end are clamped, so with 3 series
    // a minor index of 7 claims series 2; a negative index claims none.
    for (size_t i = 1; i < graphs.size(); ++i)
        if (graphs[i] && graphs[i]->GetMinorSeriesIndex() >= 0 &&
            std::min(graphs[i]->GetMinorSeriesIndex(), seriesCount - 1) == series)
            return true;
    return false;
}

CString ScatterCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& cells = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < cells.GetSize() ? cells.GetAt(row) : CString();
}

void ResetPointLabels(CDataLabel* label, bool major, int count) {
    if (!label)
        return;
    if (major)
        label->ResetValueLabels(count);
    else
        label->ResetAccumLabels(count);
}

void AddPointLabel(CDataLabel* label, bool major, int x, int y, int category, int series, int accumSeries,
                   const CString& text) {
    if (!label)
        return;
    if (major)
        label->AddValueLabel(x, y, category, series, text, CString(), 1);
    else
        label->AddAccumLabel(x, y, category, accumSeries, text, 0);
}

CString PointPercentText(const CGraph& graph, CChart* chart, int seriesCount, int category, double value) {
    // A single series is measured against the grand total even in a chart that is set to show
    // several.
    const bool perCategory = seriesCount != 1 && chart->IsMultiSeries();
    const std::vector<double>& sums = perCategory ? graph.GetPositiveSums() : graph.GetTotals();
    const size_t at = perCategory ? static_cast<size_t>(category) : 0;
    // A category without a sum gives a total of 0, which is left to SafeDivide. With a value of 30
    // and a total of 120 the text is that of 25.
    const double total = at < sums.size() ? sums[at] : 0.0;
    return ChartDoubleToString(SafeDivide(value * 100, total));
}

CString PointValueText(CDataLabel* label, bool major, const CString& givenText, const CString& percentText) {
    // Minor graphs show the plain value whatever the label's type. Either text is parsed and
    // formatted again, so both come out in the label's number style.
    const bool asPercent = major && label && label->GetType() != 0;
    return NumberToLabelText(ParseDouble(asPercent ? percentText : givenText));
}

std::optional<ScatterPointCells> ReadScatterPoint(const GraphValueTable& own, const GraphValueTable* given,
                                                  const CStringArray* names, int series, int row,
                                                  int category) {
    CString value = ScatterCell(&own, series, category);
    // A null given table reads as empty and so yields no point, while a missing name below only
    // leaves the name blank.
    if (value.IsEmpty() || ScatterCell(given, row, category).IsEmpty())
        return std::nullopt;
    CString name = names && category < names->GetSize() ? names->GetAt(category) : CString();
    return ScatterPointCells{std::move(value), std::move(name)};
}

CString ScatterPointText(const CString& x, const CString& y) {
    return "(" + x + "," + y + ")";
}

CString ScatterToolTip(CChart* chart, bool major, int series, int category, const CString& pointText) {
    // The expression is evaluated against the chart's current point, so these three calls must
    // come first. They stay in effect after the return, also when the evaluation throws.
    chart->SetCurrentPointGraph(major ? 1 : 0);
    chart->SetCurrentSeriesIndex(series);
    chart->SetCurrentCategoryIndex(category);
    try {
        return FormatChartValue(
            EvaluateChartExpression(chart, pointText, chart->GetToolTipExpression(), CString("NUMBER")),
            chart->GetToolTipFormat());
    } catch (const CException&) {
        return pointText;
    }
}

bool DrawScatterTrendLine(CDC* dc, const CGraph& graph, CAxis* xAxis, CAxis* yAxis, int left, int top, int ox,
                          int oy, double scale) {
    if (!dc || !xAxis || !yAxis)
        return false;
    const CStringArray* names = graph.GetCategoryNames();
    const GraphValueTable& values = graph.GetValueTable();
    std::vector<double> xs, ys;
    for (int i = 0; i < graph.GetCategoryCount(); ++i) {
        const CString name = names && i < names->GetSize() ? names->GetAt(i) : CString();
        if (!IsNumericText(name))
            continue;
        xs.push_back(ParseDouble(name));
        ys.push_back(ParseDouble(ScatterCell(&values, 0, i)));
    }
    double a = 0, b = 0;
    // One point fixes no slope, so the fit is not tried with fewer than two. The points (1, 3),
    // (2, 5) and (3, 7) give a = 1 and b = 2.
    if (xs.size() < 2 || !CLinearFit(static_cast<int>(xs.size()), xs.data(), ys.data()).Solve(a, b))
        return false;
    // A straight line needs only its two ends. With a = 1, b = 2 and a scale from 0 to 10 it runs
    // from (0, 1) to (10, 21). The plot offsets are added in chart units, before the zoom is
    // applied.
    const double x0 = xAxis->GetScaleMin(), x1 = xAxis->GetScaleMax();
    DrawScaledShapeLine(dc, xAxis->ValueToPixel(x0) + left, yAxis->ValueToPixel(a + b * x0) + top,
                        xAxis->ValueToPixel(x1) + left, yAxis->ValueToPixel(a + b * x1) + top,
                        graph.GetTrendLineThickness(), graph.GetTrendLineStyle(), graph.GetTrendLineColor(),
                        ox, oy, scale);
    return true;
}
