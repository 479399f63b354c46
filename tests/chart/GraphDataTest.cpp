// A graph's data preparation: its own copies of the chart's names and value
// columns, the sums of each sign per category, the empty-cell counts, the
// totals, and the stacked and percent-stacked forms of the values, checked
// by hand on small tables and against a numpy reference on random ones.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/CChart.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CBubbleGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CLineGraph.h"
#include "chart/csupporter/CPieGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace graph_data_test {

// Builds a 400 by 300 chart in which only the graph types vary. The default minor of -1 gives a
// chart without a minor graph, and match names the series that a minor graph takes. No data table
// is set here, so a test calls SetTable or SetOneCategory before it prepares a graph that should
// have values.
std::unique_ptr<CChart> MakeChart(int major, int minor = -1, int match = -1) {
    return std::make_unique<CChart>(0, 0, 400, 300, 2, major, minor, match, 0, 1, 1, 0, 0,
                                    DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0, CString(), CString(),
                                    0, 0, 0, CString(), 0);
}

// Builds one value column, one text per category. The texts go in as they are, so "" stays an
// empty cell and "abc" reaches the graph unparsed.
CStringArray Texts(const std::vector<std::string>& texts) {
    CStringArray list;
    for (const std::string& t : texts)
        list.Add(CString::FromUtf8(t));
    return list;
}

// columns[n + g * S] holds series n of group g, one text per category.
void SetTable(CChart& chart, int categories, int series, int groups,
              const std::vector<CStringArray>& columns) {
    // The names are numbered from 0, so a test can tell from "s2" alone which series a graph took.
    auto categoryNames = std::make_unique<CStringArray>();
    for (int i = 0; i < categories; ++i)
        categoryNames->Add(CString::FromUtf8("c" + std::to_string(i)));
    auto seriesNames = std::make_unique<CStringArray>();
    for (int i = 0; i < series; ++i)
        seriesNames->Add(CString::FromUtf8("s" + std::to_string(i)));
    auto groupNames = std::make_unique<CStringArray>();
    for (int i = 0; i < groups; ++i)
        groupNames->Add(CString::FromUtf8("g" + std::to_string(i)));
    // The chart takes over the name lists, while the columns are copied into a new table. The
    // caller's columns stay usable afterwards, and the random test relies on that to write them
    // out as the reference's input.
    chart.SetDataTable(std::move(categoryNames), std::move(seriesNames),
                       std::make_unique<ChartValueTable>(columns));
    chart.SetSeriesGroupNames(std::move(groupNames));
}

// One category, one group, one column per value.
void SetOneCategory(CChart& chart, const std::vector<std::string>& values) {
    // With a single group the index n + g * S is just n, so the k-th value becomes series k.
    std::vector<CStringArray> columns;
    for (const std::string& v : values)
        columns.push_back(Texts({v}));
    SetTable(chart, 1, static_cast<int>(values.size()), 1, columns);
}

// Reads one prepared column of the graph, not of the chart. The at() call throws for a column that
// isn't there, so a graph left empty by mistake fails the test instead of reading past the table's
// end.
std::vector<std::string> Column(const CGraph& graph, int k) {
    std::vector<std::string> texts;
    for (const CString& t : graph.GetValueTable().at(static_cast<size_t>(k)))
        texts.push_back(t.ToUtf8());
    return texts;
}

// Reads across the series of category 0, which is the direction in which values stack. Each column
// must hold at least one text.
std::vector<std::string> FirstCells(const CGraph& graph) {
    std::vector<std::string> cells;
    for (const CStringArray& column : graph.GetValueTable())
        cells.push_back(column.GetAt(0).ToUtf8());
    return cells;
}

