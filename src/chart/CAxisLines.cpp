// The lines of an axis: the axis line, the frame of a chart with depth, the
// edges of a 3D box and the spokes of a radar chart; and where the chart's
// reference lines lie.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

// Plot area as origin and size in unscaled chart units. The drawing helpers apply scale and the
// ox/oy offset later, so nothing here may be scaled beforehand.
struct AxisPlot {
    int px = 0, py = 0, pw = 0, ph = 0;
};

// A missing chart or plot rectangle gives all zeros, so callers compute from the origin instead of
// testing for null.
AxisPlot PlotOf(const CChart* chart) {
    AxisPlot p;
    const CRect* r = chart ? chart->GetPlotRect() : nullptr;
    if (r) {
        p.px = r->left;
        p.py = r->top;
        p.pw = r->right - r->left;
        p.ph = r->bottom - r->top;
    }
    return p;
}

// Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2.
int HalfUp(double v) {
    return platform::SaturatingCast<int>(std::floor(v + 0.5));
}

// A reference-line expression as a number: nothing or "false" is 0.
double ReferenceValue(CChart* chart, const CString& expression) {
    CString text = EvaluateChartExpression(chart, CString(), expression, CString("NUMBER"));
    if (text.IsEmpty() || text == CString("false"))
        text = CString("0");
    return ParseDouble(text);
}

// Throws when the chart or its axis controller is missing, so callers chain straight onto the
// result. The axis that GetAxis returns is passed on untested.
CAxis* ControllerAxis(const CChart* chart, int index) {
    CAxisController* controller = chart ? chart->GetAxisController() : nullptr;
    if (!controller)
        throw CInvalidArgException();
    return controller->GetAxis(index);
}

} // namespace

// One angle in radians per category, starting straight up and falling by an equal share of a full
// turn. Four categories give about 1.571, 0, -1.571 and -3.142, which are top, right, bottom and
// left on screen. No categories give an empty list, so no spokes are drawn.
std::vector<double> CAxis::RadarAngles() const {
    std::vector<double> angles;
    if (categorycount <= 0)
        return angles;
    double angle = 1.5707963268;
    for (int i = 0; i < categorycount; ++i) {
        angles.push_back(angle);
        angle -= 6.2831853072 / categorycount;
    }
    return angles;
}

// Draws one spoke per angle from the centre outwards. The centre, w and h are unscaled; w and h
// are full diameters and are halved here, so w = 200 at scale 1.5 and angle 0 ends 150 to the
// right of the centre.
void CAxis::DrawRadarFrame(CDC* dc, int ox, int oy, double scale, int cx, int cy,
                           const std::vector<double>& angles, int w, int h) {
    if (!dc)
        return;
    ChartColorPenScope pen(dc, color);
    const double x0 = cx * scale + ox, y0 = cy * scale + oy;
    const int t = HalfUp(thickness * scale);
    for (double angle : angles) {
        const double x1 = x0 + std::cos(angle) * w * scale / 2;
        // Screen y grows downwards, so the sine is subtracted to make positive angles point up.
        const double y1 = y0 - std::sin(angle) * h * scale / 2;
        DrawStyledLine(dc, HalfUp(x0), HalfUp(y0), HalfUp(x1), HalfUp(y1), t, style);
    }
}

// Distance from the plot's edge to this secondary axis: the summed widths of the bands that share
// its side. The axis itself is left out of the sum over the secondary axes.
int CAxis::SecondaryOffset(CDC* dc) {
    CAxisController* controller = chart ? chart->GetAxisController() : nullptr;
    if (!controller)
        throw CInvalidArgException();
    int s = 0;
    // Position 0 is the left side, where the value axis (index 1) has its band too; on the right
    // that band takes no room.
    if (minorAxisPosition == 0)
        s += controller->GetAxis(1)->MeasureSideBandWidth(dc);
    if (minorGraphIndex > 1) {
        CAxis* second = controller->GetAxis(2);
        if (second != this && second->GetMinorAxisPosition() == minorAxisPosition)
            s += second->MeasureSideBandWidth(dc);
        // Index 3 is passed over, so the later secondary axes start at 4. With minorGraphIndex 3
        // the axes 2 and 4 are examined. FindAxis may return null here, hence the test.
        for (int i = 4; i <= minorGraphIndex + 1; ++i) {
            CAxis* axis = controller->FindAxis(i);
            if (axis && axis != this && axis->GetMinorAxisPosition() == minorAxisPosition)
                s += axis->MeasureSideBandWidth(dc);
        }
    }
    return s;
}

