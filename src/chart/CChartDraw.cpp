// A whole chart on a device: the layout that divides the chart between
// legend, title and plot, the fixed order in which the parts draw, and the
// preview's questions about the point under the mouse.
//
// Nothing computed here is kept for the next drawing: the layout rectangles,
// the scales and bands, the grid lines and the legend entries are rebuilt
// every time the chart draws.

#include <algorithm>
#include <exception>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"

namespace {

bool ChartDrawIsPieType(int type) {
    return type == chart_type::kPie || type == chart_type::kDoughnut;
}

// Types whose minor graphs are neither drawn after the major graph nor hit.
bool ChartDrawHidesMinors(int type) {
    return type == chart_type::kHBar || type == chart_type::kPie || type == chart_type::kStock ||
           type == chart_type::kRadar || type == chart_type::kDoughnut;
}

bool ChartDrawIsStatistical(int type) {
    return type >= chart_type::kProbPaper && type <= chart_type::kExponential;
}

// Types that draw the horizontal and vertical reference lines.
bool ChartDrawHasReferenceLines(int type) {
    switch (type) {
    case chart_type::kBar:
    case chart_type::kCylinder:
    case chart_type::kLine:
    case chart_type::kArea:
    case chart_type::kDot:
    case chart_type::kRadar:
    case chart_type::kTriDotLine:
    case chart_type::kBubble:
    case chart_type::kMap:
    case chart_type::kCurvedLine:
        return true;
    default:
        return ChartDrawIsStatistical(type);
    }
}

int ChartDrawLabelFontSize(const CAxisController* axes, int index) {
    const CAxis* axis = axes ? axes->FindAxis(index) : nullptr;
    return axis ? axis->GetLabelFontSize() : 0;
}

// The pen selected on entry, put back when the drawing ends.
class ChartEntryPenScope {
public:
    explicit ChartEntryPenScope(CDC* dc) : dc(dc), pen(dc ? dc->GetCurrentPen() : nullptr) {}
    ~ChartEntryPenScope() {
        if (dc && pen)
            dc->SelectObject(pen);
    }
    ChartEntryPenScope(const ChartEntryPenScope&) = delete;
    ChartEntryPenScope& operator=(const ChartEntryPenScope&) = delete;

private:
    CDC* dc;
    CPen* pen;
};

} // namespace

bool CChart::HasData() const {
    return valuetable && !valuetable->empty() && categorynames && categorynames->GetSize() > 0 &&
           seriesnames && seriesnames->GetSize() > 0;
}

void CChart::Layout(CDC* dc, double scale) {
    legendrect = legend ? legend->Layout(dc, scale) : std::make_unique<CRect>(0, 0, 0, 0);
    const int LW = legendrect->Width();
    const int LH = legendrect->Height();
    const int w50 = width / 50;
    const int h50 = height / 50;

    const bool titleShown = charttitle && charttitle->IsVisible();
    const int titleHeight = charttitle ? charttitle->GetHeight() : 0;
    int top = titleShown ? charttitle->GetY() + titleHeight + h50 : h50;
    top += datalabel ? datalabel->GetFontSize() : 0;
    if (dimension == 3)
        top += depth;

    int left = 0;
    int leftpad = w50;
    int rightpad = w50;
    if (majorgraphtype == chart_type::kRadar) {
        top += titleHeight;
        if (categorylabel && categorylabel->IsVisible()) {
            bool longName = false;
            if (categorynames)
                for (int i = 0; i < categorynames->GetSize(); ++i)
                    longName = longName || categorynames->GetAt(i).GetLength() > 6;
            const int k = longName ? 6 : 1;
            const int f = categorylabel->GetFontSize();
            left = f * k;
            leftpad = f * k;
            rightpad = 2 * f * k;
            if (titleShown)
                top -= titleHeight;
        }
    }

    const int position = legend ? legend->GetPosition() : 0;
    CRect area(0, top, width - depth, height);
    switch (position) {
    case 3:
    case 9:
    case 10:
        area = CRect(left, top, width - depth - LW - rightpad + left, height);
        break;
    case 2:
    case 11:
    case 12:
        area = CRect(LW + leftpad, top, width - depth - rightpad + leftpad, height);
        break;
    case 1:
    case 5:
    case 6:
        area = CRect(0, LH + top + h50, width - depth, height);
        break;
    case 4:
    case 7:
    case 8:
        area = CRect(0, top, width - depth,
                     height - ChartDrawLabelFontSize(axiscontroller.get(), 0) / 2 - LH - h50);
        break;
    default:
        break;
    }
    plotarea = std::make_unique<CRect>(area);
    PrepareGraphs(dc, scale);
}

