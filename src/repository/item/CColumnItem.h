#pragma once
// An item bound to a data-set column (also a meta-data column, type text "METACOLUMN").

#include "repository/item/CReportItem.h"

class CColumnItem : public ReportItemOf<CColumnItem> {
public:
    explicit CColumnItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CColumnItem"; }
};
