#pragma once
// The corner header of a crosstab: the cell above the row headers and left
// of the column headers. A fixed text.

#include "repository/component/CrosstabItemDraw.h"
#include "repository/item/CTextItem.h"

class CCRHeaderItem : public ReportItemOf<CCRHeaderItem, CTextItem> {
public:
    explicit CCRHeaderItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCRHeaderItem"; }
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{});
    }
};
