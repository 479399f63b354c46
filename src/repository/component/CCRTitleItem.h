#pragma once
// A crosstab data title: names the data field shown on a line and stands
// beside the header of that line. It is found by the header's reference
// name and the data-field index, never by its id.

#include "repository/component/CrosstabItemDraw.h"
#include "repository/item/CReportItem.h"

class CCRTitleItem : public ReportItemOf<CCRTitleItem> {
public:
    CCRTitleItem(ReportItemProps props, int index, const CString& refitem)
        : ReportItemOf(std::move(props)), m_index(index), m_refitem(refitem) {}
    const char* GetKindName() const override { return "CCRTitleItem"; }
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{});
    }

    // The data-field index it titles (-1 when the definition gave none).
    int GetIndex() const { return m_index; }
    // The reference name of the header item it stands with.
    const CString& GetRefItem() const { return m_refitem; }

private:
    int m_index;
    CString m_refitem;
};
