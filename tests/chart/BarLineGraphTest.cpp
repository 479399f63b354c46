// Bar and line graphs drawn into a laid-out chart: bar tops on the rows the
// value axis gives, hit tests and tooltips against the shapes the device
// received, and the data-label slots the graphs reserve and fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CLineGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"

namespace bar_line_graph_test {

using graph_test_support::AttachAxisParts;
using graph_test_support::GridLine;
using graph_test_support::LayOutAxes;
using graph_test_support::MakeAutoAxisController;
using graph_test_support::MakeCollectingLabel;
using graph_test_support::RecordedMarkers;
using graph_test_support::SetNumberedTable;

struct GraphSetup {
    int type = chart_type::kBar;
    int subtype = 0;
    std::vector<std::vector<std::string>> series; // one column per series
    int tooltip = 1;
    int dimension = 2;
};

// A 500 x 400 chart with the setup's data, axes laid out on a plot inside it,
// tooltips "value" and a data label that collects.
std::unique_ptr<CChart> MakeGraphChart(const GraphSetup& s) {
    auto chart = std::make_unique<CChart>(0, 0, 500, 400, s.dimension, s.type, chart_type::kNone, -1, 1, 1, 1,
                                          0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, s.tooltip,
                                          CString(), CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(s.type, s.subtype, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    AttachAxisParts(chart.get(), std::move(graphs), MakeAutoAxisController(chart.get()),
                    MakeCollectingLabel(chart.get()));
    chart->SetMultiSeries(s.series.size() > 1 ? 1 : 0);
    SetNumberedTable(chart.get(), s.series, "C", "S");
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    chart->GetMajorGraph()->PrepareData(1);
    LayOutAxes(chart.get(), CRect(0, 0, 500, 400));
    return chart;
}

// The axis-aligned rectangles of the recorded filled paths, in order.
std::vector<CRect> RecordedRects(const RecordingDC& dc) {
    std::vector<CRect> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
        int x1, y1, x2, y2, x3, y3, x4, y4;
        if (std::sscanf(call.c_str(), "FillPath M %d,%d L %d,%d L %d,%d L %d,%d Z", &x1, &y1, &x2, &y2, &x3,
                        &y3, &x4, &y4) == 8)
            out.emplace_back(std::min(x1, x3), std::min(y1, y3), std::max(x1, x3), std::max(y1, y3));
    }
    return out;
}

bool StrictlyInside(const CRect& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

TEST(BarGraphDraw, BarTopsLieOnTheValueAxisRows) {
    GraphSetup setup;
    setup.series = {{"10", "25", "-5", "40"}, {"30", "5", "15", "20"}, {"0", "12", "33", "7"}};
    auto chart = MakeGraphChart(setup);
    auto* graph = dynamic_cast<CBarGraph*>(chart->GetMajorGraph());
    ASSERT_NE(graph, nullptr);
    RasterDC dc(500, 400);
    graph->Draw(&dc, 0, 0, 1);
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    const CRect plot = *chart->GetPlotRect();
    const int W = graph->GetBarWidth();
    ASSERT_GT(W, 4);
    const COLORREF white = RGB(255, 255, 255);
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 4; ++c) {
            const double v = std::stod(setup.series[s][c]);
            const BarRecord& r = graph->GetBarRecords()[static_cast<size_t>(s) * 4 + c];
            ASSERT_TRUE(r.IsDrawn()) << s << "," << c;
            const int row = plot.top + axis->ValueToPixel(v);
            const int zero = plot.top + axis->GetZeroPosition();
            EXPECT_EQ(v >= 0 ? r.top : r.top + r.height, row) << s << "," << c;
            if (v == 0)
                continue;
            // The column through the bar's middle: coloured just inside the
            // value end, white just outside it.
            const int x = r.left + W / 2;
            const int inside = v > 0 ? row + 1 : row - 1;
            const int outside = v > 0 ? row - 2 : row + 2;
            EXPECT_NE(dc.GetPixel(x, inside), white) << s << "," << c;
            EXPECT_EQ(dc.GetPixel(x, outside), white) << s << "," << c;
            EXPECT_NE(dc.GetPixel(x, (row + zero) / 2), white) << s << "," << c;
        }
}

// Each drawn bar is one filled rectangle on the recording device, in drawing
// order; HitTest and the tooltip answer the bar whose rectangle holds the
// point, edges excluded, and the one drawn last (on top) where stacked bars
// overlap.
// A front face the device received: an axis-aligned filled rectangle, with
// the series its colour names.
struct RecordedFace {
    CRect rect;
    int series;
};

std::vector<RecordedFace> RecordedFronts(const RecordingDC& dc, int seriesCount) {
    std::vector<RecordedFace> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
        int x[4], y[4];
        char colour[8] = {0};
        if (std::sscanf(call.c_str(), "FillPath M %d,%d L %d,%d L %d,%d L %d,%d Z solid(%7s", &x[0], &y[0],
                        &x[1], &y[1], &x[2], &y[2], &x[3], &y[3], colour) != 9)
            continue;
        if (!(y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0]))
            continue; // a top or side face of a 3D box
        int series = -1;
        for (int s = 0; s < seriesCount; ++s)
            if (RecordingDC::ColorText(DefaultChartSeriesColors()[static_cast<size_t>(s)]) == colour)
                series = s;
        out.push_back(
            {CRect(std::min(x[0], x[2]), std::min(y[0], y[2]), std::max(x[0], x[2]), std::max(y[0], y[2])),
             series});
    }
    return out;
}

