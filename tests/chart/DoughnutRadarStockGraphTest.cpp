// Doughnut, radar and stock graphs: the rings, shrink and label squares of
// doughnuts, the corners, markers, fills and category labels of radars, the
// candles of stock charts; pixel probes on a bitmap, hit tests and tooltips
// against what the draw recorded at scales 1 and 2, and one reference sheet
// per graph.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "GraphTestSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/CDoughnutGraph.h"
#include "chart/csupporter/CRadarGraph.h"
#include "chart/csupporter/CStockGraph.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"

namespace doughnut_radar_stock_test {

using graph_test_support::AttachAxisParts;
using graph_test_support::Columns;
using graph_test_support::ExpectedSlice;
using graph_test_support::ExpectedSliceAt;
using graph_test_support::ExpectedToolTip;
using graph_test_support::LayOutAxes;
using graph_test_support::MakeAutoAxisController;
using graph_test_support::MakeCollectingLabel;
using graph_test_support::Sector;
using graph_test_support::SectorOf;
using graph_test_support::SetNumberedTable;

// Pixel probes compare with this where nothing may have been painted: a doughnut's hole, the space
// around a candle, the inside of an unfilled radar.
const COLORREF kWhite = RGB(255, 255, 255);

// Compares a sheet with its reviewed picture in this area's data folder.
void ExpectAreaSheet(RasterDC& sheet, const std::string& name) {
    zeltest::ExpectReferencePicture(
        sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/doughnut-radar-stock/" + name, 20, 40);
}

// The palette index wraps after 30, so series 30 would take the colour of series 0. The index must
// not be negative, because the cast to size_t would turn a negative remainder into a huge
// position.
COLORREF SeriesColour(int i) {
    return DefaultChartSeriesColors()[static_cast<size_t>(i % 30)];
}

// --- Doughnut charts ---------------------------------------------------------------

struct DoughnutSetup {
    // Indexed as columns[series][category]; {{"1", "3"}} is one series with two categories,
    // {{"1"}, {"3"}} two series with one category. Both orders occur in the tests, so swapping
    // them changes which doughnut a value lands in.
    Columns columns;
    bool grid = false;
    int dimension = 2;
    int depth = 0;
    // Handed to the chart as its plot rectangle as it stands. No layout runs for doughnuts, so the
    // expected squares can be worked out from these numbers directly.
    CRect plot{0, 0, 262, 262};
    int exploding = 0;
    // Picks the categories that move out while exploding is 1. A test that sets the mode and
    // leaves this alone expects all of its slices to move.
    CString explodeExpr;
    int thickness = 50;
    bool categoryLabel = false;
};

// The chart owns the graph, and the raw pointer beside it is good while the chart lives. Returning
// or moving this struct keeps the pointer valid, because the chart stays at the same heap address.
struct DoughnutChart {
    std::unique_ptr<CChart> chart;
    CDoughnutGraph* graph = nullptr;
};

DoughnutChart MakeDoughnutChart(const DoughnutSetup& s) {
    DoughnutChart out;
    // The chart comes first because the graph and the labels take a raw pointer to it when they
    // are built. They are then moved into it, so they do not outlive what they point to.
    out.chart = std::make_unique<CChart>(0, 0, 400, 400, s.dimension, chart_type::kDoughnut, -1, -1, 0, 1, 1,
                                         0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, s.depth, 1,
                                         CString(), CString(), 0, 0, 0, CString(), 0);
    CChart* chart = out.chart.get();
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(chart_type::kDoughnut, 0, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart));
    auto label = std::make_unique<CCategoryLabel>(chart);
    label->SetVisible(s.categoryLabel ? 1 : 0);
    auto dataLabel = std::make_unique<CDataLabel>(0, 1, ChartBoxStyle{CString("Arial"), 0, 10}, CString(),
                                                  CString(), 0, 1, 0, 0, 0, 0, 0, chart);
    // The null arguments leave out parts this chart does without; a doughnut has no value axis to
    // attach. After the moves the local graph list and label pointers are empty, so the parts have
    // to be reached through the chart.
    chart->AttachParts(std::move(graphs), nullptr, nullptr, std::move(dataLabel), std::move(label), nullptr,
                       nullptr, nullptr, nullptr, std::make_unique<CColorInfo>());
    SetNumberedTable(chart, s.columns, "c", "S");
    chart->SetMultiSeries(s.grid ? 1 : 0);
    chart->SetPlotRect(std::make_unique<CRect>(s.plot));
    out.graph = dynamic_cast<CDoughnutGraph*>(chart->GetMajorGraph());
    out.graph->SetExplodingMode(s.exploding);
    out.graph->SetExplodingModeExpr(s.explodeExpr);
    out.graph->SetDoughnutThickness(s.thickness);
    // Comes after the table, the plot rectangle and the explode and thickness settings, so the
    // graph prepares with all of them in place. A new setting belongs above this call.
    out.graph->PrepareData(1);
    return out;
}

// The point at `fraction` of the radius out along the sector's mid angle.
POINT MidAnglePoint(const Sector& s, double fraction) {
    // Sector angles are in degrees, 0 at the top and growing clockwise, hence sine for x and minus
    // cosine for y below. With a centre of (131, 131), r 100, a sector from 0 to 90 and a fraction
    // of 0.8, the mid angle is 45 and the point is (188, 74).
    const double mid = (s.start + s.end) / 2 * M_PI / 180;
    return POINT{static_cast<int>(std::lround(s.cx + fraction * s.r * std::sin(mid))),
                 static_cast<int>(std::lround(s.cy - fraction * s.r * std::cos(mid)))};
}

TEST(DoughnutGraph, RingThicknessDecidesTheHole) {
    // Probes along each slice's mid angle at 80 and 30 percent of the radius:
    // the ring covers the outer one while it is thicker than 20 percent and
    // the inner one only when it is thicker than 70 percent.
    struct Case {
        // In percent of the radius, measured inwards from the rim. The probe at 0.8 is covered
        // once the ring is over 20 thick, the one at 0.3 once it is over 70.
        int thickness;
        bool outer, inner;
    };
    // A thickness of 50 leaves a hole up to half the radius, so 0.8 is painted and 0.3 is not; 25
    // leaves one up to 0.75, which 0.8 just clears. The values -20 and 150 must look like 0 and
    // 100: nothing drawn, and a full pie.
    const Case cases[] = {{50, true, false},   {100, true, true}, {0, false, false},
                          {-20, false, false}, {150, true, true}, {25, true, false}};
    for (const Case& c : cases) {
        DoughnutSetup s;
        s.columns = {{"1", "1", "2"}};
        s.thickness = c.thickness;
        DoughnutChart dc = MakeDoughnutChart(s);
        RasterDC raster(300, 300);
        // Draw also fills the slice records, so it has to run before they are read.
        dc.graph->Draw(&raster, 0, 0, 1);
        const auto& records = dc.graph->GetSliceRecords();
        // Stops here on a wrong count, since the loop takes the record index as the category when
        // it picks the expected colour.
        ASSERT_EQ(records.size(), 3u);
        for (size_t i = 0; i < records.size(); ++i) {
            // The sector is taken from what the draw recorded, so the probes test the painting
            // against the records and do not work out the layout a second time.
            const Sector sector = SectorOf(records[i], 1);
            const POINT outer = MidAnglePoint(sector, 0.8), inner = MidAnglePoint(sector, 0.3);
            EXPECT_EQ(raster.GetPixel(outer.x, outer.y), c.outer ? SeriesColour(static_cast<int>(i)) : kWhite)
                << "thickness " << c.thickness << " slice " << i;
            EXPECT_EQ(raster.GetPixel(inner.x, inner.y), c.inner ? SeriesColour(static_cast<int>(i)) : kWhite)
                << "thickness " << c.thickness << " slice " << i;
        }
    }
}

// The squares the slices are drawn on and the value labels go around, with
// and without exploding, in both layouts.
TEST(DoughnutGraph, SeparationShrinksTheDrawnSquare) {
    struct Case {
        bool grid;
        int exploding;
        // Both arrays hold x, y, width and height. The drawn square is compared as doubles, the
        // label square as the integers stored in the label info.
        double drawn[4];
        int label[4];
    };
    // One doughnut: a 262 plot keeps margins of 26 and a 210 square at
    // (26, 26), which moves in by 5 on every side. Grid: one 262 x 257 cell,
    // margins 26 and 23, a 210 square at (26, 23) that gives up 5 (2.5
    // rounded to 3 on the left and top); its labels follow it.
    const Case cases[] = {
        {false, 1, {31, 31, 200, 200}, {26, 26, 210, 210}},
        {false, 0, {26, 26, 210, 210}, {26, 26, 210, 210}},
        {true, 1, {29, 26, 205, 205}, {29, 26, 205, 205}},
        {true, 0, {26, 23, 210, 210}, {26, 23, 210, 210}},
    };
    for (const Case& c : cases) {
        DoughnutSetup s;
        // Both tables come to two slices in one doughnut. In the grid layout the single category
        // gives a single cell, and the two series are its slices.
        s.columns = c.grid ? Columns{{"1"}, {"3"}} : Columns{{"1", "3"}};
        s.grid = c.grid;
        s.plot = c.grid ? CRect(0, 0, 262, 257) : CRect(0, 0, 262, 262);
        s.exploding = c.exploding;
        // Matches no category, so the room for exploding is taken off the square while no slice
        // moves. The records then show the shrunken square itself, without the shift of an
        // exploded slice.
        s.explodeExpr = CString("thisCategory() = 'none'");
        DoughnutChart dc = MakeDoughnutChart(s);
        // Drawing on a null device still lays out and records the slices and labels, which is all
        // this test reads.
        dc.graph->Draw(nullptr, 0, 0, 1);
        for (const auto& record : dc.graph->GetSliceRecords()) {
            EXPECT_DOUBLE_EQ(record.rect.GetX(), c.drawn[0]) << c.grid << c.exploding;
            EXPECT_DOUBLE_EQ(record.rect.GetY(), c.drawn[1]) << c.grid << c.exploding;
            EXPECT_DOUBLE_EQ(record.rect.GetWidth(), c.drawn[2]) << c.grid << c.exploding;
            EXPECT_DOUBLE_EQ(record.rect.GetHeight(), c.drawn[3]) << c.grid << c.exploding;
        }
        const CLabelInfoList* labels = dc.chart->GetDataLabel()->GetValueLabels();
        ASSERT_NE(labels, nullptr);
        // One label per slice. It is asserted before the loop, which reads the first two entries
        // of the list.
        ASSERT_EQ(dc.chart->GetDataLabel()->GetNextValueLabel(), 2);
        for (int i = 0; i < 2; ++i) {
            const CLabelInfo& info = *(*labels)[static_cast<size_t>(i)];
            EXPECT_EQ(info.x, c.label[0]) << c.grid << c.exploding;
            EXPECT_EQ(info.y, c.label[1]) << c.grid << c.exploding;
            EXPECT_EQ(info.width, c.label[2]) << c.grid << c.exploding;
            EXPECT_EQ(info.height, c.label[3]) << c.grid << c.exploding;
        }
    }
}

TEST(DoughnutGraph, AnExplodedSliceMovesHalfTheSeparation) {
    DoughnutSetup s;
    s.columns = {{"1", "1", "2"}};
    s.exploding = 1;
    // The shift is 5 along each mid angle. Values 1, 1 and 2 span 0 to 90, 90 to 180 and 180 to
    // 360 degrees, with mid angles 45, 135 and 270; so slice 0 moves by 5 sin 45 = 3.5 right and
    // 3.5 up, and slice 2 by 5 to the left.
    const struct {
        int category;
        double dx, dy;
    } cases[] = {{0, 3.5, -3.5}, {1, 3.5, 3.5}, {2, -5, 0}};
    DoughnutChart dc = MakeDoughnutChart(s);
    dc.graph->Draw(nullptr, 0, 0, 1);
    for (const auto& c : cases) {
        const RectD& rect = dc.graph->GetSliceRecords()[static_cast<size_t>(c.category)].rect;
        // Exploding moves a slice without resizing it: 210 less 5 on both sides is 200, as for a
        // slice that stays in place.
        EXPECT_EQ(rect.GetWidth(), 200);
        // 31 is the left and top of the square before a slice moves. The tolerance of 1 leaves
        // room for whole-pixel rounding of the 3.5 shifts.
        EXPECT_NEAR(rect.GetX() - 31, c.dx, 1) << c.category;
        EXPECT_NEAR(rect.GetY() - 31, c.dy, 1) << c.category;
    }
    // Ties the ratio to the numbers above: 0.05 / 1.05 * 0.5 is about 0.0238, and 210 times that
    // is 5.
    EXPECT_NEAR(dc.graph->SeparationRatio(), 0.05 / 1.05 * 0.5, 1e-12);
}

// Every point of a grid over the plot answers the slice whose whole sector
// holds it (the hole of the ring included), and that slice's tooltip.
TEST(DoughnutGraph, HitTestsAndTooltipsFollowTheSectors) {
    DoughnutSetup one;
    // The total is 10, so the slices span 36, 108, 72, 0 and 144 degrees. The zero puts a category
    // without any angle between two real ones, which would show up as a shifted category index if
    // it were miscounted.
    one.columns = {{"1", "3", "2", "0", "4"}};
    one.exploding = 1;
    one.explodeExpr = CString("thisCategory() = 'c1'");
    // Copied after the columns and the explode settings are in place, so it differs from the flat
    // doughnut in dimension and depth alone.
    DoughnutSetup threeD = one;
    threeD.dimension = 3;
    threeD.depth = 20;
    DoughnutSetup grid;
    grid.columns = {{"1", "2", "3", "1"}, {"2", "2", "1", "4"}};
    grid.grid = true;
    // The plot starts away from the origin, so a hit test that forgot to add its left or top would
    // answer the wrong cell.
    grid.plot = CRect(10, 20, 410, 220);
    for (const DoughnutSetup& setup : {one, threeD, grid}) {
        for (double scale : {1.0, 2.0}) {
            DoughnutChart dc = MakeDoughnutChart(setup);
            // Large enough for the widest plot at scale 2, whose right edge is at 410 * 2 = 820.
            RasterDC raster(900, 900);
            dc.graph->Draw(&raster, 0, 0, scale);
            const CRect plot = *dc.chart->GetPlotRect();
            // The step grows with the scale, so both scales test the same number of points: a 262
            // plot gives 38 per axis, from 1 to 260 in steps of 7 or from 1 to 519 in steps of 14.
            const int step = static_cast<int>(7 * scale);
            int hits = 0, holeHits = 0;
            for (int py = static_cast<int>(plot.top * scale) + 1; py < plot.bottom * scale; py += step)
                for (int px = static_cast<int>(plot.left * scale) + 1; px < plot.right * scale; px += step) {
                    const ExpectedSlice expected = ExpectedSliceAt(*dc.graph, px, py, scale);
                    // Points the helper will not decide are left out, so a rounding difference
                    // there cannot fail the test.
                    if (expected.unsure)
                        continue;
                    const GraphHit want = expected.hit;
                    bool inHole = false;
                    if (expected.record >= 0) {
                        const Sector sector = SectorOf(
                            dc.graph->GetSliceRecords()[static_cast<size_t>(expected.record)], scale);
                        // With the default thickness of 50 the hole reaches half the radius; 0.45
                        // stays clear of the ring's inner edge, so a counted point is well inside
                        // the hole.
                        inHole = std::hypot(px - sector.cx, py - sector.cy) < sector.r * 0.45;
                    }
                    ASSERT_EQ(dc.graph->HitTest(POINT{px, py}, scale), want)
                        << px << "," << py << " x" << scale;
                    CString tip;
                    dc.graph->GetToolTipText(tip, POINT{px, py}, scale);
                    // Runs for misses as well, so the tooltip of a point outside the slices is
                    // checked too.
                    ASSERT_EQ(tip.ToUtf8(), ExpectedToolTip(*dc.graph, want)) << px << "," << py;
                    hits += want.first >= 0;
                    holeHits += inHole;
                }
            // The two counts keep the loop from passing with nothing tested, for instance if all
            // points were unsure or outside the slices.
            EXPECT_GT(hits, 50);
            EXPECT_GT(holeHits, 5) << "points in the hole answer their slice";
        }
    }
}

TEST(DoughnutGraph, CloneKeepsTheClassAndTheRecords) {
    DoughnutSetup s;
    s.columns = {{"1", "2"}};
    DoughnutChart dc = MakeDoughnutChart(s);
    dc.graph->Draw(nullptr, 0, 0, 1);
    std::unique_ptr<CGraph> copy = dc.graph->Clone();
    auto* doughnut = dynamic_cast<CDoughnutGraph*>(copy.get());
    ASSERT_NE(doughnut, nullptr);
    EXPECT_STREQ(doughnut->GetKindName(), "CDoughnutGraph");
    // The copy has not been drawn, so these two records can only have come over with the clone.
    EXPECT_EQ(doughnut->GetSliceRecords().size(), 2u);
    EXPECT_EQ(doughnut->GetDoughnutThickness(), 50);
}

TEST(DoughnutGraph, ReferenceSheet) {
    RasterDC sheet(440, 440);
    DoughnutSetup one;
    one.columns = {{"3", "1", "2", "4"}};
    // A quarter of the 440 sheet. The four setups share this plot, and the origins below move each
    // drawing into its own quarter.
    one.plot = CRect(0, 0, 220, 220);
    DoughnutSetup exploded = one;
    exploded.exploding = 1;
    exploded.explodeExpr = CString("thisCategory() = 'c2'");
    exploded.thickness = 30;
    DoughnutSetup threeD = one;
    threeD.dimension = 3;
    threeD.depth = 15;
    DoughnutSetup grid;
    grid.columns = {{"1", "2", "3", "1"}, {"2", "2", "1", "4"}, {"1", "1", "1", "1"}};
    grid.grid = true;
    grid.plot = CRect(0, 0, 220, 220);
    grid.categoryLabel = true;
    grid.thickness = 70;
    const int origins[4][2] = {{0, 0}, {220, 0}, {0, 220}, {220, 220}};
    int k = 0;
    for (const DoughnutSetup& setup : {one, exploded, threeD, grid}) {
        DoughnutChart dc = MakeDoughnutChart(setup);
        dc.graph->Draw(&sheet, origins[k][0], origins[k][1], 1);
        // Follows the graph so that names lie on top of the slices. The call is made for all four
        // charts, but the grid setup alone switches its category names on.
        dc.chart->GetCategoryLabel()->Draw(&sheet, origins[k][0], origins[k][1], 1);
        ++k;
    }
    ExpectAreaSheet(sheet, "doughnuts.png");
}

// --- Charts with a value axis (radar, stock) ---------------------------------------

struct AxisSetup {
    int type = chart_type::kRadar;
    Columns columns;
    // Left empty when the names do not matter. The stock charts fill it, because their tooltips
    // show the names.
    std::vector<std::string> seriesNames;
    int tooltip = 1;
    // Passed to the collecting data label. It also changes the radar's tooltip texts, which the
    // slot test compares for the values 0 and 1.
    int dataLabelType = 0;
    bool categoryLabel = false;
    // The chart takes its width and height from the right and bottom of this area, so an area that
    // starts at (0, 0) fills the chart.
    CRect area{0, 0, 500, 400};
    const char* categoryPrefix = "C";
};

// A chart of the setup's data with its axes laid out in the area, tooltips
// "value" and a data label that collects.
std::unique_ptr<CChart> MakeAxisChart(const AxisSetup& s) {
    auto chart = std::make_unique<CChart>(0, 0, s.area.right, s.area.bottom, 2, s.type, chart_type::kNone, -1,
                                          1, 1, 1, 0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10,
                                          s.tooltip, CString(), CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    // The graph and the labels receive the raw chart pointer while the unique_ptr keeps ownership.
    // Returning the unique_ptr moves the ownership and not the chart, so these back pointers stay
    // good.
    graphs.push_back(MakeGraphOfType(s.type, 0, 20, 0, 1, 1, 6, 2, 1, 0, 1, chart.get()));
    auto names = std::make_unique<CCategoryLabel>(chart.get());
    names->SetVisible(s.categoryLabel ? 1 : 0);
    AttachAxisParts(chart.get(), std::move(graphs), MakeAutoAxisController(chart.get()),
                    MakeCollectingLabel(chart.get(), s.dataLabelType), std::move(names));
    // On as soon as there is more than one series, unlike the doughnut setup, which has a switch
    // of its own for it.
    chart->SetMultiSeries(s.columns.size() > 1 ? 1 : 0);
    SetNumberedTable(chart.get(), s.columns, s.categoryPrefix, "S", s.seriesNames);
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    chart->GetMajorGraph()->PrepareData(1);
    // The last step, after the table and the prepared graph data. The tests compute expected
    // positions from the plot rectangle and from axis 1, so both have to be settled before a chart
    // is returned.
    LayOutAxes(chart.get(), s.area);
    return chart;
}

// --- Radar ---------------------------------------------------------------------------

struct RadarFrame {
    // Chart units before scaling and without the drawing's origin. Tests that draw at scale 2
    // multiply the resulting points themselves.
    int cx, cy, top;
    // Borrowed from the chart's axis controller, so a frame must not be kept longer than its
    // chart.
    CAxis* axis;
    // ValueToPixel counts down from the top of the plot, so the radius is the distance from that
    // row to the centre, less 2. With top 20, cy 200 and a pixel of 58 it is 200 - 80 = 120; a
    // larger value has a smaller pixel and so a longer radius.
    double Radius(double value) const { return cy - (top + axis->ValueToPixel(value) + 2); }
};

RadarFrame FrameOf(const CChart& chart) {
    // Has to follow the axis layout. The halves below are integer divisions, so an odd width puts
    // the centre half a pixel to the left.
    const CRect plot = *chart.GetPlotRect();
    return {plot.left + plot.Width() / 2, plot.top + plot.Height() / 2, plot.top,
            chart.GetAxisController()->GetAxis(1)};
}

// The corner a value should take on spoke i of n: measured from the centre
// with the angle the category count gives, 0 up and clockwise.
POINT ExpectedCorner(const RadarFrame& f, double value, int i, int n) {
    const double r = f.Radius(value);
    // With n = 4, spoke 1 is at 90 degrees and a radius of 100 gives (cx + 100, cy); spoke 2 gives
    // (cx, cy + 100). With n = 1 the lone spoke points straight up. n must be above zero.
    const double a = 2 * M_PI * i / n;
    return POINT{static_cast<int>(std::lround(f.cx + r * std::sin(a))),
                 static_cast<int>(std::lround(f.cy - r * std::cos(a)))};
}

TEST(RadarGraph, CornersLieOnTheSpokesAtTheAxisRadius) {
    AxisSetup s;
    s.columns = {{"10", "40", "25", "", "33"}, {"5", "5", "50", "20", "1"}};
    auto chart = MakeAxisChart(s);
    auto* radar = dynamic_cast<CRadarGraph*>(chart->GetMajorGraph());
    ASSERT_NE(radar, nullptr);
    radar->Draw(nullptr, 0, 0, 1);
    const RadarFrame f = FrameOf(*chart);
    const auto& corners = radar->GetHitCorners();
    // Two series of five categories, stored series by series, so category c of a series is at
    // series * 5 + c. The empty value keeps its place and does not shift those after it.
    ASSERT_EQ(corners.size(), 10u);
    for (int series = 0; series < 2; ++series)
        for (int c = 0; c < 5; ++c) {
            // std::stod throws on an empty string, so the missing value is replaced by 0 before
            // the conversion.
            const std::string text = s.columns[series][c];
            const POINT p = ExpectedCorner(f, text.empty() ? 0 : std::stod(text), c, 5);
            const auto& corner = corners[static_cast<size_t>(series) * 5 + c];
            // A hit corner is the lower left of the marker's hit box, 5 left of and 5 below the
            // marker's centre. As y grows downwards, adding 5 to x and taking 5 from y gives the
            // centre again.
            EXPECT_NEAR(corner.x + 5, p.x, 1) << series << "," << c;
            EXPECT_NEAR(corner.y - 5, p.y, 1) << series << "," << c;
        }
    // The empty value sits at the centre, as a zero.
    EXPECT_NEAR(corners[3].x + 5, ExpectedCorner(f, 0, 3, 5).x, 1);

    // The axis ends: its minimum about a pixel out, its maximum about half
    // the smaller side of the plot.
    const CRect plot = *chart->GetPlotRect();
    const double half = std::min(plot.Width(), plot.Height()) / 2.0;
    // The small radius follows from the offset of 2 in Radius and from whole-pixel rows, so the
    // check allows for it instead of asking for exactly 0.
    EXPECT_NEAR(f.Radius(f.axis->GetScaleMin()), 1, 2);
    EXPECT_NEAR(f.Radius(f.axis->GetScaleMax()), half, 3);
}

TEST(RadarGraph, FourSpokesAndTheRotatedCorners) {
    // At 12, 3, 6 and 9 o'clock; turned, at the middle of each chord.
    struct Case {
        int rotation;
        double dx[4], dy[4]; // per radius
    };
    // Half is the middle of a chord between neighbouring corners at radius 1: from (0, -1) to (1,
    // 0) it is (0.5, -0.5). Its distance from the centre is 0.707, the cosine of 45 degrees that
    // the last check uses.
    const double h = 0.5;
    const Case cases[] = {{0, {0, 1, 0, -1}, {-1, 0, 1, 0}}, {1, {h, h, -h, -h}, {-h, h, h, -h}}};
    for (const Case& c : cases) {
        AxisSetup s;
        // Equal values put all four corners at one radius, so a single r serves all the expected
        // positions.
        s.columns = {{"40", "40", "40", "40"}};
        auto chart = MakeAxisChart(s);
        CGraph* radar = chart->GetMajorGraph();
        radar->SetRadarRotation(c.rotation);
        radar->Draw(nullptr, 0, 0, 1);
        const RadarFrame f = FrameOf(*chart);
        const double r = f.Radius(40);
        // Makes sure the one-pixel tolerance can tell the two cases apart: at a radius of 50,
        // corner 0 is at (0, -50) unturned and at (25, -25) turned.
        ASSERT_GT(r, 50);
        for (int i = 0; i < 4; ++i) {
            const auto& corner = dynamic_cast<CRadarGraph*>(radar)->GetHitCorners()[static_cast<size_t>(i)];
            EXPECT_NEAR(corner.x + 5, f.cx + c.dx[i] * r, 1) << c.rotation << " " << i;
            EXPECT_NEAR(corner.y - 5, f.cy + c.dy[i] * r, 1) << c.rotation << " " << i;
            // The helper agrees: half a step on, the chord's middle lies
            // r cos 45 from the centre.
            const POINT p = CRadarGraph::CornerPoint(f.cx, f.cy, i, 4, r, c.rotation != 0);
            EXPECT_NEAR(std::hypot(p.x - f.cx, p.y - f.cy), c.rotation ? r * std::cos(M_PI / 4) : r, 1);
        }
    }
}

// Without a fill the edges show the series colour and the markers the darker
// one; an opaque fill covers the series' edges and markers in the darker
// colour.
TEST(RadarGraph, EdgesMarkersAndFillOnTheBitmap) {
    for (int fill : {0, 1}) {
        AxisSetup s;
        // Two alternating values give a diamond with unequal half axes, so swapping x and y would
        // move the corners.
        s.columns = {{"40", "30", "40", "30"}};
        auto chart = MakeAxisChart(s);
        CGraph* radar = chart->GetMajorGraph();
        radar->SetFillType(fill);
        // The middle of an edge is rounded to whole pixels and can lie beside the ideal line; an
        // edge 3 thick still covers it.
        radar->SetLineThickness(3);
        RasterDC raster(500, 400);
        radar->Draw(&raster, 0, 0, 1);
        const RadarFrame f = FrameOf(*chart);
        const COLORREF colour = SeriesColour(0), darker = DarkerColorDefault(colour);
        std::vector<POINT> corners;
        for (int i = 0; i < 4; ++i)
            corners.push_back(ExpectedCorner(f, i % 2 ? 30 : 40, i, 4));
        for (int i = 0; i < 4; ++i) {
            // The modulo joins the last corner to the first, so the closing edge is probed like
            // the other three.
            const POINT a = corners[static_cast<size_t>(i)], b = corners[static_cast<size_t>((i + 1) % 4)];
            // The closing edge is drawn over the first marker.
            if (i > 0) {
                EXPECT_EQ(raster.GetPixel(a.x, a.y), darker) << "marker " << i << " fill " << fill;
            }
            // The middle of the edge, and a pixel just inside it, which the
            // fill covers.
            const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            // One pixel towards the centre on both axes. With the centre at (250, 200) and an edge
            // from (250, 100) to (320, 200), the middle is (285, 150) and the inner pixel (284,
            // 151).
            const int ix = mx + (f.cx > mx ? 1 : -1), iy = my + (f.cy > my ? 1 : -1);
            if (fill) {
                EXPECT_EQ(raster.GetPixel(ix, iy), darker) << "edge " << i;
            } else {
                EXPECT_EQ(raster.GetPixel(mx, my), colour) << "edge " << i;
            }
        }
        // A point near the centre but off both spokes, so only a fill can colour it. The probe
        // after it takes 0.6 of both half axes: the edge joins the points where the two fractions
        // add up to 1, and 0.6 + 0.6 = 1.2 lies beyond it.
        EXPECT_EQ(raster.GetPixel(f.cx + 7, f.cy + 3), fill ? darker : kWhite) << fill;
        // Nothing outside the polygon.
        EXPECT_EQ(raster.GetPixel(f.cx + static_cast<int>(0.6 * f.Radius(30)),
                                  f.cy - static_cast<int>(0.6 * f.Radius(40))),
                  kWhite);
    }
}

TEST(RadarGraph, FewCategoriesDrawOnlyWhatTheyHave) {
    AxisSetup none;
    // A table without a category, for which the draw must make no device call at all and the hit
    // test must find nothing.
    none.columns = {{}};
    auto empty = MakeAxisChart(none);
    RecordingDC nothing;
    empty->GetMajorGraph()->Draw(&nothing, 0, 0, 1);
    EXPECT_TRUE(nothing.Calls().empty());
    EXPECT_EQ(empty->GetMajorGraph()->HitTest(POINT{-5, 5}, 1), GraphHit(-1, -1));

    // One category: its marker and nothing else.
    AxisSetup one;
    one.columns = {{"30"}};
    auto single = MakeAxisChart(one);
    RecordingDC drawn;
    // The origin (3, 4) is not zero, so the comparison also shows that it reaches the marker; the
    // expected marker below gets the same 3 and 4.
    single->GetMajorGraph()->Draw(&drawn, 3, 4, 1);
    const RadarFrame f = FrameOf(*single);
    const POINT corner = ExpectedCorner(f, 30, 0, 1);
    RecordingDC marker;
    {
        // The braces end the pen scope before the calls are compared, so whatever it sends to the
        // device on leaving is part of the expected list.
        ChartColorPenScope pen(&marker, DarkerColorDefault(SeriesColour(0)));
        DrawPointMarker(&marker, corner.x, corner.y, 2, 6, 1, 3, 4, 1);
    }
    // Keeps the comparison from passing on two empty lists.
    ASSERT_FALSE(marker.Calls().empty());
    EXPECT_EQ(drawn.Calls(), marker.Calls());
    // Tested at the corner without the origin: the boxes stay in chart coordinates even though the
    // marker was painted 3 right and 4 down.
    EXPECT_EQ(single->GetMajorGraph()->HitTest(POINT{corner.x, corner.y}, 1), GraphHit(0, 0));
}

// With linepoint on, the series take the marker styles 2, 4, 7, 6, 5, 3 in
// turn; one category draws nothing but each series' marker.
TEST(RadarGraph, LinePointCyclesTheMarkerStyles) {
    AxisSetup s;
    // Seven series, one more than there are styles, with the values 5, 10 and so on up to 35. The
    // single category puts all of their markers on the upward spoke at different radii.
    for (int k = 0; k < 7; ++k)
        s.columns.push_back({std::to_string(5 + 5 * k)});
    auto chart = MakeAxisChart(s);
    CGraph* radar = chart->GetMajorGraph();
    radar->SetLinePoint(1);
    RecordingDC drawn;
    radar->Draw(&drawn, 0, 0, 1);
    const RadarFrame f = FrameOf(*chart);
    RecordingDC expected;
    // The last entry is the first again: series 6 starts the second round of the six styles.
    const int styles[7] = {2, 4, 7, 6, 5, 3, 2};
    for (int k = 0; k < 7; ++k) {
        const POINT corner = ExpectedCorner(f, 5 + 5 * k, 0, 1);
        // The scope opens and closes once per series, so selecting and restoring the pen is
        // recorded around each marker. One scope around the loop would give another list of calls.
        ChartColorPenScope pen(&expected, DarkerColorDefault(SeriesColour(k)));
        DrawPointMarker(&expected, corner.x, corner.y, styles[k], 6, 1, 0, 0, 1);
    }
    // Compares the complete call lists, so an edge drawn for a single category, or the series in
    // another order, would fail as well.
    EXPECT_EQ(drawn.Calls(), expected.Calls());
}

// Each corner answers in a 10 x 10 box whose lower left is the corner's
// x - 5, y + 5 times the scale, edges excluded; the tooltip is the value.
TEST(RadarGraph, HitTestsAndTooltipsAnswerTheCornerBoxes) {
    for (double scale : {1.0, 2.0}) {
        AxisSetup s;
        s.columns = {{"10", "40", "25"}, {"30", "5", "45"}};
        auto chart = MakeAxisChart(s);
        auto* radar = dynamic_cast<CRadarGraph*>(chart->GetMajorGraph());
        RecordingDC dc;
        radar->Draw(&dc, 0, 0, scale);
        const RadarFrame f = FrameOf(*chart);
        for (int series = 0; series < 2; ++series)
            for (int c = 0; c < 3; ++c) {
                // The drawn corner, a pixel at most from the expected one.
                const auto& corner = radar->GetHitCorners()[static_cast<size_t>(series) * 3 + c];
                const POINT expected = ExpectedCorner(f, std::stod(s.columns[series][c]), c, 3);
                EXPECT_NEAR(corner.x + 5, expected.x, 1);
                EXPECT_NEAR(corner.y - 5, expected.y, 1);
                // The recorded corner is in chart units and is scaled here, while the box keeps
                // its size of 10 device pixels at both scales.
                const int bx = static_cast<int>(corner.x * scale);
                const int by = static_cast<int>(corner.y * scale);
                // The two ranges reach one pixel past the box on all sides, so its edges and the
                // first pixels outside are tested as well.
                for (int dx = -1; dx <= 11; ++dx)
                    for (int dy = -11; dy <= 1; ++dy) {
                        // The comparisons are strict, so offsets 0 and 10 are outside: of the 13 x
                        // 13 points tested for a corner, 9 x 9 = 81 belong to it.
                        const bool inside = dx > 0 && dx < 10 && dy < 0 && dy > -10;
                        const POINT p{bx + dx, by + dy};
                        CString text;
                        radar->GetToolTipText(text, p, scale);
                        if (inside) {
                            EXPECT_EQ(radar->HitTest(p, scale), GraphHit(series, c))
                                << scale << " " << dx << "," << dy;
                            EXPECT_EQ(text.ToUtf8(), s.columns[series][c]);
                        } else {
                            // Asks only that this corner does not answer. Another corner's box may
                            // hold the point, so a plain miss cannot be demanded.
                            EXPECT_NE(radar->HitTest(p, scale), GraphHit(series, c))
                                << scale << " " << dx << "," << dy;
                        }
                    }
            }
        // The origin of the drawing does not move the boxes.
        RecordingDC moved;
        radar->Draw(&moved, 100, 100, scale);
        const POINT first = ExpectedCorner(f, 10, 0, 3);
        // One pixel in from the lower left of the box. At scale 2 a corner at (250, 100) gives
        // (245 * 2 + 1, 105 * 2 - 1) = (491, 209).
        const POINT inBox{static_cast<int>((first.x - 5) * scale) + 1,
                          static_cast<int>((first.y + 5) * scale) - 1};
        EXPECT_EQ(radar->HitTest(inBox, scale), GraphHit(0, 0));
        EXPECT_EQ(radar->HitTest(POINT{1, 1}, scale), GraphHit(-1, -1));
    }
}

// On a grid over the plot at scales 1 and 2: the answer is the first corner,
// in series and then category order, whose box (10 device pixels right of
// and above the corner 5 chart units left of and below its recorded
// marker's centre) holds the point strictly; its tooltip is the value. The
// category of a marker is the spoke nearest to it.
TEST(RadarGraph, GridOverThePlotAnswersTheRecordedMarkers) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        AxisSetup s;
        // On the last spoke the values 26 and 27 are at most some 9 device pixels apart even at
        // scale 2, less than the box width of 10. Their boxes overlap, which puts the order of the
        // corners to the test.
        s.columns = {{"10", "40", "25", "26"}, {"30", "5", "45", "27"}};
        auto chart = MakeAxisChart(s);
        auto* radar = dynamic_cast<CRadarGraph*>(chart->GetMajorGraph());
        RecordingDC dc;
        radar->Draw(&dc, 0, 0, scale);
        const RadarFrame f = FrameOf(*chart);
        // Marker centres read back from the recorded calls, in device pixels, with the series each
        // belongs to. The expected answers thus rest on what was drawn and not on the graph's own
        // hit corners.
        const auto markers = graph_test_support::RecordedMarkers(dc, 2);
        ASSERT_EQ(markers.size(), 8u);
        // Runs parallel to the markers: entry i is the series and category of marker i, whatever
        // order they were drawn in.
        std::vector<GraphHit> cell;
        for (const auto& [centre, series] : markers) {
            ASSERT_GE(series, 0);
            int nearest = 0;
            double best = 1e9;
            for (int c = 0; c < 4; ++c) {
                const POINT corner = ExpectedCorner(
                    f, std::stod(s.columns[static_cast<size_t>(series)][static_cast<size_t>(c)]), c, 4);
                // The expected corners are in chart units and the centres in device pixels, so the
                // corner is scaled before the distance is taken.
                const double d = std::hypot(corner.x * scale - centre.x, corner.y * scale - centre.y);
                if (d < best)
                    best = d, nearest = c;
            }
            cell.push_back({series, nearest});
        }
        std::vector<double> xEdges, yEdges;
        for (const auto& [centre, series] : markers) {
            // The offset of 5 scales and the 10 does not. For a centre at x = 200 the box spans
            // 195 to 205 at scale 1 but 190 to 200 at scale 2, so there the marker's own centre
            // lies on the edge and does not answer.
            xEdges.insert(xEdges.end(), {centre.x - 5 * scale, centre.x - 5 * scale + 10});
            yEdges.insert(yEdges.end(), {centre.y + 5 * scale, centre.y + 5 * scale - 10});
        }
        const CRect plot = *chart->GetPlotRect();
        // The 12 units around the plot take in boxes of corners near its rim. The edges are passed
        // along because a step of 3 alone could miss the exact pixels where the answer changes.
        const std::vector<int> xs =
            graph_test_support::GridLine(static_cast<int>((plot.left - 12) * scale),
                                         static_cast<int>((plot.right + 12) * scale), 3, xEdges);
        const std::vector<int> ys =
            graph_test_support::GridLine(static_cast<int>((plot.top - 12) * scale),
                                         static_cast<int>((plot.bottom + 12) * scale), 3, yEdges);
        int hits = 0;
        for (int y : ys)
            for (int x : xs) {
                GraphHit expected{-1, -1};
                for (size_t i = 0; i < markers.size(); ++i) {
                    const double bx = markers[i].first.x - 5 * scale, by = markers[i].first.y + 5 * scale;
                    // When boxes overlap, the smallest pair of series and category wins, so the
                    // expected answer does not depend on the order in which the markers were
                    // recorded.
                    if (x > bx && x < bx + 10 && y > by - 10 && y < by &&
                        (expected.first < 0 || cell[i] < expected))
                        expected = cell[i];
                }
                ASSERT_EQ(radar->HitTest(POINT{x, y}, scale), expected) << "at " << x << "," << y;
                CString text;
                radar->GetToolTipText(text, POINT{x, y}, scale);
                ASSERT_EQ(text.ToUtf8(), expected.first < 0 ? "" : s.columns[expected.first][expected.second])
                    << "at " << x << "," << y;
                hits += expected.first >= 0;
            }
        // More than ten hits per marker on average, so the grid really did land in the boxes.
        EXPECT_GT(hits, 8 * 10);
    }
}

