// The axis controller's draw passes.

#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"
#include "platform/Exceptions.h"

namespace {

// Index 3, the depth axis, is left out of the loops over secondary axes.
constexpr int kFirstDrawnExtraAxis = 4;

bool DrawsBox(const CChart& chart) {
    const CGraph* major = chart.GetMajorGraph();
    return major && major->GetSubType() == 3;
}

// The four draw passes call this first, so that they can use the chart without a null check of
// their own.
void CheckDrawable(const CChart* chart, const CAxisController& controller) {
    if (!chart || !chart->GetMajorGraph() || controller.GetAxisCount() < 2)
        throw CInvalidArgException();
}

} // namespace

void CAxisController::DrawAxisFrames(CDC* dc, int x, int y, double scale) {
    CheckDrawable(chart, *this);
    GetAxis(0)->DrawAxisFrame(dc, x, y, scale);
    GetAxis(1)->DrawAxisFrame(dc, x, y, scale);
    if (chart->GetMinorGraphType() != chart_type::kNone) {
        // A minor graph makes axis 2 mandatory, and GetAxis throws if it is missing; empty entries
        // from index 4 on are skipped.
        GetAxis(2)->DrawAxisFrame(dc, x, y, scale);
        for (int i = kFirstDrawnExtraAxis; i < GetAxisCount(); ++i)
            if (CAxis* axis = FindAxis(i))
                axis->DrawAxisFrame(dc, x, y, scale);
    }
}

void CAxisController::DrawAxes(CDC* dc, int x, int y, double scale) {
    CheckDrawable(chart, *this);
    // Pixel positions are rebuilt from the current plot rectangle on each call, so the rectangle
    // has to be set before this pass. For a radar chart only axis 1 is rebuilt, and only it is
    // drawn.
    ComputeGeometry();
    if (chart->GetMajorGraphType() == chart_type::kRadar) {
        GetAxis(1)->DrawLabelsAndMarks(dc, x, y, scale);
        return;
    }
    GetAxis(0)->DrawLabelsAndMarks(dc, x, y, scale);
    GetAxis(1)->DrawLabelsAndMarks(dc, x, y, scale);
    if (DrawsBox(*chart))
        GetAxis(3)->DrawLabelsAndMarks(dc, x, y, scale);
}

// Unlike DrawAxisFrames, this does not look at the minor graph type: whichever secondary axes
// exist are drawn, and a missing axis 2 is skipped instead of throwing.
void CAxisController::DrawExtraAxes(CDC* dc, int x, int y, double scale) {
    CheckDrawable(chart, *this);
    if (CAxis* axis = FindAxis(2))
        axis->DrawLabelsAndMarks(dc, x, y, scale);
    for (int i = kFirstDrawnExtraAxis; i < GetAxisCount(); ++i)
        if (CAxis* axis = FindAxis(i))
            axis->DrawLabelsAndMarks(dc, x, y, scale);
}

void CAxisController::DrawAxisLines(CDC* dc, int x, int y, double scale) {
    CheckDrawable(chart, *this);
    if (chart->GetMajorGraphType() == chart_type::kRadar) {
        GetAxis(1)->DrawAxisLine(dc, x, y, scale);
        return;
    }
    // A box chart ends here, so its secondary axes get no line even with a minor graph.
    if (DrawsBox(*chart)) {
        GetAxis(0)->DrawBoxEdges(dc, x, y, scale);
        GetAxis(1)->DrawBoxEdges(dc, x, y, scale);
        GetAxis(3)->DrawBoxEdges(dc, x, y, scale);
        return;
    }
    GetAxis(0)->DrawAxisLine(dc, x, y, scale);
    GetAxis(1)->DrawAxisLine(dc, x, y, scale);
    if (chart->GetMinorGraphType() != chart_type::kNone) {
        GetAxis(2)->DrawAxisLine(dc, x, y, scale);
        for (int i = kFirstDrawnExtraAxis; i < GetAxisCount(); ++i)
            if (CAxis* axis = FindAxis(i))
                axis->DrawAxisLine(dc, x, y, scale);
    }
}
