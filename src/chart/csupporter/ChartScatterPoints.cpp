#include "chart/csupporter/ChartScatterPoints.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CChart.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartToolkit.h"

void ChartPointBoxes::Reset(int rows, int categories, int extent) {
    m_categories = std::max(categories, 0);
    m_extent = extent;
    const size_t n = static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(m_categories);
    m_boxes.assign(n, {0, 0});
    m_tooltips.assign(n, CString());
    m_drawn.assign(n, 0);
}

void ChartPointBoxes::Clear() {
    m_boxes.clear();
    m_tooltips.clear();
    m_drawn.clear();
    m_categories = 0;
}

void ChartPointBoxes::Store(int row, int category, int x, int y) {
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

CString ChartPointBoxes::ToolTipAt(POINT point, double scale) const {
    const GraphHit hit = HitTest(point, scale);
    if (hit.first < 0)
        return CString();
    return m_tooltips[static_cast<size_t>(hit.first) * m_categories + hit.second];
}

CString ScatterCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& cells = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < cells.GetSize() ? cells.GetAt(row) : CString();
}

CString ScatterPointText(const CString& x, const CString& y) {
    return "(" + x + "," + y + ")";
}

CString ScatterToolTip(CChart* chart, bool major, int series, int category, const CString& pointText) {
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
    if (xs.size() < 2 || !CLinearFit(static_cast<int>(xs.size()), xs.data(), ys.data()).Solve(a, b))
        return false;
    const double x0 = xAxis->GetScaleMin(), x1 = xAxis->GetScaleMax();
    DrawScaledShapeLine(dc, xAxis->ValueToPixel(x0) + left, yAxis->ValueToPixel(a + b * x0) + top,
                        xAxis->ValueToPixel(x1) + left, yAxis->ValueToPixel(a + b * x1) + top,
                        graph.GetTrendLineThickness(), graph.GetTrendLineStyle(), graph.GetTrendLineColor(),
                        ox, oy, scale);
    return true;
}
