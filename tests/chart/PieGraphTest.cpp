// Pie graphs: the slices they record and draw (one pie, a grid of pies,
// exploded slices, 3D), the colour of each drawn slice, hit tests and
// tooltips against the recorded sectors, the grid-of-pies layout, and the
// category labels the grid registers and the chart draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "GraphTestSupport.h"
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
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CPieGraph.h"
#include "platform/CDC.h"
#include "platform/Exceptions.h"
#include "platform/RecordingDC.h"

namespace pie_graph_test {

using graph_test_support::ExpectedSlice;
using graph_test_support::ExpectedSliceAt;
using graph_test_support::ExpectedToolTip;
using graph_test_support::Sector;
using graph_test_support::SectorOf;
using graph_test_support::SetNumberedTable;

// The tests build a chart from a PieSetup with MakePieChart, which hands back prepared data but
// draws nothing. Each test then calls Draw on a raster, recording or null device and reads back
// what the drawing left: slice records and tooltip texts in the graph, colours and labels in the
// chart. The two Expect helpers work from those same records, so they need a finished Draw first,
// at the scale they are told about and from origin (0, 0). Expected values are worked out by hand
// from the table and the plot rectangle, or taken from the shared support helpers.
struct PieSetup {
    std::vector<std::vector<std::string>> columns; // [series][category]
    bool multiSeries = false;
    int dimension = 2;
    int depth = 0;
    // Left, top, right, bottom: 300 x 300. The left and top offsets differ, so a swap of x and y
    // shows up in the expected corners.
    CRect plot{20, 30, 320, 330};
    int exploding = 0;
    // With exploding set to 1, an empty expression moves every slice out and a non-empty one moves
    // just the slices it is true for.
    CString explodeExpr;
    // 1 gives every slice the same whole number of degrees, whatever its value.
    int division = 0;
    bool categoryLabel = false;
    bool dataLabel = false;
    // Reaches the chart through the data label, so it has no effect unless dataLabel is set too.
    int leaders = 0;
};

PieSetup OneSeries(const std::vector<std::string>& values) {
    PieSetup s;
    s.columns = {values};
    return s;
}

// The chart owns the graph and pie merely points into it, so pie is valid as long as chart lives.
// Returning or moving the struct keeps it valid, because the chart itself stays where it is on the
// heap.
struct PieChart {
    std::unique_ptr<CChart> chart;
    CPieGraph* pie = nullptr;
};

// Builds in a fixed order: parts are attached first, then the table, plot and pie modes are set,
// and PrepareData runs last with all of them in place. Callers still have to call Draw before
// there are slices to look at.
PieChart MakePieChart(const PieSetup& s) {
    PieChart out;
    out.chart = std::make_unique<CChart>(0, 0, 400, 400, s.dimension, chart_type::kPie, -1, -1, 0, 1, 1, 0, 0,
                                         DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, s.depth, 1, CString(),
                                         CString(), 0, 0, 0, CString(), 0);
    CChart* chart = out.chart.get();
    ChartGraphList graphs;
    graphs.push_back(std::make_unique<CPieGraph>(chart_type::kPie, 0, chart));
    // Attached even when hidden, because ReferenceSheet calls Draw on the category label of every
    // panel without a null check.
    auto label = std::make_unique<CCategoryLabel>(chart);
    label->SetVisible(s.categoryLabel ? 1 : 0);
    std::unique_ptr<CDataLabel> dataLabel;
    if (s.dataLabel)
        dataLabel = std::make_unique<CDataLabel>(1, 1, ChartBoxStyle{}, CString(), CString(), s.leaders, 1, 0,
                                                 0, 0, 0, 0, chart);
    chart->AttachParts(std::move(graphs), nullptr, nullptr, std::move(dataLabel), std::move(label), nullptr,
                       nullptr, nullptr, nullptr, std::make_unique<CColorInfo>());
    // The prefixes name the categories c0, c1, ... and the explode and colour expressions in the
    // tests refer to these names.
    SetNumberedTable(chart, s.columns, "c", "s");
    chart->SetMultiSeries(s.multiSeries ? 1 : 0);
    chart->SetPlotRect(std::make_unique<CRect>(s.plot));
    // The cast holds because the one graph attached above is a CPieGraph.
    out.pie = static_cast<CPieGraph*>(chart->GetMajorGraph());
    out.pie->SetExplodingMode(s.exploding);
    out.pie->SetExplodingModeExpr(s.explodeExpr);
    out.pie->SetDivision(s.division);
    out.pie->PrepareData(1);
    return out;
}

// Every point of a grid over the plot answers the slice whose recorded
// sector holds it, and the tooltip of that slice.
void ExpectHitsMatchRecords(PieChart& pc, double scale) {
    // The plot is in chart units while px and py below are device units, hence the factor scale in
    // every comparison.
    const CRect plot = *pc.chart->GetPlotRect();
    // The same points of the chart at either scale, about 1,100 of them.
    const int step = static_cast<int>(9 * scale);
    int hits = 0;
    // Starting 6 before the plot and ending 6 after it brings in points outside, which must answer
    // no slice.
    for (int py = static_cast<int>(plot.top * scale) - 6; py < plot.bottom * scale + 6; py += step) {
        for (int px = static_cast<int>(plot.left * scale) - 6; px < plot.right * scale + 6; px += step) {
            const ExpectedSlice expected = ExpectedSliceAt(*pc.pie, px, py, scale);
            // Strict comparisons count the edges as inside: at scale 1 with right = 320, x = 320
            // belongs to the plot and 321 does not.
            const bool outsidePlot = px < plot.left * scale || py < plot.top * scale ||
                                     px > plot.right * scale || py > plot.bottom * scale;
            // A point the support helper cannot decide is skipped, except outside the plot, where
            // the answer is (-1, -1) whatever the sectors say.
            if (expected.unsure && !outsidePlot)
                continue;
            const GraphHit hit = pc.pie->HitTest(POINT{px, py}, scale);
            const GraphHit want = outsidePlot ? GraphHit{-1, -1} : expected.hit;
            // A failed ASSERT leaves this helper at the first wrong point instead of reporting
            // hundreds; the calling test itself goes on.
            ASSERT_EQ(hit, want) << "point " << px << "," << py << " scale " << scale;
            CString tip;
            pc.pie->GetToolTipText(tip, POINT{px, py}, scale);
            ASSERT_EQ(tip.ToUtf8(), ExpectedToolTip(*pc.pie, want)) << "point " << px << "," << py;
            hits += want.first >= 0;
        }
    }
    // Guards against an empty success, where every point misses and nothing about the slices has
    // been compared.
    EXPECT_GT(hits, 50);
}

// The pixel half-way out along each drawn slice's mid angle has its colour.
void ExpectMidAnglePixels(const RasterDC& dc, const CPieGraph& pie, bool grid) {
    const auto& records = pie.GetSliceRecords();
    // Kept at 1 or more because it is used as a divisor below.
    const int series = std::max(1, pie.GetSeriesCount());
    int checked = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const Sector s = SectorOf(records[i], 1);
        // A slice of no angle paints no pixels, so there is no colour to check.
        if (s.start == s.end)
            continue;
        const double mid = (s.start + s.end) / 2 * M_PI / 180;
        // Angles run clockwise from 12 o'clock and device y grows downwards, hence plus sine for x
        // and minus cosine for y. A slice from 90 to 180 has its mid angle at 135, which gives a
        // point to the lower right, at 0.6 of the radius.
        const int x = static_cast<int>(std::lround(s.cx + 0.6 * s.r * std::sin(mid)));
        const int y = static_cast<int>(std::lround(s.cy - 0.6 * s.r * std::cos(mid)));
        // Records run category by category with the series inside. In a grid the colour follows
        // the series: with 3 series, record 7 is category 2, series 1, so colour 1. In a single
        // pie it follows the category.
        const int colourIndex = grid ? static_cast<int>(i) % series : static_cast<int>(i) / series;
        EXPECT_EQ(dc.GetPixel(x, y), DefaultChartSeriesColors()[static_cast<size_t>(colourIndex % 30)])
            << "slice " << i << " at " << x << "," << y;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(PieGraph, OnePieRecordsAnglesTextsAndColours) {
    PieChart pc = MakePieChart(OneSeries({"1", "1", "2"}));
    RasterDC dc(400, 400);
    pc.pie->Draw(&dc, 0, 0, 1);
    const auto& r = pc.pie->GetSliceRecords();
    ASSERT_EQ(r.size(), 3u);
    // The values 1, 1, 2 add up to 4, so a value of 1 takes 360 / 4 = 90 degrees.
    const double angles[3][2] = {{0, 90}, {90, 180}, {180, 360}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(r[i].angles.GetStart(), angles[i][0]);
        EXPECT_DOUBLE_EQ(r[i].angles.GetEnd(), angles[i][1]);
    }
    // 300 x 300 plot: margins 30, a 240 square at (50, 60).
    EXPECT_EQ(r[0].rect.GetX(), 50);
    EXPECT_EQ(r[0].rect.GetY(), 60);
    EXPECT_EQ(r[0].rect.GetWidth(), 240);
    // Without a data label the tooltip is the plain value text.
    EXPECT_EQ(pc.pie->GetToolTipTexts()[0].ToUtf8(), "1");
    EXPECT_EQ(pc.pie->GetToolTipTexts()[2].ToUtf8(), "2");
    ExpectMidAnglePixels(dc, *pc.pie, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pc.chart->GetDrawnSeriesColors()[i], DefaultChartSeriesColors()[i]);
}

TEST(PieGraph, DrawnSlicesFillLabelSlotsAroundTheFullSquare) {
    PieSetup s = OneSeries({"1", "", "1", "2"});
    s.dataLabel = true;
    s.leaders = 1;
    // Exploding shrinks and shifts the drawn circles, yet the label slots below must still carry
    // the full square.
    s.exploding = 1;
    PieChart pc = MakePieChart(s);
    // A null device paints nothing, but the slices and label slots are still recorded.
    pc.pie->Draw(nullptr, 0, 0, 1);
    const CLabelInfoList* labels = pc.chart->GetDataLabel()->GetValueLabels();
    ASSERT_NE(labels, nullptr);
    // There is a slot for each of the four categories although just three get filled.
    ASSERT_EQ(labels->size(), 4u);
    EXPECT_EQ(pc.chart->GetDataLabel()->GetNextValueLabel(), 3) << "the empty slice takes no slot";
    // Leader lines widen the margins to an eighth: 300 - 2 x 37 = 226 wide,
    // 300 - 2 x 37 high, a 226 square at (57, 67).
    struct Want {
        int category;
        double start, end;
        const char* percent;
    };
    // Slots fill without gaps, so slot number and category part ways after the empty value: slot 1
    // holds category 2.
    const Want want[3] = {{0, 0, 90, "25"}, {2, 90, 180, "25"}, {3, 180, 360, "50"}};
    for (int i = 0; i < 3; ++i) {
        const CLabelInfo& info = *(*labels)[static_cast<size_t>(i)];
        EXPECT_EQ(info.category, want[i].category);
        EXPECT_DOUBLE_EQ(info.startangle, want[i].start);
        EXPECT_DOUBLE_EQ(info.endangle, want[i].end);
        EXPECT_EQ(info.percenttext.ToUtf8(), want[i].percent);
        // An eighth of 300 is cut to 37, so x = 20 + 37 = 57 and y = 30 + 37 = 67.
        EXPECT_EQ(info.x, 57);
        EXPECT_EQ(info.y, 67);
        EXPECT_EQ(info.width, 226);
        EXPECT_EQ(info.height, 226);
    }
    // The percent text is the tooltip when the data label shows percents.
    EXPECT_EQ(pc.pie->GetToolTipTexts()[3].ToUtf8(), "50");
}

TEST(PieGraph, LaterTrueColourConditionWinsAndReachesTheLegend) {
    PieChart pc = MakePieChart(OneSeries({"1", "1", "2"}));
    auto colours = std::make_unique<CStringArray>();
    auto conditions = std::make_unique<CStringArray>();
    for (const char* c : {"16711680", "65280"})
        colours->Add(CString(c));
    // Both conditions are true for c1, so nothing but their order decides between the two colours.
    // Colour and condition pair up by position in the two lists.
    for (const char* e : {"thisCategory() = 'c1'", "thisCategory() = 'c1'"})
        conditions->Add(CString(e));
    pc.chart->GetColorInfo()->SetConditionColors(std::move(colours));
    pc.chart->GetColorInfo()->SetConditionExpressions(std::move(conditions));
    RasterDC dc(400, 400);
    pc.pie->Draw(&dc, 0, 0, 1);
    // The second colour text, 65280, is 0x00FF00, the same value as this green.
    const COLORREF green = RGB(0, 255, 0);
    EXPECT_EQ(pc.chart->GetDrawnSeriesColors()[1], green);
    EXPECT_EQ(pc.chart->GetDrawnSeriesColors()[0], DefaultChartSeriesColors()[0]);
    // Slice 1 runs from 3 to 6 o'clock: its mid-angle point lies lower right.
    const Sector sector = SectorOf(pc.pie->GetSliceRecords()[1], 1);
    // 0.4 of the radius both right and down is about 0.57 of it from the centre, well inside the
    // slice.
    EXPECT_EQ(dc.GetPixel(static_cast<int>(sector.cx + 0.4 * sector.r),
                          static_cast<int>(sector.cy + 0.4 * sector.r)),
              green);
}

TEST(PieGraph, PainterOrderPutsTheSliceAcrossSixOClockLast) {
    // Slices ending at 90, 200, 300 and 360 degrees.
    PieChart pc = MakePieChart(OneSeries({"90", "110", "100", "60"}));
    RecordingDC dc;
    pc.pie->Draw(&dc, 0, 0, 1);
    std::vector<std::string> order;
    // Comparing the complete list of fills also proves that each slice is filled exactly once.
    for (const std::string& brush : chart_toolkit_draw::RecordedFillBrushes(dc))
        order.push_back(brush);
    std::vector<std::string> expected;
    // The values add up to 360, so they are degrees. Slice 1 covers 90 to 200 and therefore holds
    // 180, which puts it last. On the left side the slice nearer 12 o'clock comes first: 3 (300 to
    // 360), then 2 (200 to 300).
    for (int i : {0, 3, 2, 1}) {
        const COLORREF c = DefaultChartSeriesColors()[static_cast<size_t>(i)];
        char text[32];
        // Must match the recorder's brush text character for character, including upper-case hex
        // digits.
        std::snprintf(text, sizeof text, "solid(#%02X%02X%02X,a255)", GetRValue(c), GetGValue(c),
                      GetBValue(c));
        expected.push_back(text);
    }
    EXPECT_EQ(order, expected);
}

TEST(PieGraph, EmptyValuesAndEqualDivision) {
    PieChart pc = MakePieChart(OneSeries({"2", "", "0", "-3", "2"}));
    pc.pie->Draw(nullptr, 0, 0, 1);
    const auto& r = pc.pie->GetSliceRecords();
    // Empty, zero and negative values add nothing to the total, so it is 4 rather than 1 and the
    // first slice gets 2 / 4 of the circle.
    EXPECT_DOUBLE_EQ(r[0].angles.GetEnd(), 180);
    // The skipped values keep a record of zero width where the previous slice ended, so record
    // index and category stay in step.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(r[i].angles.GetStart(), 180);
        EXPECT_DOUBLE_EQ(r[i].angles.GetEnd(), 180);
        EXPECT_TRUE(pc.pie->GetToolTipTexts()[i].IsEmpty());
    }
    EXPECT_DOUBLE_EQ(r[4].angles.GetStart(), 180);
    EXPECT_DOUBLE_EQ(r[4].angles.GetEnd(), 360);

    PieSetup even;
    even.columns = {{"5", "1", "1", "1", "1", "1", "1"}};
    // 360 / 7 is cut to 51 degrees, so the seven slices end at 357 and leave 3 degrees open. By
    // value the first slice would take 5 / 12 of the circle.
    even.division = 1;
    PieChart pd = MakePieChart(even);
    pd.pie->Draw(nullptr, 0, 0, 1);
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(pd.pie->GetSliceRecords()[i].angles.GetStart(), 51.0 * i);
        EXPECT_DOUBLE_EQ(pd.pie->GetSliceRecords()[i].angles.GetEnd(), 51.0 * (i + 1));
    }
}