// On a grid over the whole chart, at scales 1 and 2, every subtype flat and
// in 3D: the answer is the first bar, in category and then series order,
// whose recorded front face holds the point strictly, widened to the right
// by three quarters of the depth and raised by the depth for clustered 3D
// bars. The category of a face is the plot slot its centre lies in.
TEST(BarGraphDraw, HitTestsAndToolTipsAnswerTheRecordedBar) {
    struct Case {
        int subtype, dimension;
    };
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}};
    for (const Case& k : cases) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE("subtype " + std::to_string(k.subtype) + " dimension " +
                         std::to_string(k.dimension) + " scale " + std::to_string(scale));
            GraphSetup setup;
            setup.subtype = k.subtype;
            setup.dimension = k.dimension;
            setup.series = {{"10", "", "20", "5"}, {"30", "5", "15", "-8"}};
            auto chart = MakeGraphChart(setup);
            auto* graph = dynamic_cast<CBarGraph*>(chart->GetMajorGraph());
            ASSERT_NE(graph, nullptr);
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            const CRect plot = *chart->GetPlotRect();
            const std::vector<RecordedFace> fronts = RecordedFronts(dc, 2);
            size_t drawnCells = 0;
            for (const auto& column : setup.series)
                drawnCells += static_cast<size_t>(std::count_if(
                    column.begin(), column.end(), [](const std::string& v) { return !v.empty(); }));
            ASSERT_EQ(fronts.size(), drawnCells);
            // Each face's place in the search: category, then series.
            std::vector<std::pair<int, int>> cell; // {series, category}
            for (const RecordedFace& f : fronts) {
                ASSERT_GE(f.series, 0);
                const double centre = (f.rect.left + f.rect.right) / 2.0 / scale;
                cell.push_back({f.series, static_cast<int>((centre - plot.left) * 4 / plot.Width())});
            }
            const int depth = k.dimension == 3 && k.subtype == 0 ? chart->GetDepth() : 0;
            const double wide = 3 * depth / 4 * scale, raise = depth * scale;
            int hits = 0;
            std::vector<double> xEdges, yEdges;
            for (const RecordedFace& f : fronts) {
                xEdges.insert(xEdges.end(), {double(f.rect.left), f.rect.right + wide});
                yEdges.insert(yEdges.end(), {f.rect.top - raise, double(f.rect.bottom)});
            }
            const std::vector<int> xs = GridLine(static_cast<int>((plot.left - 5) * scale),
                                                 static_cast<int>((plot.right + 15) * scale), 8, xEdges);
            const std::vector<int> ys = GridLine(static_cast<int>((plot.top - 15) * scale),
                                                 static_cast<int>((plot.bottom + 5) * scale), 8, yEdges);
            for (int y : ys)
                for (int x : xs) {
                    GraphHit expected{-1, -1};
                    for (size_t i = 0; i < fronts.size(); ++i) {
                        const CRect& r = fronts[i].rect;
                        const bool holds =
                            x > r.left && x < r.right + wide && y > r.top - raise && y < r.bottom;
                        const GraphHit at{cell[i].first, cell[i].second};
                        if (holds && (expected.first < 0 || at.second < expected.second ||
                                      (at.second == expected.second && at.first < expected.first)))
                            expected = at;
                    }
                    const GraphHit hit = graph->HitTest(POINT{x, y}, scale);
                    CString text;
                    graph->GetToolTipText(text, POINT{x, y}, scale);
                    ASSERT_EQ(hit, expected) << "at " << x << "," << y;
                    const std::string tip =
                        expected.first < 0 ? "" : setup.series[expected.first][expected.second];
                    ASSERT_EQ(text.ToUtf8(), tip) << "at " << x << "," << y;
                    hits += expected.first >= 0;
                }
            EXPECT_GT(hits, 100);
        }
    }
}

