// Probability paper and distribution graphs drawn into laid-out charts:
// marker positions and curve samples against the values scipy gives at the
// drawn x values, mapped through the chart's own axes; the sampling of the
// curve range; hit tests and tooltips; and one reference sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "GraphTestSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"
#include "support/ReferencePicture.h"
#include "support/TestProcess.h"

namespace prob_paper_distribution_test {

std::unique_ptr<CAxis> MakeStatAxis(int type, CChart* chart) {
    return std::make_unique<CAxis>(type, 1, 0x000000, 1, 1, CString("Arial"), 0, 10, 0x000000, CString(),
                                   CString(), 0, 0, 1, CString("T"), CString("Arial"), 0, 12, 0x000000, 1, 1,
                                   1, CString(), CString(), CString(), CString(), 1, 1, chart, 1, 1, 0, 0, 0,
                                   1, 0, 0, 0, 1);
}

struct StatSetup {
    int type = chart_type::kProbPaper;
    std::vector<std::string> observations; // the rows' first texts
    int series = 1;                        // the distribution graphs: series drawn
    std::function<void(CGraph&)> configure;
    CString tooltipExpression;
    int dimension = 2;
    int depth = 10;
    int tooltip = 1;
    bool dataLabel = true;
    int width = 500, height = 400;
    // The category axis's fixed range (the curve range of the distribution
    // graphs); empty texts leave it automatic.
    std::string xmin, xmax;
};

// A chart of the setup's type and size: the rows go through the chart's
// own data building, then the axes are laid out on the plot and scaled.
std::unique_ptr<CChart> MakeStatChart(const StatSetup& s) {
    auto chart =
        std::make_unique<CChart>(0, 0, s.width, s.height, s.dimension, s.type, chart_type::kNone, -1, 1, 1, 1,
                                 0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, s.depth, s.tooltip,
                                 CString(), s.tooltipExpression, 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(s.type, 0, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    if (s.configure)
        s.configure(*graphs.front());
    auto controller = std::make_unique<CAxisController>(chart.get());
    ChartAxisList axes;
    for (int i = 0; i < 4; ++i)
        axes.push_back(MakeStatAxis(i, chart.get()));
    if (!s.xmin.empty()) {
        axes[0]->SetAutoMin(0);
        axes[0]->SetAutoMax(0);
        axes[0]->SetRangeMin(CString(s.xmin.c_str()));
        axes[0]->SetRangeMax(CString(s.xmax.c_str()));
    }
    controller->SetAxes(std::move(axes));
    std::unique_ptr<CDataLabel> label;
    if (s.dataLabel)
        label = std::make_unique<CDataLabel>(0, 1, ChartBoxStyle{CString("Arial"), 0, 10}, CString(),
                                             CString(), 0, 0, 0, 0, 0, 1, 0, chart.get());
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, std::move(label), nullptr,
                       std::make_unique<CGrid>(1, 1, 0, 1, 0xC0C0C0, 1, 1), nullptr,
                       std::make_unique<CHLineController>(chart.get()),
                       std::make_unique<CVLineController>(chart.get()), nullptr);
    ChartDataRows rows;
    if (s.type != chart_type::kProbPaper)
        rows.push_back(CStringArray{"c", "S", "1", "G"}); // the curves need one summed value
    for (const std::string& v : s.observations) {
        CStringArray row;
        row.Add(CString(v.c_str()));
        rows.push_back(row);
    }
    chart->SetData(rows);
    if (s.series > 1) {
        auto names = std::make_unique<CStringArray>();
        for (int i = 0; i < s.series; ++i)
            names->Add(CString(("S" + std::to_string(i)).c_str()));
        chart->SetDataTable(
            std::make_unique<CStringArray>(CStringArray{"c"}), std::move(names),
            std::make_unique<ChartValueTable>(static_cast<size_t>(s.series), CStringArray{"1"}));
    }
    chart->GetMajorGraph()->PrepareData(1);
    RecordingDC measure;
    chart->SetPlotArea(std::make_unique<CRect>(0, 0, s.width, s.height));
    chart->SetPlotRect(chart->GetAxisController()->LayoutAxes(&measure, *chart->GetPlotArea(), 1));
    chart->GetAxisController()->ComputeGeometry();
    return chart;
}

// The values the reference script answers for the lines, in order.
std::vector<double> ScipyValues(const std::vector<std::string>& lines) {
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    const zeltest::ProcessResult result =
        zeltest::RunProgram({zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) +
                                                           "/chart/probpaper_distribution/scipy_points.py"},
                            input);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::istringstream answers(result.output);
    std::vector<double> out;
    double v = 0;
    while (answers >> v)
        out.push_back(v);
    EXPECT_EQ(out.size(), lines.size()) << "scipy answered every line";
    return out;
}

std::string Line(const std::string& name, std::initializer_list<double> args) {
    std::ostringstream out;
    out << name << std::setprecision(17);
    for (double a : args)
        out << ' ' << a;
    return out.str();
}

std::string ColourText(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// The centre of each recorded filled path (the markers), with its colour.
struct Centre {
    double x, y;
    std::string colour;
};

std::vector<Centre> RecordedMarkerCentres(const RecordingDC& dc) {
    std::vector<Centre> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
        const graph_test_support::PathBox box = graph_test_support::RecordedPathBox(call);
        out.push_back({(box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, box.colour});
    }
    return out;
}

// The recorded line bands of a curve of thickness 1 or 2: each runs from
// its first corner to its third, in the pen's colour.
struct Segment {
    int x1, y1, x2, y2;
    std::string colour;
};

std::vector<Segment> RecordedSegments(const RecordingDC& dc) {
    std::vector<Segment> out;
    for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
        int x[4], y[4];
        char colour[8] = {0};
        if (std::sscanf(call.c_str(), "Polygon %d,%d %d,%d %d,%d %d,%d pen(%*d,%*d,%7s", &x[0], &y[0], &x[1],
                        &y[1], &x[2], &y[2], &x[3], &y[3], colour) == 9)
            out.push_back({x[0], y[0], x[2], y[2], colour});
    }
    return out;
}

CAxis* AxisOf(const CChart& chart, int index) {
    return chart.GetAxisController()->GetAxis(index);
}

// --- Probability paper -------------------------------------------------------

const std::vector<std::string> kObservations = {"37.5", "12", "88", "5.25", "61",   "23",
                                                "150",  "44", "9",  "71",   "30.2", "102"};

// Every observation is one marker: at the category-axis position of its
// value (of its logarithm on Weibull paper) and the value-axis position of
// its median-rank plotting position on the paper, as scipy computes them;
// at scales 1 and 2 and away from the device origin.
TEST(ProbPaperGraph, MarkersSitOnScipyPlottingPositions) {
    ZEL_REQUIRE_PYTHON_MODULE("scipy");
    std::vector<double> sorted;
    for (const std::string& v : kObservations)
        sorted.push_back(std::stod(v));
    std::sort(sorted.begin(), sorted.end());
    const int n = static_cast<int>(sorted.size());
    // One question to scipy: per paper the n positions, then the logarithms.
    std::vector<std::string> lines;
    for (int paper : {0, 1, 2}) {
        for (int i = 1; i <= n; ++i)
            lines.push_back(Line("paper", {double(n), double(i), paper == 0 ? 0.0 : 1.0}));
        for (double v : sorted)
            lines.push_back(Line("log", {v}));
    }
    const std::vector<double> all = ScipyValues(lines);
    ASSERT_EQ(all.size(), lines.size());
    for (int paper : {0, 1, 2}) {
        const std::vector<double> answers(all.begin() + paper * 2 * n, all.begin() + (paper + 1) * 2 * n);
        for (double scale : {1.0, 2.0}) {
            StatSetup setup;
            setup.observations = kObservations;
            setup.configure = [paper](CGraph& g) { static_cast<CProbPaperGraph&>(g).SetDistribution(paper); };
            auto chart = MakeStatChart(setup);
            auto* graph = dynamic_cast<CProbPaperGraph*>(chart->GetMajorGraph());
            ASSERT_NE(graph, nullptr);
            RecordingDC dc;
            graph->Draw(&dc, 7, 11, scale);
            const std::vector<Centre> centres = RecordedMarkerCentres(dc);
            ASSERT_EQ(static_cast<int>(centres.size()), n) << paper;
            const CRect plot = *chart->GetPlotRect();
            double previousX = -1;
            for (int i = 0; i < n; ++i) {
                // Only paper 1 takes the logarithm; any other nonzero paper
                // keeps a linear category axis with Weibull coordinates.
                const double x =
                    paper == 1 ? answers[static_cast<size_t>(n + i)] : sorted[static_cast<size_t>(i)];
                const int X = plot.left + AxisOf(*chart, 0)->ValueToPixel(x);
                const int Y = plot.top + AxisOf(*chart, 1)->ValueToPixel(answers[static_cast<size_t>(i)]);
                const std::string at = "paper " + std::to_string(paper) + " scale " + std::to_string(scale) +
                                       " point " + std::to_string(i);
                EXPECT_NEAR(centres[i].x, X * scale + 7, scale + 0.5) << at;
                EXPECT_NEAR(centres[i].y, Y * scale + 11, scale + 0.5) << at;
                EXPECT_EQ(centres[i].colour, ColourText(DefaultChartSeriesColors()[0])) << at;
                EXPECT_GT(centres[i].x, previousX) << at;
                previousX = centres[i].x;
                const auto box = graph->GetPoints().GetBoxes()[static_cast<size_t>(i)];
                EXPECT_NEAR(box.first + 5, X, 1) << at;
                EXPECT_NEAR(box.second - 5, Y, 1) << at;
            }
            // The markers spread over the plot rather than piling at an edge.
            EXPECT_GT(centres.back().x - centres.front().x, plot.Width() * scale / 2) << paper;
        }
    }
}

// The label slots and tooltips of the points; a category name that is not a
// number draws nothing and keeps the (0, 0) box and an empty tooltip.
TEST(ProbPaperGraph, LabelTextsToolTipsAndUndrawnPoints) {
    struct Label {
        std::string name;
        double position;
    };
    struct Case {
        std::vector<std::string> observations;
        int tooltip;
        std::vector<Label> labels; // of the drawn points, in category order
    };
    const std::vector<Label> three = {{"10", 1.508945885992}, {"20", 2.329}, {"30", 3.149054114008}};
    const Case cases[] = {
        {{"30", "10", "20"}, 1, three},
        {{"30", "10", "20"}, 0, three},
        {{"30", "", "20"}, 1, {three[1], three[2]}},
        {{"7", "abc", "5", "1e1"}, 1, {}},
    };
    for (const Case& c : cases) {
        StatSetup setup;
        setup.observations = c.observations;
        setup.tooltip = c.tooltip;
        setup.configure = [](CGraph& g) { static_cast<CProbPaperGraph&>(g).SetDistribution(0); };
        auto chart = MakeStatChart(setup);
        auto* graph = dynamic_cast<CProbPaperGraph*>(chart->GetMajorGraph());
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        const int C = graph->GetCategoryCount();
        ASSERT_EQ(C, static_cast<int>(c.observations.size()));
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_NE(label->GetValueLabels(), nullptr);
        EXPECT_EQ(static_cast<int>(label->GetValueLabels()->size()), C);
        int drawn = 0;
        for (int k = 0; k < C; ++k) {
            const bool numeric = IsNumericText(chart->GetCategoryName(k)) != 0;
            const StatisticalPointBoxes& points = graph->GetPoints();
            EXPECT_EQ(points.IsDrawn(static_cast<size_t>(k)), numeric) << k;
            if (!numeric) {
                EXPECT_EQ(points.GetBoxes()[static_cast<size_t>(k)], std::make_pair(0, 0));
                EXPECT_TRUE(points.GetToolTips()[static_cast<size_t>(k)].IsEmpty());
                continue;
            }
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(drawn)];
            EXPECT_EQ(info.category, k);
            EXPECT_EQ(info.series, 0);
            EXPECT_EQ(info.major, 1);
            EXPECT_EQ(info.x, points.GetBoxes()[static_cast<size_t>(k)].first + 5);
            EXPECT_EQ(info.y, points.GetBoxes()[static_cast<size_t>(k)].second - 5);
            // "(name,position)" with the position as the chart's table holds it.
            const std::string text = "(" + chart->GetCategoryName(k).ToUtf8() + "," +
                                     (*chart->GetValueTable())[0].GetAt(k).ToUtf8() + ")";
            EXPECT_EQ(info.valuetext.ToUtf8(), text);
            EXPECT_EQ(points.GetToolTips()[static_cast<size_t>(k)].ToUtf8(), c.tooltip ? text : "");
            if (!c.labels.empty()) {
                const Label& expected = c.labels[static_cast<size_t>(drawn)];
                EXPECT_EQ(chart->GetCategoryName(k).ToUtf8(), expected.name);
                EXPECT_NEAR(ParseDouble((*chart->GetValueTable())[0].GetAt(k)), expected.position, 1e-10);
            }
            ++drawn;
        }
        EXPECT_EQ(label->GetNextValueLabel(), drawn);
        EXPECT_EQ(static_cast<int>(dc.CallsStartingWith("FillPath").size()), drawn);
        // Without expected texts: 1e1, 5 and 7 ("abc" is not a number).
        EXPECT_EQ(drawn, c.labels.empty() ? 3 : static_cast<int>(c.labels.size()));
    }
}