TEST(PieGraph, ExplodedSlicesMoveOutFromTheShrunkCircle) {
    PieSetup s;
    s.columns = {{"1", "1", "2"}};
    // A 274 x 274 plot leaves a 220 square at (27, 27): the shrunk pie is
    // 200 wide at (37, 37).
    s.plot = CRect(0, 0, 274, 274);
    s.exploding = 1;
    s.explodeExpr = CString("thisCategory() = 'c0'");
    PieChart pc = MakePieChart(s);
    pc.pie->Draw(nullptr, 0, 0, 1);
    const auto& r = pc.pie->GetSliceRecords();
    // Slice 1 is not chosen and stays centred, but it shrinks as well: all slices share the
    // smaller circle.
    EXPECT_EQ(r[1].rect.GetWidth(), 200);
    EXPECT_EQ(r[1].rect.GetX(), 27 + 10);
    EXPECT_EQ(r[1].rect.GetY(), 27 + 10);
    // Only the chosen slice (0-90) moved out.
    EXPECT_NEAR(r[0].rect.GetX() - 37, 7, 1);
    // The mid angle of slice 0 is 45 degrees, so a shift of 10 becomes about 7 right and 7 up; the
    // tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(r[0].rect.GetY() - 37, -7, 1);

    PieSetup all = s;
    // The mode stays 1 while the expression is emptied, so now every slice moves.
    all.explodeExpr = CString();
    PieChart pa = MakePieChart(all);
    pa.pie->Draw(nullptr, 0, 0, 1);
    // Slice 0 (0-90) moves up and right by about 10 / sqrt(2) each.
    const auto& e = pa.pie->GetSliceRecords();
    EXPECT_EQ(e[0].rect.GetWidth(), 200);
    EXPECT_NEAR(e[0].rect.GetX() - 37, 7, 1);
    EXPECT_NEAR(e[0].rect.GetY() - 37, -7, 1);
    // Slice 2 (180-360) moves straight left.
    EXPECT_NEAR(e[2].rect.GetX() - 37, -10, 1);
    EXPECT_NEAR(e[2].rect.GetY() - 37, 0, 1);
}

