#pragma once
// Helpers the graph tests share: a chart's data table from columns of
// texts, the four automatic axes and the parts of a chart whose axes are
// laid out, and the sectors of pie and doughnut slices as the draw recorded
// them. Each graph family's tests built these the same way; one copy keeps
// their charts alike.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CPieGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/RecordingDC.h"

namespace graph_test_support {

using Columns = std::vector<std::vector<std::string>>; // [series][category]

// "prefix0", "prefix1", ...; the given names stand in for the first ones.
inline std::unique_ptr<CStringArray> NumberedNames(const std::string& prefix, size_t count,
                                                   const std::vector<std::string>& given = {}) {
    auto names = std::make_unique<CStringArray>();
    for (size_t i = 0; i < count; ++i)
        names->Add(CString(i < given.size() ? given[i].c_str() : (prefix + std::to_string(i)).c_str()));
    return names;
}

inline CStringArray TextArray(const std::vector<std::string>& texts) {
    CStringArray out;
    for (const std::string& t : texts)
        out.Add(CString(t.c_str()));
    return out;
}

inline std::unique_ptr<ChartValueTable> ColumnsTable(const Columns& columns) {
    auto values = std::make_unique<ChartValueTable>();
    for (const std::vector<std::string>& column : columns)
        values->push_back(TextArray(column));
    return values;
}

// The columns as the chart's data table, with numbered categories (as many
// as the first column holds) and numbered or given series names.
inline void SetNumberedTable(CChart* chart, const Columns& columns, const std::string& categoryPrefix,
                             const std::string& seriesPrefix,
                             const std::vector<std::string>& seriesNames = {}) {
    const size_t categories = columns.empty() ? 0 : columns.front().size();
    chart->SetDataTable(NumberedNames(categoryPrefix, categories),
                        NumberedNames(seriesPrefix, columns.size(), seriesNames), ColumnsTable(columns));
}

// An axis with Arial labels and the title "T"; its range is automatic
// unless min is given.
inline std::unique_ptr<CAxis> MakeTestAxis(int type, CChart* chart, int labelSize = 10,
                                           const std::string& min = {}, const std::string& max = {}) {
    const int autoRange = min.empty() ? 1 : 0;
    return std::make_unique<CAxis>(
        type, 1, 0x000000, 1, 1, CString("Arial"), 0, labelSize, 0x000000, CString(), CString(), 0, 0, 1,
        CString("T"), CString("Arial"), 0, 12, 0x000000, 1, autoRange, autoRange, CString(max.c_str()),
        CString(min.c_str()), CString(), CString(), 1, 1, chart, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1);
}

inline std::unique_ptr<CAxisController> MakeAxisController(CChart* chart, ChartAxisList axes) {
    auto controller = std::make_unique<CAxisController>(chart);
    controller->SetAxes(std::move(axes));
    return controller;
}

// The four axes of MakeTestAxis, all automatic.
inline std::unique_ptr<CAxisController> MakeAutoAxisController(CChart* chart, int labelSize = 10) {
    ChartAxisList axes;
    for (int i = 0; i < 4; ++i)
        axes.push_back(MakeTestAxis(i, chart, labelSize));
    return MakeAxisController(chart, std::move(axes));
}

// A data label of Arial 10 that collects the graph's slots.
inline std::unique_ptr<CDataLabel> MakeCollectingLabel(CChart* chart, int type = 0) {
    return std::make_unique<CDataLabel>(type, 1, ChartBoxStyle{CString("Arial"), 0, 10}, CString(), CString(),
                                        0, 0, 0, 0, 0, 1, 0, chart);
}

// The parts of a chart with axes: the graphs, the axes, the data label, a
// grey grid and the line controllers; no title or legend.
inline void AttachAxisParts(CChart* chart, ChartGraphList graphs, std::unique_ptr<CAxisController> controller,
                            std::unique_ptr<CDataLabel> label,
                            std::unique_ptr<CCategoryLabel> categoryLabel = nullptr,
                            std::unique_ptr<CColorInfo> colors = nullptr) {
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, std::move(label),
                       std::move(categoryLabel), std::make_unique<CGrid>(1, 1, 0, 1, 0xC0C0C0, 1, 1), nullptr,
                       std::make_unique<CHLineController>(chart), std::make_unique<CVLineController>(chart),
                       std::move(colors));
}

// Lays the axes out in the area and maps them onto the plot they leave, or
// onto the given plot instead.
inline void LayOutAxes(CChart* chart, const CRect& area, const std::optional<CRect>& plot = std::nullopt) {
    RecordingDC measure;
    chart->SetPlotArea(std::make_unique<CRect>(area));
    chart->SetPlotRect(chart->GetAxisController()->LayoutAxes(&measure, *chart->GetPlotArea(), 1));
    if (plot)
        chart->SetPlotRect(std::make_unique<CRect>(*plot));
    chart->GetAxisController()->ComputeGeometry();
}

// The rim-to-centre geometry of one recorded slice, scaled.
struct Sector {
    double cx, cy, r, start, end;
};

