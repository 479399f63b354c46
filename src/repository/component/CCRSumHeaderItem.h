#pragma once
// The header of a crosstab total line. It totals the level of its index
// and names the column or row field item whose values it totals by that
// item's reference name ("CRCOLUMN1", "CRROW0").

#include "repository/component/CrosstabItemDraw.h"
#include "repository/item/CReportItem.h"

class CCRSumHeaderItem : public ReportItemOf<CCRSumHeaderItem> {
public:
    CCRSumHeaderItem(ReportItemProps props, int index, const CString& refitem)
        : ReportItemOf(std::move(props)), m_index(index), m_refitem(refitem) {}
    const char* GetKindName() const override { return "CCRSumHeaderItem"; }
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{});
    }

    // The level of the total line (-1 when the definition gave none).
    int GetIndex() const { return m_index; }
    const CString& GetRefItem() const { return m_refitem; }

private:
    int m_index;
    CString m_refitem;
};
