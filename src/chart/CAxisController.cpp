/*
 * Holds the axes of a chart by index and runs the two passes that prepare them. ComputeScales sets
 * the value kind and labels of the axes the chart needs, and ComputeGeometry then derives pixel
 * positions from those scales and the plot rectangle, so it has to come second. Required axes are
 * fetched with GetAxis, which throws when one is missing; the further axes go through FindAxis,
 * whose null result the passes skip.
 */
#include "chart/CAxisController.h"

#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"
#include "platform/Exceptions.h"

namespace {

// Axes from this index on serve further minor graphs.
constexpr int kFirstExtraAxis = 4;

} // namespace

CAxisController::CAxisController(const CAxisController& other)
    : CObject(other), leftmargin(other.leftmargin), rightmargin(other.rightmargin),
      bottommargin(other.bottommargin), chart(other.chart) {
    axes.reserve(other.axes.size());
    // Empty entries are copied as empty, since an axis's index fixes its role and must not shift.
    for (const std::unique_ptr<CAxis>& axis : other.axes)
        axes.push_back(axis ? std::make_unique<CAxis>(*axis) : nullptr);
}

void CAxisController::SetChart(CChart* owner) {
    chart = owner;
    for (const std::unique_ptr<CAxis>& axis : axes) {
        if (axis)
            axis->SetChart(owner);
    }
}

CAxis* CAxisController::FindAxis(int index) const {
    if (index < 0 || index >= GetAxisCount())
        return nullptr;
    return axes[static_cast<size_t>(index)].get();
}

CAxis* CAxisController::GetAxis(int index) const {
    if (index < 0)
        throw CInvalidArgException();
    if (index >= kFirstExtraAxis) {
        CAxis* axis = FindAxis(index);
        return axis ? axis : GetAxis(0);
    }
    CAxis* axis = FindAxis(index);
    if (!axis)
        throw CInvalidArgException();
    return axis;
}

void CAxisController::RemoveExtraAxes() {
    for (size_t i = kFirstExtraAxis; i < axes.size(); ++i)
        axes[i].reset();
}

namespace {

void ScaleAxis(CAxis* axis) {
    axis->UpdateValueKind();
    axis->AxisLabelSetup();
}

bool IsBoxChart(const CChart& chart) {
    const CGraph* major = chart.GetMajorGraph();
    return major && major->GetSubType() == 3;
}

} // namespace

void CAxisController::ComputeScales() {
    if (!chart || !chart->GetMajorGraph() || GetAxisCount() < 2)
        throw CInvalidArgException();
    // Both value kinds are settled before either axis sets up its labels.
    GetAxis(0)->UpdateValueKind();
    GetAxis(1)->UpdateValueKind();
    GetAxis(0)->AxisLabelSetup();
    GetAxis(1)->AxisLabelSetup();
    if (chart->GetMinorGraphType() != chart_type::kNone)
        ScaleAxis(GetAxis(2));
    if (IsBoxChart(*chart))
        ScaleAxis(GetAxis(3));
    for (int i = kFirstExtraAxis; i < GetAxisCount(); ++i) {
        if (CAxis* axis = FindAxis(i))
            ScaleAxis(axis);
    }
}

void CAxisController::ComputeGeometry() {
    if (!chart || !chart->GetMajorGraph() || GetAxisCount() < 2)
        throw CInvalidArgException();
    if (chart->GetMajorGraphType() == chart_type::kRadar) {
        // Only the value axis of a radar chart gets pixel geometry.
        GetAxis(1)->ComputePixelScale();
        return;
    }
    if (IsBoxChart(*chart)) {
        GetAxis(0)->ComputeBoxCorners();
        GetAxis(1)->ComputeBoxCorners();
        GetAxis(3)->ComputeBoxCorners();
    } else {
        GetAxis(0)->ComputePixelScale();
        GetAxis(1)->ComputePixelScale();
    }
    // The secondary axes come after the value axis because one that uses the main zero reads the
    // value axis's zero position, which has to be current.
    if (chart->GetMinorGraphType() != chart_type::kNone) {
        GetAxis(2)->ComputePixelScale();
        for (int i = kFirstExtraAxis; i < GetAxisCount(); ++i) {
            if (CAxis* axis = FindAxis(i))
                axis->ComputePixelScale();
        }
    }
}
