// The chart container: run-time changes of type, minor graph and dimension
// as one table of cases, copies that equal their source and own their
// parts, and the index rules of the parts' lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ChartDumpSupport.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CGraph.h"
#include "platform/Exceptions.h"

namespace chart_container_test {

// A chart of the major and minor type with one graph per entry of `slots`
// (0: an empty slot), `series` series names and `axes` axes. Major graphs
// carry bar gap 33, minor graphs 44, so a rebuilt graph shows where its
// settings came from.
struct ChartSetup {
    // Codes as the expected texts below pair them with classes: 1 bar, 4 line, 6 pie, 7 dot, 8
    // stock, 9 radar, 18 contour. The cases fill this struct by position, so the order of the
    // fields is part of the table.
    int major = 1;
    // -1 stands for no minor graph; this is also what the cases expect once one has been hidden or
    // removed.
    int minor = -1;
    // Handed to the chart's constructor; the effective and the defined match start out equal to
    // it, as the cases that change nothing show.
    int match = -1;
    // Entry 0 is the major graph's slot, the later ones are minor slots. The list is independent
    // of `major` and `minor`, so a case can have a slot without a minor type, or a minor type
    // without a slot.
    std::vector<int> slots{1};
    // The number of series decides some outcomes: a minor graph over one series is removed, while
    // RemoveMinorGraph leaves a three-series bar chart as it is.
    int series = 2;
    // Axes from index 4 on are the extra ones that some changes drop, so the cases that watch for
    // this ask for 6 and expect AAAA--.
    int axes = 5;
    int dimension = 2;
    // Reaches only the graph in slot 0; graphs in later slots are built with subtype 0.
    int majorSubtype = 0;
};

// Only the type and the owning chart vary. The other arguments are fixed, because these tests look
// at which axes exist and whom they belong to, not at how they look.
std::unique_ptr<CAxis> MakeAxis(int type, CChart* chart) {
    return std::make_unique<CAxis>(type, 1, 0, 0, 1, CString("Arial"), 0, 10, 0, CString(), CString(), 0, 0,
                                   0, CString(), CString("Arial"), 0, 10, 0, 0, 1, 1, CString(), CString(),
                                   CString(), CString(), 0, 0, chart, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0);
}

// Builds the chart in the order its parts need: the chart first, since graphs, axes and controller
// take a pointer to it, then the parts handed over by AttachParts, and the data table last.
std::unique_ptr<CChart> MakeChart(const ChartSetup& s) {
    auto chart = std::make_unique<CChart>(0, 0, 400, 300, s.dimension, s.major, s.minor, s.match, 0, 0, 1, 0,
                                          0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0, CString(),
                                          CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const int type = s.slots[i];
        if (type == 0) {
            // An empty slot keeps its place as a null entry, so the graphs after it keep their
            // indexes and Summary can show it as "-".
            graphs.push_back(nullptr);
            continue;
        }
        // Slot 0 gets gap 33 and the setup's subtype, later slots gap 44 and subtype 0, whatever
        // their type.
        graphs.push_back(MakeGraphOfType(type, i == 0 ? s.majorSubtype : 0, i == 0 ? 33 : 44, 0, 1, 0, 4, 2,
                                         1, 0, 1, chart.get()));
        // A second marker next to the bar gap: 100 or 200 in a summary means the settings were
        // carried over, while the fresh default graphs in the cases show gap 20 and transparency
        // 255.
        graphs.back()->SetTransparency(i == 0 ? 100 : 200);
    }
    auto controller = std::make_unique<CAxisController>(chart.get());
    ChartAxisList axes;
    // The first four axes take types 0 to 3 and each extra one type 2, so 6 axes have the types 0,
    // 1, 2, 3, 2, 2.
    for (int i = 0; i < s.axes; ++i)
        axes.push_back(MakeAxis(i < 4 ? i : 2, chart.get()));
    controller->SetAxes(std::move(axes));
    // Apart from graphs and axes the parts are null, so every change and copy made on such a chart
    // has to work without a legend, titles or a data label.
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    // One category with a value for every series: a whole table, as the
    // graphs expect it when they prepare their data.
    auto categories = std::make_unique<CStringArray>();
    categories->Add(CString("C"));
    auto names = std::make_unique<CStringArray>();
    auto values = std::make_unique<ChartValueTable>();
    // One name and one value row for each series, each row holding a single "1" to match the
    // single category.
    for (int i = 0; i < s.series; ++i) {
        names->Add(CString("S") + CString(std::to_string(i).c_str()));
        values->emplace_back();
        values->back().Add(CString("1"));
    }
    chart->SetDataTable(std::move(categories), std::move(names), std::move(values));
    return chart;
}

// What a run-time change may touch, on one line.
std::string Summary(const CChart& c) {
    // The three match values are printed separately because a change can move them apart:
    // RemoveMinorGraph on the contour chart leaves match=0 and dmatch=0 but eff=-1.
    std::string s =
        "major=" + std::to_string(c.GetMajorGraphType()) + " minor=" + std::to_string(c.GetMinorGraphType()) +
        " match=" + std::to_string(c.GetMinorGraphMatch()) +
        " eff=" + std::to_string(c.GetEffectiveMinorGraphMatch()) +
        " dmatch=" + std::to_string(c.GetDefinedMinorGraphMatch()) +
        " dim=" + std::to_string(c.GetDimension()) + " sav=" + std::to_string(c.GetSecondaryAxisVisible()) +
        " sau=" + std::to_string(c.GetSecondaryAxisUse()) + " slots=";
    for (size_t i = 0; i < c.GetGraphs().size(); ++i) {
        const CGraph* g = c.GetGraphs()[i].get();
        if (i)
            s += ",";
        // One slot reads class/type/gap/subtype/defined subtype/transparency, for example
        // CBarGraph/1/gap33/sub0/d0/t100. Class and type are both printed so that a graph of the
        // wrong class under the right code would show.
        s += g ? std::string(g->GetKindName()) + "/" + std::to_string(g->GetType()) + "/gap" +
                     std::to_string(g->GetBarGap()) + "/sub" + std::to_string(g->GetSubType()) + "/d" +
                     std::to_string(g->GetDefinedSubType()) + "/t" + std::to_string(g->GetTransparency())
               : "-";
    }
    s += " axes=";
    const CAxisController* axes = c.GetAxisController();
    // The count includes emptied places, so six axes with the last two dropped print as AAAA-- and
    // not as AAAA. FindAxis is used because it answers null for such a place.
    for (int i = 0; i < axes->GetAxisCount(); ++i)
        s += axes->FindAxis(i) ? "A" : "-";
    return s;
}

// `change` acts on a chart freshly built from `setup`, and `expected` is the complete Summary
// afterwards, so a side effect on a value the case is not about fails it too.
struct ChangeCase {
    const char* name;
    ChartSetup setup;
    std::function<void(CChart&)> change;
    const char* expected;
};

TEST(ChartRuntimeChanges, TableOfCases) {
    // Setups are positional: {1, 4, 1, {1, 4}, 2, 6} means major 1, minor 4, match 1, slots for 1
    // and 4, two series and six axes; fields left out keep their defaults.
    const ChangeCase cases[] = {
        {"the current type changes nothing",
         {1, 4, 0, {1, 4}},
         [](CChart& c) { c.ChangeChartType(1); },
         "major=1 minor=4 match=0 eff=0 dmatch=0 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"bar with a line minor graph to pie goes alone and rebuilds the minor slot",
         {1, 4, 1, {1, 4}},
         [](CChart& c) { c.ChangeChartType(6); },
         "major=6 minor=-1 match=1 eff=1 dmatch=1 dim=2 sav=0 sau=0 "
         "slots=CPieGraph/6/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"and back to bar keeps the minor graph hidden",
         {1, 4, 1, {1, 4}},
         [](CChart& c) {
             // Two changes in a row: the pie hides the minor graph, and the return to bar must
             // leave minor=-1 although the line graph still stands in slot 1.
             c.ChangeChartType(6);
             c.ChangeChartType(1);
         },
         "major=1 minor=-1 match=1 eff=1 dmatch=1 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"a chart without minor graph to radar copies the effective match",
         {1, -1, -1, {1}},
         [](CChart& c) {
             // Match, effective match and defined match all start at -1. Setting only the
             // effective one to 2 beforehand makes the copy visible, as all three read 2 after the
             // change.
             c.SetEffectiveMinorGraphMatch(2);
             c.ChangeChartType(9);
         },
         "major=9 minor=-1 match=2 eff=2 dmatch=2 dim=2 sav=0 sau=0 slots=CRadarGraph/9/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"to dot without minor graph goes alone",
         {1, -1, -1, {1}},
         [](CChart& c) { c.ChangeChartType(7); },
         "major=7 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 slots=CDotGraph/7/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"type 0 on a pie chart gives a fresh default bar graph and drops the extra axes",
         {6, 4, 1, {6, 4}, 2, 6},
         [](CChart& c) { c.ChangeChartType(0); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=1 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap20/sub0/d0/t255,CLineGraph/4/gap20/sub0/d0/t255 axes=AAAA--"},
        {"to bar with a rebuilt subtype 3 ends with subtype 0",
         {3, -1, -1, {3}, 2, 5, 2, 3},
         [](CChart& c) { c.ChangeChartType(1); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 slots=CBarGraph/1/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"a type code without a graph class changes nothing",
         {1, 4, 0, {1, 4}},
         [](CChart& c) { c.ChangeChartType(99); },
         "major=1 minor=4 match=0 eff=0 dmatch=0 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"a dot minor graph on a bar chart changes nothing",
         {1, -1, -1, {1, 4}},
         [](CChart& c) { c.SetMinorGraphType(7); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"a line minor graph on a dot chart changes nothing",
         {7, -1, -1, {7, 4}},
         [](CChart& c) { c.SetMinorGraphType(4); },
         "major=7 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 "
         "slots=CDotGraph/7/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"a radar minor graph on a radar chart is shown with the secondary axis",
         {9, -1, -1, {9, 0}},
         [](CChart& c) { c.SetMinorGraphType(9); },
         "major=9 minor=9 match=0 eff=0 dmatch=-1 dim=2 sav=1 sau=1 slots=CRadarGraph/9/gap33/sub0/d0/t100,- "
         "axes=AAAAA"},
        {"the defined minor graph shown again is rebuilt from its slot",
         {1, 4, 1, {1, 4, 4}},
         [](CChart& c) {
             // The first two steps hide the minor graph but keep its defined match of 1. Showing
             // type 4 again must bring that match back, turn the secondary axis on, and keep gap
             // 44 and transparency 200 in both minor slots.
             c.ChangeChartType(6);
             c.ChangeChartType(1);
             c.SetMinorGraphType(4);
         },
         "major=1 minor=4 match=1 eff=1 dmatch=1 dim=2 sav=1 sau=1 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200,CLineGraph/4/gap44/sub0/d0/"
         "t200 "
         "axes=AAAAA"},
        {"a minor graph removed by type -1 empties the minor slots and axes",
         {1, 4, 1, {1, 4}, 2, 6},
         [](CChart& c) { c.SetMinorGraphType(-1); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=1 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,- axes=AAAA--"},
        {"type -1 without a minor graph changes nothing",
         {1, -1, -1, {1}},
         [](CChart& c) { c.SetMinorGraphType(0); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 slots=CBarGraph/1/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"a minor graph with one series is removed",
         {1, 4, 0, {1, 4}, 1},
         [](CChart& c) { c.SetMinorGraphType(4); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=0 dim=2 sav=0 sau=0 slots=CBarGraph/1/gap33/sub0/d0/t100,- "
         "axes=AAAAA"},
        {"a minor type without a slot to rebuild is still set",
         {1, -1, -1, {1}},
         [](CChart& c) { c.SetMinorGraphType(4); },
         "major=1 minor=4 match=0 eff=0 dmatch=-1 dim=2 sav=1 sau=1 slots=CBarGraph/1/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"3D is refused on a stock chart",
         {8, -1, -1, {8}},
         [](CChart& c) { c.SetDimension(3); },
         "major=8 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 "
         "slots=CStockGraph/8/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"2D applies on a stock chart",
         {8, -1, -1, {8}, 2, 5, 3},
         [](CChart& c) { c.SetDimension(2); },
         "major=8 minor=-1 match=-1 eff=-1 dmatch=-1 dim=2 sav=0 sau=0 "
         "slots=CStockGraph/8/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"3D applies on a bar chart",
         {1, -1, -1, {1}},
         [](CChart& c) { c.SetDimension(3); },
         "major=1 minor=-1 match=-1 eff=-1 dmatch=-1 dim=3 sav=0 sau=0 slots=CBarGraph/1/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
        {"removing the minor graph of a three-series bar chart changes nothing",
         {1, 4, 0, {1, 4}, 3},
         [](CChart& c) { c.RemoveMinorGraph(); },
         "major=1 minor=4 match=0 eff=0 dmatch=0 dim=2 sav=0 sau=0 "
         "slots=CBarGraph/1/gap33/sub0/d0/t100,CLineGraph/4/gap44/sub0/d0/t200 axes=AAAAA"},
        {"a contour chart always removes it",
         {18, 4, 0, {18, 4}, 3},
         [](CChart& c) { c.RemoveMinorGraph(); },
         "major=18 minor=-1 match=0 eff=-1 dmatch=0 dim=2 sav=0 sau=0 "
         "slots=CContourGraph/18/gap33/sub0/d0/t100,- axes=AAAAA"},
        {"removing from a chart with one slot only",
         {1, 4, 0, {1}, 1},
         [](CChart& c) { c.RemoveMinorGraph(); },
         "major=1 minor=-1 match=0 eff=-1 dmatch=0 dim=2 sav=0 sau=0 slots=CBarGraph/1/gap33/sub0/d0/t100 "
         "axes=AAAAA"},
    };
    // Each case gets its own chart, so the order of the table does not matter and no change leaks
    // into the next case.
    for (const ChangeCase& c : cases) {
        std::unique_ptr<CChart> chart = MakeChart(c.setup);
        // Kept only to be compared as an address. The change may have destroyed this graph, so it
        // must not be dereferenced afterwards.
        const CGraph* before = chart->GetMajorGraph();
        try {
            c.change(*chart);
        } catch (const CException& e) {
            // A chart exception fails its own case by name and the loop goes on, so the remaining
            // cases are still run.
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        EXPECT_EQ(Summary(*chart), c.expected) << c.name;
        // The summary cannot tell an untouched graph from one rebuilt with the same settings, so
        // this case also compares addresses. It is found by its text, which has to stay the same
        // as in the table.
        if (std::string(c.name) == "the current type changes nothing") {
            EXPECT_EQ(chart->GetMajorGraph(), before) << "not even rebuilt";
        }
        // Every graph the change built belongs to this chart.
        for (const std::unique_ptr<CGraph>& g : chart->GetGraphs()) {
            // Emptied slots are null and have no chart to ask for.
            if (g) {
                EXPECT_EQ(g->GetChart(), chart.get()) << c.name;
            }
        }
    }
}

TEST(ChartCopy, EqualsItsSourceAndOwnsItsParts) {
    // The definition comes from a data file, so the source has the legend, title, data label and
    // category label that MakeChart leaves null and that the ownership checks below dereference.
    const std::string text = chart_dump::ReadChartDataFile("reader/full.xml");
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(text));
    std::unique_ptr<CChart> source = ReadChartDefinition(doc.DocumentElement(), 400, 300);
    auto categories = std::make_unique<CStringArray>();
    categories->Add(CString("2001"));
    categories->Add(CString("2002"));
    auto series = std::make_unique<CStringArray>();
    series->Add(CString("A"));
    // One series with two cells for the two categories; the second cell is empty, so the copy has
    // to carry a missing value as well.
    auto values = std::make_unique<ChartValueTable>(1);
    (*values)[0].Add(CString("1.5"));
    (*values)[0].Add(CString());
    source->SetDataTable(std::move(categories), std::move(series), std::move(values));
    source->SetMultiSeries(1);
    source->SetPreserveDigit(1);
    source->SetPlotRect(std::make_unique<CRect>(1, 2, 3, 4));
    // Any value other than 0 would do: it makes the reset to 0 in the copy visible.
    source->SetCurrentGroupIndex(5);

    // Clone hands back the model interface, which keeps ownership; `copy` is only a typed view of
    // it and is valid as long as `model` lives.
    std::unique_ptr<IChartModel> model = source->Clone();
    auto* copy = dynamic_cast<CChart*>(model.get());
    ASSERT_NE(copy, nullptr);
    // The layout rectangles start afresh and the group context at 0; the
    // rest is equal line by line.
    std::string expected = chart_dump::DumpChart(*source);
    // Swaps the first occurrence and fails if the text is absent, so each call also proves what
    // the source held. The ASSERT leaves only the lambda, not the test.
    auto replace = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // Together these three are the complete list of allowed differences. A new field in the dump
    // that does not copy equally needs its own line here.
    replace("chart.currentgroup=5\n", "chart.currentgroup=0\n");
    replace("chart.legendrect=none\n", "chart.legendrect=0,0,0,0\n");
    replace("chart.plotarea=none\n", "chart.plotarea=0,0,0,0\n");
    EXPECT_EQ(chart_dump::DumpChart(*copy), expected);
    // Unlike the legend and plot area rectangles, the plot rectangle is copied. Checking it by
    // value makes sure the dump really contains it.
    EXPECT_NE(std::string(chart_dump::DumpChart(*copy)).find("chart.plotrect=1,2,3,4"), std::string::npos);

    // Separate ownership: every part and graph is the copy's own and points
    // back to the copy; the copy outlives its source.
    EXPECT_NE(copy->GetLegend(), source->GetLegend());
    // The dumps print equal text for shared and for separate parts, so only the addresses show
    // that nothing is shared.
    EXPECT_NE(copy->GetValueTable(), source->GetValueTable());
    EXPECT_EQ(copy->GetLegend()->GetChart(), copy);
    EXPECT_EQ(copy->GetChartTitle()->GetChart(), copy);
    EXPECT_EQ(copy->GetDataLabel()->GetChart(), copy);
    EXPECT_EQ(copy->GetCategoryLabel()->GetChart(), copy);
    EXPECT_EQ(copy->GetAxisController()->GetChart(), copy);
    for (const std::unique_ptr<CAxis>& axis : copy->GetAxisController()->GetAxes())
        EXPECT_EQ(axis->GetChart(), copy);
    for (const std::unique_ptr<CHorizontalLine>& line : copy->GetHLineController()->GetLines())
        EXPECT_EQ(line->GetChart(), copy);
    for (const std::unique_ptr<CVerticalLine>& line : copy->GetVLineController()->GetLines())
        EXPECT_EQ(line->GetChart(), copy);
    for (const std::unique_ptr<CGraph>& graph : copy->GetGraphs())
        EXPECT_EQ(graph->GetChart(), copy);
    // Dumped again after the source is gone: a part or back pointer still reaching into the source
    // would then be read after its destruction.
    const std::string before = chart_dump::DumpChart(*copy);
    source.reset();
    EXPECT_EQ(chart_dump::DumpChart(*copy), before);
}

TEST(ChartCopy, AnEmptiedMinorSlotStaysEmpty) {
    ChartSetup setup;
    // A contour chart gives up its minor graph with the default two series too, which leaves the
    // null slot this test needs.
    setup.major = 18;
    setup.minor = 4;
    setup.slots = {18, 4};
    std::unique_ptr<CChart> chart = MakeChart(setup);
    chart->RemoveMinorGraph();
    std::unique_ptr<CChart> copy = CloneChart(*chart);
    // The size is asserted first because both slots are indexed below; a copy that skipped the
    // null entry would have one slot.
    ASSERT_EQ(copy->GetGraphs().size(), 2u);
    EXPECT_NE(copy->GetGraphs()[0], nullptr);
    EXPECT_EQ(copy->GetGraphs()[1], nullptr);
}

TEST(ChartContainer, CategoryNamesAndAggregation) {
    ChartSetup setup;
    setup.major = 4;
    setup.slots = {4};
    std::unique_ptr<CChart> chart = MakeChart(setup);
    // Drops the table MakeChart filled in, to reach the state without any category list.
    chart->SetDataTable(nullptr, nullptr, nullptr);
    EXPECT_EQ(chart->GetCategoryName(0), CString()) << "no category list";
    auto names = std::make_unique<CStringArray>();
    names->Add(CString("x"));
    auto series = std::make_unique<CStringArray>();
    // Two series, since a minor graph over a single series would be removed again and the last
    // check here needs one.
    series->Add(CString("A"));
    series->Add(CString("B"));
    chart->SetDataTable(std::move(names), std::move(series),
                        std::make_unique<ChartValueTable>(2, CStringArray(1)));
    EXPECT_EQ(chart->GetCategoryName(0), CString("x"));
    // One past the single name and a negative index both give an empty name; unlike the axis and
    // line lists, this lookup does not throw.
    EXPECT_EQ(chart->GetCategoryName(1), CString());
    EXPECT_EQ(chart->GetCategoryName(-1), CString());

    EXPECT_EQ(chart->IsAggregated(), 1) << "a line graph sums by default";
    // Without a minor graph the answer follows the major graph's auto sum, so switching that off
    // is enough to turn it to 0.
    chart->GetMajorGraph()->SetAutoSum(0);
    EXPECT_EQ(chart->IsAggregated(), 0);
    // Auto sum stays off here, so the 1 can only come from the minor type. That type is set even
    // though the chart has no slot for it.
    chart->SetMinorGraphType(1);
    EXPECT_EQ(chart->IsAggregated(), 1) << "with a minor graph";
}

TEST(ChartParts, ListIndexesAreChecked) {
    ChartSetup setup;
    // Three axes take up indexes 0 to 2, so index 3 is missing from the list but still short of
    // the range that falls back to axis 0.
    setup.axes = 3;
    std::unique_ptr<CChart> chart = MakeChart(setup);
    const CAxisController& axes = *chart->GetAxisController();
    EXPECT_EQ(axes.GetAxis(7), axes.GetAxis(0)) << "past the last extra axis: the category axis";
    EXPECT_THROW(axes.GetAxis(3), CInvalidArgException);
    EXPECT_THROW(axes.GetAxis(-1), CInvalidArgException);

    CHLineController hlines(chart.get());
    EXPECT_THROW(hlines.GetLine(0), CInvalidArgException);
    ChartHLineList list;
    for (int type = 0; type < 3; ++type)
        list.push_back(std::make_unique<CHorizontalLine>(type, 0, 1, 0, 0, CString(), CString("Arial"), 0, 10,
                                                         0, CString(), chart.get()));
    hlines.SetLines(std::move(list));
    EXPECT_EQ(hlines.GetLine(2)->GetType(), 2);
    EXPECT_EQ(hlines.GetLine(5)->GetType(), 0);
    EXPECT_THROW(hlines.GetLine(-1), CInvalidArgException);

    // The vertical controller differs from the horizontal one: with no lines it answers null
    // instead of throwing, so callers have to check.
    CVLineController vlines(chart.get());
    EXPECT_EQ(vlines.GetLine(0), nullptr);
}

TEST(ChartParts, ConditionCounts) {
    struct Case {
        int total;
        std::vector<int> empty;
        int count;
    };
    // Empty expressions at low indexes are taken off wherever they stand: 15 less the four at 11
    // to 14 gives 11, and 3 less the one in the middle gives 2. An empty one at index 16 is not,
    // so 20 stays 20.
    const Case cases[] = {
        {15, {11, 12, 13, 14}, 11}, {3, {}, 3}, {3, {1}, 2}, {20, {16}, 20}, {0, {}, 0},
    };
    for (const Case& c : cases) {
        CColorInfo info;
        // With a total of 0 the list is never set, so that case tests a missing list and not an
        // empty one.
        if (c.total > 0) {
            auto expressions = std::make_unique<CStringArray>();
            for (int i = 0; i < c.total; ++i)
                expressions->Add(std::find(c.empty.begin(), c.empty.end(), i) != c.empty.end()
                                     ? CString()
                                     : CString("v > 1"));
            info.SetConditionExpressions(std::move(expressions));
        }
        EXPECT_EQ(info.GetConditionCount(), c.count) << c.total;
    }
    // Only the colours are set, so a lookup in the missing expression list must give an empty
    // string.
    CColorInfo info;
    auto colors = std::make_unique<CStringArray>();
    colors->Add(CString("255"));
    info.SetConditionColors(std::move(colors));
    EXPECT_EQ(info.GetConditionExpression(5), CString());
    // The copy keeps a missing list missing and gets its own colour list: a different address with
    // the same content.
    CColorInfo copy(info);
    EXPECT_EQ(copy.GetConditionExpressions(), nullptr);
    ASSERT_NE(copy.GetConditionColors(), nullptr);
    EXPECT_NE(copy.GetConditionColors(), info.GetConditionColors());
    EXPECT_EQ(copy.GetConditionColor(0), CString("255"));
}

} // namespace chart_container_test
