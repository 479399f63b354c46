#include "repository/component/CGridComponent.h"

#include "repository/BandContent.h"
#include "repository/item/CReportItem.h"

CGridComponent::CGridComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                               int rheight, int ly, const CString& sqlid, int maxrows, int dummy,
                               int skipcomp)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_maxrows(maxrows), m_dummy(dummy),
      m_skipcomp(skipcomp) {}

CGridComponent::CGridComponent(const CGridComponent& other)
    : CReportComponent(other), m_maxrows(other.m_maxrows), m_dummy(other.m_dummy),
      m_skipcomp(other.m_skipcomp), m_gridTitleVisibleType(other.m_gridTitleVisibleType),
      m_startGridTitleIndex(other.m_startGridTitleIndex), m_endGridTitleIndex(other.m_endGridTitleIndex),
      m_startDataIndex(other.m_startDataIndex), m_endDataIndex(other.m_endDataIndex),
      m_cellWidths(other.m_cellWidths), m_cellHeights(other.m_cellHeights), m_mdcColumns(other.m_mdcColumns),
      m_sdcColumns(other.m_sdcColumns), m_items(band_content::CloneItems(other.m_items)) {
    for (const auto& [key, group] : other.m_groups)
        m_groups.emplace(key, group->Clone());
}

CReportItem* CGridComponent::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}
