// Drawing the axes: lines, frames, box edges and radar spokes, titles,
// labels and tick marks, the grid lines they record, and the reference
// lines they place; through the recording device and the raster device.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "AxisFrameSupport.h"
#include "ChartDumpSupport.h"
#include "ChartToolkitDrawSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/Exceptions.h"
#include "platform/RecordingDC.h"
#include "support/TestProcess.h"

namespace axis_draw_test {

using axis_frame::FrameSetup;
using axis_frame::LayoutAndDrawFrame;
using axis_frame::MakeFrameChart;
using axis_frame::NamedFrame;
using axis_frame::ReviewedFrames;

// --- The grid lines the axes record lie on their ticks -----------------

TEST(AxisGridRecording, GridLinesLieOnTheTicks) {
    struct Case {
        const char* name;
        int major;
        int categories;
    };
    const Case cases[] = {
        {"bar, 4 categories", chart_type::kBar, 4},
        {"line, 7 categories", chart_type::kLine, 7},
        {"area, 2 categories", chart_type::kArea, 2},
        {"horizontal bars, 5 categories", chart_type::kHBar, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSetup setup;
        setup.major = c.major;
        setup.categories = c.categories;
        std::unique_ptr<CChart> chart = MakeFrameChart(setup);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc);
        const CRect plot = *chart->GetPlotRect();
        const int pw = plot.Width(), ph = plot.Height();
        const CGrid* grid = chart->GetGrid();
        const CAxis* value = chart->GetAxisController()->GetAxis(1);
        const CStringArray* ticks = value->GetTickValues();
        ASSERT_NE(ticks, nullptr);
        const double lo = value->GetScaleMin(), hi = value->GetScaleMax();
        const bool hbar = c.major == chart_type::kHBar;
        // Value ticks: evenly along the value direction, the minimum at the
        // plot's bottom (left for horizontal bars).
        const int valueLines = hbar ? grid->GetVerticalCount() : grid->GetMajorCount();
        ASSERT_EQ(valueLines, ticks->GetSize());
        for (int i = 0; i < ticks->GetSize(); ++i) {
            const double f = (ParseDouble(ticks->GetAt(i)) - lo) / (hi - lo);
            if (hbar) {
                EXPECT_NEAR(grid->GetVerticalLines()[i].x, plot.left + f * pw, 2) << i;
                EXPECT_EQ(grid->GetVerticalLines()[i].y, plot.top);
            } else {
                EXPECT_NEAR(grid->GetMajorLines()[i].y, plot.bottom - f * ph, 2) << i;
                EXPECT_EQ(grid->GetMajorLines()[i].x, plot.left);
            }
        }
        // Category ticks: one at the start of every slot and one at the end.
        const int n = c.categories;
        const int categoryLines = hbar ? grid->GetMajorCount() : grid->GetVerticalCount();
        ASSERT_EQ(categoryLines, n + (hbar ? 0 : 1));
        for (int i = 0; i < categoryLines; ++i) {
            if (hbar)
                EXPECT_NEAR(grid->GetMajorLines()[i].y, plot.top + i * ph / double(n), 1) << i;
            else
                EXPECT_NEAR(grid->GetVerticalLines()[i].x, plot.left + i * pw / double(n), 1) << i;
        }
        // The tick marks drawn on the value axis stand at the recorded lines.
        for (int i = 0; i < valueLines; ++i) {
            const int at = hbar ? grid->GetVerticalLines()[i].x : grid->GetMajorLines()[i].y;
            bool found = false;
            for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
                const std::string band = chart_toolkit_draw::SimplifyDrawCall(call);
                const std::string key =
                    hbar ? "band " + std::to_string(at) + "," : "," + std::to_string(at) + "..";
                if (band.find(key) != std::string::npos) {
                    found = true;
                    break;
                }
            }
            EXPECT_TRUE(found) << "no tick mark at " << at;
        }
    }
}