inline Sector SectorOf(const CPieGraph::SliceRecord& record, double scale) {
    const RectD& rc = record.rect;
    return {(rc.GetX() + rc.GetWidth() / 2) * scale, (rc.GetY() + rc.GetHeight() / 2) * scale,
            rc.GetWidth() / 2 * scale, record.angles.GetStart(), record.angles.GetEnd()};
}

// Chart degrees of a point seen from the centre: 0 at 12 o'clock, clockwise.
inline double ChartAngle(double dx, double dy) {
    double a = std::atan2(dx, -dy) * 180 / M_PI;
    return a < 0 ? a + 360 : a;
}

// 1 inside the whole sector (a doughnut's hole included), 0 outside, -1 too
// close to an edge to call.
inline int ClassifySector(const Sector& s, double px, double py, double margin) {
    const double dx = px - s.cx, dy = py - s.cy;
    const double d = std::hypot(dx, dy);
    if (std::fabs(d - s.r) < margin || d < margin)
        return -1;
    if (d > s.r)
        return 0;
    const double a = ChartAngle(dx, dy);
    for (double edge : {s.start, s.end})
        if (std::fabs(std::remainder(a - edge, 360.0)) * M_PI / 180 * d < margin)
            return -1;
    return (a > s.start && a < s.end) ? 1 : 0;
}

// Which slice the recorded sectors put a point in: hit is {series,
// category} of the first sector holding it ({-1, -1} for none) and record
// that sector's index; unsure when the point lies too close to an edge of
// any sector to call.
struct ExpectedSlice {
    GraphHit hit{-1, -1};
    int record = -1;
    bool unsure = false;
};

inline ExpectedSlice ExpectedSliceAt(const CPieGraph& graph, int px, int py, double scale) {
    const auto& records = graph.GetSliceRecords();
    const int series = std::max(1, graph.GetSeriesCount());
    ExpectedSlice out;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].angles.GetStart() == records[i].angles.GetEnd())
            continue;
        const int k = ClassifySector(SectorOf(records[i], scale), px, py, 1.5 * scale);
        out.unsure = out.unsure || k < 0;
        if (k == 1 && out.hit.first < 0) {
            out.hit = {static_cast<int>(i) % series, static_cast<int>(i) / series};
            out.record = static_cast<int>(i);
        }
    }
    return out;
}

// The tooltip of the slice hit, empty for none.
inline std::string ExpectedToolTip(const CPieGraph& graph, const GraphHit& hit) {
    const int series = std::max(1, graph.GetSeriesCount());
    return hit.first < 0
               ? std::string()
               : graph.GetToolTipTexts()[static_cast<size_t>(hit.second * series + hit.first)].ToUtf8();
}

// Grid coordinates from `from` to `to`: every step-th, plus each edge given
// and its neighbours, so that the strict edges of every shape are probed.
inline std::vector<int> GridLine(int from, int to, int step, const std::vector<double>& edges) {
    std::vector<int> out;
    for (int v = from; v < to; v += step)
        out.push_back(v);
    for (double e : edges)
        for (int d = -1; d <= 1; ++d)
            out.push_back(static_cast<int>(std::floor(e)) + d);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The box round the points of one recorded path call ("FillPath M 1,2 L
// ..."), and the colour "#RRGGBB" of its solid brush (empty for none).
struct PathBox {
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    std::string colour;
};

inline PathBox RecordedPathBox(const std::string& call) {
    PathBox box;
    std::istringstream in(call.substr(call.find(' ') + 1));
    std::string token;
    while (in >> token) {
        double x = 0, y = 0;
        if ((std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-') &&
            std::sscanf(token.c_str(), "%lf,%lf", &x, &y) == 2) {
            box.minx = std::min(box.minx, x), box.maxx = std::max(box.maxx, x);
            box.miny = std::min(box.miny, y), box.maxy = std::max(box.maxy, y);
        }
    }
    const size_t solid = call.find("solid(");
    if (solid != std::string::npos)
        box.colour = call.substr(solid + 6, 7);
    return box;
}

// The centres of the recorded markers, each once (a line's end markers are
// drawn again over the next segment), with the series whose colour, or its
// darker shade that markers are filled in, the fill names (-1 for none):
// the filled paths no larger than `largest` pixels either way.
inline std::vector<std::pair<CPoint, int>> RecordedMarkers(const RecordingDC& dc, int seriesCount,
                                                           double largest = 20) {
    std::vector<std::pair<CPoint, int>> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
        const PathBox box = RecordedPathBox(call);
        if (box.maxx - box.minx > largest || box.maxy - box.miny > largest)
            continue;
        int series = -1;
        for (int s = 0; s < seriesCount; ++s) {
            const COLORREF colour = DefaultChartSeriesColors()[static_cast<size_t>(s)];
            if (RecordingDC::ColorText(colour) == box.colour ||
                RecordingDC::ColorText(DarkerColorDefault(colour)) == box.colour)
                series = s;
        }
        const std::pair<CPoint, int> marker{CPoint(static_cast<int>(std::lround((box.minx + box.maxx) / 2)),
                                                   static_cast<int>(std::lround((box.miny + box.maxy) / 2))),
                                            series};
        if (std::find(out.begin(), out.end(), marker) == out.end())
            out.push_back(marker);
    }
    return out;
}

} // namespace graph_test_support
