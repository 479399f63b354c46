#pragma once
// A picture whose source comes from a data-set column.

#include "repository/item/CReportItem.h"

class CImageColumnItem : public ReportItemOf<CImageColumnItem> {
public:
    explicit CImageColumnItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CImageColumnItem"; }
};