TEST(BarGraphDraw, NothingToPlaceDrawsNothing) {
    GraphSetup setup;
    setup.series = {};
    auto chart = MakeGraphChart(setup);
    RecordingDC dc;
    chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(dc.CallsStartingWith("FillPath").empty());
    EXPECT_EQ(chart->GetMajorGraph()->HitTest(POINT{10, 10}, 1), GraphHit(-1, -1));
}

TEST(BarGraphDraw, TrendLineForOneSeriesOfSeveralCategories) {
    // Calls drawn with the trend line on, minus those with it off.
    auto extraCalls = [](std::vector<std::vector<std::string>> series) {
        size_t counts[2] = {0, 0};
        for (int on = 0; on < 2; ++on) {
            GraphSetup setup;
            setup.series = series;
            auto chart = MakeGraphChart(setup);
            CGraph* graph = chart->GetMajorGraph();
            graph->SetTrendLine(on);
            graph->SetTrendLineThickness(1);
            graph->SetTrendLineStyle(1);
            graph->SetTrendLineColor(RGB(255, 0, 0));
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, 1);
            counts[on] = dc.Calls().size();
        }
        return counts[1] - counts[0];
    };
    EXPECT_GT(extraCalls({{"1", "2", "3"}}), 0u);
    EXPECT_EQ(extraCalls({{"1"}}), 0u);
    EXPECT_EQ(extraCalls({{"1", "2"}, {"3", "4"}}), 0u);
}