TEST(RadarGraph, TooltipAndLabelSlotsPerCorner) {
    struct Case {
        int dataLabelType;
        const char* tip;
    };
    // The same data with two data label types. The tooltip of the middle category changes with the
    // type, while the label texts checked below stay the plain values.
    for (const Case& c : {Case{0, "25"}, Case{1, "0"}}) {
        AxisSetup s;
        s.columns = {{"10", "25", "7"}};
        s.dataLabelType = c.dataLabelType;
        auto chart = MakeAxisChart(s);
        auto* radar = dynamic_cast<CRadarGraph*>(chart->GetMajorGraph());
        radar->Draw(nullptr, 0, 0, 1);
        EXPECT_EQ(radar->GetToolTipTexts()[1].ToUtf8(), c.tip) << c.dataLabelType;
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_NE(label->GetValueLabels(), nullptr);
        EXPECT_EQ(label->GetNextValueLabel(), 3);
        for (int i = 0; i < 3; ++i) {
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
            EXPECT_EQ(info.category, i);
            EXPECT_EQ(info.valuetext.ToUtf8(), s.columns[0][static_cast<size_t>(i)]);
            // The label is anchored at the marker's centre. The stored corner is cut to whole
            // pixels first and the 5 added afterwards, the order needed for exact equality.
            EXPECT_EQ(info.x, static_cast<int>(radar->GetHitCorners()[static_cast<size_t>(i)].x) + 5);
            EXPECT_EQ(info.y, static_cast<int>(radar->GetHitCorners()[static_cast<size_t>(i)].y) - 5);
        }
    }
}