// Total width of the secondary bands on the left, without the value axis' own band. Unlike
// SecondaryOffset it counts all secondary axes and returns 0 instead of throwing when there is no
// controller.
int CAxis::LeftSecondaryBands(CDC* dc) {
    CAxisController* controller = chart ? chart->GetAxisController() : nullptr;
    if (!controller || !chart || chart->GetMinorGraphType() == chart_type::kNone)
        return 0;
    int s = 0;
    for (int i = 2; i < controller->GetAxisCount(); ++i) {
        CAxis* axis = controller->FindAxis(i);
        if (i == 3 || !axis)
            continue;
        if (axis->GetMinorAxisPosition() == 0)
            s += axis->MeasureSideBandWidth(dc);
    }
    return s;
}

// Draws the axis line for its type, placed with the zero position of the axis it crosses, so that
// other axis must be scaled first. For types 0 and 1 it also recomputes the reference-line
// positions.
void CAxis::DrawAxisLine(CDC* dc, int ox, int oy, double scale) {
    if (!chart)
        return;
    const AxisPlot p = PlotOf(chart);
    const int mt = MajorType();
    auto line = [&](int x1, int y1, int x2, int y2) {
        ChartColorPenScope pen(dc, color);
        DrawScaledLine(dc, x1, y1, x2, y2, thickness, style, ox, oy, scale);
    };
    switch (type) {
    case 0: {
        // Refreshes the controller's line records from the current scale before drawing, so they
        // follow a changed range or plot size.
        PlaceVerticalLines();
        const int z1 = ControllerAxis(chart, 1)->GetZeroPosition();
        if (mt == chart_type::kHBar)
            line(p.px + z1, p.py, p.px + z1, p.py + p.ph);
        else {
            // The zero position is an offset from the top of the plot. With top 20, height 300 and
            // zero offset 200, the line lies at 220 when drawonzero is set and otherwise at the
            // bottom edge, 320.
            const int y = drawonzero ? p.py + z1 : p.py + p.ph;
            line(p.px + p.pw, y, p.px, y);
        }
        break;
    }
    case 1: {
        PlaceHorizontalLines();
        if (mt == chart_type::kRadar) {
            // The smaller side serves as both diameters, so all spokes are equally long: a plot of
            // 400 by 300 gives spokes of 150.
            const int m = std::min(p.pw, p.ph);
            DrawRadarFrame(dc, ox, oy, scale, p.px + p.pw / 2, p.py + p.ph / 2, RadarAngles(), m, m);
        } else if (mt == chart_type::kHBar) {
            line(p.px + p.pw, p.py + p.ph, p.px, p.py + p.ph);
        } else {
            const int z0 = ControllerAxis(chart, 0)->GetZeroPosition();
            line(p.px + z0, p.py, p.px + z0, p.py + p.ph);
        }
        break;
    }
    case 2: {
        const int s = SecondaryOffset(dc);
        // The offset pushes the line outwards: right of the right edge for position 1, left of the
        // left edge otherwise.
        const int x = minorAxisPosition == 1 ? p.px + p.pw + s : p.px - s;
        line(x, p.py, x, p.py + p.ph);
        break;
    }
    case 3:
        line(p.px, p.py + ControllerAxis(chart, 1)->GetZeroPosition(), p.px + p.pw,
             p.py + ControllerAxis(chart, 1)->GetZeroPosition());
        break;
    default:
        break;
    }
}

