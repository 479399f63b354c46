#pragma once
// A chart placed in a band: its data columns, value columns, links, own
// items and chart definition, and the rows of its data set.
//
// The rows of the data set are loaded once per run (ResolveMetaColumns) and
// shared by every copy of the component: the band layouts draw a chart on a
// fresh copy each time, and a copy of a copy still reads the same rows,
// which live until the last holder is gone. Each drawing collects the rows
// that belong to the master band's current row, lays them out as text rows
// and hands them to the chart's data table before the chart draws.

#include <memory>
#include <utility>
#include <vector>

#include "output/RowBuffer.h"
#include "repository/CBandPage.h"
#include "repository/component/CReportComponent.h"
#include "repository/component/IChartModel.h"

class IItemOwner;
struct ItemSettings;

// One link of a chart: to another report, a script call, ...
struct ChartLink {
    int linked = 0;
    CString fileName;
    CMapStringToString args;
    CString style = "REPORT";
};

struct ChartColumns {
    CStringArray mdcColumns;
    CStringArray sdcColumns;
    CString categoryColumnName;
    CString seriesColumnName;
    CString mseriesColumnName;
    CStringArray valueColumnNames;
    CStringArray valueColumnAliases;
};

// Everything a chart component holds and does; CChartComponent is the kind
// the loader makes.
class CChartBase : public CReportComponent {
public:
    CChartBase(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
               const CString& sqlid, ChartColumns columns, std::unique_ptr<IChartModel> chart, ItemList items,
               ChartLink link, ChartLink xlink);
    // Around a chart alone: type "CHART", no placement, columns, links or
    // rows. The expression engine evaluates a chart's texts with one.
    explicit CChartBase(std::unique_ptr<IChartModel> chart);
    // Copies the chart, the items and the collected rows; shares the loaded
    // rows. The link category and series start unset.
    CChartBase(const CChartBase& other);
    const char* GetKindName() const override { return "CChartBase"; }
    std::unique_ptr<CReportComponent> Clone() const override { return std::make_unique<CChartBase>(*this); }

    // --- Virtual operations -----------------------------------------------
    // Loads the rows of the data set in link order (the shared rows).
    int ResolveMetaColumns(CReportForm* form) override;
    // A drawing pass draws the chart on a copy of the component, for the
    // master's current row when the chart is linked to its master band
    // (for a chart in a band of a crosstab, the crosstab's master band). A
    // chart takes no height of its own: 0.
    int Layout(const LayoutParams& params) override;
    // The first item with the id (exact); null when none.
    CReportItem* FindItem(const CString& id) const override;
    int ApplyScale(double /*factor*/) override { return 1; }
    // The page x and y of the chart: its own position plus the parent's
    // when the parent is a data component or a crosstab.
    virtual int GetAbsoluteX() const;
    virtual int GetAbsoluteY() const;

    // --- Drawing ------------------------------------------------------------
    // With the output flag set, DrawChart; otherwise nothing. `masterValues`
    // null: every row of the data set.
    void OutputChart(CReportForm* form, CDC* dc, int yBase, int output, const CStringArray* masterValues,
                     double scale, int xBase);
    // Collects the rows for this placement, fills the chart's data table and
    // draws the chart; the text rows are dropped afterwards.
    void DrawChart(CReportForm* form, CDC* dc, double scale, int xBase, int yBase,
                   const CStringArray* masterValues);

    // --- Data rows ----------------------------------------------------------
    // The rows for one drawing: every loaded row without master values;
    // otherwise the data rows of the first run whose link columns equal the
    // values (none for an empty list or when no run matches).
    RowInfoArray CollectRows(CReportForm* form, const CStringArray* masterValues) const;
    // Text rows for the chart's data table: [category, value...] with two
    // or more value columns, else [category, series, value, group, extra].
    ChartDataRows BuildChartRows(CReportForm* form, const RowInfoArray& rows) const;
    // The index of the column in the chart's data set; -1 when absent.
    int FindColumnIndex(CReportForm* form, const CString& name) const;
    int FindColumnIndex(const CString& name) override { return FindColumnIndex(GetForm(), name); }
    // The number of columns of the chart's data set.
    int GetColumnCount(CReportForm* form) const;
    // The value of a reference: "[I]item", "[A]argument", "[CT]name",
    // "[M:id]column", or a column of the first collected data row. Never
    // fails: anything that goes wrong gives the empty text.
    CString ResolveReference(CReportForm* form, const CString& reference);
    CString ResolveReference(const CString& name) override { return ResolveReference(GetForm(), name); }
    // The chart functions of expressions, answered by the chart with the
    // component's link point; false without a chart.
    bool GetChartValue(const CString& name, CString& value) override;

