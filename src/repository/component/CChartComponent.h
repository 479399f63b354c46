#pragma once
// A chart placed in a band: its data columns, value columns, links, own
// items and chart definition.

#include <memory>

#include "repository/CBandPage.h"
#include "repository/component/CReportComponent.h"
#include "repository/component/IChartModel.h"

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

class CChartComponent : public CReportComponent {
public:
    CChartComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                    const CString& sqlid, ChartColumns columns, std::unique_ptr<IChartModel> chart,
                    ItemList items, ChartLink link, ChartLink xlink);
    CChartComponent(const CChartComponent& other);
    const char* GetKindName() const override { return "CChartComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CChartComponent>(*this);
    }
    CReportItem* FindItem(const CString& id) const override;

    const ChartColumns& GetColumns() const { return m_columns; }
    const CStringArray& GetMdcColumns() const { return m_columns.mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_columns.sdcColumns; }
    const CString& GetCategoryColumnName() const { return m_columns.categoryColumnName; }
    const CString& GetSeriesColumnName() const { return m_columns.seriesColumnName; }
    const CString& GetMSeriesColumnName() const { return m_columns.mseriesColumnName; }
    const CStringArray& GetValueColumnNames() const { return m_columns.valueColumnNames; }
    const CStringArray& GetValueColumnAliases() const { return m_columns.valueColumnAliases; }
    const CString& GetYColumnName() const { return m_yColumnName; }
    void SetYColumnName(const CString& v) { m_yColumnName = v; }
    // Null when no chart definition reader is installed.
    IChartModel* GetChart() const { return m_chart.get(); }
    const ItemList& GetItems() const { return m_items; }
    const ChartLink& GetLink() const { return m_link; }
    const ChartLink& GetXLink() const { return m_xlink; }

private:
    ChartColumns m_columns;
    std::unique_ptr<IChartModel> m_chart;
    ItemList m_items;
    ChartLink m_link;
    ChartLink m_xlink;
    CString m_yColumnName;
};