TEST(AxisGridRecording, MarkTypesAndMinorSteps) {
    FrameSetup setup;
    std::unique_ptr<CChart> chart = MakeFrameChart(setup);
    CAxis* value = chart->GetAxisController()->GetAxis(1);
    // Without marks the grid still receives its lines.
    value->SetMajorMarkType(3);
    value->SetMinorMarkType(3);
    RecordingDC dc;
    LayoutAndDrawFrame(*chart, dc);
    const int majors = chart->GetGrid()->GetMajorCount();
    EXPECT_EQ(majors, value->GetTickValues()->GetSize());
    const CRect plot = *chart->GetPlotRect();
    for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
        // No short horizontal band at the value axis' x (a tick mark).
        const std::string band = chart_toolkit_draw::SimplifyDrawCall(call);
        EXPECT_EQ(band.find("band " + std::to_string(plot.left - 5) + ","), std::string::npos) << band;
    }
    // Without a minor step no minor lines are recorded.
    EXPECT_EQ(value->GetMinorStep(), 0);
    EXPECT_EQ(chart->GetGrid()->GetMinorCount(), 0);
    // With one, a minor line per minor tick and one at the plot's bottom.
    auto minors = MakeFrameChart(setup);
    minors->GetAxisController()->GetAxis(1)->SetMinorIncrement(CString("1"));
    RecordingDC dc1;
    LayoutAndDrawFrame(*minors, dc1);
    const CAxis* minorValue = minors->GetAxisController()->GetAxis(1);
    ASSERT_NE(minorValue->GetMinorTickValues(), nullptr);
    EXPECT_EQ(minors->GetGrid()->GetMinorCount(), minorValue->GetMinorTickValues()->GetSize() + 1);
    EXPECT_EQ(minors->GetGrid()->GetMinorLines()->at(0).y, minors->GetGrid()->GetMajorLines()[0].y);
    // A major-only grid records none.
    setup.majorOnlyGrid = 1;
    auto majorOnly = MakeFrameChart(setup);
    majorOnly->GetAxisController()->GetAxis(1)->SetMinorIncrement(CString("1"));
    RecordingDC dc2;
    LayoutAndDrawFrame(*majorOnly, dc2);
    EXPECT_EQ(majorOnly->GetGrid()->GetMinorLines(), nullptr);
    EXPECT_EQ(majorOnly->GetGrid()->GetMinorCount(), 0);
}

// The y of every recorded text, in order.
std::vector<int> TextYs(const RecordingDC& dc, const std::string& text) {
    std::vector<int> ys;
    for (const std::string& call : dc.CallsStartingWith("TextOut ")) {
        if (call.find("\"" + text + "\"") == std::string::npos)
            continue;
        const size_t comma = call.find(',');
        ys.push_back(std::stoi(call.substr(comma + 1)));
    }
    return ys;
}

TEST(AxisLabelDrawing, AlignmentMovesValueLabelsByHalfALabel) {
    int y[3] = {0, 0, 0};
    for (int alignment = 0; alignment < 3; ++alignment) {
        std::unique_ptr<CChart> chart = MakeFrameChart(FrameSetup{});
        chart->GetAxisController()->GetAxis(1)->SetLabelAlignment(alignment);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc);
        const std::vector<int> ys = TextYs(dc, "20");
        ASSERT_EQ(ys.size(), 1u);
        y[alignment] = ys[0];
    }
    // One line of a 10-unit font: half a label is 5.
    EXPECT_EQ(y[1] - y[0], 5);
    EXPECT_EQ(y[2] - y[1], 5);
}

// Turned category labels stay in the band between the plot and the axis
// title, from their start to their end, whichever way they turn: a label at a
// positive angle runs downwards from the top of the band, one at a negative
// angle upwards from low in it.
TEST(AxisLabelDrawing, TurnedCategoryLabelsStayInTheirBand) {
    const char* const names[] = {"North", "East", "South", "West", "Centre", "Coast", "Hills", "Plain"};
    for (const int angle : {45, -45, 90, 30}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        FrameSetup s;
        s.categories = 8;
        std::unique_ptr<CChart> chart = MakeFrameChart(s);
        chart->GetAxisController()->GetAxis(0)->SetLabelRotation(angle);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc);
        const int plotBottom = chart->GetPlotRect()->bottom;
        const std::vector<int> title = TextYs(dc, "T0");
        ASSERT_EQ(title.size(), 1u);
        ASSERT_LT(plotBottom, title[0]);
        RecordingDC probe;
        auto font = CreateRotatedChartFont(CString("Arial"), 400, 0, 10, -10.0 * angle);
        probe.SelectObject(font.get());
        const double drop = std::sin(angle * std::numbers::pi / 180.0);
        int drawn = 0;
        for (const char* name : names) {
            const std::vector<int> ys = TextYs(dc, name);
            if (ys.empty())
                continue; // thinned
            ASSERT_EQ(ys.size(), 1u) << name;
            ++drawn;
            const int start = ys[0];
            const int end = start + static_cast<int>(GetTextWidth(&probe, CString(name)) * drop);
            EXPECT_GE(std::min(start, end), plotBottom) << name;
            EXPECT_LE(std::max(start, end), title[0]) << name;
        }
        EXPECT_GE(drawn, 4);
    }
}

