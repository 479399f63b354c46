#pragma once
// A subtotal cell of a crosstab: a data cell whose header pair includes a
// subtotal header, so it has the data cell's index and references.

#include "repository/component/CCRDataItem.h"

class CCRSumItem : public ReportItemOf<CCRSumItem, CCRDataItem> {
public:
    using ReportItemOf::ReportItemOf;
    const char* GetKindName() const override { return "CCRSumItem"; }
};