TEST(RadarGraph, CategoryLabelsAroundTheRadar) {
    AxisSetup s;
    s.columns = {{"10", "20", "30", "40"}};
    s.categoryLabel = true;
    auto chart = MakeAxisChart(s);
    // A left name wider than the room left of its spoke, not wider than the
    // label room.
    chart->GetCategoryNames()->SetAt(3, CString("Northwestern sales region"));
    CGraph* radar = chart->GetMajorGraph();
    RecordingDC dc;
    // Drawing the radar is what fills the label's positions; the label itself is not drawn in this
    // test.
    radar->Draw(&dc, 0, 0, 1);
    CCategoryLabel* label = chart->GetCategoryLabel();
    ASSERT_EQ(label->GetPositionCount(), 4);
    const CRect plot = *chart->GetPlotRect();
    const RadarFrame f = FrameOf(*chart);
    const int fs = label->GetFontSize();
    const int m = std::min(plot.Width(), plot.Height());
    // m / 25 is an integer division, so the names sit about 4 percent of m further out than the
    // radar, halved to a radius: m = 380 gives (15 + 380) * 0.5 = 197.5.
    const double half = (m / 25 + m) * 0.5;
    // The widest name allowed: the 500 of the chart less the radar and half a font size, but at
    // least six font sizes. With m = 380 and fs = 10 that is the larger of 60 and 115.
    const int maxW = std::max(6 * fs, static_cast<int>(std::floor(500 - m - fs / 2 + 0.500001)));
    // A separate device with the label's font selected gives the text widths the layout is
    // compared with. The font scope has to stay alive while the lambda is in use.
    RasterDC measure(10, 10);
    ChartFontScope font(&measure, CreateChartFontByHeight(CString("Arial"), 1, 10));
    auto width = [&](int i) { return GetTextWidth(&measure, chart->GetCategoryName(i)); };
    // Rounds to the nearest whole pixel with halves going up: 197.5 becomes 198.
    const int spoke = static_cast<int>(std::floor(half + 0.500001));
    // Starts as null pointers and is filled by category index, so the checks do not depend on the
    // order of the positions. The pointers refer into the label's list and hold until it is filled
    // again.
    const CCategoriesInfo* slot[4] = {};
    for (const CCategoriesInfo& info : label->GetPositions())
        slot[info.categoryindex] = &info;
    // Right: at the spoke, with the room right of it.
    EXPECT_EQ(slot[1]->x, f.cx + spoke);
    EXPECT_EQ(slot[1]->y, f.cy);
    // The room ends two font sizes short of twice the centre: with cx = 250, fs = 10 and x = 448
    // it is 480 - 448 = 32.
    EXPECT_EQ(slot[1]->width, 2 * (f.cx - fs) - slot[1]->x);
    // Bottom, on the centre line: centred, the plot wide.
    EXPECT_EQ(slot[2]->x, f.cx - width(2) / 2);
    EXPECT_EQ(slot[2]->y, f.cy + spoke);
    EXPECT_EQ(slot[2]->width, plot.Width());
    // Left, too wide for its room: from x = 10.
    const int leftX = f.cx - spoke;
    // These two asserts show that the name chosen above still reaches the case meant here, too
    // wide for the room on its side but within the maximum. With other font metrics they fail
    // first and point to the name.
    ASSERT_GT(width(3), leftX);
    ASSERT_LE(width(3), maxW);
    EXPECT_EQ(slot[3]->x, 10);
    EXPECT_EQ(slot[3]->width, leftX - 10);
    // Top: centred above the first spoke.
    EXPECT_EQ(slot[0]->x, f.cx - width(0) / 2);
    // One font size above the end of the spoke. The result can be negative, and there floor and a
    // plain cast differ: with cy = 200, half = 197.5 and fs = 10, the sum of -6.999999 gives -7,
    // not -6.
    EXPECT_EQ(slot[0]->y, static_cast<int>(std::floor(f.cy - half - fs + 0.500001)));
    EXPECT_EQ(slot[0]->width, plot.Width());
}

