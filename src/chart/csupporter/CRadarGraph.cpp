/*
 * Turns each series into a ring of corners around the plot centre and draws its edges, markers and
 * fill, then places the category names around the outside. Draw clears and refills the corner and
 * tooltip records, which share one index, and notes the category count they were laid out with.
 * FindCorner searches those records for both HitTest and GetToolTipText, so hits and tooltips
 * follow the last Draw and its category count, not the chart's current data.
 */
#include "chart/csupporter/CRadarGraph.h"

#include <algorithm>
#include <cmath>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

constexpr double kRadarUp = 1.5707963268;
constexpr double kRadarTurn = 6.2831853072;

// Half up, with a little slack so that a half computed a hair low still
// rounds up.
int RadarRound(double v) {
    // For example, 2.4999995 becomes 3 and -2.5 becomes -2: halves go up, not away from zero. The
    // cast saturates, so a huge radius ends at the int limits.
    return platform::SaturatingCast<int>(std::floor(v + 0.500001));
}

// The spoke angle of category i of n (radians, anticlockwise from 3
// o'clock): up for the first, then clockwise in equal steps.
double RadarAngle(int i, int n) {
    // With n = 4, category 0 points up and category 1 lands at angle 0, which is 3 o'clock. An
    // index equal to n comes round to the first spoke again, which CornerPoint relies on when it
    // asks for i + 1 on the last category. With n = 0 the step is 0 and nothing is divided.
    double a = kRadarUp;
    const double step = n > 0 ? kRadarTurn / n : 0;
    for (int k = 0; k < i; ++k)
        a -= step;
    return a;
}

// The sine is subtracted because device y grows downwards while the angle runs anticlockwise.
POINT RadarSpokePoint(int cx, int cy, double angle, double radius) {
    return POINT{RadarRound(std::cos(angle) * radius + cx), RadarRound(cy - std::sin(angle) * radius)};
}

// A value text of a table, empty where the table has no such cell, so that
// a short table draws its missing values at the centre instead of failing.
CString RadarCell(const GraphValueTable* table, int series, int category) {
    if (!table || series < 0 || static_cast<size_t>(series) >= table->size())
        return CString();
    const CStringArray& column = (*table)[static_cast<size_t>(series)];
    return category >= 0 && category < column.GetSize() ? column.GetAt(category) : CString();
}

// Any non-zero linepoint overrides the point style and gives each series its own marker, repeating
// after six: series 7 uses entry 1, style 4.
int RadarMarkerStyle(int linepoint, int pointstyle, int series) {
    static const int kCycle[6] = {2, 4, 7, 6, 5, 3};
    return linepoint ? kCycle[series % 6] : pointstyle;
}

} // namespace

CRadarGraph::~CRadarGraph() = default;

// The copy takes the corner and tooltip records along, so it can answer hit tests as its source
// did until it is drawn itself.
std::unique_ptr<CGraph> CRadarGraph::Clone() const {
    return std::make_unique<CRadarGraph>(*this);
}

// Centre (200, 200), radius 100 and n = 4 put corner 0 at (200, 100). With between on, it is
// averaged with the next spoke's point (300, 200) and becomes (250, 150), which is nearer the
// centre than the radius.
POINT CRadarGraph::CornerPoint(int cx, int cy, int i, int n, double radius, bool between) {
    const POINT p = RadarSpokePoint(cx, cy, RadarAngle(i, n), radius);
    if (!between)
        return p;
    const POINT q = RadarSpokePoint(cx, cy, RadarAngle(i + 1, n), radius);
    return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2};
}

