// The axis model's computed half: line helpers, copies, bands, the
// value-to-pixel mapping on real charts, and the 3D box corners against
// numpy rotation matrices.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/Exceptions.h"
#include "support/TestProcess.h"

namespace axis_geometry_test {

// Checks the axis classes against numbers worked out by hand, apart from the box corners, which a
// numpy script computes. PlotChart builds a chart with four axes from NewAxis and a plot rectangle
// set by hand, so pixel results follow from known extents without a layout pass. BarChartWithData
// adds a small data table for the tests that need scales and labels. The order the tests follow is
// settings first, then label setup or scales, then pixel geometry, since the later steps work from
// the results of the earlier ones. Texts flattens label lists so that a whole axis can be compared
// as one string.
std::unique_ptr<CAxis> NewAxis(int type, CChart* chart) {
    return std::make_unique<CAxis>(type, 1, 0, 0, 1, CString("Dialog"), 0, 10, 0x0000FF, CString(), CString(),
                                   0, 0, 1, CString("T"), CString("DialogInput"), 0, 12, 0, 1, 1, 1,
                                   CString(), CString(), CString(), CString(), 0, 0, chart, 0, 1, 0, 0, 0, 1,
                                   0, 0, 0, 0);
}

// A chart of the major type with four axes and the plot rectangle given.
std::unique_ptr<CChart> PlotChart(int major, const CRect& plot) {
    // The chart lives on the heap because its graph, controller and axes are handed its raw
    // pointer: returning the unique_ptr moves ownership but leaves that address unchanged. The
    // axes therefore must not outlive the chart they were made for.
    auto chart =
        std::make_unique<CChart>(0, 0, 500, 400, 2, major, -1, -1, 0, 0, 1, 0, 0, DefaultChartSeriesColors(),
                                 0x00FFFFFF, 0, 0, 10, 0, CString(), CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(major, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get()));
    auto controller = std::make_unique<CAxisController>(chart.get());
    ChartAxisList axes;
    for (int i = 0; i < 4; ++i)
        axes.push_back(NewAxis(i, chart.get()));
    // The axes go into the controller before AttachParts, because the controller itself is moved
    // into the chart there and the local pointer is null afterwards.
    controller->SetAxes(std::move(axes));
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    // Stands in for LayoutAxes. Pixel results depend on this rectangle, so a test can predict
    // them: with a height of 200 and a scale of 0 to 50, one unit is 4 pixels.
    chart->SetPlotRect(std::make_unique<CRect>(plot));
    return chart;
}

TEST(AxisModel, LineHelpers) {
    // 10 + (20 - 10) * 1 / 3 is 13.33, cut to 13. The multiplication has to come before the
    // division: 1 / 3 taken first would be 0 in integers and give 10.
    EXPECT_EQ(CAxis::Interpolate(10, 20, 1, 3), 13);
    EXPECT_EQ(CAxis::Interpolate(10, 20, 2, 3), 16);
    EXPECT_EQ(CAxis::Interpolate(10, 0, 1, 3), 7); // integer division truncates toward zero
    // A divisor of zero answers the start value instead of dividing.
    EXPECT_EQ(CAxis::Interpolate(10, 20, 1, 0), 10);
    EXPECT_EQ(CAxis::XAtY(0, 0, 10, 20, 10), 5);
    // The mirrored form takes the same offset from the first point to the other side: the plain
    // answer is 0 + 5, this one 0 - 5.
    EXPECT_EQ(CAxis::XAtYMirrored(0, 0, 10, 20, 10), -5);
    EXPECT_EQ(CAxis::YAtX(0, 0, 10, 20, 5), 10);
    EXPECT_EQ(CAxis::YAtX(0, 0, 3, 1, 1), 0); // 1/3 truncates
    // A line with no extent along the divisor answers the first point.
    EXPECT_EQ(CAxis::XAtY(4, 7, 9, 7, 100), 4);
    EXPECT_EQ(CAxis::XAtYMirrored(4, 7, 9, 7, 100), 4);
    EXPECT_EQ(CAxis::YAtX(4, 7, 4, 9, 100), 7);
}

TEST(AxisModel, CopiesKeepTheDefinitionAndStartTheListsAfresh) {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kBar, CRect(0, 0, 300, 200));
    // Index 1 is the value axis, index 0 the category axis, as in the other tests here.
    CAxis* value = chart->GetAxisController()->GetAxis(1);
    // NewAxis passes "Dialog" and "DialogInput", and both come back as Arial, so the constructor
    // maps these names. The setter below does not: "dialog" is kept as given.
    EXPECT_EQ(value->GetLabelFontName(), CString("Arial"));
    EXPECT_EQ(value->GetTitleFontName(), CString("Arial"));
    value->SetLabelFontName(CString("dialog"));
    EXPECT_EQ(value->GetLabelFontName(), CString("dialog"));
    // Colours hold red in the lowest byte, so 0x0000FF is pure red, not blue.
    EXPECT_EQ(value->GetLabelColorRGB(), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(value->GetColorRGB(), (std::array<int, 3>{255, 255, 255}));
    // Gaps and limits come from the chart's size (500 x 400).
    EXPECT_EQ(value->GetHGap(), 10);
    EXPECT_EQ(value->GetVGap(), 8);
    // A third of the chart in each direction, cut to whole pixels: 500 / 3 is 166 and 400 / 3 is
    // 133.
    EXPECT_EQ(value->GetMaxLabelWidth(), 166);
    EXPECT_EQ(value->GetMaxLabelHeight(), 133);
    EXPECT_EQ(value->GetValueKind(), 3);
    // Band: gap, title 12 + gap, gap + label 10.
    EXPECT_EQ(value->GetBandHeight(), 8 + 12 + 8 + 8 + 10);

    // Fills the tick values and then the tick vectors before the copy is made. Without this the
    // copy's lists would be empty in any case and the checks below would prove nothing.
    value->AxisLabelSetup();
    ASSERT_NE(value->GetTickValues(), nullptr);
    value->ComputePixelScale();
    const CAxis copy(*value);
    EXPECT_EQ(copy.GetTitle(), CString("T"));
    EXPECT_EQ(copy.GetHGap(), 10);
    EXPECT_EQ(copy.GetValueKind(), 3);
    // The lists, and the scale with them, belong to the computed half: a copy starts without them
    // and has to be set up again before it can map values. Asking it for vector 0 throws, as its
    // count is 0.
    EXPECT_EQ(copy.GetTickValues(), nullptr);
    EXPECT_EQ(copy.GetLabelTexts(), nullptr);
    EXPECT_EQ(copy.GetTickVectorCount(), 0);
    EXPECT_EQ(copy.GetScaleMax(), 0);
    EXPECT_THROW(copy.GetTickVector(0), CInvalidArgException);
    // The source keeps its eight vectors, so valid indexes run from 0 to 7. Both 8 and -1 throw
    // rather than being clamped.
    EXPECT_EQ(value->GetTickVectorCount(), 8);
    EXPECT_THROW(value->GetTickVector(8), CInvalidArgException);
    EXPECT_THROW(value->GetTickVector(-1), CInvalidArgException);
    EXPECT_EQ(value->GetTickVector(7).x, 0);
}

TEST(AxisModel, ValueToPixelCases) {
    struct Probe {
        double value;
        int pixel;
    };
    // One scale on one axis. The probes are value and pixel pairs, and expectedZero is the pixel
    // of the zero line, measured from the top on upright charts.
    struct Case {
        const char* what;
        int major;
        int axis;
        CRect plot;
        double min, max;
        int zerostart;
        int expectedZero;
        std::vector<Probe> probes;
    };
    // On upright charts pixels grow downwards. For -20 to 30 on 200 pixels zero lies at 200 * 30 /
    // 50 = 120, so 15 stands halfway from there to the top at 60, and -10 halfway to the bottom at
    // 160. Values outside the scale are held at its ends: with 0 to 50, 70 gives 0 and -3 gives
    // 200. Horizontal bars and the numeric category axis run left to right: 35 on 10 to 60 is 300
    // * 25 / 50 = 150. Equal ends have no span to divide by, so a value falls to one end or the
    // other.
    const Case cases[] = {
        {"0 to 50",
         chart_type::kBar,
         1,
         CRect(0, 0, 300, 200),
         0,
         50,
         1,
         200,
         {{25, 100}, {50, 0}, {70, 0}, {0, 200}, {-3, 200}}},
        {"-20 to 30 from zero",
         chart_type::kBar,
         1,
         CRect(0, 0, 300, 200),
         -20,
         30,
         1,
         120,
         {{15, 60}, {-10, 160}, {0, 120}}},
        {"-20 to 30 linear", chart_type::kBar, 1, CRect(0, 0, 300, 200), -20, 30, 0, 120, {{15, 60}}},
        {"horizontal bars 10 to 60",
         chart_type::kHBar,
         1,
         CRect(0, 0, 300, 200),
         10,
         60,
         0,
         0,
         {{35, 150}, {60, 300}, {10, 0}}},
        {"radar", chart_type::kRadar, 1, CRect(0, 0, 300, 400), 0, 10, 1, 150, {{10, 47}, {0, 197}}},
        {"equal ends", chart_type::kBar, 1, CRect(0, 0, 300, 200), 5, 5, 0, 0, {{5, 0}, {4, 200}, {6, 0}}},
        {"category axis with numbers",
         chart_type::kDot,
         0,
         CRect(0, 0, 300, 200),
         0,
         60,
         0,
         0,
         {{15, 75}, {60, 300}, {0, 0}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = PlotChart(c.major, c.plot);
        CAxis* axis = chart->GetAxisController()->GetAxis(c.axis);
        // Zero start and scale go in before ComputePixelScale, which derives the zero position and
        // pixel factors from them. Changing either afterwards needs another call.
        axis->SetZeroStart(c.zerostart);
        axis->SetScale(c.min, c.max, 5, 0, 10);
        axis->ComputePixelScale();
        std::vector<int> got;
        for (const Probe& p : c.probes)
            got.push_back(axis->ValueToPixel(p.value));
        EXPECT_EQ(axis->GetZeroPosition(), c.expectedZero) << c.what;
        for (size_t i = 0; i < c.probes.size(); ++i)
            EXPECT_EQ(got[i], c.probes[i].pixel) << c.what << " at " << c.probes[i].value;
    }
}

TEST(AxisModel, SecondaryAxisSharesTheMainZero) {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kBar, CRect(0, 0, 300, 200));
    CAxis* value = chart->GetAxisController()->GetAxis(1);
    CAxis* secondary = chart->GetAxisController()->GetAxis(2);
    // Main axis -20 to 80: zero 40 pixels above the bottom.
    value->SetScale(-20, 80, 10, 0, 10);
    // The main axis is computed first, because the secondary one takes over its zero position.
    value->ComputePixelScale();
    ASSERT_EQ(value->GetZeroPosition(), 160);
    secondary->SetScale(0, 100, 10, 0, 10);
    // The secondary minimum is moved until its zero meets the main one. The main zero lies at 160
    // of 200, so the part above zero is 0.8 of the height; 100 / 0.8 makes a span of 125 and a
    // minimum of 100 - 125 = -25. The value 50 then lies at 160 - 160 * 50 / 100 = 80.
    secondary->SetUsingMainZero(1);
    secondary->ComputePixelScale();
    EXPECT_DOUBLE_EQ(secondary->GetScaleMin(), -25);
    EXPECT_EQ(secondary->GetZeroPosition(), 160);
    EXPECT_EQ(secondary->ValueToPixel(50), 80);
    // A main zero at the very top (f = 0) divides by nothing.
    value->SetScale(-20, 0, 10, 0, 10);
    value->ComputePixelScale();
    // Set again because the first computation replaced the minimum with -25. With the main zero at
    // the top there is no share above zero to scale by, so the minimum stays 0.
    secondary->SetScale(0, 100, 10, 0, 10);
    secondary->ComputePixelScale();
    EXPECT_EQ(secondary->GetZeroPosition(), 0);
    EXPECT_DOUBLE_EQ(secondary->GetScaleMin(), 0);
}

TEST(AxisModel, CategoryStepsWithoutCategoriesDrawNothing) {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kBar, CRect(0, 0, 300, 200));
    CAxis* category = chart->GetAxisController()->GetAxis(0);
    // The chart has no data table here, so the category count that the plot width would be divided
    // by is 0. The steps must come out as 0, not as infinity or a crash.
    category->AxisLabelSetup();
    category->ComputePixelScale();
    EXPECT_EQ(category->GetCategoryCount(), 0);
    EXPECT_EQ(category->GetPixelStep(), 0);
    EXPECT_EQ(category->GetMinorPixelStep(), 0);
}

TEST(AxisModel, BoxCornersAgreeWithNumpyRotations) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    // Python's floor division matches C++'s truncation only for positive
    // extents, which every plot has.
    const CRect plots[] = {CRect(20, 30, 420, 330), CRect(0, 0, 301, 199), CRect(-5, 7, 640, 480)};
    // Keeps the charts alive until the script has answered, since their corners are read again in
    // the second loop.
    std::vector<std::unique_ptr<CChart>> charts;
    std::ostringstream input;
    for (const CRect& plot : plots) {
        charts.push_back(PlotChart(chart_type::kBar, plot));
        CAxis* axis = charts.back()->GetAxisController()->GetAxis(1);
        axis->ComputeBoxCorners();
        ASSERT_EQ(axis->GetTickVectorCount(), 8);
        // One line for each plot, in the order of the charts. The bottom margin is sent too, so
        // that the script works with the same value as the axis.
        input << plot.left << ' ' << plot.top << ' ' << plot.right << ' ' << plot.bottom << ' '
              << charts.back()->GetAxisController()->GetBottomMargin() << '\n';
    }
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/axis/box_corners.py"},
        input.str());
    ASSERT_EQ(result.status, 0) << result.errors;
    // The script answers three numbers for each corner, eight corners for each plot, in the order
    // the plots were sent. A short answer fails at the extraction, before stale zeros could be
    // compared.
    std::istringstream corners(result.output);
    for (const std::unique_ptr<CChart>& chart : charts) {
        const CAxis* axis = chart->GetAxisController()->GetAxis(1);
        for (int i = 0; i < 8; ++i) {
            double x = 0, y = 0, z = 0;
            ASSERT_TRUE(corners >> x >> y >> z) << i;
            const CCVector ours = axis->GetTickVector(i);
            EXPECT_NEAR(ours.x, x, 1e-9) << "corner " << i;
            EXPECT_NEAR(ours.y, y, 1e-9) << "corner " << i;
            EXPECT_NEAR(ours.z, z, 1e-9) << "corner " << i;
        }
    }
}