TEST(RadarGraph, ReferenceSheet) {
    RasterDC sheet(1000, 480);
    const int origins[2] = {0, 500};
    // Moves both charts down, because the name over the first spoke can reach above the top of the
    // chart. 60 and the 400 of the chart fit into the 480 of the sheet.
    const int top = 60;
    for (int k = 0; k < 2; ++k) {
        AxisSetup s;
        s.columns = {{"40", "25", "35", "10", "30", "20"}, {"15", "35", "20", "30", "10", "45"}};
        s.categoryLabel = true;
        auto chart = MakeAxisChart(s);
        CGraph* radar = chart->GetMajorGraph();
        radar->SetRadarRotation(k);
        // The first chart is plain; the second is both turned and filled.
        radar->SetFillType(k == 1 ? 1 : 0);
        radar->SetTransparency(90);
        radar->SetLineThickness(2);
        radar->SetLinePoint(1);
        chart->GetCategoryLabel()->SetBorderThickness(0);
        // Axes first, then the radar, then the names, so that later parts cover earlier ones. The
        // names also need the positions that drawing the radar leaves in the label.
        chart->GetAxisController()->DrawAxes(&sheet, origins[k], top, 1);
        radar->Draw(&sheet, origins[k], top, 1);
        chart->GetCategoryLabel()->Draw(&sheet, origins[k], top, 1);
    }
    ExpectAreaSheet(sheet, "radars.png");
}

