#pragma once
// A text taken from the control's common values by the key in its value.

#include "repository/item/CReportItem.h"

class CCommonTextItem : public ReportItemOf<CCommonTextItem> {
public:
    explicit CCommonTextItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCommonTextItem"; }
};
