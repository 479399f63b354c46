#pragma once
// A picture taken from the control's common images by the key in its value.

#include "repository/item/CReportItem.h"

class CCommonImageItem : public ReportItemOf<CCommonImageItem> {
public:
    explicit CCommonImageItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCommonImageItem"; }
};
