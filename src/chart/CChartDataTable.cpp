/*
 * Turns rows of texts into the lists a chart draws from: category names, series names, group names
 * and a table with one value list per series and group. The keyed builds run in two passes: the
 * first numbers the distinct keys, and the second finds each row's cell by those numbers, so
 * sorting and allocation must come between them. A chart picks the build by its major graph type,
 * lets a local table do the work and then takes the finished lists over. An empty text in a value
 * cell means that no value has arrived there yet, and both merging and placing depend on that.
 */
#include "chart/CChartDataTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "chart/ChartGraphParameters.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/ChartStatistics.h"
#include "chart/csupporter/ChartToolkit.h"
#include "output/DistinctSorter.h"
#include "platform/Exceptions.h"

namespace {

// Every row of the point and aggregate builds carries category, series,
// value and group.
void RequireFourTableColumns(const ChartDataRows& rows) {
    for (const ChartDataRow& row : rows) {
        if (row.GetSize() < 4)
            throw CInvalidArgException();
    }
}

// Position of a cell in the flat array of average counts, list by list. With 4 categories, list 2
// and category 1 give 2 * 4 + 1 = 9. The builds and CompleteAverages must share this numbering, or
// sums would be divided by another cell's count.
size_t TableCellIndex(int list, int category, int categoryCount) {
    return static_cast<size_t>(list) * static_cast<size_t>(categoryCount) + static_cast<size_t>(category);
}

} // namespace

// A key seen before keeps its first index and `next` is ignored; the return value is the index in
// force. Callers choose `next`: the number of keys so far gives dense indices, a row position
// gives indices with gaps.
int CChartDataTable::KeyIndex::Add(const CString& key, int next) {
    auto [it, inserted] = index.emplace(key, next);
    if (inserted)
        order.Add(key);
    return it->second;
}

// Throws for a key that was never added, so the second pass of a build cannot write to a made-up
// position.
int CChartDataTable::KeyIndex::Find(const CString& key) const {
    auto it = index.find(key);
    if (it == index.end())
        throw CInvalidArgException();
    return it->second;
}

// Code 1 sorts ascending, 2 descending, and any other code keeps the indices given by Add. Only
// the indices change: keys added as B, A with code 1 end as A = 0, B = 1, while `order` still
// lists B first. The new indices run from 0 without gaps, even where Add was given gaps.
void CChartDataTable::KeyIndex::Sort(int code) {
    if (code != 1 && code != 2)
        return;
    CStringArray sorted = order;
    SortDistinctStrings(sorted, CString(code == 1 ? u"ASC" : u"DESC"));
    // Every key keeps an index, whatever the sort did with it (a key it
    // dropped, such as an empty text, goes last).
    std::unordered_map<CString, int> placed;
    placed.reserve(order.size());
    int next = 0;
    for (const CString& key : sorted) {
        // A text that is not one of the keys is passed over, and a repeated one uses up no number,
        // so the indices stay dense.
        if (index.count(key) != 0 && placed.emplace(key, next).second)
            ++next;
    }
    for (const CString& key : order) {
        if (placed.emplace(key, next).second)
            ++next;
    }
    index = std::move(placed);
}

// The position in kNames is itself the kind, so the names must stay in the order of the Aggregate
// constants. Case does not matter, and an unknown or empty name falls back to summing.
int CChartDataTable::AggregateKind(const CString& aggregate) {
    static const char* const kNames[] = {"Sum", "Avg", "Min", "Max", "Count"};
    for (int i = 0; i < 5; ++i) {
        if (aggregate.CompareNoCase(CString(kNames[i])) == 0)
            return i;
    }
    return AggregateSum;
}

