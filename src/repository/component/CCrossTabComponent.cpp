#include "repository/component/CCrossTabComponent.h"

CCrossTabComponent::CCrossTabComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                       int rheight, int ly, const CString& sqlid, BandList bands,
                                       CStringArray mdcColumns, CStringArray sdcColumns)
    : CBaseComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands)),
      m_masterColumns(std::move(mdcColumns)), m_detailColumns(std::move(sdcColumns)) {}

CCrossTabComponent::CCrossTabComponent(const CCrossTabComponent& other)
    : CBaseComponent(other), m_masterColumns(other.m_masterColumns), m_detailColumns(other.m_detailColumns),
      m_filteredData(other.m_filteredData),
      m_crossTabInfo(other.m_crossTabInfo ? std::make_unique<CCrossTabInfo>(*other.m_crossTabInfo) : nullptr),
      m_columnLevelCount(other.m_columnLevelCount), m_rowLevelCount(other.m_rowLevelCount),
      m_dataFieldCount(other.m_dataFieldCount), m_masterKey(other.m_masterKey),
      m_currentRowIndex(other.m_currentRowIndex), m_currentColumnIndex(other.m_currentColumnIndex),
      m_droppedPositionCount(other.m_droppedPositionCount), m_columnTotalLines(other.m_columnTotalLines),
      m_rowTotalLines(other.m_rowTotalLines), m_columnLevelSpans(other.m_columnLevelSpans),
      m_rowLevelSpans(other.m_rowLevelSpans), m_sharedRows(other.m_sharedRows), m_rowList(other.m_rowList),
      m_instances(other.m_instances) {}

CCrossTabComponent::~CCrossTabComponent() = default;

std::unique_ptr<CReportComponent> CCrossTabComponent::Clone() const {
    return std::make_unique<CCrossTabComponent>(*this);
}

int CCrossTabComponent::ResolveMetaColumns(CReportForm* form) {
    return CBaseComponent::ResolveMetaColumns(form);
}

void CCrossTabComponent::ResetLayout(CReportForm* form) {
    CBaseComponent::ResetLayout(form);
}

int CCrossTabComponent::ApplyScale(double) {
    return 1;
}

void CCrossTabComponent::PrepareFieldOrders() {}