// The tooltip expression sees the point being drawn as the chart's current
// point.
TEST(ProbPaperGraph, ToolTipExpressionSeesTheCurrentPoint) {
    StatSetup setup;
    setup.observations = {"30", "10", "20"};
    setup.tooltipExpression = CString("'at ' + thisCategory()");
    auto chart = MakeStatChart(setup);
    auto* graph = dynamic_cast<CProbPaperGraph*>(chart->GetMajorGraph());
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    const std::vector<CString>& tips = graph->GetPoints().GetToolTips();
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].ToUtf8(), "at 10");
    EXPECT_EQ(tips[1].ToUtf8(), "at 20");
    EXPECT_EQ(tips[2].ToUtf8(), "at 30");
    EXPECT_EQ(chart->GetCurrentCategoryIndex(), 2);
    EXPECT_EQ(chart->GetCurrentSeriesIndex(), 0);
}

// Every point of the chart answers the first marker, in series and category
// order, whose box holds it: 10 device units plus the 3D depth to the right
// of and above the corner (x - 5, y + 5) scaled, edges excluded. Close values
// make the boxes overlap; a point that was not drawn answers nowhere.
TEST(ProbPaperGraph, HitTestsAndToolTipsAnswerTheMarkerBoxes) {
    struct Case {
        int dimension;
        double scale;
    };
    for (const Case& c : {Case{2, 1.0}, Case{2, 2.0}, Case{3, 1.0}, Case{3, 2.0}}) {
        StatSetup setup;
        setup.observations = {"10", "10.4", "11", "abc", "30", "30.5", "52"};
        setup.dimension = c.dimension;
        setup.depth = 6;
        setup.configure = [](CGraph& g) { static_cast<CProbPaperGraph&>(g).SetDistribution(0); };
        auto chart = MakeStatChart(setup);
        auto* graph = dynamic_cast<CProbPaperGraph*>(chart->GetMajorGraph());
        CString text;
        graph->GetToolTipText(text, POINT{5, 5}, 1);
        EXPECT_EQ(graph->HitTest(POINT{5, 5}, 1), GraphHit(-1, -1)) << "before the first drawing";
        EXPECT_TRUE(text.IsEmpty());
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, c.scale);
        const int extent = c.dimension == 3 ? setup.depth : 0;
        const CRect plot = *chart->GetPlotRect();
        // The markers' chart-unit centres, from the value-axis rows and the
        // category-axis columns of the drawn values.
        struct Box {
            int category;
            int x, y;
            std::string tip;
        };
        std::vector<Box> boxes;
        for (int k = 0; k < graph->GetCategoryCount(); ++k) {
            const CString name = chart->GetCategoryName(k);
            if (!IsNumericText(name))
                continue;
            const CString value = (*chart->GetValueTable())[0].GetAt(k);
            const int X = plot.left + AxisOf(*chart, 0)->ValueToPixel(ParseDouble(name));
            const int Y = plot.top + AxisOf(*chart, 1)->ValueToPixel(ParseDouble(value));
            boxes.push_back({k, X - 5, Y + 5, "(" + name.ToUtf8() + "," + value.ToUtf8() + ")"});
        }
        ASSERT_EQ(boxes.size(), 6u);
        const std::unique_ptr<CGraph> copy = graph->Clone();
        int hits = 0;
        for (int y = -20; y < 400 * c.scale; ++y)
            for (int x = -5; x < 500 * c.scale; ++x) {
                GraphHit expected{-1, -1};
                std::string tip;
                for (const Box& b : boxes) {
                    const double bx = b.x * c.scale, by = b.y * c.scale;
                    if (bx < x && x < bx + 10 + extent && by - 10 - extent < y && y < by) {
                        expected = {0, b.category};
                        tip = b.tip;
                        break;
                    }
                }
                if (expected.first < 0 && (x % 3 != 0 || y % 3 != 0))
                    continue; // away from the boxes a coarser grid is enough
                const POINT p{x, y};
                ASSERT_EQ(graph->HitTest(p, c.scale), expected) << c.scale << " at " << x << "," << y;
                graph->GetToolTipText(text, p, c.scale);
                ASSERT_EQ(text.ToUtf8(), tip) << c.scale << " at " << x << "," << y;
                ASSERT_EQ(copy->HitTest(p, c.scale), expected) << "the copy, at " << x << "," << y;
                hits += expected.first >= 0;
            }
        EXPECT_GT(hits, 6 * 60);
    }
}

