#pragma once
// The axes of a chart, at fixed indexes: 0 category (x), 1 value, 2
// secondary value, 3 depth, 4 and on further secondary axes of further
// minor graphs. An entry may be empty once a run-time type change dropped
// the extra axes.

#include <memory>
#include <vector>

#include "chart/CAxis.h"
#include "platform/Collections.h"
#include "platform/GdiTypes.h"

using ChartAxisList = std::vector<std::unique_ptr<CAxis>>;

class CAxisController : public CObject {
public:
    explicit CAxisController(CChart* chart) : chart(chart) {}
    // Copies every axis; the copies keep the chart until SetChart.
    CAxisController(const CAxisController& other);
    CAxisController& operator=(const CAxisController&) = delete;
    ~CAxisController() override = default;

    const char* GetKindName() const override { return "CAxisController"; }
    std::unique_ptr<CAxisController> Clone() const { return std::make_unique<CAxisController>(*this); }

    const ChartAxisList& GetAxes() const { return axes; }
    // Takes the list over; the axes held before are released.
    void SetAxes(ChartAxisList list) { axes = std::move(list); }
    // The chart, here and in every axis.
    void SetChart(CChart* owner);
    CChart* GetChart() const { return chart; }

    // Axes 0 to 3 by index (missing: CInvalidArgException); an index of 4 or
    // more past the last axis, or of an axis dropped at run time, gives axis
    // 0; a negative index is CInvalidArgException.
    CAxis* GetAxis(int index) const;
    // The axis at the index; null when there is none.
    CAxis* FindAxis(int index) const;
    int GetAxisCount() const { return static_cast<int>(axes.size()); }
    // Releases the axes from index 4 on, leaving empty entries in their places.
    void RemoveExtraAxes();

    // The steps of the category (0) and value (1) axes.
    double GetCategoryMajorStep() const { return GetAxis(0)->GetMajorStep(); }
    double GetValueMajorStep() const { return GetAxis(1)->GetMajorStep(); }
    double GetCategoryMinorStep() const { return GetAxis(0)->GetMinorStep(); }
    double GetValueMinorStep() const { return GetAxis(1)->GetMinorStep(); }

    // Scales every axis the chart's type needs: the category axis before
    // the value axis (it sets the x range a statistical graph's value axis
    // reads), then the secondary, depth and further axes. Fewer than two
    // axes, a missing axis the type needs, or a chart without a major graph
    // is CInvalidArgException.
    void ComputeScales();
    // The pixel geometry of the axes once the plot rectangle is known: the
    // box corners of a 3D box chart, else the zero positions and pixel steps.
    void ComputeGeometry();

    // Scales the axes, measures their bands and returns the plot rectangle
    // left inside `rect`.
    std::unique_ptr<CRect> LayoutAxes(CDC* dc, const CRect& rect, double scale);

    // Draw passes, in the chart's drawing order.
    // The frame of axes 0 and 1 (and of the secondary axes with a minor
    // graph) for a chart with depth.
    void DrawAxisFrames(CDC* dc, int x, int y, double scale);
    // The pixel geometry, then the labels and ticks of the category and
    // value axes (the value axis alone for a radar chart, also the depth
    // axis of a 3D box chart).
    void DrawAxes(CDC* dc, int x, int y, double scale);
    // Labels and ticks of the secondary axes.
    void DrawExtraAxes(CDC* dc, int x, int y, double scale);
    // The axis lines (box edges of a 3D box chart), which place the
    // reference lines.
    void DrawAxisLines(CDC* dc, int x, int y, double scale);

    int GetLeftMargin() const { return leftmargin; }
    int GetRightMargin() const { return rightmargin; }
    int GetBottomMargin() const { return bottommargin; }

private:
    ChartAxisList axes;
    int leftmargin = 0;
    int rightmargin = 0;
    int bottommargin = 0;
    CChart* chart;
};