// Sizes everything before filling: 2 groups, 3 series and 4 categories give 6 value lists of 4
// cells. Negative counts become 0. Without the extra table, one left from an earlier build is
// released.
void CChartDataTable::Allocate(int groupCount, int categoryCount, int seriesCount, bool withExtraTable) {
    groupCount = std::max(groupCount, 0);
    categoryCount = std::max(categoryCount, 0);
    seriesCount = std::max(seriesCount, 0);
    categorynames = std::make_unique<CStringArray>(static_cast<size_t>(categoryCount));
    seriesnames = std::make_unique<CStringArray>(static_cast<size_t>(seriesCount));
    seriesgroupnames = std::make_unique<CStringArray>(static_cast<size_t>(groupCount));
    const size_t lists = static_cast<size_t>(groupCount) * static_cast<size_t>(seriesCount);
    valuetable = std::make_unique<ChartValueTable>(lists, CStringArray(static_cast<size_t>(categoryCount)));
    if (withExtraTable)
        extravaluetable =
            std::make_unique<ChartValueTable>(lists, CStringArray(static_cast<size_t>(categoryCount)));
    else
        extravaluetable.reset();
}

// Throws for a missing table or an index outside it, so the builds can use a computed list number
// directly.
CStringArray& CChartDataTable::ValueList(int index) {
    if (!valuetable || index < 0 || static_cast<size_t>(index) >= valuetable->size())
        throw CInvalidArgException();
    return (*valuetable)[static_cast<size_t>(index)];
}

// Merges one row's value into its cell. `count` matters only for Avg, where the cell gathers the
// sum and the count goes up for every row, including the one that fills the cell first.
void CChartDataTable::ApplyCell(CString& cell, const CString& value, int kind, int* count) const {
    if (kind == AggregateAvg && count != nullptr)
        ++*count;
    // Counting never reads the value, so a row with an empty value text counts too. This must
    // precede the empty-cell test, which would otherwise store the first value instead of 1.
    if (kind == AggregateCount) {
        cell = cell.IsEmpty() ? CString(u"1") : ChartDoubleToString(AddValueTexts(cell, CString(u"1")));
        return;
    }
    // The first value is stored as its original text; conversion to a number and back starts with
    // the second. Min and Max therefore need no starting value.
    if (cell.IsEmpty()) {
        cell = value;
        return;
    }
    switch (kind) {
    case AggregateMin:
        cell = ChartDoubleToString(MinOfValueTexts(cell, value));
        break;
    case AggregateMax:
        cell = ChartDoubleToString(MaxOfValueTexts(cell, value));
        break;
    default: // Sum and Avg
        cell = ChartDoubleToString(AddValueTexts(cell, value));
        break;
    }
}

// Turns the sums left by ApplyCell into means: 2, 3 and 4 leave 9 with a count of 3, which becomes
// 3. It must run once, after the last row, since a second run would divide again.
void CChartDataTable::CompleteAverages(const std::vector<int>& counts) {
    if (!valuetable || !categorynames)
        return;
    const int categories = categorynames->GetSize();
    for (size_t list = 0; list < valuetable->size(); ++list) {
        CStringArray& values = (*valuetable)[list];
        for (int c = 0; c < values.GetSize() && c < categories; ++c) {
            CString& cell = values.ElementAt(c);
            // A combination without data stays empty rather than becoming a number.
            if (cell.IsEmpty())
                continue;
            const size_t at = TableCellIndex(static_cast<int>(list), c, categories);
            const int n = at < counts.size() ? counts[at] : 0;
            cell = ChartDoubleToString(SafeDivide(ParseDouble(cell), static_cast<double>(n)));
        }
    }
}

void CChartDataTable::BuildAggregated(const ChartDataRows& rows, int categorySort, int seriesSort,
                                      const CString& aggregate) {
    if (rows.empty())
        return;
    const int kind = AggregateKind(aggregate);
    // Checked before anything is allocated, so a short row throws while the lists are still as
    // they were.
    RequireFourTableColumns(rows);
    KeyIndex categories, series, groups;
    for (const ChartDataRow& row : rows) {
        categories.Add(row.GetAt(0), categories.order.GetSize());
        series.Add(row.GetAt(1), series.order.GetSize());
        groups.Add(row.GetAt(3), groups.order.GetSize());
    }
    // Groups are not sorted; they keep the order in which the rows first name them.
    categories.Sort(categorySort);
    series.Sort(seriesSort);

    const int C = categories.order.GetSize();
    const int S = series.order.GetSize();
    const int G = groups.order.GetSize();
    Allocate(G, C, S, false);
    std::vector<int> counts;
    // Left empty for the other kinds, which is how the loop below knows to pass a null count.
    if (kind == AggregateAvg)
        counts.assign(static_cast<size_t>(G) * static_cast<size_t>(S) * static_cast<size_t>(C), 0);

    for (const ChartDataRow& row : rows) {
        const int c = categories.Find(row.GetAt(0));
        const int s = series.Find(row.GetAt(1));
        const int g = groups.Find(row.GetAt(3));
        categorynames->SetAt(c, row.GetAt(0));
        seriesnames->SetAt(s, row.GetAt(1));
        seriesgroupnames->SetAt(g, row.GetAt(3));
        // The series of one group lie side by side: with 3 series, series 1 of group 2 is list 1 +
        // 2 * 3 = 7.
        const int list = s + g * S;
        CStringArray& values = ValueList(list);
        int* count = counts.empty() ? nullptr : &counts.at(TableCellIndex(list, c, C));
        ApplyCell(values.ElementAt(c), row.GetAt(2), kind, count);
    }
    if (kind == AggregateAvg)
        CompleteAverages(counts);
}