// --- Distribution graphs -------------------------------------------------------

// The x values of a curve over the range, worked out here from the rule:
// whole steps of a hundredth of the range from the whole part of xmin for
// ranges of 100 and more, 100 equal steps otherwise.
std::vector<double> ExpectedSamples(double xmin, double xmax) {
    std::vector<double> out;
    const double range = xmax - xmin;
    if (range >= 100) {
        const long long step = static_cast<long long>(range) / 100;
        for (long long t = static_cast<long long>(xmin); t <= static_cast<long long>(xmax); t += step)
            out.push_back(static_cast<double>(t));
    } else if (range > 0) {
        for (int i = 0; i <= 100; ++i)
            out.push_back(i == 100 ? xmax : xmin + range * i / 100);
    } else if (range == 0) {
        out.push_back(xmin);
    }
    return out;
}

TEST(DistributionGraph, CurveSamplesFollowTheRange) {
    struct Case {
        double xmin, xmax;
        size_t count;
        double first, second, last;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 1000, 101, 0, 10, 1000},
        {0.5, 1000.9, 101, 0, 10, 1000},                  // whole parts 0 and 1000, step 10
        {0, 250.7, 126, 0, 2, 250},                       // step trunc(250) / 100 = 2
        {0, 50000, 101, 0, 500, 50000},                   //
        {-100, 100, 101, -100, -98, 100},                 //
        {0, 199.9, 200, 0, 1, 199},                       // step 1 until the range reaches 200
        {0, 99.5, 101, 0, 0.995, 99.5},                   // narrower than 100: a hundredth as the step
        {850, 900, 101, 850, 850.5, 900},                 //
        {0.25, 0.75, 101, 0.25, 0.255, 0.75},             //
        {5, 5, 1, 5, 5, 5},                               // one point
        {3e9, 3e9 + 1e6, 101, 3e9, 3e9 + 1e4, 3e9 + 1e6}, // beyond the int range
        {10, 5, 0, 0, 0, 0},                              // reversed
        {0.7, 0.2, 0, 0, 0, 0},                           //
        {nan, 1, 0, 0, 0, 0},                             // not finite
        {0, inf, 0, 0, 0, 0},                             //
        {-1e308, 1e308, 0, 0, 0, 0},                      // the range itself overflows
    };
    for (const Case& c : cases) {
        const std::vector<double> samples = CDistributionGraph::CurveSamples(c.xmin, c.xmax);
        const std::string at = std::to_string(c.xmin) + ".." + std::to_string(c.xmax);
        ASSERT_EQ(samples.size(), c.count) << at;
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(samples.front(), c.first) << at;
        EXPECT_DOUBLE_EQ(samples.back(), c.last) << at;
        if (c.count > 1) {
            EXPECT_NEAR(samples[1], c.second, 1e-9 * std::fabs(c.second) + 1e-12) << at;
        }
        EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end())) << at;
        EXPECT_LE(samples.back(), std::max(c.xmax, c.xmin)) << at;
        if (c.xmax - c.xmin < 100) {
            EXPECT_LE(samples.size(), 101u) << at;
        }
        if (std::isfinite(c.xmax - c.xmin) && c.xmax - c.xmin < 1e6) {
            const std::vector<double> expected = ExpectedSamples(c.xmin, c.xmax);
            ASSERT_EQ(samples.size(), expected.size()) << at;
            for (size_t i = 0; i < samples.size(); ++i)
                EXPECT_NEAR(samples[i], expected[i], 1e-9) << at << " sample " << i;
        }
    }
}

