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

CString LineCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& col = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < col.GetSize() ? col.GetAt(row) : CString();
}

int LineMarkerStyle(int linepoint, int pointstyle, int series) {
    static const int kCycle[6] = {2, 4, 7, 6, 5, 3};
    return linepoint ? kCycle[series % 6] : pointstyle;
}

} // namespace

CLineGraph::~CLineGraph() = default;

std::unique_ptr<CGraph> CLineGraph::Clone() const {
    return std::make_unique<CLineGraph>(*this);
}

void CLineGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    m_boxes.clear();
    m_tooltips.clear();
    m_drawn.clear();
    CChart* chart = GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    const CRect& plot = *chart->GetPlotRect();
    const int left = plot.left, top = plot.top, width = plot.Width();
    SetPlotRect(left, top, width, plot.Height());
    const int C = std::max(GetCategoryCount(), 0);
    const int S = std::max(GetSeriesCount(), 0);
    const bool major = GetIsMajor() != 0;
    const int m = GetMinorSeries();
    const int columnWidth = C > 0 ? width / C : 0;
    int D = 0;
    if (GetAutoSum() == 0)
        D = static_cast<int>(GetDistinctCategoryNames()->GetSize());
    const int markerDepth = chart->GetDimension() == 3 ? chart->GetDepth() : 1;
    m_boxExtent = chart->GetDimension() == 3 ? chart->GetDepth() : 0;
    CAxis* axis = chart->GetAxisController()->GetAxis(
        !major && chart->GetSecondaryAxisVisible() ? GetMinorAxisIndex() : 1);
    if (!axis || (!major && m < 0))
        return;
    const int rows = major ? S : m + 1;
    m_boxes.assign(static_cast<size_t>(rows) * C, {0, 0});
    m_tooltips.assign(m_boxes.size(), CString());
    m_drawn.assign(m_boxes.size(), 0);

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

    const ChartGraphList& graphs = chart->GetGraphs();
    const bool hasMinor = chart->GetMinorGraphType() != chart_type::kNone;
    auto takenByMinor = [&](int s) {
        if (s == m)
            return true;
        for (size_t i = 1; i < graphs.size(); ++i)
            if (graphs[i] && graphs[i]->GetMinorSeriesIndex() >= 0 &&
                std::min(graphs[i]->GetMinorSeriesIndex(), S - 1) == s)
                return true;
        return false;
    };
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
        if (major && hasMinor && takenByMinor(s))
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
            const CString plotted = LineCell(&own, major ? s : 0, k);
            const CString givenText = LineCell(given, r, k);
            if (plotted.IsEmpty() || givenText.IsEmpty())
                continue;
            const int y = axis->ValueToPixel(ParseDouble(plotted)) + top;
            int x = 0;
            if (GetAutoSum() != 0) {
                x = k * width / C + left + columnWidth / 2;
            } else {
                const int g = group[static_cast<size_t>(k)];
                x = (D > 0 ? g * width / D : 0) + left + columnWidth / 2;
            }
            const double givenValue = ParseDouble(givenText);
            const int dy = givenValue > 0 ? -(GetPointSize() / 2) - 1 : 2;
            CString percentText;
            if (major) {
                const std::vector<double>& sums =
                    S != 1 && chart->IsMultiSeries() ? GetPositiveSums() : GetTotals();
                const size_t at = S != 1 && chart->IsMultiSeries() ? static_cast<size_t>(k) : 0;
                const double total = at < sums.size() ? sums[at] : 0.0;
                percentText = ChartDoubleToString(SafeDivide(givenValue * 100, total));
                m_percentText = percentText;
                if (label)
                    label->AddValueLabel(x, y + dy, k, s, givenText, percentText, 1);
            } else if (label) {
                label->AddAccumLabel(x, y + dy, k, m, givenText, 0);
            }
            const size_t at = static_cast<size_t>(r) * C + k;
            m_boxes[at] = {x - 5, y + 5};
            m_drawn[at] = 1;
            if (chart->GetToolTip()) {
                const bool asPercent = major && label && label->GetType() != 0;
                const CString valueText = NumberToLabelText(ParseDouble(asPercent ? percentText : givenText));
                chart->SetCurrentPointGraph(major ? 1 : 0);
                chart->SetCurrentSeriesIndex(r);
                chart->SetCurrentCategoryIndex(k);
                CString text = valueText;
                try {
                    text = FormatChartValue(EvaluateChartExpression(chart, valueText,
                                                                    chart->GetToolTipExpression(),
                                                                    CString("NUMBER")),
                                            chart->GetToolTipFormat());
                } catch (const CException&) {
                    text = valueText;
                }
                m_tooltips[at] = text;
            }
            if (GetCurve()) {
                curveX.push_back(x);
                curveY.push_back(y);
            }
            if (hasPrevious) {
                if (!GetCurve())
                    DrawLineSegmentShape(dc, px, py, x, y, chart->GetDimension(), chart->GetDepth(),
                                         GetFillType(), s, GetTransparency(), GetLineThickness(), style, ox,
                                         oy, scale);
                ChartColorPenScope markerPen(dc, markerColour);
                if (k == C - 1)
                    DrawPointMarker(dc, x, y, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
                DrawPointMarker(dc, px, py, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
            }
            hasPrevious = true;
            px = x;
            py = y;
        }
        if (hasPrevious) {
            ChartColorPenScope markerPen(dc, markerColour);
            DrawPointMarker(dc, px, py, markerStyle, GetPointSize(), markerDepth, ox, oy, scale);
        }
        if (GetCurve() && curveX.size() >= 2)
            DrawSmoothCurve(dc, curveX.data(), curveY.data(), static_cast<int>(curveX.size()), s, colour,
                            GetLineThickness(), style, ox, oy, scale);
    }
}

bool CLineGraph::BoxHolds(size_t at, POINT point, double scale) const {
    if (at >= m_boxes.size() || !m_drawn[at])
        return false;
    const double bx = m_boxes[at].first * scale, by = m_boxes[at].second * scale;
    const double px = point.x, py = point.y;
    return bx < px && px < bx + 10 + m_boxExtent && by - 10 - m_boxExtent < py && py < by;
}

GraphHit CLineGraph::HitTest(POINT point, double scale) {
    const int C = GetCategoryCount();
    if (m_boxes.empty() || C <= 0)
        return {-1, -1};
    const bool major = GetIsMajor() != 0;
    const int first = major ? 0 : GetMinorSeries();
    const int last = major ? GetSeriesCount() - 1 : GetMinorSeries();
    for (int row = first; row <= last; ++row)
        for (int k = 0; k < C; ++k)
            if (BoxHolds(static_cast<size_t>(row) * C + k, point, scale))
                return {row, k};
    return {-1, -1};
}

void CLineGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = CString();
    const int C = GetCategoryCount();
    const int S = GetSeriesCount();
    if (m_boxes.empty() || C <= 0 || S <= 0)
        return;
    const bool major = GetIsMajor() != 0;
    // Category by category; a minor graph has its one row.
    const int rows = major ? S : 1;
    for (int i = 0; i < rows * C; ++i) {
        const int row = major ? i % S : GetMinorSeries();
        const int category = i / rows;
        const size_t at = static_cast<size_t>(row) * C + category;
        if (BoxHolds(at, point, scale)) {
            text = m_tooltips[at];
            return;
        }
    }
}
