#include "repository/component/CChartComponent.h"

#include "repository/BandContent.h"
#include "repository/item/CReportItem.h"

CChartComponent::CChartComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                 int rheight, int ly, const CString& sqlid, ChartColumns columns,
                                 std::unique_ptr<IChartModel> chart, ItemList items, ChartLink link,
                                 ChartLink xlink)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_columns(std::move(columns)),
      m_chart(std::move(chart)), m_items(std::move(items)), m_link(std::move(link)),
      m_xlink(std::move(xlink)) {}

CChartComponent::CChartComponent(const CChartComponent& other)
    : CReportComponent(other), m_columns(other.m_columns),
      m_chart(other.m_chart ? other.m_chart->Clone() : nullptr),
      m_items(band_content::CloneItems(other.m_items)), m_link(other.m_link), m_xlink(other.m_xlink),
      m_yColumnName(other.m_yColumnName) {}

CReportItem* CChartComponent::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}
