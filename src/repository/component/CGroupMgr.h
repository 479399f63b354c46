#pragma once
// The keys of one group: the columns by which the rows of a group band (or
// a grid's group entry) are grouped and sorted, in order of significance.
// The band's sort columns come first in their own directions, then its
// other group columns ascending.

#include <memory>

#include "platform/Collections.h"
#include "repository/CSortColumn.h"
#include "repository/component/CBaseComponent.h"

class CGroupMgr : public CObject {
public:
    // The group band `bandId` of the owner; a band the owner lacks gives no
    // keys. The band itself is left as it is.
    CGroupMgr(CBaseComponent* owner, const CString& bandId);
    // A grid's group entry: no owner band, one ascending key per key column.
    CGroupMgr(const CString& groupKey, const CStringArray& keyColumns);
    // Built again from the other's owner and band id (a grid entry's from
    // its key columns).
    CGroupMgr(const CGroupMgr& other);
    CGroupMgr& operator=(const CGroupMgr&) = delete;
    const char* GetKindName() const override { return "CGroupMgr"; }

    CBaseComponent* GetOwner() const { return m_owner; }
    const CString& GetBandId() const { return m_bandId; }
    int GetBandHeight() const { return m_bandHeight; }
    // The group columns that have no sort entry of their own.
    const CStringArray& GetGroupColumns() const { return m_groupColumns; }
    const SortColumnList& GetKeys() const { return m_keys; }
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }

private:
    void BuildKeys(const SortColumnList& sortColumns);

    CBaseComponent* m_owner = nullptr;
    CString m_bandId;
    int m_bandHeight = 0;
    CStringArray m_groupColumns;
    SortColumnList m_keys;
};