// The slots a graph reserves, and what it writes into them.
TEST(GraphDataLabels, SlotsReservedAndFilled) {
    struct Case {
        int type;
        int subtype;
        std::vector<std::vector<std::string>> series;
        int reserved;
        int filled;
    };
    const Case cases[] = {
        {chart_type::kBar, 0, {{"10", "20", "30"}, {"5", "", "7"}}, 6, 5},
        {chart_type::kBar, 1, {{"10", "20", "30"}, {"5", "0", "7"}}, 6, 5},
        {chart_type::kBar, 3, {{"10", "20"}}, 2, 2},
        {chart_type::kLine, 0, {{"10", "20", "30"}, {"5", "", "7"}}, 6, 5},
        {chart_type::kLine, 0, {{"", ""}}, 2, 0},
    };
    for (const Case& c : cases) {
        GraphSetup setup;
        setup.type = c.type;
        setup.subtype = c.subtype;
        setup.series = c.series;
        auto chart = MakeGraphChart(setup);
        RecordingDC dc;
        chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_NE(label->GetValueLabels(), nullptr);
        EXPECT_EQ(static_cast<int>(label->GetValueLabels()->size()), c.reserved)
            << c.type << "/" << c.subtype;
        EXPECT_EQ(label->GetNextValueLabel(), c.filled) << c.type << "/" << c.subtype;
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const int top = chart->GetPlotRect()->top;
        for (int i = 0; i < c.filled; ++i) {
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
            const std::string value = c.series[info.series][info.category];
            EXPECT_EQ(info.valuetext.ToUtf8(), value);
            EXPECT_EQ(info.major, 1);
            if (c.type == chart_type::kBar && c.subtype == 0) {
                EXPECT_EQ(info.y, top + axis->ValueToPixel(std::stod(value)));
            }
            if (c.type == chart_type::kLine) { // pointsize 4: 4 / 2 + 1 above
                EXPECT_EQ(info.y, top + axis->ValueToPixel(std::stod(value)) - 3);
            }
        }
    }
}

TEST(GraphDataLabels, ALabelBeyondTheReservedSlotsIsRefused) {
    CDataLabel label(0, 1, ChartBoxStyle{}, CString(), CString(), 0, 0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_THROW(label.AddValueLabel(1, 2, 0, 0, CString("x"), CString(), 1), CLabelSlotException);
    label.AppendAccumLabels(2);
    EXPECT_EQ(label.GetAccumLabels(), nullptr);
    label.ResetAccumLabels(3);
    label.AppendAccumLabels(2);
    EXPECT_EQ(label.GetAccumLabels()->size(), 5u);
    EXPECT_EQ(label.GetNextAccumLabel(), 3);
    label.ResetValueLabels(3);
    for (int i = 0; i < 3; ++i)
        label.AddValueLabel(i, i, i, 0, CString("v"), CString("p"), 1);
    try {
        label.AddValueLabel(9, 9, 9, 0, CString("w"), CString(), 1);
        ADD_FAILURE() << "a fourth label was taken";
    } catch (const CLabelSlotException& e) {
        EXPECT_EQ(e.GetErrorMessage().ToUtf8(),
                  "Data label slot 3 of the value labels is beyond the 3 slots its graph reserved.");
    }
    EXPECT_EQ(label.GetNextValueLabel(), 3);
    EXPECT_EQ((*label.GetValueLabels())[2]->valuetext.ToUtf8(), "v");
    const CDataLabel copy(label);
    EXPECT_EQ(copy.GetValueLabels(), nullptr);
    EXPECT_EQ(copy.GetNextValueLabel(), 0);
    EXPECT_EQ(label.GetValueLabels()->size(), 3u);
}

// Line points answer in their boxes (10 device pixels, offsets scaled),
// strictly inside; missing cells draw no point and hit nothing.
TEST(LineGraphDraw, HitTestsAndToolTipsAnswerThePointBoxes) {
    for (double scale : {1.0, 2.0}) {
        GraphSetup setup;
        setup.type = chart_type::kLine;
        setup.series = {{"5", "", "7"}, {"20", "10", "1"}};
        auto chart = MakeGraphChart(setup);
        auto* graph = dynamic_cast<CLineGraph*>(chart->GetMajorGraph());
        ASSERT_NE(graph, nullptr);
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const CRect plot = *chart->GetPlotRect();
        const int colW = plot.Width() / 3;
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 3; ++k) {
                const std::string v = setup.series[s][k];
                const auto box = graph->GetPointBoxes()[static_cast<size_t>(s) * 3 + k];
                if (v.empty()) {
                    EXPECT_EQ(box, std::make_pair(0, 0));
                    continue;
                }
                const int x = k * plot.Width() / 3 + plot.left + colW / 2;
                const int y = axis->ValueToPixel(std::stod(v)) + plot.top;
                EXPECT_EQ(box, std::make_pair(x - 5, y + 5));
                const int bx = static_cast<int>((x - 5) * scale), by = static_cast<int>((y + 5) * scale);
                for (int dx = -1; dx <= 11; ++dx)
                    for (int dy = -11; dy <= 1; ++dy) {
                        const bool inside = dx > 0 && dx < 10 && dy < 0 && dy > -10;
                        const GraphHit hit = graph->HitTest(POINT{bx + dx, by + dy}, scale);
                        CString text;
                        graph->GetToolTipText(text, POINT{bx + dx, by + dy}, scale);
                        if (inside) {
                            EXPECT_EQ(hit, GraphHit(s, k)) << scale << " " << dx << "," << dy;
                            EXPECT_EQ(text.ToUtf8(), v);
                        } else {
                            EXPECT_NE(hit, GraphHit(s, k)) << scale << " " << dx << "," << dy;
                        }
                    }
            }
        // The box of the missing cell sits at (0, 0) and must not answer.
        EXPECT_EQ(graph->HitTest(POINT{3, -3}, scale), GraphHit(-1, -1));
    }
}