    // Rows loaded and collected; null before the first load or drawing.
    const std::shared_ptr<const RowInfoArray>& GetSharedRows() const { return m_sharedRows; }
    const RowInfoArray* GetCollectedRows() const { return m_collectedRows.get(); }

    // --- Accessors -----------------------------------------------------------
    // Null when no chart definition reader is installed.
    IChartModel* GetChart() const { return m_chart.get(); }
    // Replaces the chart; the one held before is destroyed.
    void SetChart(std::unique_ptr<IChartModel> chart) { m_chart = std::move(chart); }
    // Lets go of the chart without destroying it: the caller owns it again.
    IChartModel* DetachChart() { return m_chart.release(); }
    const ItemList& GetItems() const { return m_items; }
    void SetItems(ItemList items) { m_items = std::move(items); }

    const ChartColumns& GetColumns() const { return m_columns; }
    const CStringArray& GetMdcColumns() const { return m_columns.mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_columns.sdcColumns; }
    const CStringArray& GetMasterLinkColumns() const { return m_columns.mdcColumns; }
    void SetMasterLinkColumns(CStringArray columns) { m_columns.mdcColumns = std::move(columns); }
    const CStringArray& GetDataColumns() const { return m_columns.sdcColumns; }
    void SetDataColumns(CStringArray columns) { m_columns.sdcColumns = std::move(columns); }
    void AddLinkColumnPair(const CString& masterColumn, const CString& chartColumn) {
        m_columns.mdcColumns.Add(masterColumn);
        m_columns.sdcColumns.Add(chartColumn);
    }
    const CString& GetCategoryColumnName() const { return m_columns.categoryColumnName; }
    const CString& GetCategoryColumn() const { return m_columns.categoryColumnName; }
    void SetCategoryColumn(const CString& v) { m_columns.categoryColumnName = v; }
    const CString& GetSeriesColumnName() const { return m_columns.seriesColumnName; }
    const CString& GetSeriesColumn() const { return m_columns.seriesColumnName; }
    void SetSeriesColumn(const CString& v) { m_columns.seriesColumnName = v; }
    const CString& GetMSeriesColumnName() const { return m_columns.mseriesColumnName; }
    const CString& GetGroupColumn() const { return m_columns.mseriesColumnName; }
    void SetGroupColumn(const CString& v) { m_columns.mseriesColumnName = v; }
    const CStringArray& GetValueColumnNames() const { return m_columns.valueColumnNames; }
    const CStringArray& GetValueColumns() const { return m_columns.valueColumnNames; }
    void SetValueColumns(CStringArray names) { m_columns.valueColumnNames = std::move(names); }
    const CStringArray& GetValueColumnAliases() const { return m_columns.valueColumnAliases; }
    const CStringArray& GetValueAliases() const { return m_columns.valueColumnAliases; }
    void SetValueAliases(CStringArray aliases) { m_columns.valueColumnAliases = std::move(aliases); }
    const CString& GetYColumnName() const { return m_yColumnName; }
    void SetYColumnName(const CString& v) { m_yColumnName = v; }

