#pragma once
// The header template of one row field of a crosstab; the crosstab
// repeats it for every row header value of the field's level.

#include "repository/component/CrosstabItemDraw.h"
#include "repository/item/CColumnItem.h"

class CCRRowItem : public ReportItemOf<CCRRowItem, CColumnItem> {
public:
    CCRRowItem(ReportItemProps props, int index, const CString& sort)
        : ReportItemOf(std::move(props)), m_index(index), m_sort(sort) {
        // A header shows text; it never fits a picture.
        SetOriginalSize(0);
        SetFixedRate(0);
    }
    const char* GetKindName() const override { return "CCRRowItem"; }
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{true, false});
    }

    // The level: the place of the field in the row field list (-1 when
    // the definition gave none).
    int GetIndex() const { return m_index; }
    // Order of the field's header values: "ASC", "DESC" or "NONE".
    const CString& GetSort() const { return m_sort; }

private:
    int m_index;
    CString m_sort;
};