// Joins the list with single spaces. A null list gives "(none)", so it can be told from an empty
// list, which gives an empty string. A blank entry at the front leaves no trace, because the
// separator depends on the text gathered so far.
std::string Texts(const CStringArray* list) {
    std::string text;
    if (!list)
        return "(none)";
    for (const CString& t : *list)
        text += (text.empty() ? "" : " ") + t.ToUtf8();
    return text;
}

// A bar chart of three categories and two series holding 3.2 to 45.3.
std::unique_ptr<CChart> BarChartWithData() {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kBar, CRect(0, 0, 400, 300));
    auto categories = std::make_unique<CStringArray>(CStringArray{"A", "B", "C"});
    auto series = std::make_unique<CStringArray>(CStringArray{"S1", "S2"});
    auto values = std::make_unique<ChartValueTable>();
    // The blank cell and the "x" are not numbers and must not disturb the scale, whose highest
    // value stays 45.3.
    values->push_back(CStringArray{"3.2", "17", ""});
    values->push_back(CStringArray{"45.3", "x", "20"});
    chart->SetDataTable(std::move(categories), std::move(series), std::move(values));
    // Comes after SetDataTable, so that the graph prepares itself from the new table.
    chart->GetMajorGraph()->PrepareData(1);
    return chart;
}

