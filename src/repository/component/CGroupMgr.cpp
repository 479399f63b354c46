#include "repository/component/CGroupMgr.h"

CGroupMgr::CGroupMgr(CBaseComponent* owner, const CString& bandId) : m_owner(owner), m_bandId(bandId) {
    const CDCBand* band = owner ? owner->FindBand(bandId) : nullptr;
    if (band == nullptr)
        return;
    m_bandHeight = band->GetHeight();
    m_groupColumns = band->GetGroupColumns();
    BuildKeys(band->GetSortColumns());
}

CGroupMgr::CGroupMgr(const CString& groupKey, const CStringArray& keyColumns)
    : m_bandId(groupKey), m_groupColumns(keyColumns) {
    BuildKeys(SortColumnList());
}

CGroupMgr::CGroupMgr(const CGroupMgr& other)
    : CObject(other), m_owner(other.m_owner), m_bandId(other.m_bandId) {
    const CDCBand* band = m_owner ? m_owner->FindBand(m_bandId) : nullptr;
    if (band != nullptr) {
        m_bandHeight = band->GetHeight();
        m_groupColumns = band->GetGroupColumns();
        BuildKeys(band->GetSortColumns());
    } else if (m_owner == nullptr) {
        m_groupColumns = other.m_groupColumns;
        BuildKeys(SortColumnList());
    }
}

// A group column that also has a sort entry is keyed once, in the sort
// entry's direction and place. The band's own lists stay untouched, so
// every manager made for the band gets the same keys.
void CGroupMgr::BuildKeys(const SortColumnList& sortColumns) {
    for (const auto& sort : sortColumns) {
        m_keys.push_back(sort->Clone());
        for (int i = 0; i < m_groupColumns.GetSize(); ++i) {
            if (m_groupColumns[static_cast<size_t>(i)] == sort->GetColumn()) {
                m_groupColumns.RemoveAt(i);
                break;
            }
        }
    }
    for (const CString& column : m_groupColumns)
        m_keys.push_back(std::make_unique<CSortColumn>(column, CString(u"ASC")));
}