// Draws the axis line flat, and for a chart with depth also its shifted copy and the two joining
// edges. Types other than 0, 1 and 2 draw nothing.
void CAxis::DrawAxisFrame(CDC* dc, int ox, int oy, double scale) {
    if (!chart)
        return;
    const AxisPlot p = PlotOf(chart);
    const bool hbar = MajorType() == chart_type::kHBar;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (type) {
    case 0: {
        const int z1 = ControllerAxis(chart, 1)->GetZeroPosition();
        if (hbar) {
            x1 = x2 = p.px + z1;
            y1 = p.py;
            y2 = p.py + p.ph;
        } else {
            // This form goes to the zero position whatever drawonzero says.
            y1 = y2 = p.py + z1;
            x1 = p.px + p.pw;
            x2 = p.px;
        }
        break;
    }
    case 1:
        if (hbar) {
            y1 = y2 = p.py + p.ph;
            x1 = p.px + p.pw;
            x2 = p.px;
        } else {
            x1 = x2 = p.px + ControllerAxis(chart, 0)->GetZeroPosition();
            y1 = p.py;
            y2 = p.py + p.ph;
        }
        break;
    case 2:
        x1 = x2 = p.px + p.pw;
        y1 = p.py;
        y2 = p.py + p.ph;
        break;
    default:
        return;
    }
    ChartColorPenScope pen(dc, color);
    DrawScaledLine(dc, x1, y1, x2, y2, thickness, style, ox, oy, scale);
    // The copy moves right and up by the depth. With depth 20, the line (50,300)-(450,300) is
    // repeated at (70,280)-(470,280), and the last two calls join the matching ends into a closed
    // parallelogram.
    if (chart->GetDimension() == 3) {
        const int d = chart->GetDepth();
        DrawScaledLine(dc, x1 + d, y1 - d, x2 + d, y2 - d, thickness, style, ox, oy, scale);
        DrawScaledLine(dc, x1, y1, x1 + d, y1 - d, thickness, style, ox, oy, scale);
        DrawScaledLine(dc, x2, y2, x2 + d, y2 - d, thickness, style, ox, oy, scale);
    }
}

// Draws three edges of the 3D box between points of tickvectors. The entries the table names must
// be non-null, because only the size of the list is tested.
void CAxis::DrawBoxEdges(CDC* dc, int ox, int oy, double scale) {
    // Indexed by axis type, then edge, then end point; type 0 joins points 1-6, 3-5 and 2-4. The
    // zero row for type 2 keeps the later row at its index and is barred by the test below.
    static const int kEdges[4][3][2] = {{{1, 6}, {3, 5}, {2, 4}},
                                        {{0, 1}, {2, 3}, {4, 5}},
                                        {{0, 0}, {0, 0}, {0, 0}},
                                        {{1, 3}, {0, 2}, {6, 5}}};
    if (type < 0 || type > 3 || type == 2 || tickvectors.size() < 8)
        return;
    ChartColorPenScope pen(dc, color);
    for (const auto& edge : kEdges[type]) {
        const CCVector& a = *tickvectors[static_cast<size_t>(edge[0])];
        const CCVector& b = *tickvectors[static_cast<size_t>(edge[1])];
        DrawScaledLine(dc, platform::SaturatingCast<int>(a.x), platform::SaturatingCast<int>(a.y),
                       platform::SaturatingCast<int>(b.x), platform::SaturatingCast<int>(b.y), thickness,
                       style, ox, oy, scale);
    }
}