// --- Stock ---------------------------------------------------------------------------

TEST(StockGraph, CandleGeometryTable) {
    struct Case {
        int L, W, i, n;
        int left, width, centre;
    };
    // The rows agree with whole-number steps: a slot of W / n, a margin of a fifth of it on both
    // sides, the centre at half. For 401 and n = 3 the slot is 133 and the margin 26, so candle 1
    // starts at 133 + 26 = 159, is 133 - 52 = 81 wide and has its centre at 133 + 66 = 199. A
    // width of 7 leaves no margin, and n = 0 gives zeros instead of a division by zero.
    const Case cases[] = {
        {0, 400, 0, 4, 20, 60, 50},   {0, 400, 2, 4, 220, 60, 250}, {30, 400, 3, 4, 350, 60, 380},
        {0, 401, 1, 3, 159, 81, 199}, {10, 100, 0, 1, 30, 60, 60},  {0, 7, 1, 2, 3, 3, 4},
        {0, 400, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CStockGraph::Candle candle = CStockGraph::CandleOf(c.L, c.W, c.i, c.n);
        EXPECT_EQ(candle.left, c.left) << c.W << " " << c.i << "/" << c.n;
        EXPECT_EQ(candle.width, c.width) << c.W << " " << c.i << "/" << c.n;
        EXPECT_EQ(candle.centre, c.centre) << c.W << " " << c.i << "/" << c.n;
    }
}

AxisSetup StockSetup(const Columns& columns) {
    AxisSetup s;
    s.type = chart_type::kStock;
    s.columns = columns;
    // The order of the columns is fixed: open, close, high, low. The stock tests read columns 0 to
    // 3 in this order, and the names appear in the tooltips.
    s.seriesNames = {"Open", "Close", "High", "Low"};
    return s;
}

// Bodies from open to close in red (rise) or blue (fall, or no change: one
// unit high); the high-low line through them; on the rows the axis gives.
TEST(StockGraph, CandlesOnTheAxisRows) {
    // Category 0 rises, 1 falls, 2 opens and closes at 1400, and 3 rises again, which gives the
    // four colours expected below.
    const Columns columns = {{"1350", "1410", "1400", "1300"},
                             {"1410", "1350", "1400", "1380"},
                             {"1500", "1450", "1460", "1420"},
                             {"1250", "1300", "1390", "1280"}};
    auto chart = MakeAxisChart(StockSetup(columns));
    CGraph* stock = chart->GetMajorGraph();
    stock->SetFillType(1);
    RasterDC raster(500, 400);
    stock->Draw(&raster, 0, 0, 1);
    const CRect plot = *chart->GetPlotRect();
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    // Rows grow downwards, so a higher price has a smaller row; the high is the upper end of a
    // candle.
    auto row = [&](const std::string& v) { return plot.top + axis->ValueToPixel(std::stod(v)); };
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        const CStockGraph::Candle candle = CStockGraph::CandleOf(plot.left, plot.Width(), i, 4);
        int open = row(columns[0][i]), close = row(columns[1][i]);
        const int high = row(columns[2][i]), low = row(columns[3][i]);
        // With no change the body would have no height. Moving the open up by one row gives it the
        // single row that is expected to be painted.
        if (open == close)
            --open;
        const int top = std::min(open, close), bottom = std::max(open, close);
        const COLORREF c = colours[i];
        // A quarter of the way in, clear of the line through the centre, so the probes above and
        // below the body do not meet it.
        const int inside = candle.left + candle.width / 4;
        if (bottom - top > 2) {
            EXPECT_EQ(raster.GetPixel(inside, (top + bottom) / 2), c) << i;
            EXPECT_EQ(raster.GetPixel(inside, top - 2), kWhite) << i;
            EXPECT_EQ(raster.GetPixel(inside, bottom + 2), kWhite) << i;
        } else {
            EXPECT_EQ(raster.GetPixel(inside, top), c) << "a one-unit body " << i;
            EXPECT_EQ(bottom - top, 1);
        }
        EXPECT_EQ(raster.GetPixel(candle.left - 2, (top + bottom) / 2), kWhite) << i;
        // The line from the high down and from the low up, nothing beyond.
        EXPECT_EQ(raster.GetPixel(candle.centre, (high + top) / 2), c) << i;
        EXPECT_EQ(raster.GetPixel(candle.centre, (low + bottom) / 2), c) << i;
        EXPECT_EQ(raster.GetPixel(candle.centre, high - 3), kWhite) << i;
        EXPECT_EQ(raster.GetPixel(candle.centre, low + 3), kWhite) << i;
        // The hit boxes are recorded in chart units. They hold the high and the low, not the open
        // and close, so they cover the candle's full price range.
        const auto& box = dynamic_cast<CStockGraph*>(stock)->GetHitBoxes()[static_cast<size_t>(i)];
        EXPECT_EQ(box.left, candle.left);
        EXPECT_EQ(box.low, low);
        EXPECT_EQ(box.high, high);
    }
}