TEST(AxisSetup, ScalesTheAxesOfAChart) {
    std::unique_ptr<CChart> chart = BarChartWithData();
    CAxisController* controller = chart->GetAxisController();
    // The highest value, 45.3, leads to a step of 5 and an upper end of 50. The tick count is the
    // number of intervals, 10, while there are 11 labels.
    controller->ComputeScales();
    const CAxis* value = controller->GetAxis(1);
    EXPECT_EQ(Texts(value->GetLabelTexts()), "0 5 10 15 20 25 30 35 40 45 50");
    EXPECT_EQ(Texts(value->GetTickValues()), Texts(value->GetLabelTexts()));
    EXPECT_EQ(value->GetTickCount(), 10);
    EXPECT_EQ(controller->GetValueMajorStep(), 5);
    const CAxis* category = controller->GetAxis(0);
    EXPECT_EQ(category->GetValueKind(), 1);
    EXPECT_EQ(Texts(category->GetTickValues()), "A B C");
    // The series names repeat for each category: 3 categories of 2 series give 6 texts.
    EXPECT_EQ(Texts(category->GetLegendTexts()), "S1 S2 S1 S2 S1 S2");
    EXPECT_EQ(controller->GetCategoryMajorStep(), 1);

    // Category steps count whole names: 2 labels every other name, a huge
    // one (10^300, an expression like every increment, so written without
    // an exponent) the first name only.
    CAxis* names = controller->GetAxis(0);
    names->SetMajorIncrement(CString("2"));
    names->AxisLabelSetup();
    EXPECT_EQ(Texts(names->GetLabelTexts()), "A C");
    // The step lies far outside what an integer can hold, so it must not be turned into an index
    // unchecked. The first name is still shown.
    names->SetMajorIncrement(CString(("1" + std::string(300, '0')).c_str()));
    names->AxisLabelSetup();
    EXPECT_EQ(Texts(names->GetLabelTexts()), "A");
    // Clears the step again, so that the geometry below is checked with one label for each
    // category.
    names->SetMajorIncrement(CString());
    names->AxisLabelSetup();

    // Needs the scales computed above. The value step is negative because rising values move up
    // the screen: 300 pixels over 10 intervals is -30. The category step keeps its fraction, so
    // that rounding errors do not add up along the axis.
    controller->ComputeGeometry();
    EXPECT_EQ(value->GetZeroPosition(), 300);
    EXPECT_DOUBLE_EQ(category->GetPixelStep(), 400.0 / 3);
    EXPECT_EQ(value->GetPixelStep(), -30);
}