    const ChartLink& GetLink() const { return m_link; }
    const ChartLink& GetXLink() const { return m_xlink; }
    int HasDataLink() const { return m_link.linked; }
    void SetDataLink(int v) { m_link.linked = v; }
    const CString& GetDataLinkTarget() const { return m_link.fileName; }
    void SetDataLinkTarget(const CString& v) { m_link.fileName = v; }
    const CString& GetDataLinkType() const { return m_link.style; }
    void SetDataLinkType(const CString& v) { m_link.style = v; }
    const CMapStringToString& GetDataLinkArgs() const { return m_link.args; }
    void SetDataLinkArgs(CMapStringToString args) { m_link.args = std::move(args); }
    int HasCategoryLink() const { return m_xlink.linked; }
    void SetCategoryLink(int v) { m_xlink.linked = v; }
    const CString& GetCategoryLinkTarget() const { return m_xlink.fileName; }
    void SetCategoryLinkTarget(const CString& v) { m_xlink.fileName = v; }
    const CString& GetCategoryLinkType() const { return m_xlink.style; }
    void SetCategoryLinkType(const CString& v) { m_xlink.style = v; }
    const CMapStringToString& GetCategoryLinkArgs() const { return m_xlink.args; }
    void SetCategoryLinkArgs(CMapStringToString args) { m_xlink.args = std::move(args); }
    // The point the preview last found under the mouse; -1 until it sets one.
    int GetLinkCategory() const { return m_linkCategory; }
    void SetLinkCategory(int v) { m_linkCategory = v; }
    int GetLinkSeries() const { return m_linkSeries; }
    void SetLinkSeries(int v) { m_linkSeries = v; }

private:
    // The chart type a type expression chooses for one drawing. Made at the
    // start of the drawing, it changes the major graph's settings that the
    // new type draws with and puts them back when it goes.
    class ChartTypeChoice {
    public:
        explicit ChartTypeChoice(IChartModel* chart);
        ~ChartTypeChoice();
        ChartTypeChoice(const ChartTypeChoice&) = delete;
        ChartTypeChoice& operator=(const ChartTypeChoice&) = delete;
        // Changes the type of the chart (this component's or a copy of it)
        // once its table is filled.
        void Apply(IChartModel& chart) const;

    private:
        IChartModel* m_chart;
        CString m_name;
        bool m_change = false;
        int m_type = 0;
        int m_subtype = 0;
        std::vector<std::pair<ChartGraphSetting, int>> m_saved;
    };

    // Items from their pristine copies, bound; the rows for this drawing
    // collected; the text rows for the table (none without chart columns).
    ChartDataRows PrepareDrawing(CReportForm* form, const CStringArray* masterValues);
    bool HasChartColumns() const;
    // The table from the text rows; false (nothing filled) without chart
    // columns.
    bool FillChart(IChartModel& chart, const ChartDataRows& rows) const;
    void RecordChart(CReportForm* form, CDC* recorder, double scale, int xBase, int yBase,
                     const CStringArray* masterValues, const ChartTypeChoice& choice);
    void PutChartAsPicture(CReportForm* form, CDC* dc, int xBase, int yBase, const CStringArray* masterValues,
                           const ChartTypeChoice& choice, double exportDS);
    void RegisterInteractiveChart(IItemOwner* owner, const ItemSettings& settings, int x, int y,
                                  double scale) const;

    // The reference resolution itself; ResolveReference guards its depth.
    CString ResolveReferenceAt(CReportForm* form, const CString& reference);

    ChartColumns m_columns;
    std::unique_ptr<IChartModel> m_chart;
    ItemList m_items;
    ChartLink m_link;
    ChartLink m_xlink;
    CString m_yColumnName;
    int m_linkCategory = -1;
    int m_linkSeries = -1;
    std::shared_ptr<const RowInfoArray> m_sharedRows;
    std::unique_ptr<RowInfoArray> m_collectedRows;
    // Untouched copies of the items, made at the first drawing.
    ItemList m_pristineItems;
};

class CChartComponent : public CChartBase {
public:
    // Takes over the lists, the chart and the items; a series column or two
    // or more value columns make the chart's major graph a series graph.
    CChartComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                    const CString& sqlid, ChartColumns columns, std::unique_ptr<IChartModel> chart,
                    ItemList items, ChartLink link, ChartLink xlink);
    explicit CChartComponent(std::unique_ptr<IChartModel> chart) : CChartBase(std::move(chart)) {}
    CChartComponent(const CChartComponent& other) = default;
    const char* GetKindName() const override { return "CChartComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CChartComponent>(*this);
    }
    int ApplyScale(double /*factor*/) override { return 1; }
};