// A body strictly between its left and right edges and between the low and
// the high answers {0, category} and the category's prices; a category with
// a missing value is neither drawn nor hit.
TEST(StockGraph, HitTestsAndTooltipsAnswerTheCandles) {
    // Category 1 has no close. It sits between complete categories, so the later ones must keep
    // their own index.
    const Columns columns = {{"1350", "1410", "1400", "1300"},
                             {"1410", "", "1400", "1380"},
                             {"1500", "1450", "1460", "1420"},
                             {"1250", "1300", "1390", "1280"}};
    for (double scale : {1.0, 2.0}) {
        auto chart = MakeAxisChart(StockSetup(columns));
        auto* stock = dynamic_cast<CStockGraph*>(chart->GetMajorGraph());
        RecordingDC dc;
        stock->Draw(&dc, 0, 0, scale);
        const CRect plot = *chart->GetPlotRect();
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        // Three candles drawn: a filled body and two lines each.
        EXPECT_EQ(dc.CallsStartingWith("FillRect").size(), 3u);
        int hits = 0;
        for (int y = 0; y < 400 * scale; y += 2)
            for (int x = 0; x < 500 * scale; x += 2) {
                GraphHit want{-1, -1};
                for (int i = 0; i < 4 && want.first < 0; ++i) {
                    // The incomplete category must not answer, so no candle is expected for it.
                    if (i == 1)
                        continue;
                    const CStockGraph::Candle candle = CStockGraph::CandleOf(plot.left, plot.Width(), i, 4);
                    // The row is rounded to a whole chart unit by the axis and scaled afterwards.
                    // Scaling first could differ by a pixel at scale 2.
                    const double high = (plot.top + axis->ValueToPixel(std::stod(columns[2][i]))) * scale;
                    const double low = (plot.top + axis->ValueToPixel(std::stod(columns[3][i]))) * scale;
                    // The area has the body's width but runs from high to low, so points beside
                    // the thin line above and below the body count as well.
                    if (x > candle.left * scale && x < (candle.left + candle.width) * scale && y > high &&
                        y < low)
                        want = {0, i};
                }
                ASSERT_EQ(stock->HitTest(POINT{x, y}, scale), want) << x << "," << y << " x" << scale;
                CString tip;
                stock->GetToolTipText(tip, POINT{x, y}, scale);
                ASSERT_EQ(tip.ToUtf8(),
                          want.first < 0 ? std::string() : stock->GetToolTipTexts()[want.second].ToUtf8());
                hits += want.first >= 0;
            }
        // Shows that the grid met the candles, so the equalities above were not all misses.
        EXPECT_GT(hits, 100);
        EXPECT_EQ(stock->GetToolTipTexts()[2].ToUtf8(), "Open: 1400, Close: 1400, High: 1460, Low: 1390");
        // The edges themselves are not part of a candle.
        const auto& box = stock->GetHitBoxes()[3];
        const int w = CStockGraph::CandleOf(plot.left, plot.Width(), 3, 4).width;
        const int midX = static_cast<int>((box.left + w / 2) * scale);
        // Halfway between low and high, well away from both, so the left and right edges are
        // tested without meeting the upper or lower one.
        const int midY = static_cast<int>((box.low + box.high) / 2 * scale);
        // Pairs of a pixel on an edge and the pixel next to it on the inside. At scale 2 a box
        // with left 100 and width 60 misses at 200 and 320 and hits at 201 and 319.
        const struct {
            int x, y;
            bool hit;
        } edges[] = {{static_cast<int>(box.left * scale), midY, false},
                     {static_cast<int>(box.left * scale) + 1, midY, true},
                     {static_cast<int>((box.left + w) * scale), midY, false},
                     {static_cast<int>((box.left + w) * scale) - 1, midY, true},
                     {midX, static_cast<int>(box.high * scale), false},
                     {midX, static_cast<int>(box.high * scale) + 1, true},
                     {midX, static_cast<int>(box.low * scale), false},
                     {midX, static_cast<int>(box.low * scale) - 1, true}};
        for (const auto& e : edges)
            EXPECT_EQ(stock->HitTest(POINT{e.x, e.y}, scale), e.hit ? GraphHit(0, 3) : GraphHit(-1, -1))
                << e.x << "," << e.y << " x" << scale;
        // The incomplete category keeps its entry, marked as not drawn, so the boxes can still be
        // indexed by category.
        EXPECT_FALSE(stock->GetHitBoxes()[1].drawn);
    }
}

