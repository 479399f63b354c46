// The pixel geometry of an axis: values to pixel offsets along the plot,
// the zero position and pixel steps, and the corners of the 3D box.

#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

namespace {

// (int) of a double pixel offset, saturating instead of overflowing.
int PixelToInt(double v) {
    // NaN passes through std::clamp unchanged and has no integer value, so it is caught first.
    // Other values lose their fraction towards zero: -2.7 becomes -2.
    if (std::isnan(v))
        return 0;
    return platform::SaturatingCast<int>(
        std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The box is seen from this direction: turns about the x, y and z axes.
constexpr double kBoxTurnX = 144;
constexpr double kBoxTurnY = 110;
constexpr double kBoxTurnZ = 145;

} // namespace

int CAxis::MajorType() const {
    return chart ? chart->GetMajorGraphType() : 0;
}

int CAxis::PlotWidth() const {
    const CRect* plot = chart ? chart->GetPlotRect() : nullptr;
    return plot ? plot->right - plot->left : 0;
}

int CAxis::PlotHeight() const {
    const CRect* plot = chart ? chart->GetPlotRect() : nullptr;
    return plot ? plot->bottom - plot->top : 0;
}

bool CAxis::IsHorizontal() const {
    return type == 0 || (type == 1 && MajorType() == chart_type::kHBar);
}

void CAxis::ResetTickVectors() {
    tickvectors.clear();
    for (int i = 0; i < 8; ++i)
        tickvectors.push_back(std::make_unique<CCVector>());
}

// Vertical axes count pixels down from the top, so the maximum maps to 0 and the minimum to the
// plot height; horizontal ones count from the left. With zerostart, a scale crossing zero is
// stretched separately on each side of zeroposition, which must be current. At height 300, scale
// -50 to 100 and zero at 200, the value 50 maps to 200 - 200 * 50 / 100 = 100, and -25 to 200 +
// 100 * 25 / 50 = 250.
int CAxis::ValueToPixel(double v) {
    const int W = PlotWidth();
    const int H = PlotHeight();
    const bool horizontal = IsHorizontal();
    const bool radar = MajorType() == chart_type::kRadar;
    double distance = 0;
    double reference = 0;
    // A radar chart measures along the shorter side of the plot and sets zeroposition here. At 400
    // by 300 and scale 0 to 100 it is 300 - 150 = 150, so on the value axis 0 maps to 147 and 100
    // to -3 once the 3 pixels are taken off.
    if (radar) {
        const int M = std::min(W, H);
        const int Z = PixelToInt(SafeDivide(M * std::fabs(scalemax), scalemax - scalemin)) -
                      PixelToInt(SafeDivide((M / 2) * std::fabs(scalemax), scalemax - scalemin));
        zeroposition = Z;
        distance = Z;
        reference = std::fabs(scalemax);
    } else {
        // Tested before the range, so 0 maps to the zero position even when the scale does not
        // reach 0.
        if (v == 0 && zerostart)
            return zeroposition;
        if (v >= scalemax)
            return horizontal ? W : 0;
        if (v <= scalemin)
            return horizontal ? 0 : H;
        if (!zerostart || scalemin * scalemax > 0) {
            if (type == 1 && MajorType() == chart_type::kHBar && scalemin > 0)
                zeroposition = 0;
            const double L = horizontal ? W : H;
            const double r = SafeDivide(L * (scalemax - v), scalemax - scalemin);
            return horizontal ? PixelToInt(W - r) : PixelToInt(r);
        }
        if (v > 0) {
            distance = horizontal ? W - zeroposition : zeroposition;
            reference = std::fabs(scalemax);
        } else {
            distance = horizontal ? zeroposition : H - zeroposition;
            reference = std::fabs(scalemin);
        }
    }
    if (reference == 0)
        return 0;
    const double g = distance * v / reference;
    // Rounding to 8 decimals before the fraction is cut keeps a result such as 149.9999999999 from
    // landing on 149 instead of 150.
    int p = PixelToInt(RoundToDecimals(horizontal ? zeroposition + g : zeroposition - g, 8));
    if (radar) {
        p -= 3;
        if (W < H)
            p += H / 2 - W / 2;
    }
    return p;
}

int CAxis::ValueToPixelByTicks(double v, int zero, double toMax) const {
    const int Y1 = tickvectors.size() > 1 ? PixelToInt(tickvectors[1]->y) : 0;
    return ValueToPixelOnBox(v, zero, toMax, Y1);
}

// Works like ValueToPixel, but between the rows of the first two tick vectors, with the zero row
// and the distance from it to the maximum given by the caller; `minEnd` counts only for values
// below zero. With zerostart, zero at 150, toMax 100, minEnd 250 and scale -50 to 50, the value 25
// maps to 100 and -25 to 200.
int CAxis::ValueToPixelOnBox(double v, int zero, double toMax, int minEnd) const {
    const int Y0 = !tickvectors.empty() ? PixelToInt(tickvectors[0]->y) : 0;
    const int Y1 = tickvectors.size() > 1 ? PixelToInt(tickvectors[1]->y) : 0;
    if (v == 0)
        return zero;
    if (v > scalemax)
        return Y0;
    if (v <= scalemin)
        return Y1;
    if (!zerostart || scalemin * scalemax > 0) {
        const double r = SafeDivide(static_cast<double>(Y1 - Y0) * (scalemax - v), scalemax - scalemin);
        // Measured from the maximum end, so that the values just below the
        // maximum and the maximum itself meet.
        return type == 0 ? PixelToInt(PlotWidth() - r) : PixelToInt(Y0 + r);
    }
    double distance = toMax;
    double reference = std::fabs(scalemax);
    if (v <= 0) {
        distance = minEnd - zero;
        reference = std::fabs(scalemin);
    }
    if (reference == 0)
        return 0;
    return PixelToInt(RoundToDecimals(zero - distance * v / reference, 8));
}

void CAxis::ComputePixelScale() {
    ResetTickVectors();
    if (!chart)
        return;
    const int W = PlotWidth();
    const int H = PlotHeight();
    const CRect* plot = chart->GetPlotRect();
    const bool hbar = MajorType() == chart_type::kHBar;
    if (valuekind == 1) {
        seriescount = chart->GetSeriesCount();
        seriesgroupcount = chart->GetSeriesGroupNames() ? chart->GetSeriesGroupNames()->GetSize() : 0;
        const CGraph* major = chart->GetMajorGraph();
        if (major) {
            const bool runs = type == 0 && !chart->IsAggregated();
            if (runs) {
                std::unique_ptr<CStringArray> collapsed = major->GetDistinctCategoryNames();
                categorycount = collapsed ? collapsed->GetSize() : 0;
            } else {
                categorycount = major->GetCategoryNames() ? major->GetCategoryNames()->GetSize() : 0;
            }
        }
        const bool alongWidth = (type == 0) != hbar;
        pixelstep = SafeDivide(alongWidth ? W : H, categorycount);
        // Minor ticks fall every minorstep categories, whatever the major step.
        minorpixelstep = pixelstep * minorstep;
    } else {
        minorpixelstep = SafeDivide(type == 0 ? W : H, tickcount);
    }

    const double span = scalemax - scalemin;
    if (type == 1) {
        // Horizontal bars measure zero from the left by the minimum, others from the top by the
        // maximum. Scale -50 to 100 gives 50 * 600 / 150 = 200 across, or 100 * 300 / 150 = 200
        // down.
        zeroposition = hbar ? PixelToInt(SafeDivide(std::fabs(scalemin) * W, span))
                            : PixelToInt(SafeDivide(std::fabs(scalemax) * H, span));
    } else if (type == 2) {
        zeroposition = PixelToInt(SafeDivide(std::fabs(scalemax) * H, span));
        CAxisController* controller = chart->GetAxisController();
        CAxis* value = controller ? controller->FindAxis(1) : nullptr;
        // Moves this axis's zero onto the value axis's zero by extending one end of the scale, so
        // the value axis must have been computed first. At height 300, scale -50 to 100 and own
        // zero at 200, a main zero at 240 raises the maximum to 240 * -50 / -60 = 200, and one at
        // 150 lowers the minimum to -100.
        if (usingmainzero && value && plot) {
            const int f = value->GetZeroPosition();
            const double D = scalemax >= 0 ? plot->top - plot->bottom + f : plot->bottom - plot->top + f;
            if (f > zeroposition)
                scalemax = SafeDivide(f * scalemin, D);
            else
                scalemin = SafeDivide(D * scalemax, f);
            zeroposition = f;
        }
    } else if (type == 3) {
        zeroposition = PixelToInt(tickvectors[6]->y);
    } else if (type == 0) {
        CAxisController* controller = chart->GetAxisController();
        CAxis* value = controller ? controller->FindAxis(1) : nullptr;
        zeroposition = value && value->GetDrawOnZero() && valuekind == 2
                           ? PixelToInt(SafeDivide(std::fabs(scalemin) * W, span))
                           : 0;
    }

    if (hbar) {
        if (type == 0)
            zeroposition = std::min(zeroposition, H);
        if (type == 1) {
            if (zeroposition >= W)
                zeroposition = 0;
            else if (zeroposition == 0 && scalemin < 0)
                zeroposition = W;
        }
    } else {
        // A scale wholly above zero puts zero outside the plot: 20 to 120 over a height of 300
        // gives 360, which is held at the bottom edge, 300.
        zeroposition = std::min(zeroposition, type == 0 ? W : H);
    }
    zeroposition = std::max(zeroposition, 0);

    const int major = MajorType();
    // Comes last because ValueToPixel reads the final zeroposition. The step is negative on a
    // vertical axis: 0 to 100 over 300 pixels with a major step of 20 gives 0 - 60 = -60.
    if (valuekind != 1 && !(major >= chart_type::kProbPaper && major <= chart_type::kExponential))
        pixelstep = ValueToPixel(scalemax) - ValueToPixel(scalemax - majorstep);
}

void CAxis::ComputeBoxCorners() {
    tickvectors.clear();
    const int W = PlotWidth();
    const int H = PlotHeight();
    const CRect* plot = chart ? chart->GetPlotRect() : nullptr;
    const CAxisController* controller = chart ? chart->GetAxisController() : nullptr;
    const int bottom = controller ? controller->GetBottomMargin() : 0;
    const double m = W - W / 4;
    const double u = W - W / 7;
    const double h = H - H / 4 - bottom;
    const double corners[8][3] = {{0, 0, 0}, {0, h, 0}, {m, 0, 0}, {m, h, 0},
                                  {m, 0, u}, {m, h, u}, {0, h, u}, {0, 0, u}};
    const CCVector shift((plot ? plot->left : 0) + W / 10, (plot ? plot->top : 0) + H / 6, 0);
    for (const auto& corner : corners) {
        auto point = std::make_unique<CCVector>(corner[0], corner[1], corner[2]);
        point->Add(shift);
        tickvectors.push_back(std::move(point));
    }
    // Corners 0 and 5 are diagonal opposites, so their midpoint is the centre of the box. It is
    // taken before the loop, which moves both corners.
    const CCVector centre((tickvectors[0]->x + tickvectors[5]->x) / 2,
                          (tickvectors[0]->y + tickvectors[5]->y) / 2,
                          (tickvectors[0]->z + tickvectors[5]->z) / 2);
    for (const std::unique_ptr<CCVector>& point : tickvectors) {
        // Each corner is moved to the origin, turned and moved back, so the box turns about its
        // own centre. The order of the three turns matters, since they do not commute.
        point->Subtract(centre);
        point->RotateX(kBoxTurnX);
        point->RotateY(kBoxTurnY);
        point->RotateZ(kBoxTurnZ);
        point->Add(centre);
    }
    // BoxZeroRow reads the corners after their turn, so it has to follow the loop.
    if (type == 1)
        zeroposition = BoxZeroRow();
}

// The boxes stand where the value 0 cuts the box's front upright edge. It
// follows from the box and the scale alone, so hidden, failed or thinned
// labels move no box.
int CAxis::BoxZeroRow() const {
    if (tickvectors.size() < 2)
        return 0;
    const int bottom = platform::SaturatingCast<int>(tickvectors[1]->y);
    const int top = platform::SaturatingCast<int>(tickvectors[0]->y);
    const double span = scalemax - scalemin;
    // Written as a negation so that a NaN span also ends here.
    if (!(span > 0))
        return bottom;
    // Scale -50 to 100 gives a share of 1/3, which with 6 ticks is step 2; a scale from 20 to 120
    // is clamped to 0, the bottom row.
    const double share = std::clamp(-scalemin / span, 0.0, 1.0);
    // On a tick the row is the tick's own row, so the boxes meet the tick
    // marks and grid lines drawn with the same whole-pixel steps.
    const double step = share * tickcount;
    if (tickcount > 0 && std::fabs(step - std::round(step)) < 1e-9)
        return Interpolate(bottom, top, platform::SaturatingCast<int>(std::round(step)), tickcount);
    return bottom + PixelToInt((top - bottom) * share);
}
