#pragma once
// A column header cell of a crosstab: one column field.

#include "repository/item/CReportItem.h"

class CCRColumnItem : public ReportItemOf<CCRColumnItem> {
public:
    CCRColumnItem(ReportItemProps props, int index, const CString& sort)
        : ReportItemOf(std::move(props)), m_index(index), m_sort(sort) {}
    const char* GetKindName() const override { return "CCRColumnItem"; }

    int GetIndex() const { return m_index; }
    // Order of the header values: "ASC" or empty, "NONE", or descending.
    const CString& GetSort() const { return m_sort; }

private:
    int m_index;
    CString m_sort;
};
