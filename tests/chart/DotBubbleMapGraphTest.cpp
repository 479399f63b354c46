// Dot, bubble, tri-dot-line and position-map graphs drawn into a laid-out
// chart: points on the positions the axes give, bubble diameters and cross
// sizes read back from what the device received, hit tests and tooltips on
// a grid of points, trend lines, and one reviewed reference sheet per graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GraphTestSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CBubbleGraph.h"
#include "chart/csupporter/CDotGraph.h"
#include "chart/csupporter/CPsrMapGraph.h"
#include "chart/csupporter/CTriDotLineGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"
#include "support/ReferencePicture.h"
#include "support/TestProcess.h"

namespace dot_bubble_map_test {

using graph_test_support::AttachAxisParts;
using graph_test_support::Columns;
using graph_test_support::ColumnsTable;
using graph_test_support::LayOutAxes;
using graph_test_support::MakeAxisController;
using graph_test_support::MakeCollectingLabel;
using graph_test_support::MakeTestAxis;
using graph_test_support::NumberedNames;
using graph_test_support::TextArray;

// No series colour: the trend line is the only stroke of this colour.
constexpr COLORREF kTrendColour = RGB(250, 1, 2);

// One chart described by value: MakeChart turns it into a live chart, and the tests go on reading
// the same setup to work out what they expect. Names and values stay text, so a case can hold a
// name that is not a number or an empty string for a missing value.
struct ScatterSetup {
    int type = chart_type::kDot;
    std::vector<std::string> names;
    Columns series;               // one column per series
    std::optional<Columns> extra; // the extra value table, absent when unset
    int dimension = 2;
    int depth = 10;
    // With 0 the dot graph draws its markers without joins and the map draws no crosses at all.
    // Tests that read strokes back use 0 so that the trend line is the only stroke left.
    int linestyle = 1;
    int pointsize = 6;
    int filltype = 1;
    // 500 wide and 200 high in chart units. Expected numbers rest on this: five categories get
    // columns of 100, and the largest bubble, a quarter of the height, is 50 across.
    CRect plot{40, 20, 540, 220};
    // A fixed category-axis range; automatic when empty.
    std::string xMin, xMax;
    // A minor graph of this type drawing series minorMatch.
    int minor = chart_type::kNone;
    // Counted from 0 within series. The minor graph draws that one series and the major graph
    // leaves it out. The default goes with kNone, where there is no minor graph.
    int minorMatch = -1;
    std::string tooltipExpression;
};

// A 600 x 300 chart of the setup's data whose axes are scaled and then
// mapped onto the setup's plot rectangle; tooltips on, no expression.
std::unique_ptr<CChart> MakeChart(const ScatterSetup& s) {
    // The graphs, axes and label built below receive this chart's raw pointer, so the chart has to
    // exist before them, and a test must keep the returned pointer alive while it uses the graph
    // or an axis.
    auto chart = std::make_unique<CChart>(
        0, 0, 600, 300, s.dimension, s.type, s.minor, s.minorMatch, 0, 0, 1, 0, 0, DefaultChartSeriesColors(),
        0x00FFFFFF, 0, 0, s.depth, 1, CString(), CString(s.tooltipExpression.c_str()), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    // The major graph goes in first and the minor one second. Tests and the PrepareData calls
    // below reach the minor graph as GetGraphs()[1], so this order must stay.
    graphs.push_back(
        MakeGraphOfType(s.type, 0, 20, 0, 1, s.linestyle, s.pointsize, 2, s.filltype, 0, 1, chart.get()));
    if (s.minor != chart_type::kNone)
        graphs.push_back(MakeGraphOfType(s.minor, 0, 20, 0, 1, s.linestyle, s.pointsize, 2, s.filltype, 0, 1,
                                         chart.get()));
    ChartAxisList axes;
    // Axis 0 is the category axis and axis 1 the value axis, as AxisPoint reads them. Only axis 0
    // can get a fixed range; the other three are built with the helper's defaults.
    for (int i = 0; i < 4; ++i)
        axes.push_back(i == 0 ? MakeTestAxis(0, chart.get(), 10, s.xMin, s.xMax)
                              : MakeTestAxis(i, chart.get()));
    AttachAxisParts(chart.get(), std::move(graphs), MakeAxisController(chart.get(), std::move(axes)),
                    MakeCollectingLabel(chart.get()));
    chart->SetMultiSeries(s.series.size() > 1 ? 1 : 0);
    chart->SetDataTable(std::make_unique<CStringArray>(TextArray(s.names)),
                        NumberedNames("S", s.series.size()), ColumnsTable(s.series));
    // The table is set only when the setup has one, so "no extra table" and "a table of empty
    // strings" stay two different cases. The map tests check both.
    if (s.extra)
        chart->SetExtraValueTable(ColumnsTable(*s.extra));
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    // Preparing reads the tables, so it comes after they are set. The major graph is prepared with
    // 1 and the minor with 0, and the minor only when it exists, since index 1 is otherwise out of
    // range.
    chart->GetMajorGraph()->PrepareData(1);
    if (s.minor != chart_type::kNone)
        chart->GetGraphs()[1]->PrepareData(0);
    // AxisPoint depends on the mapping made here, so it is meant for charts that have been through
    // this step. The chart area is fixed, while the plot rectangle is the setup's own.
    LayOutAxes(chart.get(), CRect(0, 0, 600, 300), s.plot);
    return chart;
}

// Where the axes put a value pair, in chart units.
POINT AxisPoint(CChart& chart, double x, double y) {
    // ValueToPixel gives an offset from the plot's left or top edge, so the corner is added. The
    // result knows nothing of the zoom or the drawing offset: a test that draws at scale 2 with
    // offset (3, 7) has to compute x * 2 + 3 and y * 2 + 7 itself.
    const CRect& plot = *chart.GetPlotRect();
    return POINT{plot.left + chart.GetAxisController()->GetAxis(0)->ValueToPixel(x),
                 plot.top + chart.GetAxisController()->GetAxis(1)->ValueToPixel(y)};
}

// Bounds in device coordinates as the recording holds them, so they include the scale and offset
// given to Draw, unlike the points from AxisPoint.
struct PathBox {
    // The box starts inside out so that the first point sets all four sides. For a path without
    // points the width stays negative, which no real stroke or circle can match.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    bool curved = false;
    std::string colour;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// The bounds of a recorded path ("FillPath M x,y L x,y ... brush" or
// "StrokePath M ... pen(w,#RRGGBB,...)"), whether it has curves, and the
// first colour it names.
PathBox RecordedPathBox(const std::string& call) {
    // The verb is dropped first, then the tokens are read one by one. Lone letters such as M and L
    // fail the number scan and are passed over. Each x,y pair widens the box, control points of
    // curves included.
    PathBox box;
    std::istringstream in(call);
    std::string token;
    in >> token;
    while (in >> token) {
        if (token == "C")
            box.curved = true;
        // The colour ends the reading. The look-out for # comes before the number scan, and the
        // break keeps whatever follows in the pen or brush text out of the bounds. Seven
        // characters are taken: the # and six digits.
        const size_t hash = token.find('#');
        if (hash != std::string::npos) {
            box.colour = token.substr(hash, 7);
            break;
        }
        double x = 0, y = 0;
        // Both numbers must be read. With a single one, y would still be 0 and would drag the top
        // of the box to the sheet's edge.
        if (std::sscanf(token.c_str(), "%lf,%lf", &x, &y) == 2) {
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

std::vector<PathBox> RecordedPaths(const RecordingDC& dc, const std::string& prefix) {
    // The boxes keep the order of the recorded calls. The bubble test pairs circles with
    // categories by that order, and RecordedCrosses relies on it to tell which strokes belong
    // together.
    std::vector<PathBox> out;
    for (const std::string& call : dc.CallsStartingWith(prefix))
        out.push_back(RecordedPathBox(call));
    return out;
}

std::string Hex(COLORREF c) {
    // Uses the device's own text form, so the result can be compared directly with PathBox::colour
    // and searched for in recorded calls.
    return RecordingDC::ColorText(c);
}

COLORREF SeriesColour(int s) {
    // The same default list that MakeChart hands to the chart, so index s is the colour series s
    // is drawn in.
    return DefaultChartSeriesColors()[static_cast<size_t>(s)];
}

// A drawn point as the axes place it, with its expected tooltip.
struct ExpectedPoint {
    // The pair HitTest has to answer for this point. It counts the setup's series and categories,
    // skipped ones included, not the position in the list of expected points.
    int series, category;
    // In chart units, before scale and offset; ExpectPointHitGrid applies the scale.
    POINT at;
    std::string tip;
};

// HitTest and GetToolTipText against the 10-pixel boxes of the expected
// points (corner (x - 5, y + 5) scaled, edges excluded, first in series
// order), on every point of the scaled plot area and a margin.
template <class Graph>
void ExpectPointHitGrid(Graph& graph, CChart& chart, const std::vector<ExpectedPoint>& points, double scale,
                        int extent = 0) {
    // The area is walked in device pixels. The margin of 12 units is enough for a point on the
    // plot's edge: with depth 6 at scale 1 its box reaches 11 units past the point to the right
    // and upwards.
    const CRect& plot = *chart.GetPlotRect();
    int hits = 0;
    for (int y = static_cast<int>((plot.top - 12) * scale); y < (plot.bottom + 12) * scale; ++y)
        for (int x = static_cast<int>((plot.left - 12) * scale); x < (plot.right + 12) * scale; ++x) {
            GraphHit expected{-1, -1};
            std::string tip;
            for (const ExpectedPoint& p : points) {
                // Only the corner is scaled; the box keeps its 10 pixels at each zoom. A point at
                // (100, 80) at scale 2 has the corner (190, 170) and answers for x 191 to 199 and
                // y 161 to 169. In 3D the extent widens it to the right and upwards, again without
                // scaling.
                const double bx = (p.at.x - 5) * scale, by = (p.at.y + 5) * scale;
                if (bx < x && x < bx + 10 + extent && by - 10 - extent < y && y < by) {
                    expected = {p.series, p.category};
                    tip = p.tip;
                    // Where boxes overlap the first expected point wins, so callers must list the
                    // points series by series, in category order.
                    break;
                }
            }
            const GraphHit hit = graph.HitTest(POINT{x, y}, scale);
            // The text starts empty, so a miss must leave it empty and a hit must give the point's
            // tooltip. The same position and scale go to both calls, because the two answers have
            // to agree.
            CString text;
            graph.GetToolTipText(text, POINT{x, y}, scale);
            // ASSERT leaves this helper at the first mismatch. At scale 1 the default plot already
            // has over 100,000 positions, and one wrong box would otherwise report hundreds of
            // failures. The calling test goes on.
            ASSERT_EQ(hit, expected) << "scale " << scale << " at " << x << "," << y;
            ASSERT_EQ(text.ToUtf8(), tip) << "scale " << scale << " at " << x << "," << y;
            hits += expected.first >= 0;
        }
    // Keeps the comparison from passing with nothing hit. With its edges excluded a 10-pixel box
    // holds 9 x 9 = 81 positions; half of that is asked for per point, since overlapping boxes
    // share positions. Five points need at least 202 hits.
    EXPECT_GE(hits, static_cast<int>(points.size()) * 81 / 2);
}

void ExpectGraphSheet(RasterDC& sheet, const std::string& name) {
    zeltest::ExpectReferencePicture(sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/dot_bubble_map/" + name,
                                    20, 40);
}

bool IsWhite(COLORREF c) {
    // Near white counts as white: each channel must be above 240, so (255, 255, 240) does not
    // pass. The pixel checks use this to tell the bare sheet from something drawn.
    return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240;
}

// ---------------------------------------------------------------------------
// Dot graph

TEST(DotGraph, PointsSitWhereTheAxesPutThemAndSkipNonNumericNames) {
    // Two kinds of gap are set up: category 2 has a name that is not a number and drops out for
    // both series, and series 1 has no value at "2". Of the eight pairs, three of series 0 and two
    // of series 1 remain.
    ScatterSetup setup;
    setup.names = {"1", "2", "x", "4"};
    setup.series = {{"3", "5", "7", "2"}, {"8", "", "6", "9"}};
    auto chart = MakeChart(setup);
    auto* graph = dynamic_cast<CDotGraph*>(chart->GetMajorGraph());
    ASSERT_NE(graph, nullptr);
    RasterDC dc(600, 300);
    graph->Draw(&dc, 0, 0, 1);
    std::vector<ExpectedPoint> points;
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 4; ++c) {
            const std::string v = setup.series[s][c];
            // Boxes and tooltips are one flat list, series after series, with four entries each
            // here. A skipped pair keeps its entry, as (0, 0) and an empty text, so later indexes
            // do not shift: series 1 at "4" is entry 7.
            const auto box = graph->GetPointBoxes()[static_cast<size_t>(s) * 4 + c];
            const std::string tip = graph->GetPointToolTips()[static_cast<size_t>(s) * 4 + c].ToUtf8();
            if (v.empty() || setup.names[c] == "x") {
                EXPECT_EQ(box, std::make_pair(0, 0)) << s << "," << c;
                EXPECT_EQ(tip, "");
                // Skipped pairs must leave before the next step, because std::stod throws on "x"
                // and on an empty string.
                continue;
            }
            const POINT p = AxisPoint(*chart, std::stod(setup.names[c]), std::stod(v));
            // The box is kept as its lower left corner in chart units, five left of the point and
            // five below it, y growing downwards.
            EXPECT_EQ(box, std::make_pair(int(p.x) - 5, int(p.y) + 5)) << s << "," << c;
            EXPECT_EQ(tip, "(" + setup.names[c] + "," + v + ")");
            EXPECT_FALSE(IsWhite(dc.GetPixel(p.x, p.y))) << s << "," << c;
            points.push_back({s, c, p, tip});
        }
    ASSERT_EQ(points.size(), 5u);
    // Series 0 runs 1 -> 2 -> 4, past the missing "x"; series 1 joins 1 to 4.
    auto midpoint = [](POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // The indexes refer to the list of drawn points: 0, 1 and 2 are series 0 at 1, 2 and 4; 3 and
    // 4 are series 1 at 1 and 4. Midpoints are probed because they lie away from the markers, so
    // only a join can colour them.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{3, 4}}) {
        const POINT m = midpoint(points[a].at, points[b].at);
        EXPECT_FALSE(IsWhite(dc.GetPixel(m.x, m.y))) << a << "-" << b;
    }
    // Nothing where "x" would stand for series 0 (value 7 at x = 0).
    const POINT missing = AxisPoint(*chart, 3, 7);
    // The probe stands at 3 on the category axis, at value 7. Series 0's join from (2,5) to (4,2)
    // passes there at 3.5 and series 1's from (1,8) to (4,9) near 8.7, so neither line covers it.
    EXPECT_TRUE(IsWhite(dc.GetPixel(missing.x, missing.y)));

    CDataLabel* label = chart->GetDataLabel();
    ASSERT_NE(label->GetValueLabels(), nullptr);
    // The list has room for all 2 x 4 pairs, but the next free index is 5: only drawn points take
    // up a label.
    EXPECT_EQ(label->GetValueLabels()->size(), 8u);
    EXPECT_EQ(label->GetNextValueLabel(), 5);
    const CLabelInfo& second = *(*label->GetValueLabels())[1];
    EXPECT_EQ(second.valuetext.ToUtf8(), "(2,5)");
    EXPECT_EQ(second.x, points[1].at.x);
    EXPECT_EQ(second.y, points[1].at.y);
}

TEST(DotGraph, LineStyleZeroDrawsMarkersOnlyAlsoIn3D) {
    for (int dimension : {2, 3}) {
        for (int linestyle : {0, 1}) {
            ScatterSetup setup;
            setup.names = {"1", "5", "9"};
            setup.series = {{"2", "8", "3"}};
            setup.dimension = dimension;
            setup.linestyle = linestyle;
            auto chart = MakeChart(setup);
            RasterDC dc(600, 300);
            chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
            const POINT a = AxisPoint(*chart, 1, 2), b = AxisPoint(*chart, 5, 8);
            const POINT m{(a.x + b.x) / 2, (a.y + b.y) / 2};
            // The midpoint between (1,2) and (5,8) is coloured exactly when the line style is 1.
            // The marker at the first point is checked in both cases, so a graph that draws
            // nothing cannot pass for style 0.
            EXPECT_EQ(IsWhite(dc.GetPixel(m.x, m.y)), linestyle == 0) << dimension << "/" << linestyle;
            EXPECT_FALSE(IsWhite(dc.GetPixel(a.x, a.y))) << dimension << "/" << linestyle;
        }
    }
}

// In 3D the boxes grow by the chart depth; a copy answers like the original.
TEST(DotGraph, HitTestsAndToolTipsAnswerThePointBoxes) {
    for (auto [scale, dimension] :
         {std::pair{1.0, 2}, std::pair{2.0, 2}, std::pair{1.0, 3}, std::pair{2.0, 3}}) {
        ScatterSetup setup;
        setup.dimension = dimension;
        setup.depth = 6;
        setup.names = {"1", "2", "abc", "4", "4.5"};
        // At 4.5 the two series have 2 and 2.1, so close that their boxes overlap. That puts the
        // rule that the first series wins to the test.
        setup.series = {{"3", "5", "7", "", "2"}, {"3.2", "1", "6", "9", "2.1"}};
        auto chart = MakeChart(setup);
        CGraph* graph = chart->GetMajorGraph();
        // The boxes are filled in by Draw. Before the first drawing a hit test has to miss
        // everywhere instead of reading entries that are not there.
        EXPECT_EQ(graph->HitTest(POINT{100, 100}, scale), GraphHit(-1, -1)); // not drawn yet
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        std::vector<ExpectedPoint> points;
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < 5; ++c) {
                const std::string v = setup.series[s][c];
                if (v.empty() || c == 2)
                    continue;
                points.push_back({s, c, AxisPoint(*chart, std::stod(setup.names[c]), std::stod(v)),
                                  "(" + setup.names[c] + "," + v + ")"});
            }
        // The chart depth enters the box in pixels and is not multiplied by the scale: 6 at scale
        // 1 and at scale 2.
        const int extent = dimension == 3 ? 6 : 0;
        ExpectPointHitGrid(*graph, *chart, points, scale, extent);
        // The copy is taken after drawing and never drawn itself, so its answers show that Clone
        // carries the boxes and tooltips along.
        const std::unique_ptr<CGraph> copy = graph->Clone();
        ExpectPointHitGrid(*copy, *chart, points, scale, extent);
    }
}

// A minor graph of the same type draws its series as its only row and
// answers hits as series 0; the major graph leaves that series to it. The
// tooltip expressions still see the chart's own series.
TEST(DotGraph, AMinorGraphOfTheSameTypeTakesItsSeries) {
    for (int type : {chart_type::kDot, chart_type::kBubble, chart_type::kMap}) {
        ScatterSetup setup;
        setup.type = type;
        setup.minor = type;
        setup.minorMatch = 1;
        setup.names = {"1", "2", "3"};
        // In each category the three values lie at least 2 apart, so a box of one series does not
        // reach the point of another, and a miss at the taken point really means that the major
        // graph left the series out.
        setup.series = {{"3", "5", "7"}, {"6", "2", "4"}, {"1", "8", "2"}};
        setup.extra = Columns(3, std::vector<std::string>{"1", "2", "3"});
        setup.tooltipExpression = "thisSeries()";
        auto chart = MakeChart(setup);
        CGraph* major = chart->GetMajorGraph();
        CGraph* minor = chart->GetGraphs()[1].get();
        ASSERT_EQ(minor->GetSeriesCount(), 1);
        RecordingDC dc;
        major->Draw(&dc, 0, 0, 1);
        minor->Draw(&dc, 0, 0, 1);
        for (int c = 0; c < 3; ++c) {
            // Series 1 is the one taken over by the minor graph and series 2 one the major graph
            // keeps. Series 2 must still answer as 2: leaving out series 1 does not renumber the
            // others.
            const POINT taken = AxisPoint(*chart, c + 1, std::stod(setup.series[1][c]));
            const POINT kept = AxisPoint(*chart, c + 1, std::stod(setup.series[2][c]));
            EXPECT_EQ(major->HitTest(POINT{taken.x, taken.y}, 1), GraphHit(-1, -1)) << type << " " << c;
            EXPECT_EQ(major->HitTest(POINT{kept.x, kept.y}, 1), GraphHit(2, c)) << type << " " << c;
            // The minor graph counts within its own single row, hence series 0. Its tooltip
            // expression still gives "S1", the chart's name for the same series, so the two
            // numberings must not be mixed up.
            EXPECT_EQ(minor->HitTest(POINT{taken.x, taken.y}, 1), GraphHit(0, c)) << type << " " << c;
            CString tip;
            minor->GetToolTipText(tip, POINT{taken.x, taken.y}, 1);
            EXPECT_EQ(tip.ToUtf8(), "S1") << type << " " << c;
            major->GetToolTipText(tip, POINT{kept.x, kept.y}, 1);
            EXPECT_EQ(tip.ToUtf8(), "S2") << type << " " << c;
        }
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_NE(label->GetAccumLabels(), nullptr);
        // The minor graph's three points are labelled in the accumulated list, and the major
        // graph's two remaining series, 2 x 3 points, in the value list.
        EXPECT_EQ(label->GetNextAccumLabel(), 3) << type;
        EXPECT_EQ(label->GetNextValueLabel(), 6) << type;
    }
}

// Draws the chart's major graph with a thin solid trend line and returns
// the strokes of the trend colour.
std::vector<PathBox> DrawnTrendLines(CChart& chart) {
    // Changes the chart's own graph, and the settings stay after the call. Drawing is at scale 1
    // without offset, so the returned boxes can be compared with AxisPoint directly.
    CGraph* graph = chart.GetMajorGraph();
    graph->SetTrendLine(1);
    graph->SetTrendLineThickness(1);
    graph->SetTrendLineStyle(1);
    graph->SetTrendLineColor(kTrendColour);
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    std::vector<PathBox> trend;
    for (const PathBox& p : RecordedPaths(dc, "StrokePath "))
        if (p.colour == Hex(kTrendColour))
            trend.push_back(p);
    return trend;
}

// Where the axes put the line y = a + b x at the category axis's scale
// minimum and maximum.
std::pair<POINT, POINT> FitEnds(CChart& chart, double a, double b) {
    // The ends follow the axis scale and not the outermost points. With a = 1, b = 2 and a scale
    // from 0 to 4 they are the places of (0, 1) and (4, 9).
    CAxis* xAxis = chart.GetAxisController()->GetAxis(0);
    const double x0 = xAxis->GetScaleMin(), x1 = xAxis->GetScaleMax();
    return {AxisPoint(chart, x0, a + b * x0), AxisPoint(chart, x1, a + b * x1)};
}

// Trend lines: drawn for one 2D series of several categories, fitted over
// the categories whose name is a number, from the category axis's scale
// minimum to its maximum.
TEST(DotGraph, TrendLineFitsTheNumericPointsAcrossTheAxis) {
    struct Case {
        const char* what;
        int type;
        std::vector<std::string> names;
        Columns series;
        int dimension;
        bool drawn;
        double a, b; // y = a + b x when drawn
    };
    // The gaps decide the fits. Without "x" the points (1,1), (2,2), (4,4) give y = x, which the 9
    // would have bent. An empty value adds the point (0,0). Names 2 and 2 leave a single x, so no
    // slope exists. One name that is not a number turns the whole bubble axis into slots, and no
    // line is drawn although two names are numbers.
    const Case cases[] = {
        {"y = x", chart_type::kDot, {"1", "2", "3"}, {{"1", "2", "3"}}, 2, true, 0, 1},
        {"non-numeric name left out",
         chart_type::kDot,
         {"1", "2", "x", "4"},
         {{"1", "2", "9", "4"}},
         2,
         true,
         0,
         1},
        {"empty value counts as 0", chart_type::kDot, {"0", "2", "4"}, {{"", "2", "4"}}, 2, true, 0, 1},
        {"two series", chart_type::kDot, {"1", "2", "3"}, {{"1", "2", "3"}, {"2", "3", "4"}}, 2, false, 0, 0},
        {"3D", chart_type::kDot, {"1", "2", "3"}, {{"1", "2", "3"}}, 3, false, 0, 0},
        {"one category", chart_type::kDot, {"1"}, {{"1"}}, 2, false, 0, 0},
        {"fit not determined", chart_type::kDot, {"2", "2", "x"}, {{"1", "3", "5"}}, 2, false, 0, 0},
        {"map y = 2x", chart_type::kMap, {"1", "2", "3"}, {{"2", "4", "6"}}, 2, true, 0, 2},
        {"bubble on a numeric axis", chart_type::kBubble, {"1", "2", "3"}, {{"3", "5", "7"}}, 2, true, 1, 2},
        {"bubble on a slot axis", chart_type::kBubble, {"1", "2", "c"}, {{"3", "5", "7"}}, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        ScatterSetup setup;
        setup.type = c.type;
        setup.names = c.names;
        setup.series = c.series;
        setup.dimension = c.dimension;
        setup.linestyle = 0; // no joins or crosses: the trend line is the only stroke
        // One "1" for each value, in the same shape as the series table, so bubbles and maps have
        // a size for each point and the dot cases can share the setup.
        setup.extra = Columns(c.series.size(), std::vector<std::string>(c.names.size(), "1"));
        auto chart = MakeChart(setup);
        const std::vector<PathBox> trend = DrawnTrendLines(*chart);
        ASSERT_EQ(trend.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn)
            continue;
        const auto [p0, p1] = FitEnds(*chart, c.a, c.b);
        // A box knows no direction, so the expected ends are ordered by minimum and maximum, which
        // holds for rising and falling lines alike.
        EXPECT_EQ(trend[0].left, std::min(p0.x, p1.x)) << c.what;
        EXPECT_EQ(trend[0].right, std::max(p0.x, p1.x)) << c.what;
        EXPECT_EQ(trend[0].top, std::min(p0.y, p1.y)) << c.what;
        EXPECT_EQ(trend[0].bottom, std::max(p0.y, p1.y)) << c.what;
        // The scale's minimum and maximum map to the plot's edges, so the line has to span the
        // whole width. This check uses the plot rectangle itself and does not lean on FitEnds.
        EXPECT_EQ(trend[0].left, chart->GetPlotRect()->left) << c.what;
        EXPECT_EQ(trend[0].right, chart->GetPlotRect()->right) << c.what;
    }
}

// The fit itself against numpy's: scattered points, a name that is not a
// number (left out) and an empty value (counted as 0), on dots and on a map.
TEST(DotGraph, TrendLineMatchesNumpysFit) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    const std::vector<std::string> names = {"0.5", "1.5", "n/a", "2", "3.25", "4", "5.5", "7"};
    const std::vector<std::string> values = {"3.1", "2.2", "40", "", "5.9", "4.4", "8.3", "7.6"};
    std::string input;
    // numpy gets the points the graph is expected to fit: "n/a" is left out, and the empty value
    // at 2 goes in as "2 0". Seven of the eight pairs are sent.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != "n/a")
            input += names[i] + " " + (values[i].empty() ? "0" : values[i]) + "\n";
    const zeltest::ProcessResult fit = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/dot_bubble_map/trend_oracle.py"},
        input);
    ASSERT_EQ(fit.status, 0) << fit.errors;
    double a = 0, b = 0;
    // The script answers with the intercept first and the slope second. Both must be read before
    // FitEnds can use them.
    ASSERT_EQ(std::sscanf(fit.output.c_str(), "%lf %lf", &a, &b), 2) << fit.output;
    for (int type : {chart_type::kDot, chart_type::kMap}) {
        ScatterSetup setup;
        setup.type = type;
        setup.names = names;
        setup.series = {values};
        setup.extra = Columns{std::vector<std::string>(names.size(), "1")};
        setup.linestyle = 0;
        auto chart = MakeChart(setup);
        const std::vector<PathBox> trend = DrawnTrendLines(*chart);
        ASSERT_EQ(trend.size(), 1u) << type;
        const auto [p0, p1] = FitEnds(*chart, a, b);
        // The rising line runs from the bottom left to the top right.
        ASSERT_GT(b, 0);
        EXPECT_EQ(trend[0].left, p0.x) << type;
        EXPECT_EQ(trend[0].right, p1.x) << type;
        // The left and right ends are scale limits and must match exactly. The heights come from
        // two separate fits in floating point, whose last digits may round to neighbouring pixels,
        // so one pixel is allowed.
        EXPECT_NEAR(trend[0].bottom, p0.y, 1) << type;
        EXPECT_NEAR(trend[0].top, p1.y, 1) << type;
    }
}

// ---------------------------------------------------------------------------
// Bubble graph

TEST(BubbleGraph, DiameterRule) {
    struct Case {
        double size, largest, largestDiameter;
        int diameter;
    };
    // The diameter is the size's share of the largest, cut to a whole number: 1 of 4 at 50 gives
    // 12.5, so 12. A size or a largest size of 0 or less gives 0, even for -1 of -1, where the
    // share would be 1. Tiny positive sizes count fully: 1e-300 of 1e-300 gives 50.
    const Case cases[] = {
        {1, 4, 50, 12},   {2, 4, 50, 25},  {4, 4, 50, 50},           {1, 4, 100, 25}, {2, 4, 100, 50},
        {4, 4, 100, 100}, {0, 4, 50, 0},   {-1, 4, 50, 0},           {1, 0, 50, 0},   {0, 0, 50, 0},
        {-1, -1, 50, 0},  {-2, -1, 50, 0}, {1e-300, 1e-300, 50, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBubbleGraph::BubbleDiameter(c.size, c.largest, c.largestDiameter), c.diameter)
            << c.size << " of " << c.largest;
}

// The circles the device receives: centred on the axis-mapped point, the
// largest a quarter of the plot height across, scaled with the zoom.
TEST(BubbleGraph, DrawnCirclesHaveTheRuleDiameters) {
    struct Case {
        const char* what;
        std::vector<std::string> sizes;
        double scale;
        std::vector<int> diameters; // -1: no bubble
    };
    // The plot is 200 high, so the largest bubble is 50 across at scale 1 and 100 at scale 2. The
    // share is cut after scaling: 1 of 4 gives 12 at scale 1 but 25, not 24, at scale 2.
    const Case cases[] = {
        {"1 2 4", {"1", "2", "4"}, 1, {12, 25, 50}},
        {"1 2 4 at scale 2", {"1", "2", "4"}, 2, {25, 50, 100}},
        {"empty size", {"", "2", "4"}, 1, {-1, 25, 50}},
        {"negative size skipped", {"-2", "2", "4"}, 1, {-1, 25, 50}},
        {"largest size 0", {"0", "0", "0"}, 1, {-1, -1, -1}},
        {"largest size negative", {"-1", "-3", "-2"}, 1, {-1, -1, -1}},
        {"no sizes", {"", "", ""}, 1, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        ScatterSetup setup;
        setup.type = chart_type::kBubble;
        setup.names = {"10", "20", "30"};
        setup.series = {{"5", "15", "10"}};
        setup.extra = Columns{c.sizes};
        setup.linestyle = 0;
        auto chart = MakeChart(setup);
        auto* graph = dynamic_cast<CBubbleGraph*>(chart->GetMajorGraph());
        ASSERT_NE(graph, nullptr);
        RecordingDC dc;
        // The uneven offset (3, 7) shows whether x and y are shifted separately, and whether the
        // shift is added after scaling.
        graph->Draw(&dc, 3, 7, c.scale);
        const std::vector<PathBox> circles = RecordedPaths(dc, "FillPath ");
        // Runs through the recorded circles on its own, because a point without a bubble leaves no
        // circle. For sizes "", 2 and 4 the first circle belongs to category 1.
        size_t next = 0;
        for (int t = 0; t < 3; ++t) {
            const POINT p = AxisPoint(*chart, 10.0 * (t + 1), std::stod(setup.series[0][t]));
            // Every point keeps its box and tooltip, bubble or not.
            EXPECT_EQ(graph->GetPointBoxes()[static_cast<size_t>(t)],
                      std::make_pair(int(p.x) - 5, int(p.y) + 5))
                << c.what;
            EXPECT_EQ(graph->GetPointToolTips()[static_cast<size_t>(t)].ToUtf8(),
                      "(" + setup.names[t] + "," + setup.series[0][t] + ")");
            if (c.diameters[t] < 0)
                continue;
            // Without this stop, a missing circle would lead to a read past the end of the list.
            ASSERT_LT(next, circles.size()) << c.what;
            const PathBox& circle = circles[next++];
            EXPECT_TRUE(circle.curved);
            EXPECT_NEAR(circle.Width(), c.diameters[t], 0.05) << c.what << " " << t;
            EXPECT_NEAR(circle.Height(), c.diameters[t], 0.05) << c.what << " " << t;
            // A diameter of 25 has the half 12, so its circle runs from 12 left of the centre to
            // 13 right of it. The half is at least 1.
            const int half = std::max(c.diameters[t] / 2, 1); // a half pixel rounds down
            EXPECT_NEAR(circle.left, static_cast<int>(p.x * c.scale + 3) - half, 0.05) << c.what;
            EXPECT_NEAR(circle.top, static_cast<int>(p.y * c.scale + 7) - half, 0.05) << c.what;
        }
        // Catches circles too many, such as one drawn for a size of 0 or less.
        EXPECT_EQ(next, circles.size()) << c.what;
    }
}

TEST(BubbleGraph, SlotAxisForNamesThatAreNotAllNumbers) {
    for (bool numeric : {false, true}) {
        ScatterSetup setup;
        setup.type = chart_type::kBubble;
        setup.names = {"10", "20", numeric ? "30" : "abc"};
        setup.series = {{"5", "15", "10"}};
        setup.extra = Columns{{"1", "2", "3"}};
        auto chart = MakeChart(setup);
        auto* graph = dynamic_cast<CBubbleGraph*>(chart->GetMajorGraph());
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        const CRect& plot = *chart->GetPlotRect();
        for (int t = 0; t < 3; ++t) {
            const int y = AxisPoint(*chart, 0, std::stod(setup.series[0][t])).y;
            // Slots divide the plot evenly and put the point in the middle, in whole numbers: for
            // width 500 and left edge 40 the three points are at 123, 289 and 456. Multiplying by
            // t before dividing keeps the remainder from being lost once per slot, so the order
            // matters.
            const int x = numeric ? AxisPoint(*chart, 10.0 * (t + 1), 0).x
                                  : t * plot.Width() / 3 + plot.left + plot.Width() / 3 / 2;
            EXPECT_EQ(graph->GetPointBoxes()[static_cast<size_t>(t)], std::make_pair(x - 5, y + 5))
                << numeric << " " << t;
        }
        EXPECT_EQ(dc.CallsStartingWith("FillPath ").size(), 3u);
    }
}

TEST(BubbleGraph, LaterSeriesCoverEarlierOnesAndHitTestsAnswerTheBoxes) {
    ScatterSetup setup;
    setup.type = chart_type::kBubble;
    setup.names = {"10", "20", "30"};
    setup.series = {{"5", "15", "10"}, {"5", "", "12"}};
    setup.extra = Columns{{"4", "2", "1"}, {"2", "3", "3"}};
    setup.linestyle = 0;
    auto chart = MakeChart(setup);
    CGraph* graph = chart->GetMajorGraph();
    RasterDC dc(600, 300);
    graph->Draw(&dc, 0, 0, 1);
    // Both series have the value 5 at "10", so their bubbles share a centre. The later series is
    // on top in the picture, yet the hit grid below expects series 0 there, because hit tests take
    // the first box.
    const POINT shared = AxisPoint(*chart, 10, 5);
    const COLORREF centre = dc.GetPixel(shared.x, shared.y);
    EXPECT_EQ(Hex(centre), Hex(SeriesColour(1)));
    for (double scale : {1.0, 2.0}) {
        RecordingDC rec;
        graph->Draw(&rec, 0, 0, scale);
        std::vector<ExpectedPoint> points;
        for (int n = 0; n < 2; ++n)
            for (int t = 0; t < 3; ++t)
                if (!setup.series[n][t].empty())
                    points.push_back({n, t, AxisPoint(*chart, 10.0 * (t + 1), std::stod(setup.series[n][t])),
                                      "(" + setup.names[t] + "," + setup.series[n][t] + ")"});
        ExpectPointHitGrid(*graph, *chart, points, scale);
    }
}

// ---------------------------------------------------------------------------
// Tri-dot-line graph

TEST(TriDotLineGraph, BoxesLinesMarkersAndLabels) {
    ScatterSetup setup;
    setup.type = chart_type::kTriDotLine;
    setup.names = {"a", "b", "c", "d", "e"};
    // Category 3 lacks its first value, so it is dropped whole although its other two are there.
    // Category 1 has equal second and third values, so its line has no length and its box no
    // height.
    setup.series = {{"5", "1", "3", "", "9"},
                    {"8", "2", "4", "4", "7"},
                    {"2", "2", "6", "1", "3"},
                    {"50", "50", "50", "50", "50"}}; // the fourth series is ignored
    setup.pointsize = 7;
    auto chart = MakeChart(setup);
    auto* graph = dynamic_cast<CTriDotLineGraph*>(chart->GetMajorGraph());
    ASSERT_NE(graph, nullptr);
    RasterDC dc(600, 300);
    graph->Draw(&dc, 0, 0, 1);
    const CRect& plot = *chart->GetPlotRect();
    ASSERT_EQ(plot.Width(), 500);
    // Five categories share 500 units, so a column is 100 wide and a fifth of it is 20. Item boxes
    // start one fifth into the column.
    EXPECT_EQ(graph->GetColumnFifth(), 20);
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    // Gives the row of a value text in chart units. It must not see the empty string, on which
    // std::stod throws, so the loop passes over category 3 first.
    auto row = [&](const std::string& v) { return plot.top + axis->ValueToPixel(std::stod(v)); };
    ASSERT_EQ(graph->GetItemBoxes().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const TriDotItemBox& box = graph->GetItemBoxes()[static_cast<size_t>(i)];
        if (i == 3) {
            // The skipped category keeps its entry with default values, so an entry's index is
            // still its category.
            EXPECT_EQ(box, TriDotItemBox{});
            continue;
        }
        EXPECT_EQ(box,
                  (TriDotItemBox{plot.left + i * 100 + 20, row(setup.series[1][i]), row(setup.series[2][i])}))
            << i;
        const int x = plot.left + i * 100 + 50;
        // The vertical line between the second and third values.
        const int y1 = row(setup.series[1][i]), y2 = row(setup.series[2][i]);
        // The middle of the line is probed only when the two values are more than 10 pixels apart.
        // Nearer than that there may be no line to find, or a marker may cover it.
        if (std::abs(y1 - y2) > 10) {
            EXPECT_FALSE(IsWhite(dc.GetPixel(x, (y1 + y2) / 2))) << i;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(IsWhite(dc.GetPixel(x, row(setup.series[k][i])))) << i << "/" << k;
        // The ignored fourth series would have put something at 50 in each column.
        EXPECT_TRUE(IsWhite(dc.GetPixel(x, row("50")))) << i;
    }
    // Nothing at all in the column of the incomplete category.
    for (int y = plot.top; y < plot.bottom; ++y)
        ASSERT_TRUE(IsWhite(dc.GetPixel(plot.left + 350, y))) << y;

    // Values 5, 8, 2: labels 15 right of and 5 below each marker.
    CDataLabel* label = chart->GetDataLabel();
    ASSERT_NE(label->GetValueLabels(), nullptr);
    EXPECT_EQ(label->GetValueLabels()->size(), 20u);
    // Four complete categories with three values each fill 12 labels, while the list has room for
    // 4 x 5 and so counts the ignored series and the dropped category too.
    EXPECT_EQ(label->GetNextValueLabel(), 12);
    for (int k = 0; k < 3; ++k) {
        const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(k)];
        EXPECT_EQ(info.x, plot.left + 50 + 15);
        EXPECT_EQ(info.y, row(setup.series[k][0]) + 5);
        EXPECT_EQ(info.valuetext.ToUtf8(), setup.series[k][0]);
        EXPECT_EQ(info.category, 0);
    }

    // The markers: circle, square and triangle in colour entries 1, 2, 3,
    // the line in entry 0.
    RecordingDC rec;
    graph->Draw(&rec, 0, 0, 1);
    std::string calls;
    for (const std::string& c : rec.Calls())
        calls += c + "\n";
    for (int k = 0; k < 4; ++k)
        EXPECT_NE(calls.find(Hex(SeriesColour(k))), std::string::npos) << k;
}

TEST(TriDotLineGraph, HitTestsCoverTheMiddleThreeFifthsBetweenTheSecondAndThirdValues) {
    ScatterSetup setup;
    setup.type = chart_type::kTriDotLine;
    setup.names = {"a", "b", "c", "d", "e"};
    setup.series = {{"5", "1", "9", "4", "2"}, {"8", "2", "4", "3", "3"}, {"2", "6", "1", "3", ""}};
    auto chart = MakeChart(setup);
    CGraph* graph = chart->GetMajorGraph();
    EXPECT_EQ(graph->HitTest(POINT{300, 100}, 1), GraphHit(-1, -1));
    const CRect& plot = *chart->GetPlotRect();
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    for (double scale : {1.0, 2.0}) {
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        int hits = 0;
        // Each row is tested but only every third column, which cuts the work while the boxes, 60
        // units wide, still get many probes.
        for (int y = 0; y < 300 * scale; ++y)
            for (int x = 0; x < 600 * scale; x += 3) {
                GraphHit expected{-1, -1};
                for (int i = 0; i < 5; ++i) {
                    if (setup.series[2][i].empty())
                        continue;
                    const int bx = plot.left + i * 100 + 20;
                    const int a = plot.top + axis->ValueToPixel(std::stod(setup.series[1][i]));
                    const int b = plot.top + axis->ValueToPixel(std::stod(setup.series[2][i]));
                    // The corners are scaled and the edges excluded. Minimum and maximum are
                    // needed because the second value may lie above the third, as 8 over 2 in
                    // category 0, or below it, as 2 under 6 in category 1.
                    if (bx * scale < x && x < (bx + 60) * scale && std::min(a, b) * scale < y &&
                        y < std::max(a, b) * scale) {
                        expected = {0, i};
                        break;
                    }
                }
                ASSERT_EQ(graph->HitTest(POINT{x, y}, scale), expected) << scale << " at " << x << "," << y;
                // The text starts as "x" so that the test sees the graph empty it. This graph
                // gives no tooltip, on a hit as well as on a miss.
                CString text("x");
                graph->GetToolTipText(text, POINT{x, y}, scale);
                ASSERT_EQ(text.ToUtf8(), "");
                hits += expected.first >= 0;
            }
        EXPECT_GT(hits, 100) << scale;
    }
    // Equal second and third values (category 3) can never be hit.
    const int y3 = plot.top + axis->ValueToPixel(3);
    // With a = b nothing lies strictly between them, so even the row itself misses. The last
    // drawing was at scale 2 and the test asks at scale 1, which works because the boxes are kept
    // in chart units.
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_EQ(graph->HitTest(POINT{plot.left + 350, y3 + dy}, 1), GraphHit(-1, -1));
}

TEST(TriDotLineGraph, FewerThanThreeSeriesDrawNothing) {
    ScatterSetup setup;
    setup.type = chart_type::kTriDotLine;
    setup.names = {"a", "b"};
    setup.series = {{"5", "1"}, {"8", "2"}};
    auto chart = MakeChart(setup);
    CGraph* graph = chart->GetMajorGraph();
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    // Two series are one too few, so not a single call may reach the device, and the hit test
    // after that drawing has to cope with having no boxes.
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(graph->HitTest(POINT{100, 100}, 1), GraphHit(-1, -1));
}

// ---------------------------------------------------------------------------
// Position map graph

TEST(PsrMapGraph, CrossSizeRule) {
    struct Case {
        double m, largest;
        bool hasLargest;
        int height;
        double scale, size;
    };
    // At height 400 the size runs from 4 for a value of 0 to 70 for the largest: 1 of 4 gives 4 +
    // 66 / 4 = 20.5 and 2 of 4 gives 37. Without a largest value, or with one of 0 or less, it is
    // 4. The largest size follows the height, 35 at 200, and the zoom, 140 at scale 2.
    const Case cases[] = {
        {1, 4, true, 400, 1, 20.5}, {2, 4, true, 400, 1, 37}, {4, 4, true, 400, 1, 70},
        {4, 4, true, 400, 2, 140},  {0, 0, true, 400, 1, 4},  {0, 0, false, 400, 1, 4},
        {3, -1, true, 400, 1, 4},   {0, 4, true, 200, 1, 4},  {4, 4, true, 200, 1, 35},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CPsrMapGraph::CrossSize(c.m, c.largest, c.hasLargest, c.height, c.scale), c.size)
            << c.m << " of " << c.largest;
}

// One recorded cross: its centre, its arm length and whether it has a ring.
struct RecordedCross {
    double cx, cy;
    // The full width of the horizontal stroke, so both arms together.
    double size;
    bool ring;
    std::string colour;
};

// The crosses in drawing order: a horizontal and a vertical stroke, then a
// ring (a curved stroke) when the cross has one.
std::vector<RecordedCross> RecordedCrosses(const RecordingDC& dc) {
    std::vector<RecordedCross> out;
    const std::vector<PathBox> strokes = RecordedPaths(dc, "StrokePath ");
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping round to a
    // huge unsigned bound.
    for (size_t i = 0; i + 1 < strokes.size(); ++i) {
        const PathBox& h = strokes[i];
        const PathBox& v = strokes[i + 1];
        // A pair that is not a flat stroke followed by an upright one is no cross. The search then
        // moves on by a single stroke, so other lines in between do not put it out of step.
        if (h.curved || v.curved || h.Height() != 0 || v.Width() != 0)
            continue;
        RecordedCross cross{v.left, h.top, h.Width(), false, h.colour};
        if (i + 2 < strokes.size() && strokes[i + 2].curved) {
            cross.ring = true;
            ++i;
        }
        // Together with the loop's own step this passes the two strokes of the cross, and the
        // ring's step above makes it three, so no stroke is counted in two crosses.
        ++i;
        out.push_back(cross);
    }
    return out;
}

TEST(PsrMapGraph, CrossesGrowWithTheThirdValueAndTheLargestIsTheRingedCurrentPosition) {
    ScatterSetup setup;
    setup.type = chart_type::kMap;
    setup.names = {"1", "2", "3"};
    setup.series = {{"10", "20", "30"}};
    setup.extra = Columns{{"1", "2", "4"}};
    // 400 high, so the sizes of the CrossSizeRule cases apply directly: 20.5, 37 and 70 for the
    // values 1, 2 and 4.
    setup.plot = CRect(40, 20, 540, 420);
    auto chart = MakeChart(setup);
    auto* graph = dynamic_cast<CPsrMapGraph*>(chart->GetMajorGraph());
    ASSERT_NE(graph, nullptr);
    graph->SetCurrentPositionColor(RGB(0, 160, 0));
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    const std::vector<RecordedCross> crosses = RecordedCrosses(dc);
    ASSERT_EQ(crosses.size(), 3u);
    // Arms reach size / 2 either side, a half rounded down: 20 -> 10, 37 -> 18, 70 -> 35.
    const double arms[3] = {20, 36, 70};
    for (int c = 0; c < 3; ++c) {
        const POINT p = AxisPoint(*chart, c + 1, 10.0 * (c + 1));
        EXPECT_EQ(crosses[c].cx, p.x) << c;
        EXPECT_EQ(crosses[c].cy, p.y) << c;
        EXPECT_EQ(crosses[c].size, arms[c]) << c;
        EXPECT_EQ(crosses[c].ring, c == 2) << c;
        EXPECT_EQ(crosses[c].colour, Hex(c == 2 ? RGB(0, 160, 0) : SeriesColour(0))) << c;
    }
}

TEST(PsrMapGraph, SizesAndCurrentPositionsInTheSpecialCases) {
    struct Case {
        const char* what;
        Columns series;
        std::optional<Columns> extra;
        int linestyle;
        // Per drawn cross in order: arm length, ring, series (-1: current colour).
        std::vector<std::tuple<double, bool, int>> crosses;
    };
    // The expected order shows that the largest cross is held back to the end of its series. For
    // 4, 2, 4 the 2 is drawn first; the last 4 takes over as current position and the first is
    // drawn plain; then comes the ringed one. With two series the ringed cross is drawn after the
    // first and again after the second, so it stays on top. Without extra values there is no
    // current position.
    const Case cases[] = {
        {"no extra table", {{"10", "20"}}, std::nullopt, 1, {{4, false, 0}, {4, false, 0}}},
        {"empty extras", {{"10", "20"}}, Columns{{"", ""}}, 1, {{4, false, 0}, {4, false, 0}}},
        {"largest 0", {{"10", "20"}}, Columns{{"0", "0"}}, 1, {{4, false, 0}, {4, true, -1}}},
        {"tie keeps both crosses",
         {{"10", "20", "30"}},
         Columns{{"4", "2", "4"}},
         1,
         {{36, false, 0}, {70, false, 0}, {70, true, -1}}},
        {"current drawn again after the next series",
         {{"10", "20"}, {"15", "25"}},
         Columns{{"4", "1"}, {"2", "1"}},
         1,
         {{20, false, 0}, {70, true, -1}, {36, false, 1}, {20, false, 1}, {70, true, -1}}},
        {"line style 0 draws no crosses", {{"10", "20"}}, Columns{{"1", "2"}}, 0, {}},
    };
    for (const Case& c : cases) {
        ScatterSetup setup;
        setup.type = chart_type::kMap;
        setup.names = std::vector<std::string>{"1", "2", "3"};
        // Cuts the three names down to the number of categories in the case, so names and columns
        // have the same length.
        setup.names.resize(c.series[0].size());
        setup.series = c.series;
        setup.extra = c.extra;
        setup.linestyle = c.linestyle;
        setup.plot = CRect(40, 20, 540, 420);
        auto chart = MakeChart(setup);
        auto* graph = dynamic_cast<CPsrMapGraph*>(chart->GetMajorGraph());
        graph->SetCurrentPositionColor(RGB(0, 160, 0));
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        const std::vector<RecordedCross> crosses = RecordedCrosses(dc);
        ASSERT_EQ(crosses.size(), c.crosses.size()) << c.what;
        for (size_t i = 0; i < crosses.size(); ++i) {
            const auto [arm, ring, series] = c.crosses[i];
            EXPECT_EQ(crosses[i].size, arm) << c.what << " " << i;
            EXPECT_EQ(crosses[i].ring, ring) << c.what << " " << i;
            EXPECT_EQ(crosses[i].colour, Hex(series < 0 ? RGB(0, 160, 0) : SeriesColour(series)))
                << c.what << " " << i;
        }
        // RecordedCrosses passes over strokes that form no cross, so an empty list from it would
        // not show that nothing was stroked. The calls themselves are checked as well.
        if (c.linestyle == 0) {
            EXPECT_TRUE(dc.CallsStartingWith("StrokePath ").empty()) << c.what;
        }
    }
}

TEST(PsrMapGraph, PointsOutsideTheScalesAreLeftOutButStillFitTheTrend) {
    ScatterSetup setup;
    setup.type = chart_type::kMap;
    // The last name lies beyond the fixed range of 0 to 10, so its point gets no box and no
    // tooltip, but its entry stays in the lists.
    setup.names = {"1", "2", "3", "12"};
    setup.series = {{"2", "4", "6", "24"}};
    setup.extra = Columns{{"1", "1", "1", "1"}};
    setup.xMin = "0";
    setup.xMax = "10";
    auto chart = MakeChart(setup);
    auto* graph = dynamic_cast<CPsrMapGraph*>(chart->GetMajorGraph());
    graph->SetTrendLine(1);
    graph->SetTrendLineThickness(1);
    graph->SetTrendLineStyle(1);
    graph->SetTrendLineColor(kTrendColour);
    CAxis* xAxis = chart->GetAxisController()->GetAxis(0);
    ASSERT_EQ(xAxis->GetScaleMax(), 10);
    for (double scale : {1.0, 2.0}) {
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        EXPECT_EQ(graph->GetPointBoxes()[3], std::make_pair(0, 0));
        EXPECT_EQ(graph->GetPointToolTips()[3].ToUtf8(), "");
        // The last point still pulls the fit: y = 2x across 0..10 (it lies on it).
        std::vector<PathBox> trend;
        for (const PathBox& p : RecordedPaths(dc, "StrokePath "))
            if (p.colour == Hex(kTrendColour))
                trend.push_back(p);
        ASSERT_EQ(trend.size(), 1u);
        const POINT p0 = AxisPoint(*chart, 0, 0), p1 = AxisPoint(*chart, 10, 20);
        // The path is recorded in device pixels, so the chart units are scaled before the
        // comparison. The right end is at 10, the end of the scale, and not at the outer point 12.
        EXPECT_EQ(trend[0].left, std::lround(p0.x * scale));
        EXPECT_EQ(trend[0].bottom, std::lround(p0.y * scale));
        EXPECT_EQ(trend[0].right, std::lround(p1.x * scale));
        EXPECT_EQ(trend[0].top, std::lround(p1.y * scale));
        std::vector<ExpectedPoint> points;
        // Only the first three points are expected. The grid therefore also fails if the fourth,
        // with its empty (0, 0) entry, answers anywhere in the tested area.
        for (int c = 0; c < 3; ++c)
            points.push_back({0, c, AxisPoint(*chart, c + 1, 2.0 * (c + 1)),
                              "(" + setup.names[c] + "," + setup.series[0][c] + ")"});
        ExpectPointHitGrid(*graph, *chart, points, scale);
    }
}

// ---------------------------------------------------------------------------
// Reference sheets: the four graphs as the preview shows them, each on the
// plot frame its axes map to.

void DrawPlotFrame(RasterDC& sheet, const CRect& plot, int ox, int oy) {
    CPen pen(PS_SOLID, 1, RGB(160, 160, 160));
    CPen* old = sheet.SelectObject(&pen);
    sheet.MoveTo(plot.left + ox, plot.top + oy);
    sheet.LineTo(plot.right + ox, plot.top + oy);
    sheet.LineTo(plot.right + ox, plot.bottom + oy);
    sheet.LineTo(plot.left + ox, plot.bottom + oy);
    sheet.LineTo(plot.left + ox, plot.top + oy);
    // The former pen is put back before the local one is destroyed at the end of the function;
    // otherwise the sheet would be left with a selected pen that no longer exists.
    sheet.SelectObject(old);
}

void DrawSheetPanel(RasterDC& sheet, const ScatterSetup& setup, int ox, int oy, double scale,
                    void (*adjust)(CGraph&) = nullptr) {
    // Each panel has its own chart, which is gone when the function returns; only the drawing on
    // the sheet remains. The settings made through adjust thus do not reach the next panel.
    auto chart = MakeChart(setup);
    CGraph* graph = chart->GetMajorGraph();
    // Runs after the data is prepared and before drawing. It is a plain function pointer, so a
    // lambda passed here must not capture anything.
    if (adjust)
        adjust(*graph);
    // The frame is scaled and cut to whole pixels first and then shifted, the offset itself
    // staying unscaled, as Draw is expected to treat it. Frame and graph would drift apart if only
    // one of them changed.
    const auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    DrawPlotFrame(sheet,
                  CRect(scaled(setup.plot.left), scaled(setup.plot.top), scaled(setup.plot.right),
                        scaled(setup.plot.bottom)),
                  ox, oy);
    graph->Draw(&sheet, ox, oy, scale);
}

void RedTrend(CGraph& graph) {
    graph.SetTrendLine(1);
    graph.SetTrendLineThickness(2);
    graph.SetTrendLineStyle(3);
    graph.SetTrendLineColor(RGB(220, 0, 0));
}

TEST(DotBubbleMapSheets, Dots) {
    RasterDC sheet(600, 500);
    ScatterSetup lines;
    lines.names = {"1", "2.5", "x", "4", "6", "7"};
    lines.series = {{"3", "7", "5", "2", "8", "6"}, {"6", "", "4", "5", "3", "9"}};
    lines.plot = CRect(20, 10, 280, 230);
    DrawSheetPanel(sheet, lines, 0, 0, 1);
    ScatterSetup trend = lines;
    // A trend line is drawn for a single series only, so the copy gets one series in place of two.
    // With line style 0 the joins do not hide the line.
    trend.series = {{"2", "3.5", "1", "4.2", "6.5", "6.8"}};
    trend.linestyle = 0;
    DrawSheetPanel(sheet, trend, 300, 0, 1, RedTrend);
    ScatterSetup threeD = lines;
    threeD.dimension = 3;
    threeD.depth = 8;
    DrawSheetPanel(sheet, threeD, 0, 250, 1);
    DrawSheetPanel(sheet, lines, 300, 250, 1, [](CGraph& g) { g.SetLinePoint(1); });
    ExpectGraphSheet(sheet, "dots.png");
}

TEST(DotBubbleMapSheets, Bubbles) {
    RasterDC sheet(600, 750);
    ScatterSetup numeric;
    numeric.type = chart_type::kBubble;
    numeric.names = {"10", "20", "35", "50"};
    numeric.series = {{"5", "15", "10", "12"}, {"8", "6", "", "14"}};
    // The last size of series 1 is negative, so that point has a value but no bubble. In category
    // 2 it is the other way round: a size without a value.
    numeric.extra = Columns{{"1", "2", "4", "3"}, {"3", "1", "2", "-1"}};
    numeric.plot = CRect(20, 10, 280, 230);
    numeric.linestyle = 1;
    DrawSheetPanel(sheet, numeric, 0, 0, 1);
    ScatterSetup slots = numeric;
    // None of these names is a number, so the points move from a numeric axis to evenly spaced
    // slots.
    slots.names = {"north", "south", "east", "west"};
    DrawSheetPanel(sheet, slots, 300, 0, 1, [](CGraph& g) { g.SetTransparency(140); });
    ScatterSetup hatched = numeric;
    hatched.filltype = 2;
    DrawSheetPanel(sheet, hatched, 0, 250, 1);
    ScatterSetup trend = numeric;
    trend.series = {{"5", "9", "12", "16"}};
    // Cut to one column together with the series, so that sizes and values still match.
    trend.extra = Columns{{"2", "1", "3", "2"}};
    DrawSheetPanel(sheet, trend, 300, 250, 1, RedTrend);
    // In 3D: the same bubbles, and no trend line.
    ScatterSetup threeD = numeric;
    threeD.dimension = 3;
    threeD.depth = 8;
    DrawSheetPanel(sheet, threeD, 0, 500, 1);
    ScatterSetup trend3D = trend;
    trend3D.dimension = 3;
    trend3D.depth = 8;
    DrawSheetPanel(sheet, trend3D, 300, 500, 1, RedTrend);
    ExpectGraphSheet(sheet, "bubbles.png");
}

TEST(DotBubbleMapSheets, TriDotLines) {
    RasterDC sheet(600, 260);
    ScatterSetup setup;
    setup.type = chart_type::kTriDotLine;
    setup.names = {"Mon", "Tue", "Wed", "Thu", "Fri"};
    setup.series = {{"5", "6", "11", "", "8"}, {"8", "9", "12", "7", "10"}, {"2", "4", "6", "3", "5"}};
    setup.pointsize = 9;
    setup.plot = CRect(20, 10, 280, 240);
    DrawSheetPanel(sheet, setup, 0, 0, 1);
    // Half the first panel's plot drawn at scale 2 covers the same area: (10, 5, 140, 120) becomes
    // (20, 10, 280, 240). The two panels side by side show what the zoom does to lines and
    // markers.
    setup.plot = CRect(10, 5, 140, 120);
    DrawSheetPanel(sheet, setup, 300, 0, 2);
    ExpectGraphSheet(sheet, "tridots.png");
}

TEST(DotBubbleMapSheets, PositionMaps) {
    RasterDC sheet(600, 520);
    ScatterSetup setup;
    setup.type = chart_type::kMap;
    setup.names = {"1", "2", "3.5", "5", "6"};
    setup.series = {{"2", "3.5", "3", "6", "5.5"}, {"6", "5", "", "2", "1"}};
    // The 6 in series 0 is the largest extra value, so the cross at (3.5, 3) is the current
    // position and takes the colour set below.
    setup.extra = Columns{{"1", "2", "6", "3", "2"}, {"1", "4", "", "2", "5"}};
    setup.plot = CRect(20, 10, 280, 240);
    setup.linestyle = 1;
    DrawSheetPanel(sheet, setup, 0, 0, 1, [](CGraph& g) {
        // The cast to a reference throws if the graph is of another type, so a wrong setup fails
        // the test here and does not draw a sheet without the colour.
        dynamic_cast<CPsrMapGraph&>(g).SetCurrentPositionColor(RGB(0, 150, 0));
        g.SetLineThickness(2);
    });
    ScatterSetup trend = setup;
    trend.series = {{"2", "3.5", "3", "6", "5.5"}};
    trend.extra = Columns{{"1", "2", "6", "3", "2"}};
    DrawSheetPanel(sheet, trend, 300, 0, 1, [](CGraph& g) {
        dynamic_cast<CPsrMapGraph&>(g).SetCurrentPositionColor(RGB(0, 150, 0));
        // Only one adjust function can be passed per panel, so the lambda sets the map's colour
        // and then calls RedTrend itself.
        RedTrend(g);
    });
    // In 3D: the same crosses, and no trend line.
    ScatterSetup threeD = setup;
    threeD.dimension = 3;
    threeD.depth = 8;
    DrawSheetPanel(sheet, threeD, 0, 260, 1, [](CGraph& g) {
        dynamic_cast<CPsrMapGraph&>(g).SetCurrentPositionColor(RGB(0, 150, 0));
        g.SetLineThickness(2);
    });
    ScatterSetup trend3D = trend;
    trend3D.dimension = 3;
    trend3D.depth = 8;
    DrawSheetPanel(sheet, trend3D, 300, 260, 1, [](CGraph& g) {
        dynamic_cast<CPsrMapGraph&>(g).SetCurrentPositionColor(RGB(0, 150, 0));
        RedTrend(g);
    });
    ExpectGraphSheet(sheet, "maps.png");
}

} // namespace dot_bubble_map_test
