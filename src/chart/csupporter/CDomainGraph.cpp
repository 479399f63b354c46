#include "chart/csupporter/CDomainGraph.h"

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

CString DomainCell(const GraphValueTable* table, int column, int row) {
    if (!table || column < 0 || static_cast<size_t>(column) >= table->size())
        return CString();
    const CStringArray& col = (*table)[static_cast<size_t>(column)];
    return row >= 0 && row < col.GetSize() ? col.GetAt(row) : CString();
}

double DomainListValue(const std::vector<double>& list, size_t index) {
    return index < list.size() ? list[index] : 0.0;
}

} // namespace

CDomainGraph::~CDomainGraph() = default;

std::unique_ptr<CGraph> CDomainGraph::Clone() const {
    return std::make_unique<CDomainGraph>(*this);
}

void CDomainGraph::Draw(CDC* dc, int ox, int oy, double scale) {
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
    const int dimension = chart->GetDimension();
    const int depth = chart->GetDepth();
    m_boxExtent = dimension == 3 ? depth : 0;
    CAxis* axis = chart->GetAxisController()->GetAxis(!major && chart->GetSecondaryAxisVisible() ? 2 : 1);
    if (!axis || (!major && m < 0))
        return;
    const int z = axis->GetZeroPosition();
    const int rows = major ? S : m + 1;
    m_boxes.assign(static_cast<size_t>(rows) * C, {0, 0});
    m_tooltips.assign(m_boxes.size(), CString());
    m_drawn.assign(m_boxes.size(), 0);
    CDataLabel* label = chart->GetDataLabel();
    if (label) {
        if (major)
            label->ResetValueLabels(S * C);
        else
            label->ResetAccumLabels(S * C);
    }
    // Without categories there is no polygon to close.
    if (C == 0)
        return;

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
    const bool wholeTotal = S == 1 || !chart->IsMultiSeries();
    const int zeroY = z + top;
    std::vector<int> xs(static_cast<size_t>(C) + 2), ys(static_cast<size_t>(C) + 2);
    try {
        // The first series is drawn last, on top of the others.
        for (int i = S - 1; i >= 0; --i) {
            if (major && hasMinor && takenByMinor(i))
                continue;
            const int r = major ? i : m;
            const int column = major ? i : 0;
            ChartColorPenScope pen(dc, GetSeriesColors()[static_cast<size_t>(i % kGraphColorCount)]);
            xs[0] = columnWidth / 2 + left;
            ys[0] = zeroY;
            for (int w = 0; w < C; ++w) {
                const int x = w * width / C + left + columnWidth / 2;
                const CString plotted = DomainCell(&own, column, w);
                const CString givenText = DomainCell(given, r, w);
                xs[static_cast<size_t>(w) + 1] = x;
                ys[static_cast<size_t>(w) + 1] = zeroY;
                // An empty cell drops the outline to the zero line.
                if (plotted.IsEmpty() || givenText.IsEmpty())
                    continue;
                const int pixel = axis->ValueToPixel(ParseDouble(plotted));
                const int y = pixel + top;
                ys[static_cast<size_t>(w) + 1] = y;
                int labelY = y + 2;
                if (GetSubType() != 0) {
                    // The middle of the band this series adds.
                    const double v = ParseDouble(givenText);
                    const bool onPrevious =
                        i > 0 && (v > 0 || ParseDouble(DomainCell(given, major ? i - 1 : r - 1, w)) < 0);
                    const int below =
                        onPrevious ? axis->ValueToPixel(ParseDouble(DomainCell(&own, column - 1, w))) : z;
                    labelY = (below + pixel) / 2 + top;
                }
                const double givenValue = ParseDouble(givenText);
                CString percentText;
                if (major) {
                    const double total = wholeTotal
                                             ? DomainListValue(GetTotals(), 0)
                                             : DomainListValue(GetPositiveSums(), static_cast<size_t>(w));
                    percentText = ChartDoubleToString(SafeDivide(givenValue * 100, total));
                    m_percentText = percentText;
                    if (label)
                        label->AddValueLabel(x, labelY, w, i, givenText, percentText, 1);
                } else if (label) {
                    label->AddAccumLabel(x, labelY, w, chart->GetMinorGraphMatch(), givenText, 0);
                }
                const size_t at = static_cast<size_t>(r) * C + w;
                m_boxes[at] = {x - 5, y + 5};
                m_drawn[at] = 1;
                if (chart->GetToolTip()) {
                    const bool asPercent = major && label && label->GetType() != 0;
                    const CString valueText =
                        NumberToLabelText(ParseDouble(asPercent ? percentText : givenText));
                    chart->SetCurrentPointGraph(major ? 1 : 0);
                    chart->SetCurrentSeriesIndex(r);
                    chart->SetCurrentCategoryIndex(w);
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
            }
            xs[static_cast<size_t>(C) + 1] = (C - 1) * width / C + left + columnWidth / 2;
            ys[static_cast<size_t>(C) + 1] = zeroY;
            // The toolkit overwrites the points it is given with device points.
            std::vector<int> px = xs, py = ys;
            DrawAreaShape(dc, px.data(), py.data(), C + 2, dimension, depth, GetFillType(), i,
                          GetTransparency(), GetLineThickness(), GetLineStyle(), ox, oy, scale);
        }
    } catch (const CException&) {
        // The series already drawn stay; the rest of the graph is given up.
    }
}

bool CDomainGraph::BoxHolds(size_t at, POINT point, double scale) const {
    if (at >= m_boxes.size() || !m_drawn[at])
        return false;
    const double bx = m_boxes[at].first * scale, by = m_boxes[at].second * scale;
    const double px = point.x, py = point.y;
    return bx < px && px < bx + 10 + m_boxExtent && by - 10 - m_boxExtent < py && py < by;
}

GraphHit CDomainGraph::HitTest(POINT point, double scale) {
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

void CDomainGraph::GetToolTipText(CString& text, POINT point, double scale) {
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