void CRadarGraph::Draw(CDC* dc, int ox, int oy, double scale) {
    // The records are emptied before any early return, so a draw that cannot proceed leaves
    // nothing to hit.
    m_corners.clear();
    m_tooltips.clear();
    m_recordCategories = 0;
    CChart* chart = GetChart();
    if (!chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    const CRect plot = *chart->GetPlotRect();
    SetPlotRect(plot.left, plot.top, plot.Width(), plot.Height());
    const int cx = plot.left + plot.Width() / 2;
    const int cy = plot.top + plot.Height() / 2;
    // Negative counts become 0, which keeps the size_t casts below from wrapping to huge sizes.
    const int n = std::max(GetCategoryCount(), 0);
    const int S = std::max(GetSeriesCount(), 0);
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    if (!axis)
        return;
    const bool major = GetIsMajor() != 0;
    const bool between = GetRadarRotation() != 0;
    m_recordCategories = n;
    m_corners.assign(static_cast<size_t>(S) * n, HitCorner{});
    m_tooltips.assign(m_corners.size(), CString());
    CDataLabel* label = chart->GetDataLabel();
    if (label && major)
        label->ResetValueLabels(S * n);
    // This runs before the return for n below 1, so a chart without categories has its label
    // positions reset too. PlaceCategoryLabels resets them again to n when the labels are visible.
    if (CCategoryLabel* names = chart->GetCategoryLabel())
        names->ResetPositions(0);
    // Without a category there is no spoke to draw on.
    if (n < 1)
        return;

    const GraphValueTable& own = GetValueTable();
    const GraphValueTable* given = GetChartValueTable();
    // The radius is the height of the value's axis pixel above the centre, less 2. With the plot
    // top at 50, the centre at 150 and an axis pixel of 48, it is 150 - (50 + 48 + 2) = 50.
    // Positions use the graph's own table, while labels and tooltips take their text from the
    // chart's.
    auto cornerOf = [&](int s, int d) {
        const double value = ParseDouble(RadarCell(&own, s, d));
        const double radius = cy - (plot.top + axis->ValueToPixel(value) + 2);
        return CornerPoint(cx, cy, d, n, radius, between);
    };
    // A label slot beyond those the chart reserved is dropped, not drawn over.
    auto addLabel = [&](POINT corner, int d, int s) {
        if (!label)
            return;
        try {
            label->AddValueLabel(corner.x, corner.y, d, s, RadarCell(given, s, d), CString(), major ? 1 : 0);
        } catch (const CLabelSlotException&) {
        }
    };
    auto makeTooltip = [&](int s, int d) {
        if (!chart->GetToolTip())
            return;
        const CString base = label && label->GetType() != 0 && major
                                 ? NumberToLabelText(0)
                                 : NumberToLabelText(ParseDouble(RadarCell(given, s, d)));
        // The chart's current point must be set before the expression is evaluated, because the
        // call receives the chart but no series or category. If evaluation or formatting throws a
        // CException, the tooltip falls back to the plain number.
        chart->SetCurrentPointGraph(major ? 1 : 0);
        chart->SetCurrentSeriesIndex(s);
        chart->SetCurrentCategoryIndex(d);
        CString text = base;
        try {
            text = FormatChartValue(
                EvaluateChartExpression(chart, base, chart->GetToolTipExpression(), CString("NUMBER")),
                chart->GetToolTipFormat());
        } catch (const CException&) {
            text = base;
        }
        m_tooltips[static_cast<size_t>(s) * n + d] = text;
    };

    for (int s = 0; s < S; ++s) {
        const COLORREF colour = GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)];
        const COLORREF darker = DarkerColorDefault(colour);
        const int marker = RadarMarkerStyle(GetLinePoint(), GetPointStyle(), s);
        ChartColorPenScope seriesPen(dc, colour);
        // All corners of a series are worked out first, since each edge needs the following corner
        // and the fill needs the whole ring.
        std::vector<int> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int d = 0; d < n; ++d) {
            const POINT corner = cornerOf(s, d);
            xs[static_cast<size_t>(d)] = corner.x;
            ys[static_cast<size_t>(d)] = corner.y;
            m_corners[static_cast<size_t>(s) * n + d] = HitCorner{corner.x - 5.0, corner.y + 5.0};
            addLabel(corner, d, s);
            makeTooltip(s, d);
        }
        // Without a device context the series still gets its records, labels and tooltips; only
        // the drawing is left out.
        if (!dc)
            continue;
        // Each edge, then the marker of its first corner over it; the edge
        // that closes the polygon and the last marker come last. A single
        // category has no edge, only its marker.
        for (int d = 0; d < n; ++d) {
            const bool closing = d == n - 1;
            if (n > 1) {
                const int e = closing ? 0 : d + 1;
                DrawScaledLine(dc, xs[static_cast<size_t>(d)], ys[static_cast<size_t>(d)],
                               xs[static_cast<size_t>(e)], ys[static_cast<size_t>(e)], GetLineThickness(),
                               GetLineStyle(), ox, oy, scale);
            }
            ChartColorPenScope markerPen(dc, darker);
            DrawPointMarker(dc, xs[static_cast<size_t>(d)], ys[static_cast<size_t>(d)], marker,
                            GetPointSize(), 1, ox, oy, scale);
        }
        // The fill lies over its own edges and markers, in the marker colour;
        // fewer than three corners enclose nothing.
        if (n >= 3) {
            ChartColorPenScope fillPen(dc, darker);
            FillPolygonShape(dc, xs.data(), ys.data(), n, GetFillType(), s, GetTransparency(), ox, oy, scale);
        }
    }
    if (S > 0)
        PlaceCategoryLabels(dc, cx, cy, n, between);
}

