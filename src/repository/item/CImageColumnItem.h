#pragma once
// A picture whose source comes from a data-set column: the value of the
// current row is a local path or a web address.

#include "repository/item/CReportItem.h"

class CImageColumnItem : public ReportItemOf<CImageColumnItem> {
public:
    explicit CImageColumnItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CImageColumnItem"; }

    void Draw(CDC* dc, double x, double y, double scale) override;
    // Loads the value's picture, through the owner's image cache while it is on.
    using CReportItem::LoadPicture;
    void LoadPicture(double scale);
};
