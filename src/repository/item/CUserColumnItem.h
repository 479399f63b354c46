#pragma once
// A column item whose value the host supplies.

#include "repository/item/CReportItem.h"

class CUserColumnItem : public ReportItemOf<CUserColumnItem> {
public:
    explicit CUserColumnItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CUserColumnItem"; }
};