TEST(AxisLabelDrawing, MarkTypesPlaceTheTicks) {
    struct Case {
        int marktype;
        int valueFrom, valueTo;       // offsets from the value axis' x
        int categoryFrom, categoryTo; // offsets from the plot's bottom
    };
    // T = 500 / 100 = 5 across, 400 / 100 = 4 down.
    const Case cases[] = {{0, 0, 5, -4, 0}, {1, -5, 0, 0, 4}, {2, -2, 3, -2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marktype);
        std::unique_ptr<CChart> chart = MakeFrameChart(FrameSetup{});
        chart->GetAxisController()->GetAxis(0)->SetMajorMarkType(c.marktype);
        chart->GetAxisController()->GetAxis(0)->SetMinorMarkType(3);
        chart->GetAxisController()->GetAxis(1)->SetMajorMarkType(c.marktype);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc);
        const CRect plot = *chart->GetPlotRect();
        const std::string dump = chart_toolkit_draw::DumpDrawCalls(dc);
        const int y = plot.top + chart->GetAxisController()->GetAxis(1)->ValueToPixel(20);
        std::ostringstream valueMark, categoryMark;
        valueMark << "band " << plot.left + c.valueFrom << "," << y << ".." << plot.left + c.valueTo << ","
                  << y << " #000000";
        const int x = chart->GetGrid()->GetVerticalLines()[1].x;
        categoryMark << "band " << x << "," << plot.bottom + c.categoryFrom << ".." << x << ","
                     << plot.bottom + c.categoryTo << " #000000";
        EXPECT_NE(dump.find(valueMark.str()), std::string::npos) << valueMark.str() << "\n" << dump;
        EXPECT_NE(dump.find(categoryMark.str()), std::string::npos) << categoryMark.str() << "\n" << dump;
    }
}

TEST(AxisLabelDrawing, ThinnedCategoryLabels) {
    for (int lastvalueend : {0, 1}) {
        SCOPED_TRACE(lastvalueend);
        FrameSetup setup;
        setup.categories = 20;
        std::unique_ptr<CChart> chart = MakeFrameChart(setup);
        CAxis* category = chart->GetAxisController()->GetAxis(0);
        category->SetAutoSpace(1);
        category->SetLastValueEnd(lastvalueend);
        // Label 0 overhangs the plot's left edge; it is kept only when the
        // first value may start there.
        category->SetFirstValueStart(1);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc);
        std::vector<int> drawn;
        for (int c = 0; c < 20; ++c)
            if (!TextYs(dc, "Name" + std::to_string(100 + c)).empty())
                drawn.push_back(c);
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_EQ(drawn[0], 0);
        // Every j-th label, j the first label clear of label 0.
        const int j = drawn[1];
        EXPECT_GT(j, 1);
        const bool last = drawn.back() == 19;
        EXPECT_EQ(last, lastvalueend == 1 || 19 % j == 0);
        const size_t kept = last && 19 % j != 0 ? drawn.size() - 1 : drawn.size();
        for (size_t k = 0; k < kept; ++k)
            EXPECT_EQ(drawn[k] % j, 0) << drawn[k];
    }
}

TEST(AxisLabelDrawing, AxisLegendWrittenDownwards) {
    FrameSetup setup;
    setup.categories = 2;
    std::unique_ptr<CChart> chart = MakeFrameChart(setup);
    CAxis* category = chart->GetAxisController()->GetAxis(0);
    category->SetLegendVisible(1);
    category->SetLegendTextDir(1);
    category->SetOneLineLabel(0);
    chart->GetSeriesNames()->SetAt(0, CString("abc"));
    RecordingDC dc;
    LayoutAndDrawFrame(*chart, dc);
    // Each letter of "abc" on its own line, once per category.
    const std::vector<int> a = TextYs(dc, "a"), b = TextYs(dc, "b"), c = TextYs(dc, "c");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(b[0] - a[0], 10);
    EXPECT_EQ(c[0] - b[0], 10);
}

