#pragma once
// The cell template of a crosstab total line: like a data cell template,
// but one of its references names a total header ("CRSUMHEADER<level>").

#include "repository/component/CCRDataItem.h"

class CCRSumItem : public CrosstabCellTemplate<CCRSumItem> {
public:
    using CrosstabCellTemplate::CrosstabCellTemplate;
    const char* GetKindName() const override { return "CCRSumItem"; }
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{true, false});
    }
};
