#pragma once
// A text taken from the control's common values by the key in its value.
// The value binding replaces the key with the text; the item then draws as
// a text item.

#include "repository/item/CTextItem.h"

class CCommonTextItem : public ReportItemOf<CCommonTextItem, CTextItem> {
public:
    explicit CCommonTextItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCommonTextItem"; }
};