TEST(AxisSetup, GivenStepsAndRanges) {
    struct Case {
        const char* major;
        const char* rangemax;
        int automatic;
        const char* labels;
    };
    // An automatic upper end goes to the next multiple of the step: 45.3 with step 7 ends at 49. A
    // given end of 40 is kept even though 7 does not divide it, so the last interval is shorter,
    // from 35 to 40. That end also stays below the largest value in the data.
    const Case cases[] = {
        {"7", "", 1, "0 7 14 21 28 35 42 49"},
        {"7", "40", 0, "0 7 14 21 28 35 40"},
        {"-3", "", 1, "0 5 10 15 20 25 30 35 40 45 50"}, // no step: automatic
        {"0", "", 1, "0 5 10 15 20 25 30 35 40 45 50"},
        {"", "", 0, "0 1 2 3 4 5 6 7 8 9 10 11"},
        // Both are expressions of the chart.
        {"5 + 2", "30 + 10", 0, "0 7 14 21 28 35 40"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = BarChartWithData();
        CAxis* value = chart->GetAxisController()->GetAxis(1);
        value->SetMajorIncrement(CString(c.major));
        value->SetRangeMax(CString(c.rangemax));
        value->SetAutoMax(c.automatic);
        value->SetAutoMin(c.automatic);
        chart->GetAxisController()->ComputeScales();
        EXPECT_EQ(Texts(value->GetLabelTexts()), c.labels) << c.major << " / " << c.rangemax;
    }
}

TEST(AxisSetup, ProbabilityPaperHasFixedTicks) {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kProbPaper, CRect(0, 0, 400, 300));
    // No value table is passed: the labels are the same fixed percentages whatever the data. The
    // scale maximum is not in label units, as the last label is 99.
    chart->SetDataTable(std::make_unique<CStringArray>(CStringArray{"10", "20"}),
                        std::make_unique<CStringArray>(CStringArray{"S"}), nullptr);
    chart->GetAxisController()->ComputeScales();
    const CAxis* value = chart->GetAxisController()->GetAxis(1);
    EXPECT_EQ(Texts(value->GetLabelTexts()), "1 2 3 5 10 20 30 40 50 60 70 80 90 99");
    EXPECT_DOUBLE_EQ(value->GetScaleMax(), 6.1273288525844745);
    EXPECT_EQ(value->GetZeroStart(), 0);
}