// One curve per case: its samples on the recording device against the
// chart's axes mapping the values scipy gives at the sampled x values.
struct CurveCase {
    const char* name;
    int type;
    int distribution; // the density graph's
    std::string xmin, xmax;
    const char* function; // of the reference script
};

std::vector<double> CurveParameters(const CDistributionGraph& graph, int distribution) {
    if (const auto* density = dynamic_cast<const CProbDensityGraph*>(&graph))
        return distribution == 0 ? std::vector<double>{density->GetMeanValue(), density->GetSdValue()}
                                 : std::vector<double>{density->GetShapeValue(), density->GetScaleValue()};
    if (const auto* extreme = dynamic_cast<const CExtremeValueDistGraph*>(&graph))
        return {extreme->GetScaleValue(), extreme->GetClifeValue()};
    if (const auto* exponential = dynamic_cast<const CExponentialDistGraph*>(&graph))
        return {exponential->GetScaleValue()};
    return {graph.GetParameterValue(0), graph.GetParameterValue(1)};
}

StatSetup CurveSetup(const CurveCase& c) {
    StatSetup setup;
    setup.type = c.type;
    setup.xmin = c.xmin;
    setup.xmax = c.xmax;
    const int distribution = c.distribution;
    setup.configure = [distribution](CGraph& g) {
        if (auto* density = dynamic_cast<CProbDensityGraph*>(&g))
            density->SetDistribution(distribution);
    };
    return setup;
}