void CChartDataTable::BuildSummed(const ChartDataRows& rows, int categorySort, int seriesSort) {
    BuildAggregated(rows, categorySort, seriesSort, CString(u"Sum"));
}

// Each row holds a category followed by one value per series, and rows of the same category are
// merged column by column. The series follow the column order, whatever the series sort setting.
void CChartDataTable::BuildFromValueColumns(const ChartDataRows& rows, const CStringArray& seriesNames,
                                            int categorySort, int /*seriesSort*/, const CString& aggregate) {
    if (rows.empty())
        return;
    const int kind = AggregateKind(aggregate);
    if (rows.front().GetSize() < 1)
        throw CInvalidArgException();
    // The first row sets the number of value columns. A later row with fewer is refused, and extra
    // columns in a longer one are ignored.
    const int V = rows.front().GetSize() - 1;
    for (const ChartDataRow& row : rows) {
        if (row.GetSize() < V + 1)
            throw CInvalidArgException();
    }
    KeyIndex categories;
    for (const ChartDataRow& row : rows)
        categories.Add(row.GetAt(0), categories.order.GetSize());
    categories.Sort(categorySort);

    const int C = categories.order.GetSize();
    // A single group, whose name stays empty.
    Allocate(1, C, V, false);
    // One name per value list: a short name list is filled up with empty
    // names and a long one cut, so that no reader indexes past either list.
    seriesnames = CopyChartStringArray(seriesNames);
    seriesnames->SetSize(V);
    std::vector<int> counts;
    if (kind == AggregateAvg)
        counts.assign(static_cast<size_t>(V) * static_cast<size_t>(C), 0);

    for (const ChartDataRow& row : rows) {
        const int c = categories.Find(row.GetAt(0));
        categorynames->SetAt(c, row.GetAt(0));
        for (int s = 0; s < V; ++s) {
            int* count = counts.empty() ? nullptr : &counts.at(TableCellIndex(s, c, C));
            ApplyCell(ValueList(s).ElementAt(c), row.GetAt(s + 1), kind, count);
        }
    }
    if (kind == AggregateAvg)
        CompleteAverages(counts);
}