TEST(StockGraph, FewerThanFourSeriesDrawAndHitNothing) {
    // Three columns, so the low is missing for all categories and there is no complete candle to
    // draw.
    auto chart = MakeAxisChart(StockSetup({{"1350", "1410"}, {"1410", "1350"}, {"1500", "1450"}}));
    CGraph* stock = chart->GetMajorGraph();
    RecordingDC dc;
    stock->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(dc.Calls().empty());
    const CRect plot = *chart->GetPlotRect();
    for (int x = plot.left; x < plot.right; x += 5)
        EXPECT_EQ(stock->HitTest(POINT{x, plot.top + plot.Height() / 2}, 1), GraphHit(-1, -1));
    // Starts with text in it, so the check shows that a miss clears the string and does not just
    // leave it alone.
    CString tip("x");
    stock->GetToolTipText(tip, POINT{plot.left + 30, plot.top + 100}, 1);
    EXPECT_TRUE(tip.IsEmpty());
}

TEST(StockGraph, ReferenceSheet) {
    // The 400 of the chart plus the 20 by which both parts are moved down.
    RasterDC sheet(500, 420);
    auto chart = MakeAxisChart(StockSetup({{"1350", "1410", "1400", "1300", "1330", "1420"},
                                           {"1410", "1350", "1400", "1380", "1310", "1460"},
                                           {"1500", "1450", "1460", "1420", "1400", "1490"},
                                           {"1250", "1300", "1390", "1280", "1260", "1400"}}));
    chart->GetAxisController()->DrawAxes(&sheet, 0, 20, 1);
    chart->GetMajorGraph()->Draw(&sheet, 0, 20, 1);
    ExpectAreaSheet(sheet, "stocks.png");
}

} // namespace doughnut_radar_stock_test