TEST(AxisLabelDrawing, DegenerateFramesDrawWithoutFaults) {
    // No category, one category, a radar of one spoke, a box of one
    // category: zero divisors are taken as 1 or nothing is drawn.
    for (int major : {chart_type::kBar, chart_type::kLine, chart_type::kHBar, chart_type::kRadar}) {
        for (int categories : {0, 1}) {
            for (int subtype : {0, 3}) {
                SCOPED_TRACE(std::to_string(major) + "/" + std::to_string(categories) + "/" +
                             std::to_string(subtype));
                FrameSetup setup;
                setup.major = major;
                setup.categories = categories;
                setup.subtype = major == chart_type::kBar ? subtype : 0;
                setup.dimension = setup.subtype == 3 ? 3 : 2;
                std::unique_ptr<CChart> chart = MakeFrameChart(setup);
                RecordingDC dc;
                EXPECT_NO_THROW(LayoutAndDrawFrame(*chart, dc));
                if (major == chart_type::kRadar && categories == 0) {
                    EXPECT_TRUE(chart->GetAxisController()->GetAxis(1)->RadarAngles().empty());
                }
            }
        }
    }
}

// --- Reference lines -----------------------------------------------------

TEST(AxisReferenceLines, PlacementAndTheUnplacedLine) {
    FrameSetup setup;
    setup.major = chart_type::kLine;
    std::unique_ptr<CChart> chart = MakeFrameChart(setup);
    auto hline = [&](const char* value, const char* start, const char* end) {
        auto line = std::make_unique<CHorizontalLine>(0, 1, 1, 0x0000FF, 1, CString(value), CString("Arial"),
                                                      0, 10, 0, CString("'ref'"), chart.get());
        line->SetStartExpression(CString(start));
        line->SetEndExpression(CString(end));
        return line;
    };
    ChartHLineList hlines;
    hlines.push_back(hline("20", "", ""));
    hlines.push_back(hline("false", "", ""));
    hlines.push_back(hline("", "", ""));
    hlines.push_back(hline("30", "1", "2"));
    chart->GetHLineController()->SetLines(std::move(hlines));
    ChartVLineList vlines;
    auto vline = [&](const char* value) {
        auto line = std::make_unique<CVerticalLine>(0, 1, 1, 0x00FF00, 1, CString(value), CString("Arial"), 0,
                                                    10, 0, CString(), chart.get());
        line->SetStartExpression(CString("10"));
        line->SetEndExpression(CString("30"));
        return line;
    };
    vlines.push_back(vline("'Nowhere'"));
    vlines.push_back(vline("'South'"));
    chart->GetVLineController()->SetLines(std::move(vlines));

    RecordingDC dc;
    LayoutAndDrawFrame(*chart, dc);
    const CRect plot = *chart->GetPlotRect();
    CAxis* value = chart->GetAxisController()->GetAxis(1);
    CAxis* category = chart->GetAxisController()->GetAxis(0);
    const auto& h = chart->GetHLineController()->GetLineInfos();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].x, plot.left);
    EXPECT_EQ(h[0].width, plot.Width());
    EXPECT_EQ(h[0].y, plot.top + value->ValueToPixel(20));
    // "false" and nothing lie at value 0.
    EXPECT_EQ(h[1].y, plot.top + value->ValueToPixel(0));
    EXPECT_EQ(h[2].y, h[1].y);
    // The fourth line spans only from its start to its end.
    EXPECT_EQ(h[3].x, plot.left + category->ValueToPixel(1));
    EXPECT_EQ(h[3].width, std::abs(category->ValueToPixel(2) - category->ValueToPixel(1)));

    const auto& v = chart->GetVLineController()->GetLineInfos();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FALSE(v[0].placed);
    EXPECT_EQ(v[0].x, 0);
    EXPECT_TRUE(v[1].placed);
    // Category 2's slot centre.
    EXPECT_EQ(v[1].x,
              plot.left + static_cast<int>(3 * category->GetPixelStep() - category->GetPixelStep() * 0.5));
    EXPECT_EQ(v[1].y, plot.top + value->ValueToPixel(30));
    EXPECT_EQ(v[1].length, value->ValueToPixel(10) - value->ValueToPixel(30));
    // Only the placed vertical line is drawn (green pen bands), none at
    // the chart's origin.
    int green = 0;
    for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
        const std::string band = chart_toolkit_draw::SimplifyDrawCall(call);
        if (band.find("#00FF00") != std::string::npos) {
            ++green;
            EXPECT_EQ(band.find("band 0,0.."), std::string::npos) << band;
        }
    }
    EXPECT_EQ(green, 1);
    // The label of a horizontal line sits 10 right of its end.
    const auto texts = dc.CallsStartingWith("TextOut ");
    const std::string expected = "TextOut " + std::to_string(plot.right + 10);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.rfind(expected, 0) == 0; }));
}