TEST(PieGraph, GridOfPiesDrawsEachSeriesColour) {
    PieSetup s;
    // The 0 in the second series gives a slice without angle, which the pixel check passes over.
    s.columns = {{"1", "2", "3", "1", "2"}, {"2", "2", "1", "0", "5"}, {"1", "1", "1", "1", "1"}};
    s.multiSeries = true;
    s.plot = CRect(10, 10, 410, 210);
    PieChart pc = MakePieChart(s);
    RasterDC dc(420, 220);
    pc.pie->Draw(&dc, 0, 0, 1);
    EXPECT_EQ(pc.pie->GetColumns(), 3);
    EXPECT_EQ(pc.pie->GetRows(), 2);
    ExpectMidAnglePixels(dc, *pc.pie, true);
}

TEST(PieGraph, HitTestsAndTooltipsFollowTheRecordedSectors) {
    PieSetup one;
    // Mixes one exploded slice, c1, with a zero value, c3, that no point may ever hit.
    one.columns = {{"1", "3", "2", "0", "4"}};
    one.exploding = 1;
    one.explodeExpr = CString("thisCategory() = 'c1'");
    PieSetup threeD = one;
    threeD.dimension = 3;
    threeD.depth = 20;
    PieSetup grid;
    grid.columns = {{"1", "2", "3", "1"}, {"2", "2", "1", "4"}};
    grid.multiSeries = true;
    grid.plot = CRect(10, 20, 410, 220);
    for (const PieSetup& setup : {one, threeD, grid}) {
        for (double scale : {1.0, 2.0}) {
            // A fresh chart for each scale, so no records of an earlier drawing can answer the hit
            // tests.
            PieChart pc = MakePieChart(setup);
            // Large enough for the plots at scale 2: the widest ends at 820 and the lowest at 660.
            RasterDC dc(900, 900);
            pc.pie->Draw(&dc, 0, 0, scale);
            ExpectHitsMatchRecords(pc, scale);
        }
    }
}

