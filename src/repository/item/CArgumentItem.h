#pragma once
// The value of a report argument named by the item's value. The value
// binding replaces the name with the argument's value; the item then draws
// as a text item.

#include "repository/item/CTextItem.h"

class CArgumentItem : public ReportItemOf<CArgumentItem, CTextItem> {
public:
    explicit CArgumentItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CArgumentItem"; }
};