TEST(DistributionGraph, CurvesAgreeWithScipy) {
    ZEL_REQUIRE_PYTHON_MODULE("scipy");
    const CurveCase cases[] = {
        {"Weibull density", chart_type::kProbDensity, 1, "0", "1500", "weibull_pdf"},
        {"normal density", chart_type::kProbDensity, 0, "0", "2000", "norm_pdf"},
        {"normal density near the mean", chart_type::kProbDensity, 0, "850", "900", "norm_pdf"},
        {"hazard", chart_type::kHazard, 1, "0", "1000", "weibull_hazard"},
        {"survival", chart_type::kSurvival, 1, "0", "1500", "weibull_survival"},
        {"extreme value", chart_type::kExtremeValue, 1, "0", "40000", "gumbel_pdf"},
        {"exponential", chart_type::kExponential, 1, "0", "50000", "expon_pdf"},
    };
    // One question to scipy for all cases.
    std::vector<std::string> lines;
    std::vector<std::vector<double>> samples;
    for (const CurveCase& c : cases) {
        auto chart = MakeStatChart(CurveSetup(c));
        auto* graph = dynamic_cast<CDistributionGraph*>(chart->GetMajorGraph());
        ASSERT_NE(graph, nullptr) << c.name;
        // The curve spans the category axis (which doubles the maximum of
        // the extreme-value and exponential graphs).
        EXPECT_EQ(graph->GetXRangeMin(), AxisOf(*chart, 0)->GetScaleMin()) << c.name;
        EXPECT_EQ(graph->GetXRangeMax(), AxisOf(*chart, 0)->GetScaleMax()) << c.name;
        samples.push_back(ExpectedSamples(graph->GetXRangeMin(), graph->GetXRangeMax()));
        const std::vector<double> p = CurveParameters(*graph, c.distribution);
        for (double t : samples.back())
            lines.push_back(p.size() == 1 ? Line(c.function, {t, p[0]}) : Line(c.function, {t, p[0], p[1]}));
    }
    const std::vector<double> answers = ScipyValues(lines);
    ASSERT_EQ(answers.size(), lines.size());
    size_t next = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const CurveCase& c = cases[k];
        const std::vector<double>& ts = samples[k];
        for (double scale : {1.0, 2.0}) {
            auto chart = MakeStatChart(CurveSetup(c));
            CGraph* graph = chart->GetMajorGraph();
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            const std::vector<Segment> segments = RecordedSegments(dc);
            ASSERT_EQ(segments.size(), ts.size()) << c.name;
            const CRect plot = *chart->GetPlotRect();
            int lowest = INT_MAX, highest = INT_MIN;
            for (size_t i = 0; i < ts.size(); ++i) {
                const double y = answers[next + i];
                const int X = plot.left + AxisOf(*chart, 0)->ValueToPixel(ts[i]);
                const int Y = plot.top + AxisOf(*chart, 1)->ValueToPixel(y);
                const Segment& s = segments[i];
                const std::string at =
                    std::string(c.name) + " scale " + std::to_string(scale) + " x " + std::to_string(ts[i]);
                EXPECT_NEAR(s.x2, X * scale, scale + 0.5) << at;
                EXPECT_NEAR(s.y2, Y * scale, scale + 0.5) << at << " scipy " << y;
                // Each segment starts where the previous one ended; the
                // first is the point itself.
                const Segment& from = i == 0 ? s : segments[i - 1];
                EXPECT_EQ(s.x1, from.x2) << at;
                EXPECT_EQ(s.y1, from.y2) << at;
                EXPECT_EQ(s.colour, ColourText(DefaultChartSeriesColors()[0])) << at;
                lowest = std::min(lowest, s.y2);
                highest = std::max(highest, s.y2);
            }
            // A curve, not a flat line at an edge.
            EXPECT_GT(highest - lowest, plot.Height() * scale / 3) << c.name;
        }
        next += ts.size();
    }
}