// Runs the three forms on one category: subtype 0 keeps the texts, 1 stacks them and 2 stacks
// shares in percent. Stacked values come back as texts with twelve decimals, percent values as
// whole numbers.
TEST(GraphData, StackedAndPercentFormsOfOneCategory) {
    struct Case {
        const char* name;
        int subtype;
        std::vector<std::string> values;
        std::vector<std::string> expected;
        double positive;
        double negative;
    };
    // In the first row 5 and 3 run up to 8 while -2 stands apart on the negative side. In the
    // second, 0 shows the negative running sum, 0, and not the 5 reached so far. For three equal
    // values each share of 33.3 is rounded to 33 first, giving 33 and 66, and the last is set to
    // 100 because 99 would leave a gap. For 5, -2, 3 the divisor is the positive sum 8: 62.5
    // becomes 63 and -2 becomes -25.
    const Case cases[] = {
        {"stacked by sign",
         1,
         {"5", "-2", "3"},
         {"5.000000000000", "-2.000000000000", "8.000000000000"},
         8,
         -2},
        {"stacked zero takes the negative sum",
         1,
         {"5", "0", "3"},
         {"5.000000000000", "0.000000000000", "8.000000000000"},
         8,
         0},
        {"percent", 2, {"1", "1", "2"}, {"25", "50", "100"}, 4, 0},
        {"percent rounds each share first", 2, {"1", "1", "1"}, {"33", "66", "100"}, 3, 0},
        // Shares of the positive sum run up per sign; the highest positive
        // series closes at 100, a negative last series keeps its share.
        {"percent stacks by sign", 2, {"5", "-2", "3"}, {"63", "-25", "100"}, 8, -2},
        {"percent with a negative last series", 2, {"3", "1", "-2"}, {"75", "100", "-50"}, 4, -2},
        {"percent without a positive value", 2, {"-1", "-3"}, {"0", "0"}, 0, -4},
        {"plain keeps the texts", 0, {"5", "-2", "3"}, {"5", "-2", "3"}, 8, -2},
        {"not a number counts as 0",
         1,
         {"abc", "12 ", "inf"},
         {"0.000000000000", "0.000000000000", "0.000000000000"},
         0,
         0},
    };
    // A fresh chart and graph for each row keep the sums of one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = MakeChart(1);
        SetOneCategory(*chart, c.values);
        CBarGraph graph(1, c.subtype, chart.get());
        // The argument 1 prepares the graph as the chart's major graph; the tests of minor graphs
        // pass 0.
        graph.PrepareData(1);
        EXPECT_EQ(FirstCells(graph), c.expected);
        // This one is an assertion that stops the test, since the next lines index element 0.
        ASSERT_EQ(graph.GetPositiveSums().size(), 1u);
        EXPECT_DOUBLE_EQ(graph.GetPositiveSums()[0], c.positive);
        EXPECT_DOUBLE_EQ(graph.GetNegativeSums()[0], c.negative);
        EXPECT_EQ(graph.GetItemCount(), static_cast<int>(c.values.size()));
        // The chart's own table is never changed by the graph's conversions.
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ((*chart->GetValueTable())[k].GetAt(0).ToUtf8(), c.values[k]);
    }
}

