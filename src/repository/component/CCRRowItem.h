#pragma once
// A row header cell of a crosstab: one row field.

#include "repository/item/CReportItem.h"

class CCRRowItem : public ReportItemOf<CCRRowItem> {
public:
    CCRRowItem(ReportItemProps props, int index, const CString& sort)
        : ReportItemOf(std::move(props)), m_index(index), m_sort(sort) {}
    const char* GetKindName() const override { return "CCRRowItem"; }

    int GetIndex() const { return m_index; }
    // Order of the header values: "ASC" or empty, "NONE", or descending.
    const CString& GetSort() const { return m_sort; }

private:
    int m_index;
    CString m_sort;
};