// On a grid over the whole plot at scales 1 and 2: the answer is the first
// point, in series and then category order, whose hit box (10 device pixels
// right of and above the corner 5 chart units left of and below its
// recorded marker's centre) holds the point strictly; its tooltip is the
// point's value. The category of a marker is the plot slot of its centre.
TEST(LineGraphDraw, GridOverThePlotAnswersTheRecordedMarkers) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GraphSetup setup;
        setup.type = chart_type::kLine;
        setup.series = {{"5", "", "7", "7.2"}, {"20", "10", "7.1", "1"}};
        auto chart = MakeGraphChart(setup);
        CGraph* graph = chart->GetMajorGraph();
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        const CRect plot = *chart->GetPlotRect();
        const auto markers = RecordedMarkers(dc, 2);
        ASSERT_EQ(markers.size(), 7u);
        std::vector<GraphHit> cell;
        for (const auto& [centre, series] : markers) {
            ASSERT_GE(series, 0);
            cell.push_back({series, static_cast<int>((centre.x / scale - plot.left) * 4 / plot.Width())});
        }
        std::vector<double> xEdges, yEdges;
        for (const auto& [centre, series] : markers) {
            xEdges.insert(xEdges.end(), {centre.x - 5 * scale, centre.x - 5 * scale + 10});
            yEdges.insert(yEdges.end(), {centre.y + 5 * scale, centre.y + 5 * scale - 10});
        }
        const std::vector<int> xs = GridLine(static_cast<int>((plot.left - 12) * scale),
                                             static_cast<int>((plot.right + 12) * scale), 3, xEdges);
        const std::vector<int> ys = GridLine(static_cast<int>((plot.top - 12) * scale),
                                             static_cast<int>((plot.bottom + 12) * scale), 3, yEdges);
        int hits = 0;
        for (int y : ys)
            for (int x : xs) {
                GraphHit expected{-1, -1};
                for (size_t i = 0; i < markers.size(); ++i) {
                    const double bx = markers[i].first.x - 5 * scale, by = markers[i].first.y + 5 * scale;
                    const bool holds = x > bx && x < bx + 10 && y > by - 10 && y < by;
                    if (holds && (expected.first < 0 || cell[i] < expected))
                        expected = cell[i];
                }
                ASSERT_EQ(graph->HitTest(POINT{x, y}, scale), expected) << "at " << x << "," << y;
                CString text;
                graph->GetToolTipText(text, POINT{x, y}, scale);
                ASSERT_EQ(text.ToUtf8(),
                          expected.first < 0 ? "" : setup.series[expected.first][expected.second])
                    << "at " << x << "," << y;
                hits += expected.first >= 0;
            }
        EXPECT_GT(hits, 7 * 20);
    }
}

} // namespace bar_line_graph_test