// Where a curve is undefined (a Weibull function of a negative x) it breaks
// rather than jumping to an edge; narrow, reversed and not finite ranges.
TEST(DistributionGraph, UndefinedValuesAndOddRanges) {
    CurveCase hazard{"hazard", chart_type::kHazard, 1, "-100", "100", "weibull_hazard"};
    auto chart = MakeStatChart(CurveSetup(hazard));
    auto* graph = dynamic_cast<CDistributionGraph*>(chart->GetMajorGraph());
    const CRect plot = *chart->GetPlotRect();
    const int zeroColumn = plot.left + AxisOf(*chart, 0)->ValueToPixel(0);
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    std::vector<Segment> segments = RecordedSegments(dc);
    ASSERT_EQ(segments.size(), 51u); // -100 .. 100 by 2: the samples from 0 on
    EXPECT_EQ(segments.front().x1, zeroColumn);
    EXPECT_EQ(segments.front().x2, zeroColumn);
    for (const Segment& s : segments)
        EXPECT_GE(std::min(s.x1, s.x2), zeroColumn);

    struct Range {
        double xmin, xmax;
        size_t segments;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Range& r : {Range{0.25, 0.75, 101}, Range{50, 10, 0}, Range{nan, 80, 0}, Range{40, 40, 1}}) {
        graph->SetCurveRange(r.xmin, r.xmax);
        RecordingDC narrow;
        graph->Draw(&narrow, 0, 0, 1);
        EXPECT_EQ(RecordedSegments(narrow).size(), r.segments) << r.xmin << ".." << r.xmax;
    }
}