// Keeps points apart instead of merging them. Unsorted rows A, B, A in one series give A slot 0
// and B slot 1; the third row finds slot 0 filled and moves to slot 2, so the categories read A,
// B, A.
void CChartDataTable::BuildLinePoints(const ChartDataRows& rows, int categorySort, int seriesSort) {
    if (rows.empty())
        return;
    RequireFourTableColumns(rows);
    KeyIndex categories, series, groups;
    int slot = 0;
    for (const ChartDataRow& row : rows) {
        // A category seen first takes its own row position as its slot.
        categories.Add(row.GetAt(0), slot);
        series.Add(row.GetAt(1), series.order.GetSize());
        groups.Add(row.GetAt(3), groups.order.GetSize());
        ++slot;
    }
    // Sorted categories take the first slots in order; the rest stay free
    // for repeated categories.
    categories.Sort(categorySort);
    series.Sort(seriesSort);

    const int R = static_cast<int>(rows.size());
    const int S = series.order.GetSize();
    const int G = groups.order.GetSize();
    // As many slots as rows, because each row may need one of its own.
    Allocate(G, R, S, false);
    for (const ChartDataRow& row : rows) {
        const int k = categories.Find(row.GetAt(0));
        const int s = series.Find(row.GetAt(1));
        const int g = groups.Find(row.GetAt(3));
        seriesnames->SetAt(s, row.GetAt(1));
        seriesgroupnames->SetAt(g, row.GetAt(3));
        categorynames->SetAt(k, row.GetAt(0));
        CStringArray& values = ValueList(s + g * S);
        // The test is per series, so two series can share a category's slot, each with its own
        // value.
        if (values.GetAt(k).IsEmpty()) {
            values.SetAt(k, row.GetAt(2));
            continue;
        }
        // The category's slot is taken in this series: the point moves on
        // to the first slot no category has claimed yet. With no such slot
        // left the point has no place and is dropped.
        for (int free = k; free < R; ++free) {
            if (categorynames->GetAt(free).IsEmpty()) {
                // Writing the name claims the slot for all series, since the search goes by
                // category name and not by value.
                categorynames->SetAt(free, row.GetAt(0));
                values.SetAt(free, row.GetAt(2));
                break;
            }
        }
    }
}

void CChartDataTable::BuildScatterPoints(const ChartDataRows& rows) {
    BuildPoints(rows, false);
}

void CChartDataTable::BuildPointsWithExtra(const ChartDataRows& rows) {
    BuildPoints(rows, true);
}

// Row i always takes slot i: nothing is merged or sorted, and equal categories repeat. Each slot
// therefore has a value in one list at most and is empty in the others.
void CChartDataTable::BuildPoints(const ChartDataRows& rows, bool withExtra) {
    if (rows.empty())
        return;
    RequireFourTableColumns(rows);
    KeyIndex series, groups;
    for (const ChartDataRow& row : rows) {
        series.Add(row.GetAt(1), series.order.GetSize());
        groups.Add(row.GetAt(3), groups.order.GetSize());
    }
    const int R = static_cast<int>(rows.size());
    const int S = series.order.GetSize();
    const int G = groups.order.GetSize();
    Allocate(G, R, S, withExtra);
    for (int i = 0; i < R; ++i) {
        const ChartDataRow& row = rows[static_cast<size_t>(i)];
        const int s = series.Find(row.GetAt(1));
        const int g = groups.Find(row.GetAt(3));
        categorynames->SetAt(i, row.GetAt(0));
        seriesnames->SetAt(s, row.GetAt(1));
        seriesgroupnames->SetAt(g, row.GetAt(3));
        const int list = s + g * S;
        ValueList(list).SetAt(i, row.GetAt(2));
        // Only a row of exactly five texts supplies an extra value; for other rows the extra cell
        // stays empty.
        if (withExtra && row.GetSize() == 5)
            extravaluetable->at(static_cast<size_t>(list)).SetAt(i, row.GetAt(4));
    }
}

namespace {

// The builds that read the major graph's settings cannot go on without it.
CGraph& TableMajorGraphOf(const CChart& chart) {
    CGraph* graph = chart.GetMajorGraph();
    if (graph == nullptr)
        throw CInvalidArgException();
    return *graph;
}

} // namespace

