#pragma once
// A fixed header cell of a crosstab.

#include "repository/item/CReportItem.h"

class CCRHeaderItem : public ReportItemOf<CCRHeaderItem> {
public:
    explicit CCRHeaderItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCRHeaderItem"; }
};