void CChart::PrepareGraphs(CDC* dc, double scale) {
    for (size_t g = 0; g < graphs.size(); ++g)
        if (graphs[g])
            graphs[g]->PrepareData(g == 0 ? 1 : 0);
    // A definition without its axes draws without them rather than failing
    // the page.
    if (ChartDrawIsPieType(majorgraphtype) || !axiscontroller || axiscontroller->GetAxisCount() < 2)
        plotrect = std::make_unique<CRect>(*plotarea);
    else
        plotrect = axiscontroller->LayoutAxes(dc, *plotarea, scale);
}

void CChart::Draw(CDC* dc, int x0, int y0, double scale) {
    if (!dc)
        return;
    const int px = platform::SaturatingCast<int>(x * scale);
    const int py = platform::SaturatingCast<int>(y * scale);
    const int pw = platform::SaturatingCast<int>(width * scale);
    const int ph = platform::SaturatingCast<int>(height * scale);
    const int X = x0 + px;
    const int Y = y0 + py;
    ChartEntryPenScope entryPen(dc);
    CGraph* major = GetMajorGraph();
    CAxisController* axes =
        axiscontroller && axiscontroller->GetAxisCount() >= 2 ? axiscontroller.get() : nullptr;
    const int majorSubtype = major ? major->GetSubType() : 0;
    auto drawBorder = [&] {
        ChartColorPenScope pen(dc, bordercolor);
        DrawStyledRect(dc, X, Y, pw, ph, borderthickness, borderstyle);
    };

    if (!HasData()) {
        MakeSampleData();
        Layout(dc, scale);
        if (!ChartDrawIsPieType(majorgraphtype) && axes) {
            // The frame without its labels: they would name sample values.
            std::vector<std::pair<CAxis*, int>> saved;
            auto hideLabels = [&](int index) {
                if (CAxis* axis = axes->FindAxis(index)) {
                    saved.emplace_back(axis, axis->GetLabelVisible());
                    axis->SetLabelVisible(0);
                }
            };
            if (majorgraphtype == chart_type::kRadar) {
                hideLabels(1);
            } else {
                hideLabels(0);
                hideLabels(1);
                if (majorSubtype == 3)
                    hideLabels(3);
            }
            axes->DrawAxes(dc, X, Y, scale);
            for (const auto& [axis, visible] : saved)
                axis->SetLabelVisible(visible);
            // A box chart's frame is its box: the flat frame and its depth
            // walls would stand beside it.
            if (majorgraphtype != chart_type::kRadar && majorSubtype != 3)
                axes->DrawAxisFrames(dc, X, Y, scale);
            axes->DrawAxisLines(dc, X, Y, scale);
        }
        drawBorder();
        SetDataTable(std::make_unique<CStringArray>(), std::make_unique<CStringArray>(),
                     std::make_unique<ChartValueTable>());
        return;
    }

    const int seriesCount = GetSeriesCount();
    effectiveminormatch = minorgraphmatch < seriesCount ? minorgraphmatch : seriesCount - 1;
    Layout(dc, scale);
    dc->SetBkMode(TRANSPARENT);

    // Background.
    CBrush* previousBrush = nullptr;
    CBrush background_brush;
    if (transparent) {
        dc->SelectStockObject(NULL_BRUSH);
    } else {
        background_brush.CreateSolidBrush(background);
        previousBrush = dc->SelectObject(&background_brush);
        if (chartfilltype != 0) {
            // Model units: the fill scales them itself, so the gradient
            // covers the chart once at every scale.
            FillGradientRect(dc, x, y, width, height, x0, y0, scale, gradationstartcolor, gradationendcolor,
                             gradationtype);
        } else {
            dc->FillRect(CRect(X, Y, X + pw + 1, Y + ph + 1), &background_brush);
        }
    }

    // Title; the layout above used the size of the previous drawing.
    if (charttitle) {
        charttitle->SetWidth(width - (2 * width) / 50);
        charttitle->SetHeight(height / 10);
        charttitle->Draw(dc, X, Y, scale);
    }

    // Axes and grid.
    if (!ChartDrawIsPieType(majorgraphtype) && axes) {
        axes->DrawAxes(dc, X, Y, scale);
        // A box chart turns its own box: its walls and grid are drawn on that
        // box by the flat form whatever the dimension, and the flat frame's
        // depth walls would stand beside it.
        const bool flat = majorgraphtype == chart_type::kStock || majorgraphtype == chart_type::kRadar ||
                          majorgraphtype == chart_type::kTriDotLine || dimension != 3 || majorSubtype == 3;
        if (flat) {
            if (grid)
                grid->Draw2D(dc, X, Y, scale, majorgraphtype, majorSubtype);
        } else {
            if (grid)
                grid->Draw3D(dc, X, Y, scale, depth, majorgraphtype);
            axes->DrawAxisFrames(dc, X, Y, scale);
        }
    }
    if (majorSubtype == 3 && axes)
        axes->DrawAxisLines(dc, X, Y, scale);

    // Label slots belong to this drawing only: a graph that collects none
    // (or is no longer drawn) must not leave the last drawing's labels.
    if (datalabel)
        datalabel->ClearLabels();

    // Graphs: areas and bars under a line or dot major graph go first.
    const bool minorFirst = (majorgraphtype != chart_type::kArea && minorgraphtype == chart_type::kArea) ||
                            (majorgraphtype != chart_type::kBar && majorgraphtype != chart_type::kCylinder &&
                             majorgraphtype != chart_type::kArea &&
                             (minorgraphtype == chart_type::kBar || minorgraphtype == chart_type::kCylinder));
    auto drawMinors = [&] {
        for (size_t g = 1; g < graphs.size(); ++g)
            if (graphs[g])
                graphs[g]->Draw(dc, X, Y, scale);
    };
    // Graphs other than pies place their items through the axes; without
    // axes there is nothing to place them on.
    const bool graphsPlaced = ChartDrawIsPieType(majorgraphtype) || axes;
    if (graphsPlaced && minorFirst) {
        currentpointmajor = 0;
        drawMinors();
        currentpointmajor = 1;
        if (major)
            major->Draw(dc, X, Y, scale);
    } else if (graphsPlaced) {
        if (major)
            major->Draw(dc, X, Y, scale);
        if (!ChartDrawHidesMinors(majorgraphtype))
            drawMinors();
    }

    // Legend.
    if (legend && legend->GetPosition() != 0) {
        if (majorgraphtype == chart_type::kTriDotLine) {
            legend->DrawStatisticsLegend(dc, X, Y, scale);
        } else if (majorgraphtype == chart_type::kContour) {
            legend->DrawContourLegend(dc, X, Y, scale);
        } else if (majorgraphtype != chart_type::kStock && majorgraphtype != chart_type::kRadar) {
            const bool onlyMultiSeries =
                majorgraphtype == chart_type::kLine || majorgraphtype == chart_type::kArea ||
                majorgraphtype == chart_type::kDot || majorgraphtype == chart_type::kCurvedLine ||
                ChartDrawIsStatistical(majorgraphtype);
            if (!onlyMultiSeries || multiseries)
                legend->Draw(dc, X, Y, scale);
        }
        if (majorgraphtype == chart_type::kRadar && seriesCount >= 2)
            legend->Draw(dc, X, Y, scale);
    }

    if (minorgraphtype != chart_type::kNone && secondaryaxisvisible && axes)
        axes->DrawExtraAxes(dc, X, Y, scale);

    if (categorylabel && graphsPlaced &&
        (majorgraphtype == chart_type::kRadar || (ChartDrawIsPieType(majorgraphtype) && multiseries)))
        categorylabel->Draw(dc, X, Y, scale);

    // Data labels, on top of the graphs. A label slot that a graph did not
    // reserve is refused, but only once the chart is finished, so that the
    // device gets its brush back and the chart its frame.
    std::exception_ptr labelFailure;
    if (datalabel && graphsPlaced) {
        try {
            datalabel->Draw(dc, X, Y, scale);
        } catch (...) {
            labelFailure = std::current_exception();
        }
    }

    if (majorSubtype != 3 && !ChartDrawIsPieType(majorgraphtype) && axes)
        axes->DrawAxisLines(dc, X, Y, scale);
    if (majorSubtype != 3 && axes && ChartDrawHasReferenceLines(majorgraphtype)) {
        if (hlinecontroller)
            hlinecontroller->Draw(dc, X, Y, scale);
        if (vlinecontroller)
            vlinecontroller->Draw(dc, X, Y, scale);
    }

    drawBorder();
    if (!transparent) {
        if (previousBrush)
            dc->SelectObject(previousBrush);
        background_brush.DeleteObject();
    }
    if (labelFailure)
        std::rethrow_exception(labelFailure);
}

