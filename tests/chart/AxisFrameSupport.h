#pragma once
// Whole axis frames for the drawing tests: a chart of one major graph (and
// optional minor graphs on secondary axes) with four axes, a grid with
// minor lines and empty reference-line controllers, laid out and drawn the
// way the chart draws its axis half. The reviewed frames are the ones whose
// recorded calls are kept under tests/data/chart/axes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"

namespace axis_frame {

inline std::unique_ptr<CAxis> MakeAxis(int type, CChart* chart) {
    // thickness 1, black, solid; labels Arial 10; title "T<type>" 12.
    auto axis = std::make_unique<CAxis>(
        type, 1, 0x000000, 1, 1, CString("Arial"), 0, 10, 0x000000, CString(), CString(), 0, 0, 1,
        CString("T") + CString(std::to_string(type).c_str()), CString("Arial"), 0, 12, 0x000000, 1, 1, 1,
        CString(), CString(), CString(), CString(), 1, 1, chart, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    return axis;
}

struct FrameSetup {
    int major = chart_type::kBar;
    int subtype = 0;
    int dimension = 2;
    int minor = chart_type::kNone;
    std::vector<int> minorPositions; // one per minor graph: 0 left, 1 right
    int width = 500;
    int height = 400;
    int categories = 4;
    int majorOnlyGrid = 0;
    bool longNames = false;
    // The series the minor graphs carry (-1: none).
    int minorMatch = -1;
    // The value texts, one list per series; empty: two series, 10 + 7c and
    // 40 - 9c for category c.
    std::vector<std::vector<std::string>> values;
};

// A chart of the setup with data, a grid with minor lines and both
// reference-line controllers (empty).
inline std::unique_ptr<CChart> MakeFrameChart(const FrameSetup& s) {
    auto chart = std::make_unique<CChart>(0, 0, s.width, s.height, s.dimension, s.major, s.minor,
                                          s.minorMatch, 1, 1, 1, 0, 0, DefaultChartSeriesColors(), 0x00FFFFFF,
                                          0, 0, 10, 0, CString(), CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(s.major, s.subtype, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get()));
    for (size_t m = 0; m < s.minorPositions.size(); ++m)
        graphs.push_back(MakeGraphOfType(s.minor, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get()));
    auto controller = std::make_unique<CAxisController>(chart.get());
    ChartAxisList axes;
    for (int i = 0; i < 4; ++i)
        axes.push_back(MakeAxis(i, chart.get()));
    for (size_t m = 1; m < s.minorPositions.size(); ++m)
        axes.push_back(MakeAxis(2, chart.get()));
    for (size_t m = 0; m < s.minorPositions.size(); ++m) {
        CAxis* axis = axes[m == 0 ? 2 : m + 3].get();
        axis->SetMinorAxisPosition(s.minorPositions[m]);
        axis->SetMinorGraphIndex(static_cast<int>(m) + 1);
    }
    controller->SetAxes(std::move(axes));
    auto grid = std::make_unique<CGrid>(1, 1, s.majorOnlyGrid, 1, 0xC0C0C0, 1, 1);
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, nullptr, nullptr, std::move(grid),
                       nullptr, std::make_unique<CHLineController>(chart.get()),
                       std::make_unique<CVLineController>(chart.get()), nullptr);
    auto categories = std::make_unique<CStringArray>();
    const char* names[] = {"North", "East", "South", "West", "Centre", "Coast", "Hills", "Plain"};
    for (int c = 0; c < s.categories; ++c)
        categories->Add(s.categories > 8 ? CString(("Name" + std::to_string(100 + c)).c_str())
                        : s.longNames    ? CString(names[c]) + CString(" district of the long name")
                                         : CString(names[c]));
    auto values = std::make_unique<ChartValueTable>();
    auto series = std::make_unique<CStringArray>();
    if (s.values.empty()) {
        series->Add(CString("S1"));
        series->Add(CString("S2"));
        CStringArray first, second;
        for (int c = 0; c < s.categories; ++c) {
            first.Add(CString(std::to_string(10 + 7 * c).c_str()));
            second.Add(CString(std::to_string(40 - 9 * c).c_str()));
        }
        values->push_back(first);
        values->push_back(second);
    } else {
        for (size_t k = 0; k < s.values.size(); ++k) {
            series->Add(CString(("S" + std::to_string(k + 1)).c_str()));
            CStringArray row;
            for (int c = 0; c < s.categories; ++c)
                row.Add(c < static_cast<int>(s.values[k].size()) ? CString(s.values[k][c].c_str())
                                                                 : CString());
            values->push_back(row);
        }
    }
    chart->SetDataTable(std::move(categories), std::move(series), std::move(values));
    for (size_t g = 0; g < chart->GetGraphs().size(); ++g)
        if (CGraph* graph = chart->FindGraph(static_cast<int>(g)))
            graph->PrepareData(g == 0 ? 1 : 0);
    return chart;
}

// The chart's own layout of the axes and the axis half of its drawing:
// axes and grid, frames with depth, box edges, secondary axes, axis lines
// and reference lines.
inline void LayoutAndDrawFrame(CChart& chart, CDC& dc, int ox = 0, int oy = 0, double scale = 1) {
    chart.SetPlotArea(std::make_unique<CRect>(0, 0, chart.GetWidth(), chart.GetHeight()));
    chart.SetPlotRect(chart.GetAxisController()->LayoutAxes(&dc, *chart.GetPlotArea(), scale));
    CAxisController* axes = chart.GetAxisController();
    const int mt = chart.GetMajorGraphType();
    const bool box = chart.GetMajorGraph()->GetSubType() == 3;
    axes->DrawAxes(&dc, ox, oy, scale);
    // As the chart draws them: a box chart's walls and grid lie on its own
    // turned box, so it takes the flat grid and no depth frame.
    if (mt == chart_type::kStock || mt == chart_type::kRadar || mt == chart_type::kTriDotLine ||
        chart.GetDimension() != 3 || box) {
        chart.GetGrid()->Draw2D(&dc, ox, oy, scale, mt, chart.GetMajorGraph()->GetSubType());
    } else {
        chart.GetGrid()->Draw3D(&dc, ox, oy, scale, chart.GetDepth(), mt);
        axes->DrawAxisFrames(&dc, ox, oy, scale);
    }
    if (box)
        axes->DrawAxisLines(&dc, ox, oy, scale);
    if (chart.GetMinorGraphType() != chart_type::kNone && chart.GetSecondaryAxisVisible())
        axes->DrawExtraAxes(&dc, ox, oy, scale);
    if (!box) {
        axes->DrawAxisLines(&dc, ox, oy, scale);
        chart.GetHLineController()->Draw(&dc, ox, oy, scale);
        chart.GetVLineController()->Draw(&dc, ox, oy, scale);
    }
}

struct NamedFrame {
    const char* name;
    FrameSetup setup;
    // Settings the setup does not hold, applied to the built chart.
    std::function<void(CChart&)> adjust = {};
};

// The frames whose recorded calls are kept as reviewed dumps, each under
// axes/<name>.txt, drawn at (5, 7) at scale 1.
inline std::vector<NamedFrame> ReviewedFrames() {
    std::vector<NamedFrame> frames;
    frames.push_back({"bar-2d", FrameSetup{}});
    FrameSetup depth;
    depth.dimension = 3;
    frames.push_back({"bar-depth", depth});
    FrameSetup box;
    box.subtype = 3;
    box.dimension = 3;
    frames.push_back({"bar-box", box});
    FrameSetup hbar;
    hbar.major = chart_type::kHBar;
    frames.push_back({"hbar", hbar});
    FrameSetup radar;
    radar.major = chart_type::kRadar;
    radar.categories = 5;
    frames.push_back({"radar", radar});
    FrameSetup secondary;
    secondary.minor = chart_type::kLine;
    secondary.minorPositions = {1, 0};
    frames.push_back({"secondary", secondary});
    return frames;
}
constexpr int kReviewedFrameX = 5;
constexpr int kReviewedFrameY = 7;

} // namespace axis_frame
