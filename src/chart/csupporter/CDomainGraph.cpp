/*
 * Draws series as filled outlines and remembers where their points landed. Draw takes its frame
 * from PointDrawStart, refills m_points and the data label, then hands one closed outline per
 * drawn series to DrawAreaShape. Two tables are read side by side: the graph's own prepared one
 * gives the heights, the chart's gives the texts for labels and tooltips. HitTest and
 * GetToolTipText only read m_points, so they answer for the last drawing and need a Draw before
 * them.
 */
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

CDomainGraph::~CDomainGraph() = default;

std::unique_ptr<CGraph> CDomainGraph::Clone() const {
    return std::make_unique<CDomainGraph>(*this);
}

void CDomainGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    const std::optional<PointDrawFrame> frame = PointDrawStart(*this, m_points, dc);
    if (!frame)
        return;
    const auto& [chart, plot, C, S, major, m] = *frame;
    const int left = plot.left, top = plot.top, width = plot.Width();
    SetPlotRect(left, top, width, plot.Height());
    // The guard is needed because Draw returns for zero categories only further down, after the
    // points and labels have been reset.
    const int columnWidth = C > 0 ? width / C : 0;
    const int dimension = chart->GetDimension();
    const int depth = chart->GetDepth();
    CAxis* axis = chart->GetAxisController()->GetAxis(!major && chart->GetSecondaryAxisVisible() ? 2 : 1);
    if (!axis || (!major && m < 0))
        return;
    const int z = axis->GetZeroPosition();
    // A minor graph stores its points under row m, the series it stands for, so the record needs m
    // + 1 rows; HitTest and GetToolTipText look in that same row.
    m_points.Reset(major ? S : m + 1, C, dimension == 3 ? depth : 0);
    CDataLabel* label = chart->GetDataLabel();
    ResetPointLabels(label, major, S * C);
    // Without categories there is no polygon to close.
    if (C == 0)
        return;

    const bool hasMinor = chart->GetMinorGraphType() != chart_type::kNone;
    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = chart->GetValueTable();
    const int zeroY = z + top;
    // C values plus a point on the zero line at either end: 3 categories make 5 points, which is
    // why category w is stored at w + 1.
    std::vector<int> xs(static_cast<size_t>(C) + 2), ys(static_cast<size_t>(C) + 2);
    try {
        // The first series is drawn last, on top of the others.
        for (int i = S - 1; i >= 0; --i) {
            if (major && hasMinor && SeriesDrawnByMinor(chart, i, m, S))
                continue;
            const int r = major ? i : m;
            const int column = major ? i : 0;
            ChartColorPenScope pen(dc, GetSeriesColors()[static_cast<size_t>(i % kGraphColorCount)]);
            xs[0] = columnWidth / 2 + left;
            ys[0] = zeroY;
            for (int w = 0; w < C; ++w) {
                // Multiplying before dividing keeps rounding from adding up: with width 200 and 3
                // categories the offsets are 0, 66 and 133, where steps of columnWidth would reach
                // only 132.
                const int x = w * width / C + left + columnWidth / 2;
                const CString plotted = ScatterCell(&own, column, w);
                // The chart's text is needed to recognise an empty cell, because preparing several
                // series replaces empty texts in the graph's own columns by numbers.
                const CString givenText = ScatterCell(given, r, w);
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
                    // A positive value's band starts at the previous series' plotted value; a zero
                    // or negative one's does so only if the previous given value is negative.
                    // Otherwise it starts at the zero line. Values 10 and 20 stacked plot at 10
                    // and 30, so the second label sits halfway between those two pixels.
                    const bool onPrevious =
                        i > 0 && (v > 0 || ParseDouble(ScatterCell(given, major ? i - 1 : r - 1, w)) < 0);
                    const int below =
                        onPrevious ? axis->ValueToPixel(ParseDouble(ScatterCell(&own, column - 1, w))) : z;
                    labelY = (below + pixel) / 2 + top;
                }
                const double givenValue = ParseDouble(givenText);
                CString percentText;
                if (major) {
                    percentText = PointPercentText(*this, chart, S, w, givenValue);
                    m_percentText = percentText;
                    if (label)
                        label->AddValueLabel(x, labelY, w, i, givenText, percentText, 1);
                } else if (label) {
                    label->AddAccumLabel(x, labelY, w, chart->GetMinorGraphMatch(), givenText, 0);
                }
                m_points.Store(r, w, x, y);
                if (chart->GetToolTip())
                    m_points.SetToolTip(r, w,
                                        ScatterToolTip(chart, major, r, w,
                                                       PointValueText(label, major, givenText, percentText)));
            }
            // Same expression as x for the last category, so the closing edge falls straight down
            // to the zero line.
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

GraphHit CDomainGraph::HitTest(POINT point, double scale) {
    const bool major = GetIsMajor() != 0;
    return m_points.HitTestRows(point, scale, major ? 0 : GetMinorSeries(),
                                major ? GetSeriesCount() - 1 : GetMinorSeries());
}

void CDomainGraph::GetToolTipText(CString& text, POINT point, double scale) {
    // Category by category; a minor graph has its one row.
    const bool major = GetIsMajor() != 0;
    text = m_points.ToolTipByCategory(point, scale, major ? 0 : GetMinorSeries(),
                                      major ? GetSeriesCount() - 1 : GetMinorSeries());
}
