#pragma once
// The title cell of a crosstab data field.

#include "repository/item/CReportItem.h"

class CCRTitleItem : public ReportItemOf<CCRTitleItem> {
public:
    CCRTitleItem(ReportItemProps props, int index, const CString& refItemId)
        : ReportItemOf(std::move(props)), m_index(index), m_refItemId(refItemId) {}
    const char* GetKindName() const override { return "CCRTitleItem"; }

    int GetIndex() const { return m_index; }
    // The id of the item this cell titles or sums.
    const CString& GetRefItemId() const { return m_refItemId; }

private:
    int m_index;
    CString m_refItemId;
};