// The band beside the plot holds the label a reference line draws: its
// expression's text, not the expression.
TEST(AxisReferenceLines, LabelBandFitsTheDrawnLabel) {
    std::unique_ptr<CChart> chart = MakeFrameChart(FrameSetup{});
    ChartHLineList hlines;
    hlines.push_back(std::make_unique<CHorizontalLine>(0, 1, 1, 0x0000FF, 1, CString("20"), CString("Arial"),
                                                       0, 10, 0, CString("'reference'"), chart.get()));
    chart->GetHLineController()->SetLines(std::move(hlines));
    RecordingDC dc;
    LayoutAndDrawFrame(*chart, dc);
    CAxis* value = chart->GetAxisController()->GetAxis(1);
    RecordingDC probe;
    auto font = CreateChartFont(CString("Arial"), 0, 10);
    probe.SelectObject(font.get());
    const int drawn = GetTextWidth(&probe, CString("reference"));
    ASSERT_LT(drawn, GetTextWidth(&probe, CString("'reference'")));
    EXPECT_NEAR(value->MeasureLineLabelWidth(&dc), drawn + value->GetHGap(), 1);
    const std::vector<std::string> texts = dc.CallsStartingWith("TextOut ");
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("\"reference\"") != std::string::npos;
    }));
}

// --- Grid drawing ----------------------------------------------------------