// Every series draws the same curve in its own colour.
TEST(DistributionGraph, EverySeriesDrawsTheCurveInItsColour) {
    CurveCase survival{"survival", chart_type::kSurvival, 1, "0", "1000", "weibull_survival"};
    StatSetup setup = CurveSetup(survival);
    setup.series = 3;
    auto chart = MakeStatChart(setup);
    CGraph* graph = chart->GetMajorGraph();
    ASSERT_EQ(graph->GetSeriesCount(), 3);
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    const std::vector<Segment> segments = RecordedSegments(dc);
    ASSERT_EQ(segments.size(), 3 * 101u);
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].colour, ColourText(DefaultChartSeriesColors()[i / 101])) << i;
        EXPECT_EQ(segments[i].x2, segments[i % 101].x2) << i;
        EXPECT_EQ(segments[i].y2, segments[i % 101].y2) << i;
    }
    // Survival in percent: 100 at x = 0.
    EXPECT_EQ(segments.front().y2, chart->GetPlotRect()->top + AxisOf(*chart, 1)->ValueToPixel(100));
}

// A curve keeps no points: nothing is hit anywhere, not even in the box an
// undrawn (0, 0) entry would give above the chart's origin.
TEST(DistributionGraph, NothingIsHit) {
    CurveCase density{"density", chart_type::kProbDensity, 1, "0", "1500", "weibull_pdf"};
    auto chart = MakeStatChart(CurveSetup(density));
    CGraph* graph = chart->GetMajorGraph();
    for (double scale : {1.0, 2.0}) {
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        for (int y = -12; y < 400 * scale; y += 3)
            for (int x = -2; x < 500 * scale; x += 3) {
                ASSERT_EQ(graph->HitTest(POINT{x, y}, scale), GraphHit(-1, -1)) << x << "," << y;
                CString text("x");
                graph->GetToolTipText(text, POINT{x, y}, scale);
                ASSERT_TRUE(text.IsEmpty()) << x << "," << y;
            }
        EXPECT_EQ(graph->HitTest(POINT{5, -5}, scale), GraphHit(-1, -1));
    }
}

// --- Axis labels ------------------------------------------------------------------

StatSetup PaperSetup(int distribution, std::vector<std::string> observations = kObservations) {
    StatSetup setup;
    setup.observations = std::move(observations);
    setup.configure = [distribution](CGraph& g) {
        static_cast<CProbPaperGraph&>(g).SetDistribution(distribution);
    };
    return setup;
}

// The panels of the reference sheet: the two papers, then four curves.
std::vector<StatSetup> SheetSetups() {
    return {
        PaperSetup(0),
        PaperSetup(1),
        CurveSetup({"normal density", chart_type::kProbDensity, 0, "0", "2000", ""}),
        CurveSetup({"hazard", chart_type::kHazard, 1, "0", "1000", ""}),
        CurveSetup({"survival", chart_type::kSurvival, 1, "0", "1500", ""}),
        CurveSetup({"exponential", chart_type::kExponential, 1, "0", "50000", ""}),
    };
}

// Records the box of every text it writes, from the extent and metrics of
// the font selected at that moment and the text alignment.
class TextBoxDC : public RecordingDC {
public:
    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        const CSize size = GetTextExtent(text, count);
        TEXTMETRICW metrics;
        GetTextMetrics(&metrics);
        const UINT align = GetTextAlign();
        int left = x;
        if ((align & TA_CENTER) == TA_CENTER)
            left = x - size.cx / 2;
        else if (align & TA_RIGHT)
            left = x - size.cx;
        int top = y;
        if ((align & TA_BASELINE) == TA_BASELINE)
            top = y - metrics.tmAscent;
        else if (align & TA_BOTTOM)
            top = y - size.cy;
        if (count > 0)
            boxes.push_back({CString(text, count).ToUtf8(), CRect(left, top, left + size.cx, top + size.cy)});
        return RecordingDC::TextOut(x, y, text, count);
    }
    struct Box {
        std::string text;
        CRect rect;
    };
    std::vector<Box> boxes;
};