// Works out where each vertical reference line lies and how far it reaches. Every list entry leads
// to one AddLineInfo or SkipLineInfo call, so records stay in step with the lines. The value axis
// must already be scaled, since it converts the start and end.
void CAxis::PlaceVerticalLines() {
    CVLineController* controller = chart ? chart->GetVLineController() : nullptr;
    if (!controller)
        return;
    const ChartVLineList& lines = controller->GetLines();
    controller->ResetLineInfos(static_cast<int>(lines.size()));
    const AxisPlot p = PlotOf(chart);
    const int mt = MajorType();
    // The numeric types place a line by its value on this axis, the others listed by finding a
    // category name. For any remaining chart type all lines are skipped.
    const bool numeric =
        mt == chart_type::kHBar || mt == 7 || mt == 18 || mt == 20 || (mt == 19 && valuekind == 2);
    const bool categories = mt == 1 || mt == 3 || mt == 4 || mt == 5;
    for (const std::unique_ptr<CVerticalLine>& line : lines) {
        if (!line || (!numeric && !categories)) {
            controller->SkipLineInfo();
            continue;
        }
        int x = 0;
        if (numeric) {
            x = p.px + ValueToPixel(ReferenceValue(chart, line->GetValueExpression()));
        } else {
            const CString name =
                EvaluateChartExpression(chart, CString(), line->GetValueExpression(), CString("STRING"));
            const CGraph* graph = chart->GetMajorGraph();
            const CStringArray* names = graph ? graph->GetCategoryNames() : nullptr;
            // The first match wins when a name occurs twice; an unknown name or a missing list
            // leaves -1 and the line is skipped.
            int found = -1;
            for (int c = 0; names && c < names->GetSize(); ++c) {
                if (names->GetAt(c) == name) {
                    found = c;
                    break;
                }
            }
            if (found < 0) {
                controller->SkipLineInfo();
                continue;
            }
            // Puts the line in the middle of the category's slot. With zero position 0, majorstep
            // 1, pixelstep 40 and found = 2, this gives 3 * 40 - 20 = 100, the centre of 80 to
            // 120.
            x = p.px + platform::SaturatingCast<int>(zeroposition + (found + 1) * majorstep * pixelstep -
                                                     pixelstep * 0.5);
        }
        CAxis* value = ControllerAxis(chart, 1);
        const int ys = value->ValueToPixel(ReferenceValue(chart, line->GetStartExpression()));
        const int ye = value->ValueToPixel(ReferenceValue(chart, line->GetEndExpression()));
        // The start may lie above or below the end in pixels, so the smaller one is the top and
        // the length is absolute: 180 and 60 give top 60 and length 120.
        controller->AddLineInfo(p.py + std::min(ys, ye), std::abs(ys - ye), x);
    }
}

// Counterpart of PlaceVerticalLines for the value axis. On a radar chart a reference value becomes
// a polygon around the centre instead of a straight line.
void CAxis::PlaceHorizontalLines() {
    CHLineController* controller = chart ? chart->GetHLineController() : nullptr;
    if (!controller)
        return;
    const ChartHLineList& lines = controller->GetLines();
    controller->ResetLineInfos(static_cast<int>(lines.size()));
    const AxisPlot p = PlotOf(chart);
    const bool radar = MajorType() == chart_type::kRadar;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CHorizontalLine* line = lines[i].get();
        if (!line) {
            // An empty entry still takes a zero record, so later records keep the index of their
            // line.
            controller->AddLineInfo(0, 0, 0);
            continue;
        }
        const double v = ReferenceValue(chart, line->GetValueExpression());
        const double start = ReferenceValue(chart, line->GetStartExpression());
        const double end = ReferenceValue(chart, line->GetEndExpression());
        if (radar) {
            const int cy = p.py + p.ph / 2, cx = p.px + p.pw / 2;
            // Radius as the distance from the centre up to the value's pixel, corrected by half
            // the label height and a fixed 7. With top 20, height 300, value pixel 60 and one
            // label line of size 12: 170 + 6 - 20 - 60 - 7 = 89.
            const int r = cy + labellines * labelfontsize / 2 - p.py - ValueToPixel(v) - 7;
            std::vector<int> xs, ys;
            // The same angles as the spokes, so each corner of the polygon lies in the direction
            // of its category.
            for (double a : RadarAngles()) {
                xs.push_back(HalfUp(cx + std::cos(a) * r));
                ys.push_back(HalfUp(cy - std::sin(a) * r));
            }
            // The count is taken before the vectors are moved from.
            const int n = static_cast<int>(xs.size());
            controller->AddLinePolygon(std::move(xs), std::move(ys), n);
            continue;
        }
        const int y = p.py + ValueToPixel(v);
        // The first three lines span the whole plot width; later ones run between their start and
        // end on the category axis. The same first three can widen the value range in
        // ReadDataRange.
        if (i < 3) {
            controller->AddLineInfo(p.px, p.pw, y);
        } else {
            CAxis* category = ControllerAxis(chart, 0);
            const int xs = category->ValueToPixel(start);
            const int xe = category->ValueToPixel(end);
            controller->AddLineInfo(p.px + std::min(xs, xe), std::abs(xs - xe), y);
        }
    }
}
