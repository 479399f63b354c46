/*
 * Draws the candles of a stock chart and answers which candle lies under a point. Draw turns the
 * prices of each category into pixel rows through axis 1 and stores a hit box and a tooltip text
 * at the category's index, in unscaled coordinates. HitTest and GetToolTipText both go through
 * FindCategory, which reads only those records, so their answers describe the last Draw and
 * nothing is hit before the first one. CandleOf supplies the same column geometry to the drawing
 * and to the hit test.
 */
#include "chart/csupporter/CStockGraph.h"

#include <algorithm>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"

namespace {

constexpr int kStockSeries = 4;

// A value text of a table, empty where the table has no such cell: a short
// column skips its categories instead of ending the whole drawing.
CString StockCell(const GraphValueTable* table, int series, int category) {
    if (!table || series < 0 || static_cast<size_t>(series) >= table->size())
        return CString();
    const CStringArray& column = (*table)[static_cast<size_t>(series)];
    return category >= 0 && category < column.GetSize() ? column.GetAt(category) : CString();
}

} // namespace

CStockGraph::~CStockGraph() = default;

// The defaulted copy constructor takes the recorded boxes and tooltips along with the clone.
std::unique_ptr<CGraph> CStockGraph::Clone() const {
    return std::make_unique<CStockGraph>(*this);
}

// With L 10, W 200 and n 4, category 1 has gap 10 and slot 50: the body starts at 70, is 30 wide
// and has its centre at 85. The product W * i is formed in long long so that it cannot overflow
// before the division, and a count below 1 returns a zero candle instead of dividing by it.
CStockGraph::Candle CStockGraph::CandleOf(int L, int W, int i, int n) {
    if (n < 1)
        return {};
    const int gap = W / (5 * n);
    const int slot = static_cast<int>(static_cast<long long>(W) * i / n);
    return {L + gap + slot, W / n - 2 * gap, L + W / (2 * n) + slot};
}

void CStockGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    // Emptied before the checks, so a draw that gives up leaves nothing to hit.
    m_boxes.clear();
    m_tooltips.clear();
    CChart* chart = GetChart();
    if (GetSeriesCount() < kStockSeries || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    const CRect plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    if (!axis)
        return;
    // A negative count would turn into a huge size in the casts below.
    const int n = std::max(GetCategoryCount(), 0);
    m_boxes.assign(static_cast<size_t>(n), HitBox{});
    m_tooltips.assign(static_cast<size_t>(n), CString());
    if (CDataLabel* label = chart->GetDataLabel()) {
        if (GetIsMajor())
            label->ResetValueLabels(n);
        else
            label->ResetAccumLabels(n);
    }
    const GraphValueTable& values = GetValueTable();
    const GraphValueTable* given = GetChartValueTable();
    const CStringArray& names = GetSeriesNames();
    for (int i = 0; i < n; ++i) {
        // Open, close, low, high. Preparing several series writes 0 into
        // their empty cells; a price missing from the chart's table skips
        // the category all the same, rather than drawing it at 0.
        CString texts[kStockSeries];
        bool complete = true;
        for (int k : {0, 1, 3, 2}) {
            texts[k] = StockCell(&values, k, i);
            // Without a chart table only the graph's own cell decides.
            complete = complete && !texts[k].IsEmpty() && (!given || !StockCell(given, k, i).IsEmpty());
        }
        if (!complete)
            continue;
        int ys[kStockSeries];
        for (int k : {0, 1, 3, 2})
            ys[k] = plot.top + axis->ValueToPixel(ParseDouble(texts[k]));
        // A body is at least one unit high.
        if (ys[0] == ys[1])
            ys[0] -= 1;
        const COLORREF colour = ys[0] > ys[1] ? RGB(255, 0, 0) : RGB(0, 0, 255);
        const int top = std::min(ys[0], ys[1]);
        const int bottom = std::max(ys[0], ys[1]);
        const Candle candle = CandleOf(plot.left, plot.Width(), i, n);
        // Without a device context the boxes and tooltips are still recorded.
        if (dc) {
            ChartColorPenScope pen(dc, colour);
            DrawScaledRectFace(dc, candle.left, top, candle.width, bottom - top, ox, oy, scale,
                               GetFillType() != 0);
            DrawScaledThinLine(dc, candle.centre, ys[3], candle.centre, top, ox, oy, scale);
            DrawScaledThinLine(dc, candle.centre, bottom, candle.centre, ys[2], ox, oy, scale);
        }
        m_boxes[static_cast<size_t>(i)] = HitBox{candle.left, ys[3], ys[2], true};
        if (chart->GetToolTip()) {
            CString text;
            for (int k = 0; k < kStockSeries; ++k) {
                // The chart's own text is preferred; the graph's copy serves only when the chart
                // has no table, since an empty cell in an existing table has already skipped the
                // category.
                const CString shown = StockCell(given, k, i);
                const CString value =
                    FormatChartValue(NumberToLabelText(ParseDouble(shown.IsEmpty() ? texts[k] : shown)),
                                     chart->GetToolTipFormat());
                if (k > 0)
                    text += CString(", ");
                if (k < names.GetSize() && !names.GetAt(k).IsEmpty())
                    text += names.GetAt(k) + CString(": ");
                text += value;
            }
            m_tooltips[static_cast<size_t>(i)] = text;
        }
    }
}

int CStockGraph::FindCategory(POINT point, double scale) const {
    const int n = static_cast<int>(m_boxes.size());
    if (GetSeriesCount() < kStockSeries || n < 1)
        return -1;
    // The width does not depend on the category or the left edge, so one call serves all boxes.
    // The count comes from the recorded boxes, which keeps the division in step with the last
    // draw.
    const int w = CandleOf(0, GetPlotWidth(), 0, n).width;
    const double px = point.x, py = point.y;
    for (int i = 0; i < n; ++i) {
        const HitBox& box = m_boxes[static_cast<size_t>(i)];
        if (!box.drawn)
            continue;
        // A negative product means the point lies strictly between the two edges, whichever is
        // larger. For edges 70 and 100, x 80 gives -10 * 20 and hits, while x 70 gives 0 and
        // misses.
        const bool across = (box.left * scale - px) * ((box.left + w) * scale - px) < 0;
        const bool along = (box.low * scale - py) * (box.high * scale - py) < 0;
        if (across && along)
            return i;
    }
    return -1;
}

GraphHit CStockGraph::HitTest(POINT point, double scale) {
    const int i = FindCategory(point, scale);
    // One candle stands for all four series, so a hit reports series 0.
    return i < 0 ? GraphHit{-1, -1} : GraphHit{0, i};
}

void CStockGraph::GetToolTipText(CString& text, POINT point, double scale) {
    const int i = FindCategory(point, scale);
    // Draw sizes both lists together, so an index found in the boxes is valid here; a miss empties
    // the text.
    text = i < 0 ? CString() : m_tooltips[static_cast<size_t>(i)];
}