// Draw must have set the plot rectangle and checked that the chart exists and n is at least 1:
// neither is tested here, and widths[0] is read at the end.
void CRadarGraph::PlaceCategoryLabels(CDC* dc, int cx, int cy, int n, bool between) {
    CChart* chart = GetChart();
    CCategoryLabel* label = chart->GetCategoryLabel();
    if (!label || !label->IsVisible())
        return;
    const int width = GetPlotWidth();
    const int fs = label->GetFontSize();
    const int m = std::min(width, GetPlotHeight());
    // The names sit on a circle slightly larger than the plot: a smaller side of 200 gives R = 208
    // and a radius of 104, 4 beyond the plot's 100.
    const int R = m / 25 + m;
    const CRect* area = chart->GetPlotArea();
    const int layoutWidth = area ? area->Width() : width;
    // The widest shift for a name on the left: a layout 400 wide with m = 200 and font size 10
    // gives 400 - 200 - 5 = 195, and it does not drop below six font sizes.
    const int maxW = std::max(6 * fs, RadarRound(layoutWidth - m - fs / 2));
    label->ResetPositions(n);

    // The names are measured in the data labels' font, as bold; a chart
    // without data labels measures them in the category labels' own.
    const CDataLabel* dataLabel = chart->GetDataLabel();
    const CString face = dataLabel ? dataLabel->GetFontName() : label->GetFontName();
    const int size = dataLabel ? dataLabel->GetFontSize() : label->GetFontSize();
    std::vector<int> widths(static_cast<size_t>(n), 0);
    {
        ChartFontScope font(dc, CreateChartFontByHeight(face, 1, size));
        for (int i = 0; i < n; ++i)
            widths[static_cast<size_t>(i)] = dc ? GetTextWidth(dc, chart->GetCategoryName(i)) : 0;
    }

    const double half = R * 0.5;
    // Category 0 is left for the end, because it is centred above the top spoke instead of being
    // pushed to one side.
    for (int i = 1; i < n; ++i) {
        POINT p = RadarSpokePoint(cx, cy, RadarAngle(i, n), half);
        if (between) {
            const double a = RadarAngle(i + 1, n);
            const float qx = static_cast<float>(std::cos(a) * half + cx);
            const float qy = static_cast<float>(cy - std::sin(a) * half);
            p = POINT{(p.x + RadarRound(qx)) / 2, (p.y + RadarRound(qy)) / 2};
        }
        const int w = widths[static_cast<size_t>(i)];
        int room;
        if (p.x < cx) {
            // The room is taken before p.x moves, so it reaches from 10 to the spoke point. The
            // name is then shifted left to end near that point: p.x = 120, width 50 and font size
            // 10 start it at 70. A shift that would pass the left edge starts the name at 10.
            room = p.x - 10;
            if (w > maxW)
                p.x -= maxW;
            else if (w > p.x)
                p.x = 10;
            else
                p.x -= w * fs / 10;
            if (p.x < 0)
                p.x = 10;
        } else if (!between && p.x == cx) {
            p.x = cx - w / 2;
            room = width;
        } else {
            // The name starts at the spoke point and may run to 2 x (cx - fs): with cx = 200, font
            // size 10 and p.x = 310, the room is 380 - 310 = 70.
            room = 2 * (cx - fs) - p.x;
        }
        label->PlaceLabel(p.x, p.y, i, chart->GetCategoryName(i), room);
    }
    const int x0 = cx - widths[0] / 2;
    const int y0 = RadarRound(cy - half - fs);
    if (!between) {
        label->PlaceLabel(x0, y0, 0, chart->GetCategoryName(0), width);
    } else {
        // The first name moves halfway from its place above the top towards spoke 1. With x0 = 180
        // and the spoke at x = 304, it starts at 242 + 2 = 244.
        const POINT spoke = RadarSpokePoint(cx, cy, RadarAngle(1, n), half);
        const int x = (spoke.x + x0) / 2 + 2;
        label->PlaceLabel(x, (spoke.y + y0) / 2, 0, chart->GetCategoryName(0), 2 * (cx - fs) - x);
    }
}

// A corner drawn at (100, 100) is stored as (95, 105), so at scale 1 it is hit from 96 to 104 in
// both directions. Where boxes overlap, the lowest index wins, which means the earlier series.
int CRadarGraph::FindCorner(POINT point, double scale) const {
    const double px = point.x, py = point.y;
    for (size_t i = 0; i < m_corners.size(); ++i) {
        const double hx = m_corners[i].x * scale, hy = m_corners[i].y * scale;
        if (hx < px && px < hx + 10 && hy - 10 < py && py < hy)
            return static_cast<int>(i);
    }
    return -1;
}

GraphHit CRadarGraph::HitTest(POINT point, double scale) {
    const int at = FindCorner(point, scale);
    // Testing the category count also protects the division below. With 4 categories, index 6 is
    // series 1, category 2.
    if (at < 0 || m_recordCategories < 1)
        return {-1, -1};
    return {at / m_recordCategories, at % m_recordCategories};
}

void CRadarGraph::GetToolTipText(CString& text, POINT point, double scale) {
    const int at = FindCorner(point, scale);
    text = at >= 0 ? m_tooltips[static_cast<size_t>(at)] : CString();
}
