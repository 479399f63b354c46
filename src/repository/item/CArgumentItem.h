#pragma once
// The value of a report argument named by the item's value.

#include "repository/item/CReportItem.h"

class CArgumentItem : public ReportItemOf<CArgumentItem> {
public:
    explicit CArgumentItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CArgumentItem"; }
};
