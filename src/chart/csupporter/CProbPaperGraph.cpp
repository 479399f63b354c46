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

// --- StatisticalPointBoxes ---------------------------------------------------

void StatisticalPointBoxes::Reset(int series, int categories) {
    const size_t count =
        static_cast<size_t>(std::max(series, 0)) * static_cast<size_t>(std::max(categories, 0));
    m_categories = std::max(categories, 0);
    m_boxes.assign(count, {0, 0});
    m_tooltips.assign(count, CString());
    m_drawn.assign(count, 0);
}

size_t StatisticalPointBoxes::IndexOf(int series, int category) const {
    if (series < 0 || category < 0 || category >= m_categories)
        return npos;
    const size_t at = static_cast<size_t>(series) * static_cast<size_t>(m_categories) + category;
    return at < m_boxes.size() ? at : npos;
}

void StatisticalPointBoxes::SetPoint(int series, int category, int x, int y) {
    const size_t at = IndexOf(series, category);
    if (at == npos)
        return;
    m_boxes[at] = {x - 5, y + 5};
    m_drawn[at] = 1;
}

void StatisticalPointBoxes::SetToolTip(int series, int category, CString text) {
    const size_t at = IndexOf(series, category);
    if (at != npos)
        m_tooltips[at] = std::move(text);
}

GraphHit StatisticalPointBoxes::Find(POINT point, double scale, int extent) const {
    const double px = point.x, py = point.y;
    for (size_t at = 0; at < m_boxes.size(); ++at) {
        // An undrawn entry keeps (0, 0): it must not answer above the origin.
        if (!m_drawn[at])
            continue;
        const double bx = m_boxes[at].first * scale, by = m_boxes[at].second * scale;
        if (bx < px && px < bx + 10 + extent && by - 10 - extent < py && py < by)
            return {static_cast<int>(at / static_cast<size_t>(m_categories)),
                    static_cast<int>(at % static_cast<size_t>(m_categories))};
    }
    return {-1, -1};
}

CString StatisticalPointBoxes::ToolTipAt(POINT point, double scale, int extent) const {
    const GraphHit hit = Find(point, scale, extent);
    const size_t at = IndexOf(hit.first, hit.second);
    return at == npos ? CString() : m_tooltips[at];
}

// --- CProbPaperGraph ---------------------------------------------------------

namespace {

// The text of a column at a row; empty where the table has no such cell, so
// that a short column leaves its point undrawn instead of ending the drawing.
CString PaperCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& cells = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < cells.GetSize() ? cells.GetAt(row) : CString();
}

} // namespace

CProbPaperGraph::~CProbPaperGraph() = default;

std::unique_ptr<CGraph> CProbPaperGraph::Clone() const {
    return std::make_unique<CProbPaperGraph>(*this);
}

void CProbPaperGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    m_points.Clear();
    CChart* chart = GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    const CRect& plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    const int markerDepth = chart->GetDimension() == 3 ? chart->GetDepth() : 1;
    m_boxExtent = chart->GetDimension() == 3 ? chart->GetDepth() : 0;
    CAxis* categoryAxis = chart->GetAxisController()->FindAxis(0);
    CAxis* valueAxis = chart->GetAxisController()->FindAxis(1);
    const int S = std::max(GetSeriesCount(), 0);
    const int C = std::max(GetCategoryCount(), 0);
    const bool major = GetIsMajor() != 0;
    m_points.Reset(S, C);

    CDataLabel* label = chart->GetDataLabel();
    if (label) {
        if (major)
            label->ResetValueLabels(S * C);
        else
            label->ResetAccumLabels(S * C);
    }
    if (!categoryAxis || !valueAxis)
        return;

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const bool sameTypes = GetMajorType() == GetMinorType();
    const bool logarithmic = m_distribution == 1;
    for (int s = 0; s < S; ++s) {
        ChartColorPenScope seriesPen(dc, GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]);
        if (sameTypes && s == GetMinorSeries() && major)
            continue; // the minor graph draws this series
        for (int c = 0; c < C; ++c) {
            const CString v = PaperCell(&own, s, c);
            const CString w = PaperCell(given, s, c);
            if (v.IsEmpty() || w.IsEmpty())
                continue;
            const CString n = chart->GetCategoryName(c);
            if (!IsNumericText(n))
                continue;
            const double observed = logarithmic ? SafeLog(ParseDouble(n)) : ParseDouble(n);
            // A negative observation has no place on logarithmic paper.
            if (std::isnan(observed))
                continue;
            const CString t = CString("(") + n + CString(",") + v + CString(")");
            const int X = plot.left + categoryAxis->ValueToPixel(observed);
            const int Y = plot.top + valueAxis->ValueToPixel(ParseDouble(v));
            if (label) {
                if (major)
                    label->AddValueLabel(X, Y, c, s, t, CString(), 1);
                else
                    label->AddAccumLabel(X, Y, c, chart->GetMinorGraphMatch(), t, 0);
            }
            m_points.SetPoint(s, c, X, Y);
            if (chart->GetToolTip()) {
                chart->SetCurrentPointGraph(major ? 1 : 0);
                chart->SetCurrentSeriesIndex(s);
                chart->SetCurrentCategoryIndex(c);
                CString text = t;
                try {
                    text = FormatChartValue(
                        EvaluateChartExpression(chart, t, chart->GetToolTipExpression(), CString("NUMBER")),
                        chart->GetToolTipFormat());
                } catch (const CException&) {
                    text = t;
                }
                m_points.SetToolTip(s, c, text);
            }
            DrawPointMarker(dc, X, Y, GetPointStyle(), GetPointSize(), markerDepth, ox, oy, scale);
        }
    }
}

GraphHit CProbPaperGraph::HitTest(POINT point, double scale) {
    return m_points.Find(point, scale, m_boxExtent);
}

void CProbPaperGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = m_points.ToolTipAt(point, scale, m_boxExtent);
}