TEST(AxisSetup, ControllerNeedsTwoAxes) {
    std::unique_ptr<CChart> chart = PlotChart(chart_type::kBar, CRect(0, 0, 400, 300));
    ChartAxisList one;
    one.push_back(NewAxis(0, chart.get()));
    // Replaces the four axes of PlotChart with a single one. Scaling needs both the category and
    // the value axis and throws when one is missing.
    chart->GetAxisController()->SetAxes(std::move(one));
    EXPECT_THROW(chart->GetAxisController()->ComputeScales(), CInvalidArgException);
}

TEST(AxisBands, LinesAndBandsOfLabels) {
    platform::EnsureGuiApplication();
    RasterDC dc(200, 100);
    std::unique_ptr<CChart> chart = BarChartWithData();
    CAxis* category = chart->GetAxisController()->GetAxis(0);
    std::unique_ptr<CFont> font = CreateChartFont(CString("Arial"), 0, 10);
    // The font being replaced is kept so that it can be selected again at the end.
    CFont* old = dc.SelectObject(font.get());
    // A line break in the text starts a new line even where the width of 500 would hold both
    // parts. Empty text still takes up one line.
    EXPECT_EQ(category->WrapLabelLines(&dc, CString("ab\ncd"), font.get(), CString("Arial"), 10, 500), 2);
    EXPECT_EQ(category->WrapLabelLines(&dc, CString(), font.get(), CString("Arial"), 10, 500), 1);
    // A lower bound and not an exact count, because the character widths depend on the font
    // installed.
    EXPECT_GE(category->WrapLabelLines(&dc, CString("abcdefghij"), font.get(), CString("Arial"), 10, 12), 3);
    // A width no character fits in: one line, no endless cutting.
    EXPECT_EQ(category->WrapLabelLines(&dc, CString("abc"), font.get(), CString("Arial"), 10, 0), 1);
    // The font is declared after the device context and so is destroyed before it; it must not
    // still be selected then.
    dc.SelectObject(old);

    chart->GetAxisController()->ComputeScales();
    // gaps: 500 / 50 = 10 across, 400 / 50 = 8 down; title 12, labels 10.
    category->SetLabelVisible(0);
    // Title 12 with a gap on either side is 28. Without title and labels a single gap of 8
    // remains.
    EXPECT_EQ(category->MeasureBandHeight(&dc, 300, 1), 12 + 2 * 8);
    category->SetTitleVisible(0);
    EXPECT_EQ(category->MeasureBandHeight(&dc, 300, 1), 8);
    category->SetLabelVisible(1);
    // One line of labels: gap, label line, gap.
    EXPECT_EQ(category->MeasureBandHeight(&dc, 300, 1), 8 + 10 + 8);
    EXPECT_EQ(category->GetLabelLines(), 1);
}

