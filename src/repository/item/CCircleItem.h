#pragma once
// An ellipse filling the item's box.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

class CCircleItem : public ReportItemOf<CCircleItem> {
public:
    explicit CCircleItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCircleItem"; }

    void Draw(CDC* dc, double x, double y, double scale) override;
};
