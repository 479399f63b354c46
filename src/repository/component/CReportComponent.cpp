#include "repository/component/CReportComponent.h"

#include "repository/item/CReportItem.h"

CReportComponent::CReportComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                   int rheight, int ly, const CString& sqlid)
    : m_type(type), m_id(id), m_rx(rx), m_ry(ry), m_rwidth(rwidth), m_rheight(rheight), m_ly(ly),
      m_sqlid(sqlid) {}

CReportComponent::CReportComponent(const CReportComponent& other)
    : CObject(other), m_type(other.m_type), m_id(other.m_id), m_rx(other.m_rx), m_ry(other.m_ry),
      m_rwidth(other.m_rwidth), m_rheight(other.m_rheight), m_ly(other.m_ly), m_sqlid(other.m_sqlid),
      m_caption(other.m_caption), m_groupPageUse(other.m_groupPageUse), m_fastFlag(other.m_fastFlag) {}

CReportItem* CReportComponent::FindItem(const CString&) const {
    return nullptr;
}

CReportComponent* CReportComponent::FindComponent(const CString& id) {
    return m_id == id ? this : nullptr;
}

void CReportComponent::AddItem(std::unique_ptr<CReportItem>) {}
