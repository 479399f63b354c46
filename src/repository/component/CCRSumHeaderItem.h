#pragma once
// The header cell of a crosstab subtotal.

#include "repository/item/CReportItem.h"

class CCRSumHeaderItem : public ReportItemOf<CCRSumHeaderItem> {
public:
    CCRSumHeaderItem(ReportItemProps props, int index, const CString& refItemId)
        : ReportItemOf(std::move(props)), m_index(index), m_refItemId(refItemId) {}
    const char* GetKindName() const override { return "CCRSumHeaderItem"; }

    int GetIndex() const { return m_index; }
    // The id of the item this cell titles or sums.
    const CString& GetRefItemId() const { return m_refItemId; }

private:
    int m_index;
    CString m_refItemId;
};