// On every panel, at scales 1 and 2, no two texts the device receives
// overlap: a logarithmic or dense x axis leaves out the labels that would
// run into their neighbour, and an off-grid end label gives way to the last
// grid label. A narrow survival chart and a Weibull paper with a zero and
// a negative observation are added to the sheet's panels. No text leaves
// the chart's rectangle either: an end label under the plot's edge moves
// inwards until its box ends at the chart's edge.
TEST(ProbPaperDistributionGraph, AxisLabelsNeverOverlapNorLeaveTheChart) {
    std::vector<StatSetup> panels = SheetSetups();
    for (StatSetup& setup : panels)
        setup.width = 350, setup.height = 260;
    StatSetup narrow = CurveSetup({"survival", chart_type::kSurvival, 1, "0", "1500", ""});
    narrow.width = 200;
    panels.push_back(narrow);
    std::vector<std::string> withZero = kObservations;
    withZero.push_back("0");
    withZero.push_back("-3");
    panels.push_back(PaperSetup(1, withZero));
    panels.push_back(CurveSetup({"extreme value", chart_type::kExtremeValue, 1, "0", "40000", ""}));
    for (size_t p = 0; p < panels.size(); ++p) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE("panel " + std::to_string(p) + " scale " + std::to_string(scale));
            StatSetup setup = panels[p];
            setup.dataLabel = false;
            auto chart = MakeStatChart(setup);
            TextBoxDC dc;
            chart->Draw(&dc, 7, 3, scale);
            ASSERT_GT(dc.boxes.size(), 5u);
            const CRect bounds(7, 3, 7 + static_cast<int>(setup.width * scale),
                               3 + static_cast<int>(setup.height * scale));
            for (const TextBoxDC::Box& box : dc.boxes) {
                const CRect& r = box.rect;
                EXPECT_TRUE(r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top &&
                            r.bottom <= bounds.bottom)
                    << '"' << box.text << "\" at " << r.left << "," << r.top << "-" << r.right << ","
                    << r.bottom;
            }
            for (size_t a = 0; a < dc.boxes.size(); ++a)
                for (size_t b = a + 1; b < dc.boxes.size(); ++b) {
                    const CRect& r = dc.boxes[a].rect;
                    const CRect& q = dc.boxes[b].rect;
                    const bool overlap =
                        r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom;
                    EXPECT_FALSE(overlap)
                        << '"' << dc.boxes[a].text << "\" and \"" << dc.boxes[b].text << '"';
                }
        }
    }
}

// Weibull paper's logarithmic x axis has no tick at zero or below; it starts
// at the power of ten below the smallest positive observation, and the
// observations that are not positive draw no marker.
TEST(ProbPaperGraph, LogarithmicAxisKeepsToPositiveValues) {
    struct Case {
        std::vector<std::string> observations;
        double firstTick;
        size_t markers;
    };
    const Case cases[] = {
        {kObservations, 1, kObservations.size()},
        {{"0", "-3", "37.5", "12", "88"}, 10, 3},
        {{"250", "4000", "61000"}, 10, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.observations.front() + "..");
        StatSetup setup = PaperSetup(1, k.observations);
        setup.dataLabel = false;
        auto chart = MakeStatChart(setup);
        CAxis* axis = AxisOf(*chart, 0);
        const CStringArray* ticks = axis->GetTickValues();
        ASSERT_NE(ticks, nullptr);
        ASSERT_GE(ticks->GetSize(), 2);
        for (const CString& tick : *ticks)
            EXPECT_TRUE(std::isfinite(ParseDouble(tick))) << tick.ToUtf8();
        EXPECT_NEAR(std::exp(ParseDouble(ticks->GetAt(0))), k.firstTick, 1e-6);
        EXPECT_DOUBLE_EQ(axis->GetScaleMin(), ParseDouble(ticks->GetAt(0)));
        RecordingDC dc;
        chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
        EXPECT_EQ(RecordedMarkerCentres(dc).size(), k.markers);
    }
}

// --- Reference sheet -------------------------------------------------------------

TEST(ProbPaperDistributionGraph, ReferenceSheet) {
    // Eight whole charts: the two papers, four curves, then the two papers
    // in 3D, their markers as deep as the chart.
    RasterDC sheet(700, 1040);
    std::vector<StatSetup> setups = SheetSetups();
    for (int distribution : {0, 1}) {
        StatSetup deep = PaperSetup(distribution);
        deep.dimension = 3;
        deep.depth = 8;
        setups.push_back(deep);
    }
    for (size_t i = 0; i < setups.size(); ++i) {
        StatSetup setup = setups[i];
        setup.dataLabel = false;
        setup.width = 350;
        setup.height = 260;
        auto chart = MakeStatChart(setup);
        chart->Draw(&sheet, static_cast<int>(i % 2) * 350, static_cast<int>(i / 2) * 260, 1);
    }
    zeltest::ExpectReferencePicture(
        sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/probpaper_distribution/prob_paper_distribution.png",
        40, 40);
}

} // namespace prob_paper_distribution_test
