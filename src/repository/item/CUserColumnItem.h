#pragma once
// A column item whose value the host supplies (item type "USERCOLUMN"): it
// draws as a column item and is never fitted as a picture.

#include "repository/item/CColumnItem.h"

class CUserColumnItem : public ReportItemOf<CUserColumnItem, CColumnItem> {
public:
    explicit CUserColumnItem(ReportItemProps props) : ReportItemOf(WithoutPictureFit(std::move(props))) {}
    const char* GetKindName() const override { return "CUserColumnItem"; }

private:
    static ReportItemProps WithoutPictureFit(ReportItemProps props) {
        props.originalSize = 0;
        props.fixedRate = 0;
        return props;
    }
};