// The old lists go first, so a build that throws leaves the chart without them. The extra value
// table is replaced only for bubble and map charts.
void CChart::SetData(const ChartDataRows& rows) {
    categorynames.reset();
    seriesnames.reset();
    seriesgroupnames.reset();
    valuetable.reset();

    CChartDataTable table;
    // Called only after a build has returned, so the chart never receives half-filled lists.
    auto takeFour = [this, &table]() {
        categorynames = table.ReleaseCategoryNames();
        seriesnames = table.ReleaseSeriesNames();
        seriesgroupnames = table.ReleaseSeriesGroupNames();
        valuetable = table.ReleaseValueTable();
    };
    switch (majorgraphtype) {
    case chart_type::kProbPaper: {
        // One slot per row in a single series: the rows' first texts become
        // the categories, ranked, and the values their plotting positions on
        // the paper (median ranks). Filled aside, so that a row without
        // columns leaves the chart without a half-filled table.
        CGraph& major = TableMajorGraphOf(*this);
        const auto* paper = dynamic_cast<const CProbPaperGraph*>(&major);
        const size_t n = rows.size();
        auto categories = std::make_unique<CStringArray>(n);
        auto values = std::make_unique<ChartValueTable>(1, CStringArray(n));
        // A major graph that is not a CProbPaperGraph is treated as having distribution 1.
        FillProbabilityPoints(rows, probability_method::kMedianRank, paper ? paper->GetDistribution() : 1,
                              *categories, *values);
        categorynames = std::move(categories);
        seriesnames = std::make_unique<CStringArray>(1);
        seriesgroupnames = std::make_unique<CStringArray>(1);
        valuetable = std::move(values);
        return;
    }
    case chart_type::kProbDensity:
    case chart_type::kHazard:
    case chart_type::kSurvival:
    case chart_type::kExtremeValue:
    case chart_type::kExponential:
        // Called only for its check: it throws here when there is no major graph.
        TableMajorGraphOf(*this);
        // The distribution graphs draw one curve: one series, one group.
        seriesnames = std::make_unique<CStringArray>(1);
        seriesgroupnames = std::make_unique<CStringArray>(1);
        // Evaluated before the rows are read: expressions see no table yet.
        EvaluateDistributionParameters(*this);
        // Only categories and values are taken from this build; the single unnamed series and
        // group set above stay in place.
        table.BuildSummed(rows, categorysort, seriessort);
        categorynames = table.ReleaseCategoryNames();
        valuetable = table.ReleaseValueTable();
        return;
    case chart_type::kDot:
        table.BuildScatterPoints(rows);
        takeFour();
        return;
    case chart_type::kBubble:
    case chart_type::kMap:
        table.BuildPointsWithExtra(rows);
        takeFour();
        extravaluetable = table.ReleaseExtraValueTable();
        return;
    case chart_type::kLine:
    case chart_type::kCurvedLine: {
        CGraph& major = TableMajorGraphOf(*this);
        // 0 means one point per row; otherwise rows with the same category, series and group are
        // merged by the graph's aggregate function.
        if (IsAggregated() == 0)
            table.BuildLinePoints(rows, categorysort, seriessort);
        else
            table.BuildAggregated(rows, categorysort, seriessort, major.GetAutoSumFunc());
        takeFour();
        return;
    }
    case chart_type::kContour: {
        CGraph& major = TableMajorGraphOf(*this);
        table.BuildAggregated(rows, categorysort, seriessort, major.GetAutoSumFunc());
        takeFour();
        // Evaluated on the installed table, so expressions can read it.
        EvaluateContourSettings(*this);
        return;
    }
    default: {
        CGraph& major = TableMajorGraphOf(*this);
        table.BuildAggregated(rows, categorysort, seriessort, major.GetAutoSumFunc());
        takeFour();
        return;
    }
    }
}

// Takes the aggregate function from the major graph, so it throws without one. The extra value
// table is not touched.
void CChart::SortData(const ChartDataRows& rows, const CStringArray& seriesNames) {
    CGraph& major = TableMajorGraphOf(*this);
    // Built aside first: a failing build leaves the chart's table as it was.
    CChartDataTable table;
    table.BuildFromValueColumns(rows, seriesNames, categorysort, seriessort, major.GetAutoSumFunc());
    categorynames = table.ReleaseCategoryNames();
    seriesnames = table.ReleaseSeriesNames();
    seriesgroupnames = table.ReleaseSeriesGroupNames();
    valuetable = table.ReleaseValueTable();
}

void CChart::SetDataTable(std::unique_ptr<CStringArray> categoryNames,
                          std::unique_ptr<CStringArray> seriesNames,
                          std::unique_ptr<ChartValueTable> valueTable) {
    categorynames = std::move(categoryNames);
    seriesnames = std::move(seriesNames);
    seriesgroupnames.reset();
    // The group list is derived from the series names: names X, Y give one group called X, an
    // empty list gives no group, and a null list leaves the group names null.
    if (seriesnames) {
        seriesgroupnames = std::make_unique<CStringArray>();
        if (!seriesnames->IsEmpty())
            seriesgroupnames->Add(seriesnames->GetAt(0));
    }
    valuetable = std::move(valueTable);
}
