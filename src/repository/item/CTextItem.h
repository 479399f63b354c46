#pragma once
// A fixed text, possibly with styled runs and in-place editing.

#include "repository/item/CReportItem.h"

class CTextItem : public ReportItemOf<CTextItem> {
public:
    explicit CTextItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CTextItem"; }
};