TEST(PieGraph, NothingIsHitBeforeTheFirstDraw) {
    PieChart pc = MakePieChart(OneSeries({"1", "2"}));
    // (170, 180) is the centre of the default plot, where a drawn pie would be. The extra
    // parentheses keep the macro from splitting its argument at the comma in the braces.
    EXPECT_EQ(pc.pie->HitTest(POINT{170, 180}, 1), (GraphHit{-1, -1}));
    // Starts non-empty to prove that the call clears the text rather than leaving it alone.
    CString tip("x");
    pc.pie->GetToolTipText(tip, POINT{170, 180}, 1);
    EXPECT_TRUE(tip.IsEmpty());
}

TEST(PieGraph, GridLayoutTable) {
    struct Case {
        int n, W, H, columns, rows;
        bool laid;
    };
    // A laid grid has at least n cells and may have spare ones: 7 pies in 100 x 400 give 2 x 4 =
    // 8. No pies, or a side of zero or less, is refused.
    const Case cases[] = {
        {5, 400, 200, 3, 2, true}, {1, 100, 100, 1, 1, true},  {4, 200, 200, 2, 2, true},
        {7, 100, 400, 2, 4, true}, {3, 1, 1000, 1, 3, true},   {100, 1000, 1, 100, 1, true},
        {2, 300, 100, 2, 1, true}, {0, 400, 200, 0, 0, false}, {3, 0, 200, 0, 0, false},
        {3, 400, 0, 0, 0, false},  {3, -50, 200, 0, 0, false}, {3, 400, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Values no layout gives, so a refused case passes only if the function really writes 0 to
        // both.
        int columns = -9, rows = -9;
        EXPECT_EQ(CPieGraph::ComputePieGrid(c.n, c.W, c.H, columns, rows), c.laid) << c.n << " " << c.W;
        EXPECT_EQ(columns, c.columns) << c.n << " in " << c.W << "x" << c.H;
        EXPECT_EQ(rows, c.rows) << c.n << " in " << c.W << "x" << c.H;
    }
}

TEST(PieGraph, APlotWithoutAreaDrawsNothing) {
    for (bool multi : {false, true}) {
        // No width, no height, and a reversed rectangle whose right and bottom lie before its left
        // and top.
        for (const CRect& plot : {CRect(10, 10, 10, 200), CRect(10, 10, 300, 10), CRect(50, 50, 20, 20)}) {
            PieSetup s;
            s.columns = {{"1", "2", "3"}, {"1", "1", "1"}};
            s.multiSeries = multi;
            s.plot = plot;
            // Labels are switched on so that the count of 0 below comes from the missing area, not
            // from a hidden label.
            s.categoryLabel = true;
            PieChart pc = MakePieChart(s);
            RecordingDC dc;
            pc.pie->Draw(&dc, 0, 0, 1);
            EXPECT_TRUE(dc.CallsStartingWith("FillPath").empty());
            for (const auto& record : pc.pie->GetSliceRecords())
                EXPECT_EQ(record.angles.GetStart(), record.angles.GetEnd());
            EXPECT_EQ(pc.chart->GetCategoryLabel()->GetPositionCount(), 0);
        }
    }
}

TEST(CategoryLabel, GridRegistersOneLabelAbovePerPie) {
    PieSetup s;
    s.columns = {{"1", "2", "3", "1", "2"}, {"2", "2", "1", "1", "5"}};
    s.multiSeries = true;
    s.plot = CRect(20, 30, 420, 230);
    s.categoryLabel = true;
    PieChart pc = MakePieChart(s);
    RasterDC dc(440, 260);
    pc.pie->Draw(&dc, 0, 0, 1);
    CCategoryLabel* label = pc.chart->GetCategoryLabel();
    // Cells of 133 x 100, margins 13 and 9, a 10-pixel label band: 72-pixel
    // pies centred 17 to the right in their cells.
    const int expected[5][2] = {{86, 49}, {219, 49}, {352, 49}, {86, 149}, {219, 149}};
    // x is the centre of a pie and y its top. For the first, x = 20 + 13 + 17 + 72 / 2 = 86 and y
    // = 30 + 9 + 10 = 49; the next column adds 133 and the next row 100.
    ASSERT_EQ(label->GetPositionCount(), 5);
    for (int c = 0; c < 5; ++c) {
        const CCategoriesInfo& slot = label->GetPositions()[static_cast<size_t>(c)];
        EXPECT_EQ(slot.x, expected[c][0]) << c;
        EXPECT_EQ(slot.y, expected[c][1]) << c;
        EXPECT_EQ(slot.categoryindex, c);
        EXPECT_EQ(slot.name.ToUtf8(), "c" + std::to_string(c));
        // Two series per pie, so the first slice of pie c is record c * 2.
        EXPECT_EQ(pc.pie->GetSliceRecords()[static_cast<size_t>(c * 2)].rect.GetY(), expected[c][1]);
    }
    // The label box is the cell without its side margins: 133 - 2 x 13 = 107.
    EXPECT_EQ(label->GetBoxWidth(), 107);
    EXPECT_EQ(label->GetBoxHeight(), 10);
    // Five categories allow the indexes 0 to 4, so 5 is the first one refused.
    EXPECT_THROW(label->AddPosition(0, 0, 5, CString("extra"), 0), CInvalidArgException);

    // The chart draws the labels in the band above each pie.
    RasterDC labels(440, 260);
    // The positions come from the pie's Draw above, which therefore has to run first. A separate
    // device keeps the slices' own pixels out of the count below.
    label->Draw(&labels, 0, 0, 1);
    for (int c = 0; c < 5; ++c) {
        // Counts dark pixels in a 40 x 14 box that ends 3 pixels above the pie; more than 5 means
        // that text was written there.
        int dark = 0;
        for (int y = expected[c][1] - 17; y < expected[c][1] - 3; ++y)
            for (int x = expected[c][0] - 20; x < expected[c][0] + 20; ++x)
                dark += GetRValue(labels.GetPixel(x, y)) < 128;
        EXPECT_GT(dark, 5) << "label " << c;
    }
}

TEST(CategoryLabel, LongNamesNeedMoreLinesAndCopiesDropPositions) {
    // Works without a chart here because the names and the box width are given by hand.
    CCategoryLabel label(nullptr);
    CStringArray names;
    names.Add(CString("a"));
    names.Add(CString("a much longer category name"));
    label.SetCategories(names, 60);
    RasterDC dc(100, 100);
    EXPECT_GT(label.MeasureMaxLines(&dc), 1);
    label.AddPosition(10, 10, 0, CString("a"), 0);
    // The copy takes over the box width of 60 but starts without the position registered above.
    CCategoryLabel copy(label);
    EXPECT_EQ(copy.GetPositionCount(), 0);
    EXPECT_TRUE(copy.GetPositions().empty());
    EXPECT_EQ(copy.GetBoxWidth(), 60);
}

TEST(PieGraph, ReferenceSheet) {
    RasterDC sheet(440, 440);
    PieSetup one;
    one.columns = {{"3", "1", "2", "4"}};
    one.plot = CRect(0, 0, 220, 220);
    PieSetup exploded = one;
    exploded.exploding = 1;
    exploded.explodeExpr = CString("thisCategory() = 'c2'");
    PieSetup threeD = one;
    threeD.dimension = 3;
    threeD.depth = 15;
    PieSetup grid;
    grid.columns = {{"1", "2", "3", "1"}, {"2", "2", "1", "4"}, {"1", "1", "1", "1"}};
    grid.multiSeries = true;
    grid.plot = CRect(0, 0, 220, 220);
    grid.categoryLabel = true;
    // One origin per panel, in the order of the setups in the loop below. The plots all start at
    // (0, 0), so the drawing origin alone puts each in its quarter of the sheet.
    const int origins[4][2] = {{0, 0}, {220, 0}, {0, 220}, {220, 220}};
    int k = 0;
    for (const PieSetup& setup : {one, exploded, threeD, grid}) {
        PieChart pc = MakePieChart(setup);
        pc.pie->Draw(&sheet, origins[k][0], origins[k][1], 1);
        // Follows the pie's Draw, which registers the label positions, and uses the same origin so
        // that the names land above their pies.
        pc.chart->GetCategoryLabel()->Draw(&sheet, origins[k][0], origins[k][1], 1);
        ++k;
    }
    chart_toolkit_draw::ExpectSheet(sheet, "pies.png");
}

} // namespace pie_graph_test