std::pair<int, int> CChart::HitTestCategory(POINT point, double scale) const {
    if (!HasData() || !axiscontroller)
        return {-1, -1};
    const int n = categorynames->GetSize();
    const int leftMargin = axiscontroller->GetLeftMargin();
    const int rightMargin = axiscontroller->GetRightMargin();
    const int bottomMargin = axiscontroller->GetBottomMargin();
    const int colw = (width - leftMargin - rightMargin) / n;
    const double top = (height - bottomMargin) * scale;
    const double bottom = (height - bottomMargin / 2) * scale;
    if (!(point.y > top && point.y < bottom))
        return {-1, -1};
    for (int i = 0; i < n; ++i) {
        const double left = (leftMargin + i * colw) * scale;
        const double right = (leftMargin + (i + 1) * colw) * scale;
        if (point.x > left && point.x < right)
            return {i, i};
    }
    return {-1, -1};
}

std::pair<int, int> CChart::HitTest(POINT point, double scale) {
    if (!HasData())
        return {-1, -1};
    if (CGraph* major = GetMajorGraph()) {
        const GraphHit hit = major->HitTest(point, scale);
        if (hit.first != -1)
            return hit;
    }
    const bool minorsHit = !ChartDrawHidesMinors(majorgraphtype) && majorgraphtype != chart_type::kDot;
    if (minorsHit)
        for (size_t g = 1; g < graphs.size(); ++g)
            if (graphs[g]) {
                const GraphHit hit = graphs[g]->HitTest(point, scale);
                if (hit.first != -1)
                    return hit;
            }
    return {-1, -1};
}

void CChart::GetToolTipText(CString& text, POINT point, double scale) {
    if (CGraph* major = GetMajorGraph(); major && major->HitTest(point, scale).first != -1) {
        major->GetToolTipText(text, point, scale);
        return;
    }
    for (size_t g = 1; g < graphs.size(); ++g)
        if (graphs[g] && graphs[g]->HitTest(point, scale).first != -1) {
            graphs[g]->GetToolTipText(text, point, scale);
            return;
        }
    // Nothing hit: the first minor graph answers, and without one the
    // text is empty.
    if (CGraph* first = FindGraph(1))
        first->GetToolTipText(text, point, scale);
    else
        text.Empty();
}
