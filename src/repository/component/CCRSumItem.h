#pragma once
// A subtotal cell of a crosstab.

#include "repository/item/CReportItem.h"

class CCRSumItem : public ReportItemOf<CCRSumItem> {
public:
    CCRSumItem(ReportItemProps props, int index, const CString& columnRefItemId, const CString& rowRefItemId)
        : ReportItemOf(std::move(props)), m_index(index), m_columnRef(columnRefItemId),
          m_rowRef(rowRefItemId) {}
    const char* GetKindName() const override { return "CCRSumItem"; }

    int GetIndex() const { return m_index; }
    // The column and row header cells the value belongs to.
    const CString& GetColumnRefItemId() const { return m_columnRef; }
    const CString& GetRowRefItemId() const { return m_rowRef; }

private:
    int m_index;
    CString m_columnRef;
    CString m_rowRef;
};