TEST(AxisBands, LayoutLeavesThePlotInsideTheBands) {
    platform::EnsureGuiApplication();
    RasterDC dc(200, 100);
    std::unique_ptr<CChart> chart = BarChartWithData();
    CAxisController* controller = chart->GetAxisController();
    // Called without ComputeScales before it: the layout has to build the labels itself, or there
    // would be no widest label to reserve room for.
    const std::unique_ptr<CRect> plot = controller->LayoutAxes(&dc, CRect(0, 0, 500, 400), 1);
    const CAxis* value = controller->GetAxis(1);
    EXPECT_GT(value->GetLabelWidth(), 0);
    // hgap, title 12 + hgap, widest label, hgap.
    EXPECT_EQ(controller->GetLeftMargin(), 10 + 12 + 10 + value->GetLabelWidth() + 10);
    // The secondary axis slot (no minor graph) keeps chart width / 50 on the right.
    EXPECT_EQ(controller->GetRightMargin(), 10);
    // Gap, title and gap are 28, then a label line of 10 and a last gap of 8, which makes 46 and
    // puts the bottom of the plot at 354.
    EXPECT_EQ(controller->GetBottomMargin(), 12 + 2 * 8 + 10 + 8);
    EXPECT_EQ(plot->left, controller->GetLeftMargin());
    EXPECT_EQ(plot->right, 490);
    EXPECT_EQ(plot->bottom, 400 - controller->GetBottomMargin());
}

} // namespace axis_geometry_test
