// The twenty graph classes as settings holders: the class built for each
// type code, the defaults of each constructor, the settings of their own,
// and copies that equal their source setting by setting and share nothing
// with it.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CLineGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/CPsrMapGraph.h"
#include "platform/Exceptions.h"

namespace graph_classes_test {

// Builds a chart in which only the major type varies; all other constructor arguments are fixed.
// The chart starts without categories, series or values, and the tests rely on that when they need
// a chart with nothing to prepare. Graphs receive it as a raw pointer through get(), so the
// returned owner has to outlive every use a graph makes of it.
std::unique_ptr<CChart> MakeChart(int major) {
    return std::make_unique<CChart>(0, 0, 400, 300, 2, major, -1, -1, 0, 1, 1, 0, 0,
                                    DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0, CString(), CString(),
                                    0, 0, 0, CString(), 0);
}

// Gives the chart two categories, two series, a 2 by 2 table of text cells and one series group.
// One cell is empty and one is negative, so preparing a graph meets a gap as well as values on
// both sides of zero. The smallest number is -2 and the largest 4.5, which the contour test
// expects as its range.
void SetTable(CChart& chart) {
    auto categories = std::make_unique<CStringArray>();
    categories->Add(CString("a"));
    categories->Add(CString("b"));
    auto series = std::make_unique<CStringArray>();
    series->Add(CString("s0"));
    series->Add(CString("s1"));
    auto table = std::make_unique<ChartValueTable>();
    table->push_back(CStringArray{CString("1"), CString("")});
    table->push_back(CStringArray{CString("-2"), CString("4.5")});
    // Ownership of all three lists passes to the chart here, so the local pointers are null
    // afterwards and must not be used again.
    chart.SetDataTable(std::move(categories), std::move(series), std::move(table));
    auto groups = std::make_unique<CStringArray>();
    groups->Add(CString("g"));
    chart.SetSeriesGroupNames(std::move(groups));
}

// Converts to UTF-8 because the std::ostringstream in Describe takes narrow text.
std::string Text(const CString& s) {
    return s.ToUtf8();
}

// Every common setting, one per line, so that a difference names itself.
std::string Describe(const CGraph& g) {
    // The text is compared whole, so labels and their order matter: the defaults test spells out
    // the common part literally and must be changed together with this list. A setting that is not
    // printed here goes unnoticed by the clone test, so a new setting belongs both here and in
    // SetEverything.
    std::ostringstream out;
    out << "kind " << g.GetKindName() << "\ntype " << g.GetType() << "\nsubtype " << g.GetSubType()
        << "\ndefined " << g.GetDefinedSubType() << "\nbargap " << g.GetBarGap() << "\nbargroupgap "
        << g.GetBarGroupGap() << "\nlinethickness " << g.GetLineThickness() << "\nlinestyle "
        << g.GetLineStyle() << "\npointsize " << g.GetPointSize() << "\npointstyle " << g.GetPointStyle()
        << "\nfilltype " << g.GetFillType() << "\ndivision " << g.GetDivision() << "\nseriesgap "
        << g.GetSeriesGap() << "\nlinepoint " << g.GetLinePoint() << "\nradarrotation "
        << g.GetRadarRotation() << "\nuseOfStyle " << g.GetUseOfStyle() << "\nconnectLine "
        << g.GetConnectLine() << "\nconnectLineThickness " << g.GetConnectLineThickness()
        << "\nconnectLineColor " << g.GetConnectLineColor() << "\nconnectLineStyle "
        << g.GetConnectLineStyle() << "\nconnectLineColorType " << g.GetConnectLineColorType()
        << "\nexplodingMode " << g.GetExplodingMode() << "\nexplodingModeExpr "
        << Text(g.GetExplodingModeExpr()) << "\nsliceSeparation " << g.GetSliceSeparation()
        << "\ndoughnutThickness " << g.GetDoughnutThickness() << "\ndtransparent " << g.GetTransparency()
        << "\ntrendLine " << g.GetTrendLine() << "\ntrendLineThickness " << g.GetTrendLineThickness()
        << "\ntrendLineColor " << g.GetTrendLineColor() << "\ntrendLineStyle " << g.GetTrendLineStyle()
        << "\nautoSum " << g.autoSum << "\nautoSumFunc " << Text(g.autoSumFunc) << "\nminorSeriesIndex "
        << g.GetMinorSeriesIndex() << "\nminorAxisIndex " << g.GetMinorAxisIndex() << "\nshowaccumvalue "
        << g.showaccumvalue << "\naccumvalueFontname " << Text(g.GetAccumValueFontName())
        << "\naccumvalueFontstyle " << g.GetAccumValueFontStyle() << "\naccumvalueFontsize "
        << g.GetAccumValueFontSize() << "\naccumvalueFontcolor " << g.GetAccumValueFontColor()
        << "\naccumvalueFormat " << Text(g.GetAccumValueFormat()) << "\ncurve " << g.GetCurve() << "\n";
    // Settings that only some classes have are appended by asking for the dynamic type. A graph of
    // another class adds no lines, which is why a CLineGraph and a plain CGraph differ in their
    // kind line alone.
    if (auto* paper = dynamic_cast<const CProbPaperGraph*>(&g))
        out << "distribution " << paper->GetDistribution() << "\nyscale " << paper->GetYScale() << "\n";
    if (auto* dist = dynamic_cast<const CDistributionGraph*>(&g)) {
        out << "xrange " << dist->GetXRangeMin() << " " << dist->GetXRangeMax() << "\n";
        // The parameters are read by index through the shared base class, so one loop serves one
        // parameter for the exponential graph and four for the density graph.
        for (int i = 0; i < dist->GetParameterCount(); ++i)
            out << "parameter " << i << " " << Text(dist->GetParameterText(i)) << " = "
                << dist->GetParameterValue(i) << "\n";
    }
    if (auto* density = dynamic_cast<const CProbDensityGraph*>(&g))
        out << "distribution " << density->GetDistribution() << "\n";
    if (auto* contour = dynamic_cast<const CContourGraph*>(&g))
        out << "fillcontour " << contour->GetFillContour() << "\ncontourlevel " << contour->GetContourLevel()
            << "\ncontourlinecolor " << contour->GetContourLineColor() << "\n";
    if (auto* map = dynamic_cast<const CPsrMapGraph*>(&g))
        out << "currentpositioncolor " << map->GetCurrentPositionColor() << "\n";
    return out.str();
}

// Gives every setting a value that differs from its default.
void SetEverything(CGraph& g) {
    // The type is written back unchanged because it is tied to the class the factory built;
    // another value would leave the graph's type and its class in disagreement.
    g.SetType(g.GetType());
    g.SetDefinedSubType(7);
    g.SetBarGap(31);
    g.SetBarGroupGap(32);
    g.SetLineThickness(33);
    g.SetLineStyle(3);
    g.SetPointSize(9);
    g.SetPointStyle(6);
    g.SetFillType(2);
    g.SetDivision(1);
    // Zero is the changed value here, since this setting starts at 1. The same holds for autoSum
    // below and for the distribution of the probability paper and density graphs.
    g.SetSeriesGap(0);
    g.SetLinePoint(1);
    g.SetRadarRotation(1);
    g.SetUseOfStyle(1);
    g.SetConnectLine(1);
    g.SetConnectLineThickness(4);
    g.SetConnectLineColor(0x00123456);
    g.SetConnectLineStyle(2);
    g.SetConnectLineColorType(1);
    g.SetExplodingMode(1);
    g.SetExplodingModeExpr(CString("value > 3"));
    g.SetSliceSeparation(25);
    g.SetDoughnutThickness(70);
    g.SetTransparency(128);
    g.SetTrendLine(1);
    g.SetTrendLineThickness(5);
    g.SetTrendLineColor(0x00654321);
    g.SetTrendLineStyle(4);
    // autoSum and showaccumvalue are public members and are assigned directly, while the settings
    // around them go through setters.
    g.autoSum = 0;
    g.SetAutoSumFunc(CString("Avg"));
    g.SetMinorSeriesIndex(1);
    g.SetMinorAxisIndex(4);
    g.showaccumvalue = 1;
    g.SetAccumValueFontName(CString("Gulim"));
    g.SetAccumValueFontStyle(3);
    g.SetAccumValueFontSize(14);
    g.SetAccumValueFontColor(0x000000FF);
    g.SetAccumValueFormat(CString("#,##0"));
    g.SetCurve(1);
    if (auto* paper = dynamic_cast<CProbPaperGraph*>(&g)) {
        paper->SetDistribution(0);
        paper->SetYScale(1);
    }
    // This branch and the narrower ones below can both run for one graph: a density graph is also
    // a CDistributionGraph. The shared branch sets the range and the numeric values, the narrower
    // ones set the parameter texts.
    if (auto* dist = dynamic_cast<CDistributionGraph*>(&g)) {
        dist->SetCurveRange(-3.5, 12.25);
        // Each parameter gets its own number, 100.5, 101.5 and so on, so a copy that swaps two of
        // them no longer matches its source.
        for (int i = 0; i < dist->GetParameterCount(); ++i)
            dist->SetParameterValue(i, 100.5 + i);
    }
    if (auto* density = dynamic_cast<CProbDensityGraph*>(&g)) {
        density->SetDistribution(0);
        density->SetShapeStr(CString("2"));
        density->SetScaleStr(CString("3"));
        // A parameter text need not be a number; a bracketed name is stored as text too, and the
        // copy has to carry it over as it stands.
        density->SetMeanStr(CString("[avg]"));
        density->SetSdStr(CString("5"));
    }
    if (auto* hazard = dynamic_cast<CHazardGraph*>(&g)) {
        hazard->SetShapeStr(CString("1.5"));
        hazard->SetScaleStr(CString("20"));
    }
    if (auto* survival = dynamic_cast<CSurvivalGraph*>(&g)) {
        survival->SetShapeStr(CString("2.5"));
        survival->SetScaleStr(CString("30"));
    }
    if (auto* extreme = dynamic_cast<CExtremeValueDistGraph*>(&g)) {
        extreme->SetScaleStr(CString("40"));
        extreme->SetClifeStr(CString("50"));
    }
    if (auto* exponential = dynamic_cast<CExponentialDistGraph*>(&g))
        exponential->SetScaleStr(CString("60"));
    if (auto* contour = dynamic_cast<CContourGraph*>(&g)) {
        contour->SetFillContour(0);
        contour->SetContourLevel(-1);
        contour->SetContourLineColor(0x00FFFFFF);
    }
    if (auto* map = dynamic_cast<CPsrMapGraph*>(&g))
        map->SetCurrentPositionColor(0x0000FF00);
}

TEST(GraphClasses, FactoryBuildsTheClassOfEachType) {
    // Indexed directly by type code. Codes start at 1, so slot 0 is a null placeholder that the
    // loop never reads. Code 21 repeats CLineGraph, which makes twenty classes for twenty-one
    // codes.
    const char* const kinds[] = {
        nullptr,
        "CBarGraph",
        "CHBarGraph",
        "CCylinderGraph",
        "CLineGraph",
        "CDomainGraph",
        "CPieGraph",
        "CDotGraph",
        "CStockGraph",
        "CRadarGraph",
        "CProbPaperGraph",
        "CProbDensityGraph",
        "CHazardGraph",
        "CSurvivalGraph",
        "CExtremeValueDistGraph",
        "CExponentialDistGraph",
        "CDoughnutGraph",
        "CTriDotLineGraph",
        "CContourGraph",
        "CBubbleGraph",
        "CPsrMapGraph",
        "CLineGraph",
    };
    auto chart = MakeChart(1);
    for (int type = 1; type <= 21; ++type) {
        // The nine values from 11 to 0 are all different, so two arguments swapped on their way to
        // the settings would fail at least one check below. The 2 before them is the subtype,
        // which also has to arrive as the defined subtype.
        auto graph = MakeGraphOfType(type, 2, 11, 12, 13, 3, 5, 7, 2, 1, 0, chart.get());
        // This must be an ASSERT: the lines below dereference the graph, and a null one would
        // crash the run instead of failing the test.
        ASSERT_TRUE(graph) << type;
        EXPECT_STREQ(graph->GetKindName(), kinds[type]);
        EXPECT_EQ(graph->GetType(), type);
        EXPECT_EQ(graph->GetSubType(), 2);
        EXPECT_EQ(graph->GetDefinedSubType(), 2);
        EXPECT_EQ(graph->GetChart(), chart.get());
        EXPECT_EQ(graph->GetCurve(), 0) << "the caller switches curves on for type 21";
        // The definition values go where they belong.
        EXPECT_EQ(graph->GetBarGap(), 11);
        EXPECT_EQ(graph->GetBarGroupGap(), 12);
        EXPECT_EQ(graph->GetLineThickness(), 13);
        EXPECT_EQ(graph->GetLineStyle(), 3);
        EXPECT_EQ(graph->GetPointSize(), 5);
        EXPECT_EQ(graph->GetPointStyle(), 7);
        EXPECT_EQ(graph->GetFillType(), 2);
        EXPECT_EQ(graph->GetDivision(), 1);
        EXPECT_EQ(graph->GetSeriesGap(), 0);
    }
    // The codes just outside both ends, 0 and 22, and two further out give a null pointer and no
    // exception, so a caller has to check the result.
    for (int type : {-1, 0, 22, 100})
        EXPECT_EQ(MakeGraphOfType(type, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get()), nullptr) << type;
}

TEST(GraphClasses, DefaultsOfTheShortConstructors) {
    auto chart = MakeChart(1);
    // Leaves out the kind line, which each comparison puts in front, so one text serves both the
    // derived and the base class. The line order must match Describe exactly.
    const std::string expectedCommon =
        "type 4\nsubtype 0\ndefined 0\nbargap 20\nbargroupgap 0\nlinethickness 1\n"
        "linestyle 0\npointsize 4\npointstyle 2\nfilltype 1\ndivision 0\n"
        "seriesgap 1\nlinepoint 0\nradarrotation 0\nuseOfStyle 0\nconnectLine 0\n"
        "connectLineThickness -1\nconnectLineColor 0\nconnectLineStyle -1\n"
        "connectLineColorType 0\nexplodingMode 0\nexplodingModeExpr \n"
        "sliceSeparation 10\ndoughnutThickness 50\ndtransparent 255\n"
        "trendLine 0\ntrendLineThickness -1\ntrendLineColor 0\ntrendLineStyle -1\n"
        "autoSum 1\nautoSumFunc None\nminorSeriesIndex -1\nminorAxisIndex 2\n"
        "showaccumvalue 0\naccumvalueFontname Arial\naccumvalueFontstyle 0\n"
        "accumvalueFontsize 10\naccumvalueFontcolor 0\naccumvalueFormat \n"
        "curve 0\n";
    CLineGraph line(4, chart.get());
    EXPECT_EQ(Describe(line), "kind CLineGraph\n" + expectedCommon);
    // CGraph itself can be constructed, and type 4 does not turn it into a line graph: the kind
    // comes from the class, not from the type code.
    CGraph base(4, chart.get());
    EXPECT_EQ(Describe(base), "kind CGraph\n" + expectedCommon);
    // The three-argument form takes a subtype and stores it as the defined subtype as well; the
    // bar gap shows that the remaining defaults still apply.
    CLineGraph withSubtype(4, 2, chart.get());
    EXPECT_EQ(withSubtype.GetSubType(), 2);
    EXPECT_EQ(withSubtype.GetDefinedSubType(), 2);
    EXPECT_EQ(withSubtype.GetBarGap(), 20);

    // The drawn colours start as the chart's; nothing is prepared yet.
    EXPECT_EQ(line.GetDrawnColors(), chart->GetSeriesColors());
    EXPECT_EQ(line.GetItemCount(), 0);
    EXPECT_TRUE(line.GetValueTable().empty());
    // A graph may exist without a chart. With no chart to take colours from, its colour table is
    // the value-initialized one.
    CBarGraph orphan(1, nullptr);
    EXPECT_EQ(orphan.GetDrawnColors(), GraphColorTable{});
}

TEST(GraphClasses, SettingsOfTheirOwn) {
    auto chart = MakeChart(10);
    CProbPaperGraph paper(10, chart.get());
    EXPECT_EQ(paper.GetDistribution(), 1);
    EXPECT_EQ(paper.GetYScale(), 0);

    // Uses the long constructor, whose argument list has no contour settings, so the values
    // checked here are the ones the class supplies itself.
    CContourGraph contour(18, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
    EXPECT_EQ(contour.GetContourLevel(), 10);
    EXPECT_EQ(contour.GetLevelCount(), 10);
    EXPECT_EQ(contour.GetFillContour(), 1);
    EXPECT_EQ(contour.GetContourLineColor(), 0u);

    CPsrMapGraph map(20, chart.get());
    EXPECT_EQ(map.GetCurrentPositionColor(), 0x00FFFFFFu);

    // Pairs each distribution graph with its expected default texts. The length of the list
    // doubles as the expected parameter count, and its order is the parameter index order.
    struct Case {
        std::unique_ptr<CDistributionGraph> graph;
        std::vector<const char*> defaults;
    };
    Case cases[] = {
        {std::make_unique<CProbDensityGraph>(11, chart.get()), {"6.30634", "937.336", "874.194", "171.501"}},
        {std::make_unique<CHazardGraph>(12, chart.get()), {"6.30634", "937.336"}},
        {std::make_unique<CSurvivalGraph>(13, chart.get()), {"6.30634", "937.336"}},
        {std::make_unique<CExtremeValueDistGraph>(14, chart.get()), {"5377.2692", "13462.7"}},
        {std::make_unique<CExponentialDistGraph>(15, chart.get()), {"7076.34"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.graph->GetKindName());
        CDistributionGraph& g = *c.graph;
        // The count has to match before the loop runs, because the loop indexes the expected
        // defaults with the graph's own count.
        ASSERT_EQ(g.GetParameterCount(), static_cast<int>(c.defaults.size()));
        EXPECT_EQ(g.GetXRangeMin(), 0.0);
        EXPECT_EQ(g.GetXRangeMax(), 0.0);
        for (int i = 0; i < g.GetParameterCount(); ++i) {
            // A parameter has three separate parts: the entered text, which starts empty, the
            // default text, and the number in use, which starts at 0. The default is not copied
            // into either of the others at construction.
            EXPECT_EQ(g.GetParameterText(i), CString());
            EXPECT_EQ(g.GetParameterDefault(i), CString(c.defaults[static_cast<size_t>(i)]));
            EXPECT_EQ(g.GetParameterValue(i), 0.0);
            // Halves such as 0.5 and 3.5 are exact in binary, so the value read back can be
            // compared with plain equality.
            g.SetParameterValue(i, i + 0.5);
            EXPECT_EQ(g.GetParameterValue(i), i + 0.5);
        }
        // Tests the first index outside each end. For the exponential graph with its single
        // parameter these are -1 and 1. The setter must throw just as the getters do.
        for (int bad : {-1, g.GetParameterCount()}) {
            EXPECT_THROW(g.GetParameterText(bad), CInvalidArgException);
            EXPECT_THROW(g.GetParameterDefault(bad), CInvalidArgException);
            EXPECT_THROW(g.GetParameterValue(bad), CInvalidArgException);
            EXPECT_THROW(g.SetParameterValue(bad, 1), CInvalidArgException);
        }
    }
    CProbDensityGraph density(11, chart.get());
    EXPECT_EQ(density.GetDistribution(), 1);
    // The named setters write to the same storage as the indexed access: the mean is parameter 2.
    // Setting the number afterwards leaves the text "[m]" in place, so text and value do not
    // overwrite each other.
    density.SetMeanStr(CString("[m]"));
    density.SetMeanValue(2.5);
    EXPECT_EQ(density.GetParameterText(2), CString("[m]"));
    EXPECT_EQ(density.GetParameterValue(2), 2.5);
    CExtremeValueDistGraph extreme(14, chart.get());
    extreme.SetClifeStr(CString("[life]"));
    EXPECT_EQ(extreme.GetParameterText(1), CString("[life]"));
}

TEST(GraphClasses, AutoSumFuncNeverEmpty) {
    CBarGraph graph(1, nullptr);
    // An empty name is replaced by "None" in the setter, so code that reads the public member
    // directly sees the replacement as well.
    graph.SetAutoSumFunc(CString(""));
    EXPECT_EQ(graph.autoSumFunc, CString("None"));
    graph.SetAutoSumFunc(CString("Max"));
    EXPECT_EQ(graph.GetAutoSumFunc(), CString("Max"));
}

TEST(GraphClasses, CloneEqualsItsSourceAndSharesNothing) {
    for (int type = 1; type <= 21; ++type) {
        SCOPED_TRACE(type);
        auto chart = MakeChart(type);
        SetTable(*chart);
        auto source = MakeGraphOfType(type, 1, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
        ASSERT_TRUE(source);
        SetEverything(*source);
        // Prepared before cloning so that names, sums and columns exist; otherwise the comparisons
        // below would only match empty lists with empty lists.
        source->PrepareData(1);
        const std::string described = Describe(*source);
        // Compares with an untouched graph built from the same arguments. If the two read alike, a
        // Clone that merely built a new default graph would pass the check that follows.
        EXPECT_NE(described, Describe(*MakeGraphOfType(type, 1, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get())))
            << "every setting was changed";

        // Called through the base pointer. The text starts with the kind name, so a copy that lost
        // its derived class fails the comparison too.
        std::unique_ptr<CGraph> copy = source->Clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(Describe(*copy), described);
        EXPECT_EQ(copy->GetValueTable(), source->GetValueTable());
        EXPECT_EQ(copy->GetSeriesNames(), source->GetSeriesNames());
        EXPECT_EQ(copy->GetPositiveSums(), source->GetPositiveSums());
        EXPECT_EQ(copy->GetNegativeSums(), source->GetNegativeSums());
        EXPECT_EQ(copy->GetTotals(), source->GetTotals());
        EXPECT_EQ(copy->GetSeriesColors(), source->GetSeriesColors());
        EXPECT_EQ(copy->GetItemCount(), source->GetItemCount());
        EXPECT_TRUE(copy->GetEmptyCounts().empty()) << "a copy counts empty cells when it is prepared";

        // The copy owns its columns: changing or dropping the source leaves it as it was.
        const GraphValueTable columns = copy->GetValueTable();
        // Changes a number, a string and the prepared data, then destroys the source. Storage
        // shared with the copy would show up as a changed text or table.
        source->SetBarGap(99);
        source->SetExplodingModeExpr(CString("changed"));
        source->PrepareData(0);
        source.reset();
        EXPECT_EQ(Describe(*copy), described);
        EXPECT_EQ(copy->GetValueTable(), columns);

        // A copy taken into another chart reads that chart's lists.
        auto other = MakeChart(type);
        // The new chart never received a table, so its category list is null and preparing again
        // has to empty the columns the copy brought along, not keep the old ones.
        copy->SetChart(other.get());
        EXPECT_EQ(copy->GetCategoryNames(), nullptr);
        copy->PrepareData(1);
        EXPECT_TRUE(copy->GetValueTable().empty());
    }
}

TEST(GraphClasses, BaseSeamsDrawNothingAndHitNothing) {
    auto chart = MakeChart(1);
    SetTable(*chart);
    for (int type = 1; type <= 21; ++type) {
        auto graph = MakeGraphOfType(type, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
        graph->PrepareData(1);
        // Null is passed as the drawing target, so this call holds only as long as Draw does not
        // use it.
        graph->Draw(nullptr, 0, 0, 1.0);
        // The pair of -1 values stands for no hit. It is expected although the graph is prepared
        // and has data.
        EXPECT_EQ(graph->HitTest(POINT{5, 5}, 1.0), GraphHit(-1, -1)) << type;
        // Starts with text so that the empty result proves GetToolTipText clears the string, not
        // merely that it left it alone.
        CString tip("stale");
        graph->GetToolTipText(tip, POINT{5, 5}, 1.0);
        EXPECT_TRUE(tip.IsEmpty()) << type;
    }
}

TEST(GraphClasses, CategoryRunsCollapseRepeats) {
    auto chart = MakeChart(4);
    auto names = std::make_unique<CStringArray>();
    // Covers the edge cases in one list: empty names at the start, a name that returns after
    // another, empty names in the middle, and two names that differ only in case.
    for (const char* n : {"", "", "A", "A", "B", "A", "", "", "C", "c"})
        names->Add(CString(n));
    // Categories alone are enough here; the series and the table are passed as null.
    chart->SetDataTable(std::move(names), nullptr, nullptr);
    CLineGraph line(4, chart.get());
    auto runs = line.GetCategoryRuns();
    ASSERT_TRUE(runs);
    std::vector<std::string> got;
    for (const CString& r : *runs)
        got.push_back(r.ToUtf8());
    // Only neighbours are merged, so "A" appears again after "B". The two leading empty names give
    // no entry, while the two in the middle give one empty entry. "C" and "c" stay apart because
    // the comparison respects case.
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "A", "", "C", "c"}));
    CLineGraph orphan(4, nullptr);
    // Without a chart the call still returns a list, an empty one, so it can be dereferenced
    // without a null check.
    EXPECT_TRUE(orphan.GetDistinctCategoryNames()->IsEmpty());
}

TEST(GraphClasses, ContourValueRangeAndColors) {
    auto chart = MakeChart(18);
    SetTable(*chart);
    CContourGraph contour(18, chart.get());
    // Both start at 1 so that the later check for 0 shows the call wrote to min even though it
    // returned false.
    float min = 1, max = 1;
    // The chart already has its table at this point, yet there is no range: it is taken from the
    // graph's prepared columns, not from the chart.
    EXPECT_FALSE(contour.GetValueRange(min, max)) << "nothing prepared";
    EXPECT_EQ(min, 0.0f);
    contour.PrepareData(1);
    EXPECT_TRUE(contour.GetValueRange(min, max));
    EXPECT_EQ(min, -2.0f);
    EXPECT_EQ(max, 4.5f);

    // An empty first cell starts the range at 0.
    auto positive = std::make_unique<ChartValueTable>();
    // Without the rule for the empty first cell the minimum would be 3, the smallest number
    // present. The "x" is not a number and must not disturb the result, which runs from 0 to 5.
    positive->push_back(CStringArray{CString(""), CString("3")});
    positive->push_back(CStringArray{CString("5"), CString("x")});
    auto categories = std::make_unique<CStringArray>(CStringArray{CString("1"), CString("2")});
    auto series = std::make_unique<CStringArray>(CStringArray{CString("1"), CString("2")});
    chart->SetDataTable(std::move(categories), std::move(series), std::move(positive));
    // The graph has to be prepared again after the chart's table is replaced, since its columns
    // still hold the earlier values.
    contour.PrepareData(1);
    EXPECT_TRUE(contour.GetValueRange(min, max));
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 5.0f);

    // Samples the 64-entry map, indexes 0 to 63, at its two ends and at the pure blue, cyan,
    // yellow and red points between them. Those four lie 16 entries apart, at 7, 23, 39 and 55.
    const std::pair<int, COLORREF> entries[] = {{0, RGB(0, 0, 143)},    {7, RGB(0, 0, 255)},
                                                {23, RGB(0, 255, 255)}, {39, RGB(255, 255, 0)},
                                                {55, RGB(255, 0, 0)},   {63, RGB(127, 0, 0)}};
    for (const auto& [k, color] : entries)
        EXPECT_EQ(CContourGraph::ColorMapEntry(k), color) << k;
    // The minimum maps to the first entry and the maximum to the last. Values beyond either end
    // are clamped, so 100 and -100 give the same colours as 4.5 and -2.
    EXPECT_EQ(CContourGraph::LevelColor(-2, -2, 4.5f), RGB(0, 0, 143));
    EXPECT_EQ(CContourGraph::LevelColor(4.5f, -2, 4.5f), RGB(127, 0, 0));
    EXPECT_EQ(CContourGraph::LevelColor(100, -2, 4.5f), RGB(127, 0, 0));
    EXPECT_EQ(CContourGraph::LevelColor(-100, -2, 4.5f), RGB(0, 0, 143));
    // With equal ends the span is 0 and a position within it cannot be computed by division, so
    // this case needs a fixed answer.
    EXPECT_EQ(CContourGraph::LevelColor(3, 3, 3), RGB(0, 0, 143)) << "an empty range takes the first entry";
    // The middle of the range, index 32.5 rounded up to 33: entry 32.
    EXPECT_EQ(CContourGraph::GetLevelColor(0.5f, 0, 1), CContourGraph::ColorMapEntry(32));
}

} // namespace graph_classes_test