// The empty counts and the sums run per category, the totals per series. Category 1 holds "", ""
// and 7, so it counts 2 empty cells and a positive sum of 7; series 2 holds -1 and 7 and totals 6.
TEST(GraphData, EmptyCellsBecomeZeroAndAreCounted) {
    auto chart = MakeChart(1);
    SetTable(*chart, 2, 3, 1, {Texts({"4", ""}), Texts({"", ""}), Texts({"-1", "7"})});
    CBarGraph graph(1, 0, chart.get());
    graph.PrepareData(1);
    EXPECT_EQ(Column(graph, 0), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ(Column(graph, 1), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(graph.GetEmptyCounts(), (std::vector<int>{1, 2}));
    EXPECT_EQ(graph.GetPositiveSums(), (std::vector<double>{4, 7}));
    EXPECT_EQ(graph.GetNegativeSums(), (std::vector<double>{-1, 0}));
    EXPECT_EQ(graph.GetTotals(), (std::vector<double>{4, 0, 6}));
    EXPECT_EQ(graph.GetSeriesTotalText(2), CString("6"));
    // With three series the valid indexes are 0 to 2, so 3 is the first one past the end. The next
    // line tries the other side with -1.
    EXPECT_THROW(graph.GetSeriesTotalText(3), CInvalidArgException);
    EXPECT_THROW(graph.GetCategoryTotalText(-1), CInvalidArgException);
}

// The category total is the positive sum plus the negative sum cut to a whole number towards zero:
// 10 and -2.5 give 10 - 2 = 8. The negatives are added up before the cut, as 4, -1.9, -0.9 shows:
// -2.8 becomes -2 and the text is 2, where cutting each value first would give 3. A fractional
// result is written with twelve decimals.
TEST(GraphData, CategoryTotalTextTruncatesTheNegativeSum) {
    struct Case {
        std::vector<std::string> values;
        const char* expected;
    };
    const Case cases[] = {
        {{"10", "-2.5", ""}, "8"},
        {{"10.5", "-2.5", ""}, "8.500000000000"},
        {{"4", "-1.9", "-0.9"}, "2"},
        {{"", "", ""}, "0"},
    };
    for (const Case& c : cases) {
        auto chart = MakeChart(1);
        SetOneCategory(*chart, c.values);
        CBarGraph graph(1, 0, chart.get());
        graph.PrepareData(1);
        EXPECT_EQ(graph.GetCategoryTotalText(0), CString(c.expected)) << c.values[0] << " " << c.values[1];
        EXPECT_EQ(graph.GetAccumValueText(0), graph.GetCategoryTotalText(0));
    }
}

// The pie's total leaves the -1 out, 4 + 6 = 10, while the bar graph on the same table gets 4 - 1
// + 6 = 9. The sums per category still list the negative value for the pie.
TEST(GraphData, OneSeriesSumsAndPieTotal) {
    auto chart = MakeChart(6);
    SetTable(*chart, 3, 1, 1, {Texts({"4", "-1", "6"})});
    CPieGraph pie(6, 1, chart.get());
    pie.PrepareData(1);
    EXPECT_EQ(pie.GetSubType(), 0) << "types 6 to 20 always run with subtype 0";
    EXPECT_EQ(pie.GetDefinedSubType(), 1);
    EXPECT_EQ(pie.GetTotals(), (std::vector<double>{10}));
    EXPECT_EQ(pie.GetPositiveSums(), (std::vector<double>{4, 0, 6}));
    EXPECT_EQ(pie.GetNegativeSums(), (std::vector<double>{0, -1, 0}));
    EXPECT_EQ(pie.GetEmptyCounts(), (std::vector<int>{0, 0, 0}));

    // A bar graph totals negative values too.
    CBarGraph bar(1, 0, chart.get());
    bar.PrepareData(1);
    EXPECT_EQ(bar.GetTotals(), (std::vector<double>{9}));
    EXPECT_EQ(bar.GetSeriesTotalText(0), CString("9"));
}

// For these types the columns are copied and nothing is computed from them, so the sums, totals
// and empty counts stay empty lists. Code that reads those lists has to allow for that.
TEST(GraphData, TypesWithoutSumsGetColumnsOnly) {
    for (int type : {0, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 22}) {
        SCOPED_TRACE(type);
        auto chart = MakeChart(type);
        SetTable(*chart, 2, 2, 1, {Texts({"1", ""}), Texts({"3", "4"})});
        // The factory returns null for a type it has no graph for; a bar graph carrying that type
        // number then takes its place, so that the preparation still runs for the type.
        auto graph = MakeGraphOfType(type, 1, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
        if (!graph)
            graph = std::make_unique<CBarGraph>(type, 1, chart.get());
        graph->PrepareData(1);
        EXPECT_EQ(graph->GetSeriesNames().GetSize(), 2);
        EXPECT_EQ(graph->GetValueTable().size(), 2u);
        EXPECT_EQ(Column(*graph, 0), (std::vector<std::string>{"1", ""})) << "no empty cell is filled";
        EXPECT_TRUE(graph->GetPositiveSums().empty());
        EXPECT_TRUE(graph->GetTotals().empty());
        EXPECT_TRUE(graph->GetEmptyCounts().empty());
        // Types 0 and 22 lie outside 6 to 20 and keep subtype 1, yet the first column above is
        // still "1" and not a stacked text.
        EXPECT_EQ(graph->GetSubType(), (type >= 6 && type <= 20) ? 0 : 1);
        EXPECT_EQ(graph->GetSeriesColors(), chart->GetSeriesColors());
    }
}

// Follows how a minor graph picks its one series out of three. Match 0 with index 2 takes series
// 2, index 7 is lowered to 2, and index -1 leaves the choice to the match.
TEST(GraphData, MinorGraphTakesItsSeries) {
    struct Case {
        int match;
        int minorSeriesIndex;
        int expectedSeries;
    };
    // The match beyond the series falls back on the chart's effective match;
    // minorSeriesIndex takes its place, lowered to the last series.
    const Case cases[] = {{1, -1, 1}, {0, 2, 2}, {1, 7, 2}, {5, -1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        auto chart = MakeChart(1, 4, c.match);
        // Matches 0 and 1 name existing series and are set unchanged. For the match of 5 the
        // effective match is also 5, so the fallback itself lies beyond the table and must be
        // lowered too.
        chart->SetEffectiveMinorGraphMatch(c.match < 3 ? c.match : 5);
        SetTable(*chart, 2, 3, 1, {Texts({"1", "2"}), Texts({"3", ""}), Texts({"5", "-6"})});
        CLineGraph line(4, 0, chart.get());
        line.SetMinorSeriesIndex(c.minorSeriesIndex);
        line.PrepareData(0);
        // Only the last case needs this: its 5 becomes 2, the last series of three.
        const int m = std::min(c.expectedSeries, 2);
        EXPECT_EQ(line.GetMinorSeries(), m);
        EXPECT_EQ(line.GetSeriesCount(), 1);
        ASSERT_EQ(line.GetSeriesNames().GetSize(), 1);
        EXPECT_EQ(line.GetSeriesNames().GetAt(0), CString::FromUtf8("s" + std::to_string(m)));
        ASSERT_EQ(line.GetValueTable().size(), 1u);
        // The column must equal the chart's own, including the empty cell of series 1, which a
        // major bar graph would have turned into "0".
        EXPECT_EQ(line.GetValueTable()[0], (*chart->GetValueTable())[static_cast<size_t>(m)]);
        // Each entry of the graph's colour list is the chosen series' colour, so it doesn't matter
        // which entry a single-series graph looks up.
        for (COLORREF color : line.GetSeriesColors())
            EXPECT_EQ(color, chart->GetSeriesColors()[static_cast<size_t>(m)]);
        EXPECT_EQ(line.GetItemCount(), 2) << "an incompatible minor graph draws one item per category";
        EXPECT_EQ(line.GetTotals().size(), 1u);
    }
}

// A minor bar graph beside a major one shares its layout, so it counts 2 categories times 3 series
// = 6 items, although the chart's match names only series 1.
TEST(GraphData, CompatibleMinorBarKeepsASlotPerSeries) {
    auto chart = MakeChart(1, 3, 1);
    SetTable(*chart, 2, 3, 1, {Texts({"1", "2"}), Texts({"3", "4"}), Texts({"5", "6"})});
    auto minor = MakeGraphOfType(3, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
    minor->PrepareData(0);
    EXPECT_EQ(minor->GetCompatible(), 1);
    EXPECT_EQ(minor->GetItemCount(), 6);

    // The major graph leaves the minor series out of its sums and stacking.
    CBarGraph major(1, 1, chart.get());
    major.PrepareData(1);
    // Series 1 belongs to the minor graph, which leaves 1 + 5 = 6 and 2 + 6 = 8.
    EXPECT_EQ(major.GetPositiveSums(), (std::vector<double>{6, 8}));
    // The minor column keeps its plain "3", and series 2 stacks directly on series 0: 1 + 5 = 6.
    EXPECT_EQ(FirstCells(major), (std::vector<std::string>{"1.000000000000", "3", "6.000000000000"}));
    // Totals are taken from the columns after stacking. Series 2 holds 6 and 8 by then and totals
    // 14, not the 11 of its own values; the minor series counts 0.
    EXPECT_EQ(major.GetTotals(), (std::vector<double>{3, 0, 14}));
}

// A minor graph with no series to draw is emptied: columns kept from an
// earlier, larger table would no longer match the chart's counts.
TEST(GraphData, MinorGraphWithoutSeriesIsEmptied) {
    auto chart = MakeChart(1, 4, 1);
    SetTable(*chart, 3, 2, 1, {Texts({"1", "2", "3"}), Texts({"4", "5", "6"})});
    CLineGraph line(4, 0, chart.get());
    line.PrepareData(0);
    // Makes sure there is a column to throw away; otherwise the checks below would pass on a graph
    // that never held one.
    ASSERT_EQ(line.GetValueTable().size(), 1u);

    // Both negative matches mean no series, and GetMinorSeries reports -1 for either. The second
    // round also prepares a graph that is already empty.
    for (int match : {-1, -3}) {
        auto other = MakeChart(1, 4, match);
        SetTable(*other, 5, 4, 1,
                 {Texts({"1", "2", "3", "4", "5"}), Texts({"1", "2", "3", "4", "5"}),
                  Texts({"1", "2", "3", "4", "5"}), Texts({"1", "2", "3", "4", "5"})});
        line.SetChart(other.get());
        line.PrepareData(0);
        EXPECT_EQ(line.GetMinorSeries(), -1);
        EXPECT_TRUE(line.GetValueTable().empty());
        EXPECT_EQ(line.GetSeriesNames().GetSize(), 0);
        EXPECT_EQ(line.GetItemCount(), 0);
        // The counts drop to 0 although the new chart has five categories and four series, so
        // loops over them never reach the missing columns.
        EXPECT_EQ(line.GetCategoryCount(), 0);
        EXPECT_EQ(line.GetSeriesCount(), 0);
        EXPECT_TRUE(line.GetPositiveSums().empty());
        EXPECT_TRUE(line.GetTotals().empty());
    }
}

// Preparation must start from the chart's table on each call. Stacking or taking percents of its
// own earlier results would change the values the second time. The table mixes empty cells, a text
// that is no number and two groups, so those paths are repeated as well.
TEST(GraphData, PreparingTwiceGivesTheSameData) {
    auto chart = MakeChart(1);
    SetTable(*chart, 2, 3, 2,
             {Texts({"1", "-2"}), Texts({"", "4"}), Texts({"5", "x"}), Texts({"7", "8"}), Texts({"-9", ""}),
              Texts({"0", "2.5"})});
    for (int subtype : {0, 1, 2}) {
        CBarGraph graph(1, subtype, chart.get());
        graph.PrepareData(1);
        // The table and totals are copied, not referenced, because the second call rewrites the
        // graph's own.
        const GraphValueTable first = graph.GetValueTable();
        const std::vector<double> totals = graph.GetTotals();
        graph.PrepareData(1);
        EXPECT_EQ(graph.GetValueTable(), first) << "subtype " << subtype;
        EXPECT_EQ(graph.GetTotals(), totals);
        // 2 categories times 3 series times 2 groups.
        EXPECT_EQ(graph.GetItemCount(), 12);
    }
}

// The bubble graph copies the chart's second table, while a bar graph on the same chart leaves it
// alone.
TEST(GraphData, ExtraValuesOnlyForBubblesAndMaps) {
    auto chart = MakeChart(19);
    SetTable(*chart, 2, 2, 1, {Texts({"1", "2"}), Texts({"3", "4"})});
    auto extra = std::make_unique<ChartValueTable>();
    extra->push_back(Texts({"10", "20"}));
    extra->push_back(Texts({"30", "40"}));
    chart->SetExtraValueTable(std::move(extra));
    CBubbleGraph bubble(19, 0, chart.get());
    bubble.PrepareData(1);
    ASSERT_EQ(bubble.GetExtraValueTable().size(), 2u);
    EXPECT_EQ(bubble.GetExtraValueTable()[1], Texts({"30", "40"}));
    CBarGraph bar(1, 0, chart.get());
    bar.PrepareData(1);
    EXPECT_TRUE(bar.GetExtraValueTable().empty());

    // Without an extra table the sizes are empty cells.
    chart->SetExtraValueTable(nullptr);
    // The same graph is prepared again, so the sizes 10 to 40 from the first run must be replaced
    // and not kept.
    bubble.PrepareData(1);
    ASSERT_EQ(bubble.GetExtraValueTable().size(), 2u);
    EXPECT_EQ(bubble.GetExtraValueTable()[0], Texts({"", ""}));
}

TEST(GraphData, TableShorterThanItsCountsIsRefused) {
    auto chart = MakeChart(1);
    // Two series in two groups need four columns; three are there, and the
    // last one has one text for two categories.
    SetTable(*chart, 2, 2, 2, {Texts({"1", "2"}), Texts({"3", "4"}), Texts({"5"})});
    CBarGraph graph(1, 1, chart.get());
    // The chart accepts the short table; the mismatch shows only when a graph is prepared from it.
    EXPECT_THROW(graph.PrepareData(1), CInvalidArgException);
    // After the exception the graph is empty and not half filled, so its counts and its columns
    // still agree for a caller that catches the error and goes on.
    EXPECT_TRUE(graph.GetValueTable().empty());
    EXPECT_EQ(graph.GetItemCount(), 0);
    EXPECT_EQ(graph.GetSeriesCount(), 0);
}

// Missing data is no error, unlike a table that is too short: preparing as major or minor graph
// gives empty results, and so does a graph with no chart at all.
TEST(GraphData, ChartWithoutDataGivesEmptyData) {
    auto chart = MakeChart(1);
    CBarGraph graph(1, 1, chart.get());
    graph.PrepareData(1);
    EXPECT_EQ(graph.GetItemCount(), 0);
    EXPECT_TRUE(graph.GetValueTable().empty());
    EXPECT_TRUE(graph.GetPositiveSums().empty());
    graph.PrepareData(0);
    EXPECT_TRUE(graph.GetValueTable().empty());

    CBarGraph orphan(1, nullptr);
    orphan.PrepareData(1);
    EXPECT_EQ(orphan.GetItemCount(), 0);
    // Without a chart there is no name list to point to, so callers must check this pointer before
    // using it.
    EXPECT_EQ(orphan.GetCategoryNames(), nullptr);
}

// Separates the defined subtype, which is what was asked for, from the current one the graph runs
// with. With one series the two differ: 1 is remembered and 0 is used.
TEST(GraphData, SubtypeChanges) {
    auto chart = MakeChart(1);
    SetTable(*chart, 1, 1, 1, {Texts({"5"})});
    CBarGraph bar(1, 0, chart.get());
    bar.ChangeSubType(1);
    EXPECT_EQ(bar.GetDefinedSubType(), 1);
    EXPECT_EQ(bar.GetSubType(), 0) << "a chart of one series runs unstacked";
    EXPECT_EQ(bar.GetItemCount(), 1) << "and the graph is prepared at once";

    CPieGraph pie(6, 0, chart.get());
    pie.ChangeSubType(1);
    EXPECT_EQ(pie.GetDefinedSubType(), 1);
    EXPECT_EQ(pie.GetSubType(), 0);
    EXPECT_EQ(pie.GetItemCount(), 0) << "a pie is not prepared by a subtype change";

    // The chart now has two series, so a stacked form can take effect. The bar graph wasn't told
    // of the new table; the next subtype change prepares it again and picks the table up.
    SetOneCategory(*chart, {"1", "2"});
    bar.ChangeSubType(2);
    EXPECT_EQ(bar.GetSubType(), 2);
    // The share of 1 in 3 rounds to 33, and the last series closes at 100.
    EXPECT_EQ(FirstCells(bar), (std::vector<std::string>{"33", "100"}));
    bar.SetSubType(1);
    EXPECT_EQ(bar.GetSubType(), 1);
    EXPECT_EQ(bar.GetDefinedSubType(), 1);
    // The stacked values are 1 and 1 + 2 = 3, built from the chart's values and not from the
    // percents of the step before.
    EXPECT_EQ(FirstCells(bar), (std::vector<std::string>{"1.000000000000", "3.000000000000"}));
    // Changes the current subtype alone; the defined one stays at 1.
    bar.SetCurrentSubType(0);
    EXPECT_EQ(bar.GetSubType(), 0);
    EXPECT_EQ(bar.GetDefinedSubType(), 1);
}

// --- Random tables against the numpy reference -----------------------------------

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        // A quote or backslash copied unchanged would end or alter the JSON string.
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(ch));
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Writes one inner array per column, in the table's order of series within groups. A table without
// columns gives "[]", and a column without categories an empty inner array.
std::string JsonTable(const GraphValueTable& table) {
    std::string out = "[";
    for (size_t k = 0; k < table.size(); ++k) {
        out += k ? ",[" : "[";
        for (int i = 0; i < table[k].GetSize(); ++i)
            out += (i ? "," : "") + JsonText(table[k].GetAt(i).ToUtf8());
        out += "]";
    }
    return out + "]";
}

template <class T> std::string JsonNumbers(const std::vector<T>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        char buffer[40];
        // Seventeen significant digits bring a double back exactly, so the reference compares the
        // graph's own results and not rounded ones. The counts, which are ints, pass through the
        // same format and come out as plain whole numbers.
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(values[i]));
        out += (i ? "," : "") + std::string(buffer);
    }
    return out + "]";
}

// Draws k from 0 to 19 to weight the kinds of cell: 3 in 20 are empty, 2 are odd texts, 1 is "0",
// 6 are whole numbers and 8 are quarters.
std::string RandomCell(std::mt19937& rng) {
    // Texts on the border of what counts as a number: spaces before or after, a decimal comma,
    // signs, hexadecimal, and exponents too large or too small for a double.
    static const char* const odd[] = {"abc", "1,5", "12 ", " 7", "\t-3.5", "inf", "nan",  "1e999",
                                      "+4",  "-0",  ".5",  "2.", "1e2",    "--1", "0x10", "1e-400"};
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> whole(-50, 50);
    std::uniform_int_distribution<int> quarter(-400, 400);
    int k = kind(rng);
    if (k < 3)
        return "";
    if (k < 5)
        return odd[std::uniform_int_distribution<size_t>(0, std::size(odd) - 1)(rng)];
    if (k < 6)
        return "0";
    if (k < 12)
        return std::to_string(whole(rng));
    char buffer[32];
    // Quarters from -100.00 to 100.00 are exact both in two decimals and in binary, for example
    // -13 / 4.0 = -3.25, so these cells bring no rounding of their own into the sums.
    std::snprintf(buffer, sizeof buffer, "%.2f", quarter(rng) / 4.0);
    return buffer;
}

TEST(GraphData, RandomTablesMatchTheNumpyReference) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    // The fixed seed repeats the same tables from run to run, so a case that fails can be run
    // again.
    std::mt19937 rng(20261218);
    // There is at least one series, but groups and categories may be 0, so tables without columns
    // and columns without cells are covered too.
    std::uniform_int_distribution<int> seriesCount(1, 5), groupCount(0, 3), categoryCount(0, 6),
        subtypes(0, 2);
    // Type 1 is listed three times to be drawn more often, 3 times in 11 on average.
    const int types[] = {1, 1, 1, 2, 4, 5, 6, 7, 9, 16, 21};
    std::ostringstream json;
    json << "[";
    const int caseCount = 600;
    for (int n = 0; n < caseCount; ++n) {
        const int s = seriesCount(rng), g = groupCount(rng), c = categoryCount(rng);
        const int type = types[std::uniform_int_distribution<size_t>(0, std::size(types) - 1)(rng)];
        const int subtype = subtypes(rng);
        const bool hasMinor = n % 3 == 0;
        // The range includes s itself, one past the last series, so that some charts have to fall
        // back on the effective match.
        const int match = std::uniform_int_distribution<int>(-1, s)(rng);
        std::vector<CStringArray> columns(static_cast<size_t>(s * g));
        for (CStringArray& column : columns)
            for (int i = 0; i < c; ++i)
                column.Add(CString::FromUtf8(RandomCell(rng)));
        auto chart = MakeChart(type, hasMinor ? 4 : -1, match);
        SetTable(*chart, c, s, g, columns);
        auto graph = MakeGraphOfType(type, subtype, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get());
        ASSERT_TRUE(graph);
        graph->PrepareData(1);
        // Reports the subtype the graph runs with, not the one drawn: a type 6 graph created with
        // subtype 2 runs with 0, and the reference has to compute that form.
        json << (n ? "," : "") << "{\"type\":" << type << ",\"subtype\":" << graph->GetSubType()
             << ",\"series\":" << s << ",\"groups\":" << g << ",\"categories\":" << c
             << ",\"hasMinor\":" << (hasMinor ? "true" : "false") << ",\"minor\":" << graph->GetMinorSeries()
             << ",\"input\":" << JsonTable(columns)
             << ",\"output\":{\"columns\":" << JsonTable(graph->GetValueTable())
             << ",\"positive\":" << JsonNumbers(graph->GetPositiveSums())
             << ",\"negative\":" << JsonNumbers(graph->GetNegativeSums())
             << ",\"empty\":" << JsonNumbers(graph->GetEmptyCounts())
             << ",\"totals\":" << JsonNumbers(graph->GetTotals()) << "}}";
        // The minor series that the reference leaves out is the one this chart names.
        const int expectedMinor = match < s ? match : chart->GetEffectiveMinorGraphMatch();
        // The reference takes the minor series from the graph's own answer, so a wrong choice
        // would pass there unnoticed; it is checked here against the chart instead.
        EXPECT_EQ(graph->GetMinorSeries(), expectedMinor);
    }
    json << "]";
    // Declared before the program runs and kept to the end of the test, so the case file is there
    // while the script reads it.
    zeltest::ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "cases.json", json.str());
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/graph/prepare_oracle.py",
         scratch / "cases.json"});
    // Checked before the output, so that a script that fails shows its own error text.
    ASSERT_EQ(result.status, 0) << result.errors;
    // The whole line is compared, with the number of cases, so a script that read only part of the
    // file fails even with 0 mismatches.
    EXPECT_EQ(zeltest::TrimmedOutput(result.output),
              "checked " + std::to_string(caseCount) + " cases, 0 mismatches");
}

} // namespace graph_data_test
