#pragma once
// The chart's data table builder: turns data rows into the category names,
// series names, series-group names and the value tables that every later
// step of a chart reads. One builder serves one build; the chart then takes
// its lists over.
//
// Values stay texts: a cell that received one row keeps that row's text
// exactly, a cell computed from several rows (and every averaged cell)
// holds the number written with twelve decimals. The value list of series s
// in group g stands at index s + g * S (S series) and has one text per
// category slot.

#include <memory>
#include <unordered_map>
#include <vector>

#include "chart/CChart.h"
#include "platform/CString.h"
#include "platform/Collections.h"

// One data row (ChartDataRows, CChart.h): category, series, value, series
// group and optionally an extra value for the point builds; category then
// one value per series for the value-column build.
using ChartDataRow = CStringArray;

class CChartDataTable {
public:
    enum Aggregate : int {
        AggregateSum = 0,
        AggregateAvg = 1,
        AggregateMin = 2,
        AggregateMax = 3,
        AggregateCount = 4
    };

    // "Sum", "Avg", "Min", "Max" or "Count" in any letter case; anything
    // else (the empty text included) is Sum.
    static int AggregateKind(const CString& aggregate);

    // A fresh table of empty texts: one name per category, series and group,
    // groups x series value lists of one text per category, and the extra
    // table of the same shape when asked for.
    void Allocate(int groupCount, int categoryCount, int seriesCount, bool withExtraTable);

    // Rows combined per (category, series, group) cell with the aggregate.
    // Sort codes: 1 ascending, 2 descending, anything else keeps the order of
    // first appearance. Each row needs four columns (CInvalidArgException).
    void BuildAggregated(const ChartDataRows& rows, int categorySort, int seriesSort,
                         const CString& aggregate);
    void BuildSummed(const ChartDataRows& rows, int categorySort, int seriesSort);
    // Rows of a category and one value per series; the series are named by
    // seriesNames and keep the order of the value columns (seriesSort is not
    // applied); one group named by the empty text.
    void BuildFromValueColumns(const ChartDataRows& rows, const CStringArray& seriesNames, int categorySort,
                               int seriesSort, const CString& aggregate);
    // One point per row for lines without summing: a category's first row
    // takes the category's slot, its repeats the next unnamed slots.
    void BuildLinePoints(const ChartDataRows& rows, int categorySort, int seriesSort);
    // One category slot per row, in row order.
    void BuildScatterPoints(const ChartDataRows& rows);
    // As BuildScatterPoints, with the extra value (column 4 of rows of
    // exactly five columns) in the extra value table.
    void BuildPointsWithExtra(const ChartDataRows& rows);

    // The lists as built; null when the build did not make them.
    const CStringArray* GetCategoryNames() const { return categorynames.get(); }
    const CStringArray* GetSeriesNames() const { return seriesnames.get(); }
    const CStringArray* GetSeriesGroupNames() const { return seriesgroupnames.get(); }
    const ChartValueTable* GetValueTable() const { return valuetable.get(); }
    const ChartValueTable* GetExtraValueTable() const { return extravaluetable.get(); }

    // Hands a list over to its new owner; the builder then holds none.
    std::unique_ptr<CStringArray> ReleaseCategoryNames() { return std::move(categorynames); }
    std::unique_ptr<CStringArray> ReleaseSeriesNames() { return std::move(seriesnames); }
    std::unique_ptr<CStringArray> ReleaseSeriesGroupNames() { return std::move(seriesgroupnames); }
    std::unique_ptr<ChartValueTable> ReleaseValueTable() { return std::move(valuetable); }
    std::unique_ptr<ChartValueTable> ReleaseExtraValueTable() { return std::move(extravaluetable); }

private:
    // Distinct keys of one kind with their indexes.
    struct KeyIndex {
        std::unordered_map<CString, int> index;
        CStringArray order; // in order of first appearance
        int Add(const CString& key, int next);
        int Find(const CString& key) const;
        // Reindexes the keys in sorted order for code 1 or 2.
        void Sort(int code);
    };

    void ApplyCell(CString& cell, const CString& value, int kind, int* count) const;
    void CompleteAverages(const std::vector<int>& counts);
    void BuildPoints(const ChartDataRows& rows, bool withExtra);
    CStringArray& ValueList(int index);

    std::unique_ptr<CStringArray> categorynames;
    std::unique_ptr<CStringArray> seriesnames;
    std::unique_ptr<CStringArray> seriesgroupnames;
    std::unique_ptr<ChartValueTable> valuetable;
    std::unique_ptr<ChartValueTable> extravaluetable;
};