TEST(AxisGridDrawing, ColoursWallsAndSwappedSets) {
    CGrid grid(1, 0, 0, 1, 0x000000, 1, 0);
    grid.SetPlotArea(100, 50, 10, 20);
    grid.ResetMajorLines(2);
    grid.ResetMinorLines(2);
    grid.ResetVerticalLines(2);
    grid.AddMajorLine(10, 30);
    grid.AddMinorLine(10, 40);
    grid.AddVerticalLine(60, 20);
    grid.AddVerticalLine(70, 20);
    EXPECT_THROW(grid.AddVerticalLine(1, 1), CInvalidArgException) << "past the reset size";
    CGrid fresh(1, 1);
    EXPECT_THROW(fresh.AddMajorLine(1, 1), CInvalidArgException) << "never reset";
    fresh.AddMinorLine(1, 1); // a major-only grid has no minor list: nothing happens

    // A column chart with only verticalvisible shows the vertical lines.
    RecordingDC columns;
    grid.Draw2D(&columns, 0, 0, 1, chart_type::kBar, 0);
    EXPECT_EQ(chart_toolkit_draw::DumpDrawCalls(columns),
              "band 60,20..60,70 #000000\nband 70,20..70,70 #000000\n");
    // Horizontal bars with the same flag show the horizontal ones, the
    // minor line brightened twice.
    RecordingDC bars;
    grid.Draw2D(&bars, 0, 0, 1, chart_type::kHBar, 0);
    EXPECT_EQ(chart_toolkit_draw::DumpDrawCalls(bars),
              "band 10,40..110,40 #040404\nband 10,30..110,30 #000000\n");

    // Walls of a chart with depth: back, floor, side.
    CGrid walls(0, 0, 1, 1, 0, 1, 0);
    walls.SetTransparent(0);
    walls.SetBackground(0xC0C0C0);
    walls.SetPlotArea(100, 50, 10, 20);
    RecordingDC depth;
    walls.Draw3D(&depth, 0, 0, 1, 10, chart_type::kBar);
    const std::string dump = chart_toolkit_draw::DumpDrawCalls(depth);
    EXPECT_NE(dump.find("FillRect 20,10,120,60 brush(#CECECE)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("band 10,60..120,70 #C0C0C0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("band 10,10..20,70 #B2B2B2"), std::string::npos) << dump;
    // A radar grid without a recorded ring draws no outline.
    CGrid ring(0, 1, 1, 1, 0, 1, 1);
    RecordingDC none;
    ring.Draw2D(&none, 0, 0, 1, chart_type::kRadar, 0);
    EXPECT_TRUE(none.Calls().empty());
}

// --- Whole frames through the recording device, as reviewed dumps --------

TEST(AxisFrameDumps, RecordedCallsMatchTheReviewedDumps) {
    for (const NamedFrame& frame : ReviewedFrames()) {
        SCOPED_TRACE(frame.name);
        std::unique_ptr<CChart> chart = MakeFrameChart(frame.setup);
        RecordingDC dc;
        LayoutAndDrawFrame(*chart, dc, axis_frame::kReviewedFrameX, axis_frame::kReviewedFrameY, 1);
        chart_dump::ExpectChartDump(chart_toolkit_draw::DumpDrawCalls(dc),
                                    std::string("axes/") + frame.name + ".txt");
    }
}

TEST(AxisFrameDumps, RadarSpokesPointAtTheCategoryAngles) {
    FrameSetup radar;
    radar.major = chart_type::kRadar;
    radar.categories = 5;
    std::unique_ptr<CChart> chart = MakeFrameChart(radar);
    RecordingDC dc;
    LayoutAndDrawFrame(*chart, dc);
    const std::vector<double> angles = chart->GetAxisController()->GetAxis(1)->RadarAngles();
    const double expected[] = {90, 18, -54, -126, -198};
    ASSERT_EQ(angles.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(angles[i] * 180 / 3.14159265358979, expected[i], 1e-6);
    // Rings: one per tick but the first; minor rings besides.
    const CAxis* value = chart->GetAxisController()->GetAxis(1);
    EXPECT_EQ(chart->GetGrid()->GetMajorCount(), value->GetTickValues()->GetSize() - 1);
    for (const CGridInfoH& ring : chart->GetGrid()->GetMajorLines()) {
        if (ring.polygoncount) {
            EXPECT_EQ(ring.polygoncount, 5);
        }
    }
}

// --- Raster pictures of whole frames, reviewed by eye ----------------------

// Compares the sheet with its reviewed picture under tests/data/chart/axes.
void ExpectAxisSheet(RasterDC& sheet, const std::string& name, long allowedPixels) {
    zeltest::ExpectReferencePicture(sheet, chart_dump::ChartDataPath("axes/" + name), allowedPixels, 40);
}

TEST(AxisFramePictures, SheetOfFrames) {
    platform::EnsureGuiApplication();
    std::vector<NamedFrame> frames = ReviewedFrames();
    FrameSetup rotated;
    rotated.categories = 8;
    auto categoryAxis = [](CChart& chart) { return chart.GetAxisController()->GetAxis(0); };
    frames.push_back({"rotated", rotated, [&](CChart& c) { categoryAxis(c)->SetLabelRotation(90); }});
    FrameSetup wrapped;
    wrapped.longNames = true;
    frames.push_back({"wrapped", wrapped, [&](CChart& c) { categoryAxis(c)->SetOneLineLabel(0); }});
    frames.push_back({"turned-down", rotated, [&](CChart& c) { categoryAxis(c)->SetLabelRotation(45); }});
    frames.push_back({"turned-up", rotated, [&](CChart& c) { categoryAxis(c)->SetLabelRotation(-45); }});
    // Twenty names in a narrow plot: every j-th label is kept.
    FrameSetup thinned;
    thinned.categories = 20;
    frames.push_back({"thinned", thinned, [&](CChart& c) {
                          categoryAxis(c)->SetAutoSpace(1);
                          categoryAxis(c)->SetFirstValueStart(1);
                      }});
    // The series name written downwards under each category.
    FrameSetup legend;
    legend.categories = 3;
    frames.push_back({"axis-legend", legend, [&](CChart& c) {
                          CAxis* category = categoryAxis(c);
                          category->SetLegendVisible(1);
                          category->SetLegendTextDir(1);
                          category->SetOneLineLabel(0);
                          c.GetSeriesNames()->SetAt(0, CString("abc"));
                      }});
    const int cellW = 320, cellH = 260;
    RasterDC sheet(cellW * 4, cellH * 3);
    sheet.FillSolidRect(CRect(0, 0, cellW * 4, cellH * 3), 0xFFFFFF);
    for (size_t k = 0; k < frames.size(); ++k) {
        FrameSetup s = frames[k].setup;
        s.width = cellW - 10;
        s.height = cellH - 10;
        std::unique_ptr<CChart> chart = MakeFrameChart(s);
        if (frames[k].adjust)
            frames[k].adjust(*chart);
        LayoutAndDrawFrame(*chart, sheet, static_cast<int>(k % 4) * cellW + 5,
                           static_cast<int>(k / 4) * cellH + 5, 1);
    }
    ExpectAxisSheet(sheet, "frames.png", 60);
}

} // namespace axis_draw_test
